/*
 * Implements vst-info by opening one VST 2 library through a private host while diagnostic capture
 * is suspended. It prints what the host learned: names, ids, counts, flags, the current program,
 * shell sub-plug-ins, and each parameter's name, display and label. The plug-in is then closed and
 * unloaded. Strings read from the plug-in are reduced to printable ASCII before printing, and the
 * flags word is also shown as a list of names.
 */
#include "cli/VstInfoCommand.h"

#include "cli/Commands.h"
#include "engine/diagnostics/Capture.h"
#include "engine/shell/Errors.h"
#include "engine/vsthost/VstHost.h"

#include <cstdio>
#include <string>

namespace tq::cli {
namespace {

// Bits missing from the table get no name, though the numeric flags printed beside the names still
// include them.
std::string FlagNames(int32_t flags) {
    const struct {
        int32_t Flag;
        const char* Name;
    } names[] = {
        {vst2::kFlagHasEditor, "editor"},        {vst2::kFlagHasClip, "clip"},
        {vst2::kFlagHasVu, "vu"},                {vst2::kFlagCanMono, "mono"},
        {vst2::kFlagCanReplacing, "replacing"},  {vst2::kFlagProgramChunks, "chunks"},
        {vst2::kFlagIsSynth, "synth"},           {vst2::kFlagNoSoundInStop, "no-sound-in-stop"},
        {vst2::kFlagCanDoubleReplacing, "double-replacing"},
    };
    std::string text;
    for (const auto& entry : names)
        if (flags & entry.Flag)
            text += (text.empty() ? "" : " ") + std::string(entry.Name);
    return text;
}

// Characters outside printable ASCII are shown as '?', so a plug-in's bytes cannot drive
// the terminal.
std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    return out;
}

void PrintPlugIn(TVstPlugIn& plugIn) {
    std::printf("file: %s\n", plugIn.DLLFileName.c_str());
    std::printf("effect name: %s\n", Printable(plugIn.GetEffectName()).c_str());
    std::printf("vendor: %s\n", Printable(plugIn.GetVendorString()).c_str());
    std::printf("product: %s\n", Printable(plugIn.GetProductString()).c_str());
    std::printf("vendor version: %d\n", plugIn.GetVendorVersion());
    // The unique id is shown both as its text and as eight hexadecimal digits.
    std::printf("unique id: %s (0x%08X)\n", Printable(plugIn.uID).c_str(), static_cast<unsigned>(plugIn.UniqueId));
    std::printf("version: %d\n", plugIn.Version);
    std::printf("vst version: %d\n", plugIn.PluginVstVersion);
    std::printf("category: %d\n", plugIn.PlugCategory);
    std::printf("inputs: %d\noutputs: %d\nprograms: %d\nparameters: %d\n", plugIn.numInputs, plugIn.numOutputs,
                plugIn.numPrograms, plugIn.numParams);
    std::printf("initial delay: %d\n", plugIn.InitialDelay);
    std::printf("flags: %d (%s)\n", plugIn.EffectOptions, FlagNames(plugIn.EffectOptions).c_str());
    std::printf("program: %d \"%s\"\n", plugIn.ProgramNr(), Printable(plugIn.ProgramName()).c_str());
    for (const TShellPlugIn& shellPlugIn : plugIn.ShellPlugIns)
        std::printf("shell plug-in: %d \"%s\"\n", shellPlugIn.UniqueId, Printable(shellPlugIn.Name).c_str());
    // Parameters are listed from 0 to numParams - 1, the same indices that the apply command's
    // INDEX=VALUE words take.
    for (int32_t index = 0; index < plugIn.numParams; ++index)
        std::printf("parameter %d: \"%s\" = \"%s\" \"%s\"\n", index, Printable(plugIn.GetParamName(index)).c_str(),
                    Printable(plugIn.GetParamDisplay(index)).c_str(),
                    Printable(plugIn.GetParamLabel(index)).c_str());
}

} // namespace

int RunVstInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tonequill-cli vst-info PLUGIN.so\n");
        return kExitFailed;
    }
    TCaptureSuspension quiet; // the host's own complaints end in the messages below
    TVstHost host;
    TVstPlugIn& plugIn = host.AddPlugIn();
    plugIn.DLLFileName = args[0];
    try {
        plugIn.Open();
    } catch (const TError& error) {
        // The host's last error is printed only when it differs from the exception's text, so the
        // same message never appears twice.
        if (!plugIn.LastError().empty() && plugIn.LastError() != error.what())
            std::fprintf(stderr, "%s\n", plugIn.LastError().c_str());
        std::fprintf(stderr, "%s\n", error.what());
        return kExitFailed;
    }
    PrintPlugIn(plugIn);
    plugIn.Close();
    plugIn.Unload();
    return kExitOk;
}

} // namespace tq::cli
