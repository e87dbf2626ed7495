#pragma once

#include "engine/vsthost/VstPlugIn.h"
#include "vst2/Vst2.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tq {

enum TVstHostLanguage : int32_t {
    kVstLangUnknown = 0,
    kVstLangEnglish,
    kVstLangGerman,
    kVstLangFrench,
    kVstLangItalian,
    kVstLangSpanish,
    kVstLangJapanese
};

// The texts a plug-in may ask the host about, bit i of THostCanDos answering text i.
enum THostCanDo : size_t {
    hcdSendVstEvents,
    hcdSendVstMidiEvent,
    hcdSendVstTimeInfo,
    hcdReceiveVstEvents,
    hcdReceiveVstMidiEvent,
    hcdReceiveVstTimeInfo,
    hcdReportConnectionChanges,
    hcdAcceptIOChanges,
    hcdSizeWindow,
    hcdAsyncProcessing,
    hcdOffline,
    hcdSupplyIdle,
    hcdSupportShell,
    hcdOpenFileSelector,
    hcdCloseFileSelector,
    hcdEditFile,
    hcdShellCategory,
    hcdStartStopProcess,
    hcdCount
};
using THostCanDos = std::bitset<hcdCount>;
const char* HostCanDoText(THostCanDo canDo);

// The VST 2 host: the values its callback answers and the plug-in items. The program has
// one; plug-ins reach it through the one process-wide callback.
class TVstHost {
public:
    TVstHost();
    ~TVstHost();
    TVstHost(const TVstHost&) = delete;
    TVstHost& operator=(const TVstHost&) = delete;

    // The callback handed to every plug-in's entry.
    static vst2::THostCallback Callback();

    TVstPlugIn& AddPlugIn();
    std::vector<std::unique_ptr<TVstPlugIn>>& VstPlugIns() { return plugIns_; }

    int32_t LatencyInput = 0;
    int32_t LatencyOutput = 0;
    TVstHostLanguage Language = kVstLangEnglish;
    int32_t NumAutomatableParameters = 0;
    int32_t ParameterQuantization = 0;
    THostCanDos CanDos;
    bool ManageIdleAutomaticly = false;
    int32_t VstVersion = 2300;
    std::string VendorString;
    std::string ProductString;
    int32_t VendorVersion = 0;
    std::string PlugInDir;
    // Requests that need a window of the host; unanswered (0) while the editor sets none.
    std::function<vst2::TIntPtr(void* windowRecord)> OnOpenWindow;
    std::function<vst2::TIntPtr(bool open, void* selectorRecord)> OnFileSelector;
    // Hands work to the thread that created the host (the UI thread) to run later. A
    // request that touches windows (size window, idle, file selector, open window) made
    // on another thread, the audio thread among them, is passed on through it or, when it
    // needs an answer at once, refused with 0: the callback never blocks or shows anything
    // there.
    std::function<void(std::function<void()> work)> PostToUiThread;

    float SampleRate() const { return sampleRate_; }
    void SetSampleRate(float rate);
    int32_t BlockSize() const { return blockSize_; }
    void SetBlockSize(int32_t frames) { blockSize_ = frames; }
    float Tempo() const { return tempo_; }
    void SetTempo(float tempo);
    vst2::TTimeInfo& VstTimeInfo() { return timeInfo_; }
    // The current ID the callback names while a library's entry runs: the sub-plug-in
    // wanted of a shell, 0 for the library's own.
    void SetLoadingId(int32_t id) { loadingId_ = id; }

    // The callback's answer table; item is null while a plug-in is still being created.
    vst2::TIntPtr Answer(TVstPlugIn* item, int32_t opcode, int32_t index, vst2::TIntPtr value, void* ptr,
                         float opt);
    TVstPlugIn* Find(const vst2::TEffect* effect) const;

private:
    vst2::TIntPtr AnswerHostWide(int32_t opcode, int32_t index, vst2::TIntPtr value, void* ptr, float opt);
    vst2::TIntPtr AnswerForItem(TVstPlugIn& item, int32_t opcode, int32_t index, vst2::TIntPtr value, void* ptr,
                                float opt);
    vst2::TIntPtr AnswerCanDo(const void* text) const;
    vst2::TIntPtr AnswerIdle(TVstPlugIn& item);
    vst2::TIntPtr AnswerSizeWindow(TVstPlugIn& item, int32_t width, int32_t height);
    void ReportUnknown(int32_t opcode, int32_t index, vst2::TIntPtr value, float opt);
    bool OnUiThread() const { return std::this_thread::get_id() == uiThread_; }
    vst2::TIntPtr AnswerOffUiThread(TVstPlugIn* item, int32_t opcode, int32_t index, vst2::TIntPtr value);

    std::thread::id uiThread_;
    float sampleRate_ = 44100.0f;
    int32_t blockSize_ = 1024;
    int32_t loadingId_ = 0;
    float tempo_ = 120.0f;
    vst2::TTimeInfo timeInfo_{};
    std::vector<std::unique_ptr<TVstPlugIn>> plugIns_;
};

// The folder the host scans and names to plug-ins: the first folder of VST_PATH when set,
// otherwise the program's folder.
std::string DefaultPlugInDir();

} // namespace tq
