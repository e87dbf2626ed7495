#pragma once

#include "engine/vsthost/ChannelMap.h"
#include "engine/vsthost/GenericEditor.h"
#include "engine/vsthost/ShellPlugIn.h"
#include "engine/vsthost/VstLibrary.h"
#include "vst2/Vst2.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tq {

class TVstHost;

enum TReplaceOrAccumulate : int32_t { roa0NotSupported, roa1Replace, roa2Accumulate };
enum TCurrentProcessLevel : int32_t {
    cpl0NotSupported,
    cpl1UserInterface,
    cpl2Realtime,
    cpl3Prefetch,
    cpl4OfflineProcessing
};
enum TAutomationState : int32_t { as0NotSupported, as1Off, as2Read, as3Write, as4ReadWrite };

// What a plug-in may ask its host to pass on; an empty handler leaves the default answer.
struct TVstPlugInEvents {
    std::function<void(int32_t index, float value)> OnAudioMasterAutomate;
    std::function<void()> OnAudioMasterIdle;
    std::function<void()> OnAudioMasterNeedIdle;
    std::function<void()> OnAudioMasterIOChanged;
    std::function<void()> OnAudioMasterWantMidi;
    std::function<void()> OnAudioMasterOfflineStart;
    std::function<void()> OnAudioMasterOfflineRead;
    std::function<void()> OnAudioMasterOfflineWrite;
    std::function<void()> OnAudioMasterOfflineGetCurrentPass;
    std::function<void()> OnAudioMasterOfflineGetCurrentMetaPass;
    std::function<void(float rate)> OnAudioMasterSetOutputSampleRate;
    std::function<void()> OnAudioMasterUpdateDisplay;
    std::function<void(int32_t index)> OnAudioMasterBeginEdit;
    std::function<void(int32_t index)> OnAudioMasterEndEdit;
    std::function<bool(int32_t pin, bool output)> OnAudioMasterPinConnected;
    std::function<vst2::TIntPtr(int32_t index, vst2::TIntPtr value, void* ptr, float opt)> OnVendorSpecific;
    std::function<void(void* events)> OnProcessEvents;
    std::function<void()> OnAfterLoad;
    std::function<void()> OnCloseEdit;
};

// What the item learned from the effect record and the plug-in's answers; reset whenever
// the library is unloaded, so the next file of a scan starts clean.
struct TVstPlugInProperties {
    bool Active = false;
    std::string DisplayName;
    int32_t numInputs = -1;
    int32_t numOutputs = -1;
    int32_t numPrograms = -1;
    int32_t numParams = 0;
    int32_t InitialDelay = 0;
    int32_t Version = -1;
    std::string uID;
    int32_t UniqueId = 0;
    int32_t PluginVstVersion = -1;
    int32_t PlugCategory = vst2::kCategoryUnknown;
    int32_t EffectOptions = 0;
    TReplaceOrAccumulate ReplaceOrAccumulate = roa0NotSupported;
    TCurrentProcessLevel CurrentProcessLevel = cpl0NotSupported;
    TAutomationState AutomationState = as0NotSupported;
    bool EditVisible = false;
    bool WantsIdle = false;
    // The sub-plug-ins a shell library offered.
    std::vector<TShellPlugIn> ShellPlugIns;
};

// One plug-in library of the host: loading, opening, closing, the dispatcher wrapper, the
// parameter texts and values, and processing.
class TVstPlugIn : public TVstPlugInProperties {
public:
    // The channel buffers the host's callers hand over.
    static constexpr int kHostChannels = 2;
    // A shell offering more sub-plug-ins than this, or repeating a name, is cut short.
    static constexpr int kMaxShellPlugIns = 1024;

    explicit TVstPlugIn(TVstHost& host);
    virtual ~TVstPlugIn();
    TVstPlugIn(const TVstPlugIn&) = delete;
    TVstPlugIn& operator=(const TVstPlugIn&) = delete;

    std::filesystem::path DLLFileName;
    // The shell's sub-plug-in the item opens, named to the library's entry as the current
    // ID; 0 opens the library's own plug-in.
    int32_t ShellPlugInId = 0;
    TVstPlugInEvents Events;
    // Set by a host window that embeds a generic editor: resizes it for the plug-in's
    // size-window request. Empty while no such parent is recorded.
    std::function<void(int32_t width, int32_t height)> ResizeEditorParent;

    TGUIStyle GUIStyle() const { return guiStyle_; }
    // Raises TError "Close Editor first!" while an editor is shown.
    void SetGUIStyle(TGUIStyle style);
    // The plug-in's own editor is shown for the default style when it has one.
    bool UsesOwnEditor() const;

    // Returns false when the library or its effect cannot be had; LastError() says why.
    bool LoadFromFile(const std::filesystem::path& path);
    // Raises TError with the host's text; a record that fails the check is unloaded.
    void Open();
    // Opens the sub-plug-in of the shell library DLLFileName that the shell calls name;
    // raises TError when it offers none of that name.
    void OpenShellPlugIn(const std::string& name);
    void Close();
    void Unload();
    const std::string& LastError() const { return lastError_; }

    vst2::TEffect* Effect() const { return effect_; }
    TVstHost& Host() const { return host_; }

    // Every request passes here: exceptions masked, a C++ exception answered with 0, and
    // nothing sent to a record without a valid magic number.
    vst2::TIntPtr Dispatch(int32_t opcode, int32_t index = 0, vst2::TIntPtr value = 0, void* ptr = nullptr,
                           float opt = 0.0f);
    // A text request read into a zeroed buffer, at most 255 bytes of it.
    std::string DispatchText(int32_t opcode, int32_t index = 0);

    bool OpenEditor(void* parentWindow);
    void CloseEditor();
    vst2::TRect EditGetRect();
    void EditIdle();
    void Idle();
    void SetSampleRate(float rate);
    void SetBlockSize(int32_t frames);
    void SetBypass(bool bypass);
    void MainsChanged(bool on);
    vst2::TIntPtr CanDo(const std::string& text);

    std::string GetParamName(int32_t index);
    std::string GetParamLabel(int32_t index);
    std::string GetParamDisplay(int32_t index);
    std::string GetEffectName();
    std::string GetVendorString();
    std::string GetProductString();
    int32_t GetVendorVersion();
    int32_t ProgramNr();
    void SetProgramNr(int32_t program);
    std::string ProgramName();
    void SetProgramName(const std::string& name);

    virtual void SetParameter(int32_t index, float value);
    virtual float GetParameter(int32_t index);
    // Each takes kHostChannels input and output buffers of frames samples.
    virtual void Process(float** inputs, float** outputs, int32_t frames);
    // A plug-in without a replacing entry runs its accumulating one into cleared outputs.
    virtual void ProcessReplacing(float** inputs, float** outputs, int32_t frames);
    virtual void ProcessDoubleReplacing(double** inputs, double** outputs, int32_t frames);

private:
    bool Fail(const std::string& text);
    bool RecordUsable() const;
    void CollectShellPlugIns();
    void TakeRecordValues();
    void RunAccumulating(float** inputs, float** outputs, int32_t frames);
    template <typename TSample, typename TEntry>
    void RunEntry(TEntry entry, TChannelMap<TSample>& channels, TSample** inputs, TSample** outputs,
                  int32_t frames);

    TVstHost& host_;
    TGUIStyle guiStyle_ = gsDefault;
    TVstLibrary library_;
    vst2::TEffect* effect_ = nullptr;
    std::string lastError_;
    TChannelMap<float> floatChannels_;
    TChannelMap<double> doubleChannels_;
};

} // namespace tq
