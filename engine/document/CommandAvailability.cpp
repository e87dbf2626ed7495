/*
 * Computes every command's enabled state from one snapshot of the document, history, clipboard and
 * zoom. The name groups above are set as a whole, and single commands follow their own conditions.
 */
#include "engine/document/CommandAvailability.h"

#include <initializer_list>

namespace tq {
namespace {

using TNames = std::initializer_list<const char*>;

const TNames kAlwaysEnabled = {"acNew", "acOpen", "acRecord", "acToneGenerator", "acTTS", "acNoiseGenerator",
                               "acDTMF", "Preferences", "CommandBar", "Toolbars", "Help", "About", "Website"};
const TNames kControl = {"acPlay", "acPlayFromStart", "acPause", "acStop", "acGoToStart", "acGotoEnd",
                         "acRewind", "acFastforward"};
const TNames kEffects = {"acDeclicker", "acDCoffset", "acDynamics", "acEcho", "acFadeIn", "acFadeOut",
                         "acEqualization", "acInvert", "acNoiseRemoval", "acNormalize", "acResample",
                         "acReverb", "acReverse", "acVolume", "acSound3D", "acTempo", "acTrueBass",
                         "acWavesReverb", "acPitchScale", "acPitchShift", "acDynamicAmplify", "acFlanger",
                         "acPhaser", "acLowPassFIR", "acHighPassFIR", "acHighPass", "acLowPass", "acNotch",
                         "acBandPass", "acBandStop", "Filters", "SpecialEffects", "VstPlugins",
                         "acFrequencyAnalyser"};
const TNames kSelectionEdits = {"acTrim", "acMute", "acDelete", "acCopy", "acCut", "acZoomSelected"};
const TNames kNoSelectionEdits = {"acSelectall", "acSelecttostart", "acSelecttoend", "acSelectspecified",
                                  "acTrimtostart", "acTrimtoend"};
const TNames kPastes = {"acPasteInsert", "acPasteMix", "acPasteOverwrite"};

void Set(std::map<std::string, bool>& states, TNames names, bool enabled) {
    for (const char* name : names)
        states[name] = enabled;
}

} // namespace

std::map<std::string, bool> CommandAvailability(const TAvailabilityInput& in) {
    std::map<std::string, bool> states;
    Set(states, kAlwaysEnabled, true);
    // Paste as new needs no document and stays enabled while busy.
    states["acPasteNew"] = in.ClipboardHasData;
    // While a step, undo or redo runs, nothing may act on the document or close it.
    const bool doc = in.HasDocument && !in.Busy;
    const bool samples = doc && in.HasSamples;
    // Both samples and selection imply doc, so nothing that acts on them is enabled while busy.
    const bool selection = doc && in.HasSelection;

    Set(states, {"acClose", "CloseAll", "acTags", "acFitvertically", "Window"}, doc);
    states["acSave"] = doc && in.NeedsSaving;
    states["acSaveAs"] = samples;
    // Undo needs a row past Original, and redo needs a row before the last: with 3 rows, row 1
    // allows redo and row 2 does not.
    states["acUndo"] = doc && in.HistoryRow != 0;
    states["acRedo"] = doc && in.HistoryCount > 1 && in.HistoryRow != in.HistoryCount - 1;
    Set(states, kSelectionEdits, selection);
    Set(states, kNoSelectionEdits, samples && !in.HasSelection);
    // Inserting silence needs a document but not samples, so an empty document can take it.
    states["acInsSilence"] = doc && !in.HasSelection;
    Set(states, kPastes, doc && in.ClipboardHasData && !in.HasSelection);
    states["acRepeatLastAction"] = false;

    Set(states, kControl, samples);
    // Time zoom-in stops at level 4, and zoom-out stops at the document's MaxZoomLevel.
    states["acTimeZoomIn"] = samples && in.ZoomLevel != 4;
    states["acTimeZoomOut"] = samples && in.ZoomLevel != in.MaxZoomLevel;
    states["acZoomOutFull"] = samples && in.ZoomLevel != in.MaxZoomLevel;
    // Vertical zoom keeps the divisor within 1024 to 65536; at either end, one direction is off.
    states["acVerticalZoomIn"] = samples && in.LevelDivisor > 1024;
    states["acVerticalZoomOut"] = samples && in.LevelDivisor < 65536;

    Set(states, kEffects, samples);
    // Swapping channels and converting to mono need stereo; converting to stereo needs mono.
    states["acSwapChannels"] = samples && in.Stereo;
    states["acConvertMono"] = samples && in.Stereo;
    states["acConvertStereo"] = samples && !in.Stereo;
    // Chorus and gargle also depend on MediaObjectsAvailable, unlike the other effects.
    states["acChorus"] = samples && in.MediaObjectsAvailable;
    states["acGargle"] = samples && in.MediaObjectsAvailable;
    return states;
}

} // namespace tq
