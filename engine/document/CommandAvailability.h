#pragma once

#include <map>
#include <string>

namespace tq {

// What decides which commands are enabled, as the main window's timer sees it.
struct TAvailabilityInput {
    bool HasDocument = false;
    bool Stereo = false;
    bool HasSamples = false;
    bool HasSelection = false;
    bool Busy = false;
    bool NeedsSaving = false; // modified, or its tags changed
    int HistoryRow = 0;
    int HistoryCount = 1;
    bool ClipboardHasData = false;
    int ZoomLevel = 0;
    int MaxZoomLevel = 0;
    int LevelDivisor = 65536;
    bool MediaObjectsAvailable = true;
};

// Enabled state of every command, by command name ("acUndo", "acPasteMix"...), plus
// "VstPlugins", "Filters", "SpecialEffects" and "Window" for the menus without a command.
std::map<std::string, bool> CommandAvailability(const TAvailabilityInput& input);

} // namespace tq
