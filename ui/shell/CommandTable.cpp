/*
 * Holds the fixed list of main-window commands and the small set of names that only report being
 * under construction. Both are function-local statics built on the first call and returned by
 * reference for the rest of the program, so callers may keep the reference and the char pointers
 * inside it. Each row gives name, menu category, caption, shortcut text and a help number. The
 * name is the same key that the icon maps in CommandIcons look up.
 */
#include "ui/shell/CommandTable.h"

#include <set>

namespace tq::ui {

const std::vector<TCommandInfo>& CommandTable() {
    // Row order is the list order, not help-number order: acZoomSelected (1045) comes before
    // acZoomOutFull (1027), and acPause (1015) before acStop (1014), so no index can be worked out
    // from a help number. Captions are not unique either, with "Reverb..." under both acReverb and
    // acWavesReverb, so identify a command by Name. An empty shortcut string means none.
    static const std::vector<TCommandInfo> table = {
        {"acNew", "File", "New...", "Ctrl+N", 1001},
        {"acOpen", "File", "Open...", "Ctrl+O", 1000},
        {"acClose", "File", "Close", "Ctrl+W", 1002},
        {"acSave", "File", "Save", "Ctrl+S", 1003},
        {"acSaveAs", "File", "Save as...", "", 1004},
        {"acUndo", "Edit", "Undo", "Ctrl+Z", 1005},
        {"acRedo", "Edit", "Redo", "Ctrl+Y", 1006},
        {"acCopy", "Edit", "Copy", "Ctrl+C", 1007},
        {"acCut", "Edit", "Cut", "Ctrl+X", 1008},
        {"acDelete", "Edit", "Delete", "Delete", 1009},
        {"acTimeZoomIn", "View", "Time Zoom in", "", 1010},
        {"acTimeZoomOut", "View", "TimeZoom out", "", 1011},
        {"acPlay", "Control", "Play", "Space", 1012},
        {"acPlayFromStart", "Control", "Play From Start", "Shift+Space", 1013},
        {"acPause", "Control", "Pause", "Return", 1015},
        {"acStop", "Control", "Stop", "Space", 1014},
        {"acGoToStart", "Control", "Go to Start", "Ctrl+Home", 1016},
        {"acGotoEnd", "Control", "Go to End", "Ctrl+End", 1017},
        {"acRewind", "Control", "Rewind", "", 1018},
        {"acFastforward", "Control", "Fast Forward", "", 1019},
        {"acRecord", "Control", "Record...", "Ctrl+R", 1020},
        {"acSelectall", "Edit", "Select all", "Ctrl+A", 1021},
        {"acSelecttostart", "Edit", "Select to start", "Ctrl+Shift+Home", 1022},
        {"acSelecttoend", "Edit", "Select to end", "Ctrl+Shift+End", 1023},
        {"acSelectspecified", "Edit", "Select Specified...", "", 1024},
        {"acTrimtostart", "Edit", "Trim to Start", "Ctrl+M", 1025},
        {"acTrimtoend", "Edit", "Trim to End", "Ctrl+E", 1026},
        {"acZoomSelected", "View", "Zoom Selected", "", 1045},
        {"acZoomOutFull", "View", "Zoom Out Full", "", 1027},
        {"acVerticalZoomIn", "View", "Vertically Zoom In", "", 1028},
        {"acVerticalZoomOut", "View", "Vertically Zoom Out", "", 1029},
        {"acFitvertically", "View", "Fit Width", "Ctrl+F", 1030},
        {"acTrim", "Edit", "Trim", "Ctrl+T", 1046},
        {"acInsSilence", "Edit", "Insert Silence...", "", 1047},
        {"acMute", "Edit", "Mute", "", 1048},
        {"acPasteNew", "Edit", "Paste To New", "Shift+N", 1049},
        {"acPasteInsert", "Edit", "Paste Insert", "Shift+Ins", 1050},
        {"acPasteMix", "Edit", "Paste Mix", "Shift+M", 1051},
        {"acPasteOverwrite", "Edit", "Paste Overwrite", "Shift+O", 1052},
        {"acRepeatLastAction", "Edit", "Repeat Last Action", "Ctrl+B", 1079},
        {"acTags", "Edit", "Tags...", "", 1080},
        {"acDeclicker", "Effects", "Click Removal...", "", 1032},
        {"acDCoffset", "Effects", "DC Offset...", "", 1031},
        {"acDynamics", "Effects", "Dynamics...", "", 1033},
        {"acEcho", "Effects", "Echo...", "", 1034},
        {"acFadeIn", "Effects", "Fade In", "", 1035},
        {"acFadeOut", "Effects", "Fade Out", "", 1036},
        {"acEqualization", "Effects", "Equalization...", "", 1037},
        {"acInvert", "Effects", "Invert", "", 1038},
        {"acNoiseRemoval", "Effects", "Noise Reduction...", "", 1039},
        {"acNormalize", "Effects", "Normalize...", "", 1040},
        {"acResample", "Effects", "Resample...", "", 1041},
        {"acReverb", "Effects", "Reverb...", "", 1042},
        {"acReverse", "Effects", "Reverse", "", 1043},
        {"acVolume", "Effects", "Volume...", "", 1044},
        {"acSound3D", "Effects", "Sound 3D...", "", 1065},
        {"acTempo", "Effects", "Tempo...", "", 1066},
        {"acTrueBass", "Effects", "True Bass...", "", 1067},
        {"acWavesReverb", "Effects", "Reverb...", "", 1072},
        {"acPitchScale", "Effects", "Pitch Scale...", "", 1073},
        {"acPitchShift", "Effects", "Pitch Shift...", "", 1074},
        {"acSwapChannels", "Effects", "Swap Channels", "", 1075},
        {"acConvertMono", "Effects", "Convert to mono", "", 1076},
        {"acConvertStereo", "Effects", "Convert to stereo", "", 1077},
        {"acDynamicAmplify", "Effects", "Dynamic Amplification...", "", 1078},
        {"acFlanger", "SpecialEffects", "Flanger...", "", 1068},
        {"acPhaser", "SpecialEffects", "Phaser...", "", 1069},
        {"acChorus", "SpecialEffects", "Chorus...", "", 1070},
        {"acGargle", "SpecialEffects", "Gargle...", "", 1071},
        {"acLowPassFIR", "Filter", "Moving average...", "", 1058},
        {"acHighPassFIR", "Filter", "High-pass FIR...", "", 1059},
        {"acHighPass", "Filter", "High-pass...", "", 1060},
        {"acLowPass", "Filter", "Low-pass...", "", 1061},
        {"acNotch", "Filter", "Notch...", "", 1062},
        {"acBandPass", "Filter", "Band-pass...", "", 1063},
        {"acBandStop", "Filter", "Band-stop...", "", 1064},
        {"acTTS", "Tools", "Text To Speech...", "", 1053},
        {"acFrequencyAnalyser", "Tools", "Frequency Analyser...", "", 1054},
        {"acToneGenerator", "Tools", "Tone Generator...", "", 1055},
        {"acNoiseGenerator", "Tools", "Noise Generator...", "", 1056},
        {"acDTMF", "Tools", "DTMF Synthesis...", "", 1057},
    };
    // C++ runs this initialisation exactly once, even when several threads make the first call at
    // the same time.
    return table;
}

bool UnderConstruction(const std::string& name) {
    // Everything whose subsystem has not landed in the editor yet, plus the two commands
    // that are under construction by design. Effect commands whose kind is in the effect
    // list run before this is asked.
    static const std::set<std::string> pending = {"acSelectspecified", "acNoiseRemoval"};
    // The lookup is by exact, case-sensitive name, so any name outside the set, unknown ones
    // included, gives false; count on a std::set is 0 or 1.
    return pending.count(name) > 0;
}

} // namespace tq::ui
