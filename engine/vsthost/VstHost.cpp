/*
 * Holds the host state that plug-ins query through the single static callback. The constructor
 * registers the host in processHost, and HostCallback uses it to route each call to Answer with
 * the item whose effect pointer matches, or null. The host owns the plug-in items, so destroying
 * it unloads them before it unregisters.
 */
#include "engine/vsthost/VstHost.h"

#include "engine/shell/Folders.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace tq {
namespace {

// Indexed by THostCanDo and sized hcdCount, so this list must stay in the enum's order.
constexpr std::array<const char*, hcdCount> kCanDoTexts = {
    "sendVstEvents",        "sendVstMidiEvent", "sendVstTimeInfo",   "receiveVstEvents",
    "receiveVstMidiEvent",  "receiveVstTimeInfo", "reportConnectionChanges", "acceptIOChanges",
    "sizeWindow",           "asyncProcessing",  "offline",           "supplyIdle",
    "supportShell",         "openFileSelector", "closeFileSelector", "editFile",
    "shellCategory",        "startStopProcess",
};

// The host plug-ins talk to through the callback.
TVstHost* processHost = nullptr;

// Without a registered host every request is answered 0; Find gives null for an effect not yet in
// the list, as during a library's entry call.
vst2::TIntPtr HostCallback(vst2::TEffect* effect, int32_t opcode, int32_t index, vst2::TIntPtr value, void* ptr,
                           float opt) {
    TVstHost* host = processHost;
    if (!host)
        return 0;
    return host->Answer(host->Find(effect), opcode, index, value, ptr, opt);
}

} // namespace

const char* HostCanDoText(THostCanDo canDo) { return kCanDoTexts[canDo]; }

TVstHost::TVstHost() : PlugInDir(DefaultPlugInDir()), uiThread_(std::this_thread::get_id()) {
    // Turns on the twelve texts from hcdSendVstEvents to hcdSupplyIdle plus start-stop; shell,
    // file selector, edit file and shell category stay off.
    for (size_t bit = hcdSendVstEvents; bit <= hcdSupplyIdle; ++bit)
        CanDos.set(bit);
    CanDos.set(hcdStartStopProcess);
    timeInfo_.SampleRate = sampleRate_;
    timeInfo_.Tempo = tempo_;
    timeInfo_.TimeSigNumerator = 4;
    timeInfo_.TimeSigDenominator = 4;
    timeInfo_.SmpteFrameRate = 1;
    timeInfo_.Flags = vst2::kTimeNanosValid | vst2::kTimePpqPosValid | vst2::kTimeTempoValid |
                      vst2::kTimeBarsValid | vst2::kTimeCyclePosValid | vst2::kTimeSigValid |
                      vst2::kTimeSmpteValid | vst2::kTimeClockValid;
    // The most recently constructed host receives all callbacks.
    processHost = this;
}

TVstHost::~TVstHost() {
    // Items are unloaded while processHost still points here, so callbacks made while they close
    // still reach this host.
    plugIns_.clear();
    if (processHost == this)
        processHost = nullptr;
}

vst2::THostCallback TVstHost::Callback() { return HostCallback; }

TVstPlugIn& TVstHost::AddPlugIn() {
    plugIns_.push_back(std::make_unique<TVstPlugIn>(*this));
    return *plugIns_.back();
}

TVstPlugIn* TVstHost::Find(const vst2::TEffect* effect) const {
    if (!effect)
        return nullptr;
    for (const auto& item : plugIns_)
        if (item->Effect() == effect)
            return item.get();
    return nullptr;
}

// The time info block handed to plug-ins is kept equal to the stored rate; SetTempo does the same
// for tempo.
void TVstHost::SetSampleRate(float rate) {
    sampleRate_ = rate;
    timeInfo_.SampleRate = rate;
}

void TVstHost::SetTempo(float tempo) {
    tempo_ = tempo;
    timeInfo_.Tempo = tempo;
}

// VST_PATH "/a/vst:/b" gives "/a/vst"; an unset or empty variable gives the program's folder.
std::string DefaultPlugInDir() {
    if (const char* path = std::getenv("VST_PATH"); path && *path) {
        const std::string folders = path;
        return folders.substr(0, folders.find(':'));
    }
    return LocateFolders().ProgramFolder.string();
}

} // namespace tq
