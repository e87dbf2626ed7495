/*
 * Answers the requests a plug-in sends through the host callback. Answer first sends window
 * requests made off the UI thread to AnswerOffUiThread. It then sends requests about the calling
 * plug-in to AnswerForItem, but only once that plug-in's TVstPlugIn exists; it handles the output
 * sample rate itself and passes everything else to AnswerHostWide, which reads host settings or
 * calls the host's handlers. Most per-plug-in requests go on to the plug-in's optional event
 * handlers through Call, which skips the unset ones. Unknown opcodes are only logged.
 */
#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"
#include "engine/vsthost/VstHost.h"
#include "engine/vsthost/VstTexts.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tq {
namespace {

using vst2::TIntPtr;

// capacity is the size of the plug-in's buffer, zero included, and must be at least 1. For
// example, with capacity 64 a 100-character text keeps 63 characters plus the zero.
void CopyOut(const std::string& text, void* ptr, size_t capacity) {
    if (!ptr)
        return;
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(ptr, text.data(), length);
    static_cast<char*>(ptr)[length] = '\0';
}

// The vendor is upper-cased first, so the match ignores case and finds either text anywhere in the
// name.
bool RefusesResizing(const std::string& vendor) {
    std::string upper;
    for (char c : vendor)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("DASH") != std::string::npos || upper.find("WUSIK") != std::string::npos;
}

// TArgs is deduced from both the handler and the arguments, so the argument types must match the
// handler's parameters exactly or the call does not compile.
template <typename... TArgs>
void Call(const std::function<void(TArgs...)>& handler, TArgs... args) {
    if (handler)
        handler(args...);
}

// The opcodes that open, size or drive windows or dialogs; Answer lets them run only on the UI
// thread.
bool TouchesWindows(int32_t opcode) {
    return opcode == vst2::kHostSizeWindow || opcode == vst2::kHostIdle || opcode == vst2::kHostOpenWindow ||
           opcode == vst2::kHostOpenFileSelector || opcode == vst2::kHostCloseFileSelector;
}

} // namespace

// Size window and idle are carried out later on the UI thread, for the plug-in that is
// then found under the same record; requests that must answer with a window are refused.
TIntPtr TVstHost::AnswerOffUiThread(TVstPlugIn* item, int32_t opcode, int32_t index, TIntPtr value) {
    // Only size-window and idle requests from a known plug-in can wait. Anything else, or having
    // no way to post, is refused and logged.
    const bool deferrable = item && (opcode == vst2::kHostSizeWindow || opcode == vst2::kHostIdle);
    if (!deferrable || !PostToUiThread) {
        AddLine("VST request " + std::to_string(opcode) + " from outside the UI thread refused");
        return 0;
    }
    // The task captures the effect rather than the item, because the item may be gone by the time
    // the task runs. Find looks the item up again, and the task does nothing if it is not found.
    const vst2::TEffect* effect = item->Effect();
    PostToUiThread([this, effect, opcode, index, value] {
        if (TVstPlugIn* later = Find(effect))
            Answer(later, opcode, index, value, nullptr, 0.0f);
    });
    // Size window is answered 1 (accepted) at once, although the resize happens later; idle
    // answers 0.
    return opcode == vst2::kHostSizeWindow ? 1 : 0;
}

TIntPtr TVstHost::Answer(TVstPlugIn* item, int32_t opcode, int32_t index, TIntPtr value, void* ptr, float opt) {
    if (TouchesWindows(opcode) && !OnUiThread())
        return AnswerOffUiThread(item, opcode, index, value);
    switch (opcode) {
    case vst2::kHostCurrentId:
        // Without an item the plug-in is still being created, so the id being loaded is answered
        // instead.
        return item ? AnswerForItem(*item, opcode, index, value, ptr, opt) : loadingId_;
    case vst2::kHostAutomate:
    case vst2::kHostIdle:
    case vst2::kHostPinConnected:
    case vst2::kHostWantMidi:
    case vst2::kHostProcessEvents:
    case vst2::kHostIoChanged:
    case vst2::kHostNeedIdle:
    case vst2::kHostSizeWindow:
    case vst2::kHostWillReplaceOrAccumulate:
    case vst2::kHostGetCurrentProcessLevel:
    case vst2::kHostGetAutomationState:
    case vst2::kHostOfflineStart:
    case vst2::kHostOfflineRead:
    case vst2::kHostOfflineWrite:
    case vst2::kHostOfflineGetCurrentPass:
    case vst2::kHostOfflineGetCurrentMetaPass:
    case vst2::kHostVendorSpecific:
    case vst2::kHostUpdateDisplay:
    case vst2::kHostBeginEdit:
    case vst2::kHostEndEdit:
        // Requests about the calling plug-in: none while it is still being created.
        return item ? AnswerForItem(*item, opcode, index, value, ptr, opt) : 0;
    case vst2::kHostSetOutputSampleRate:
        if (item)
            Call(item->Events.OnAudioMasterSetOutputSampleRate, opt);
        // The plug-in's handler is always told. The host adopts the rate only when it is finite
        // and positive, so NaN, infinity, 0 and negative rates are ignored.
        if (std::isfinite(opt) && opt > 0)
            SetSampleRate(opt);
        return 0;
    default:
        return AnswerHostWide(opcode, index, value, ptr, opt);
    }
}

TIntPtr TVstHost::AnswerHostWide(int32_t opcode, int32_t index, TIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case vst2::kHostVersion:
        return VstVersion;
    case vst2::kHostGetTime:
        // A pointer to the host's own time record, valid for as long as the host exists.
        return reinterpret_cast<TIntPtr>(&timeInfo_);
    case vst2::kHostTempoAt:
        // In ten-thousandths of a beat per minute: a tempo of 120 answers 1200000.
        return std::lrint(tempo_ * 10000.0);
    case vst2::kHostGetNumAutomatableParameters:
        return NumAutomatableParameters;
    case vst2::kHostGetParameterQuantization:
        // Quantization is answered only for index -1; any other index gets 0.
        return index == -1 ? ParameterQuantization : 0;
    case vst2::kHostGetSampleRate:
        return std::lrint(sampleRate_);
    case vst2::kHostGetBlockSize:
        return blockSize_;
    case vst2::kHostGetInputLatency:
        return LatencyInput;
    case vst2::kHostGetOutputLatency:
        return LatencyOutput;
    case vst2::kHostGetPreviousPlug:
        return 0;
    case vst2::kHostGetVendorString:
        CopyOut(VendorString, ptr, vst2::kMaxVendorLength);
        // 1 tells the plug-in that the text was written; a null buffer gets 0.
        return ptr ? 1 : 0;
    case vst2::kHostGetProductString:
        CopyOut(ProductString, ptr, vst2::kMaxProductLength);
        return ptr ? 1 : 0;
    case vst2::kHostGetVendorVersion:
        return VendorVersion;
    case vst2::kHostCanDo:
        return AnswerCanDo(ptr);
    case vst2::kHostGetLanguage:
        return Language;
    case vst2::kHostOpenWindow:
        return OnOpenWindow ? OnOpenWindow(ptr) : 0;
    case vst2::kHostGetDirectory:
        // Points into PlugInDir's own storage, valid while PlugInDir is unchanged.
        return reinterpret_cast<TIntPtr>(PlugInDir.c_str());
    case vst2::kHostOpenFileSelector:
    case vst2::kHostCloseFileSelector:
        // The handler gets true for the open request and false for the close request.
        return OnFileSelector ? OnFileSelector(opcode == vst2::kHostOpenFileSelector, ptr) : 0;
    case vst2::kHostSetTime:
    case vst2::kHostGetNextPlug:
    case vst2::kHostGetOutputSpeakerArrangement:
    case vst2::kHostSetIcon:
    case vst2::kHostCloseWindow:
    case vst2::kHostEditFile:
    case vst2::kHostGetChunkFile:
        return 0;
    default:
        ReportUnknown(opcode, index, value, opt);
        return 0;
    }
}

TIntPtr TVstHost::AnswerForItem(TVstPlugIn& item, int32_t opcode, int32_t index, TIntPtr value, void* ptr,
                                float opt) {
    TVstPlugInEvents& events = item.Events;
    switch (opcode) {
    case vst2::kHostAutomate:
        Call(events.OnAudioMasterAutomate, index, opt);
        return 0;
    case vst2::kHostCurrentId:
        item.Dispatch(vst2::kEffIdentify);
        return item.ShellPlugInId;
    case vst2::kHostIdle:
        return AnswerIdle(item);
    case vst2::kHostPinConnected:
        if (!events.OnAudioMasterPinConnected)
            return 0;
        // The handler's answer is inverted: true from the handler answers 0, and false answers 1.
        return events.OnAudioMasterPinConnected(index, value != 0) ? 0 : 1;
    case vst2::kHostWantMidi:
        Call(events.OnAudioMasterWantMidi);
        return 0;
    case vst2::kHostProcessEvents:
        Call(events.OnProcessEvents, ptr);
        return 0;
    case vst2::kHostIoChanged:
        // The counts are read again from the effect record, so the host sees the new layout before
        // the handler runs.
        if (vst2::TEffect* effect = item.Effect()) {
            item.numInputs = effect->NumInputs;
            item.numOutputs = effect->NumOutputs;
            item.numPrograms = effect->NumPrograms;
            item.numParams = effect->NumParams;
        }
        Call(events.OnAudioMasterIOChanged);
        return 0;
    case vst2::kHostNeedIdle:
        item.WantsIdle = true;
        Call(events.OnAudioMasterNeedIdle);
        // With automatic idle management the plug-in is idled at once.
        if (ManageIdleAutomaticly)
            item.Idle();
        return 0;
    case vst2::kHostSizeWindow:
        // For this request index carries the width and value the height.
        return AnswerSizeWindow(item, index, static_cast<int32_t>(value));
    case vst2::kHostWillReplaceOrAccumulate:
        return item.ReplaceOrAccumulate;
    case vst2::kHostGetCurrentProcessLevel:
        return item.CurrentProcessLevel;
    case vst2::kHostGetAutomationState:
        return item.AutomationState;
    case vst2::kHostOfflineStart:
        Call(events.OnAudioMasterOfflineStart);
        return 0;
    case vst2::kHostOfflineRead:
        Call(events.OnAudioMasterOfflineRead);
        return 0;
    case vst2::kHostOfflineWrite:
        Call(events.OnAudioMasterOfflineWrite);
        return 0;
    case vst2::kHostOfflineGetCurrentPass:
        Call(events.OnAudioMasterOfflineGetCurrentPass);
        return 0;
    case vst2::kHostOfflineGetCurrentMetaPass:
        Call(events.OnAudioMasterOfflineGetCurrentMetaPass);
        return 0;
    case vst2::kHostVendorSpecific:
        return events.OnVendorSpecific ? events.OnVendorSpecific(index, value, ptr, opt) : 0;
    case vst2::kHostUpdateDisplay:
        Call(events.OnAudioMasterUpdateDisplay);
        return 0;
    case vst2::kHostBeginEdit:
        Call(events.OnAudioMasterBeginEdit, index);
        return 0;
    // Answer sends only its listed opcodes here, so the default is reached only for end edit.
    default: // kHostEndEdit
        Call(events.OnAudioMasterEndEdit, index);
        return 0;
    }
}

TIntPtr TVstHost::AnswerIdle(TVstPlugIn& item) {
    item.WantsIdle = true;
    Call(item.Events.OnAudioMasterIdle);
    if (!ManageIdleAutomaticly)
        return 0;
    // The caller's editor is idled first, then each visible editor in plugIns_.
    if (item.EditVisible)
        item.EditIdle();
    for (const auto& other : plugIns_)
        if (other->EditVisible)
            other->EditIdle();
    return 0;
}

// Only a generic editor records a parent the host can resize; two makers' plug-ins are
// known to misbehave when resized.
TIntPtr TVstHost::AnswerSizeWindow(TVstPlugIn& item, int32_t width, int32_t height) {
    // With no parent handler or a refused vendor the answer is 0, meaning not resized.
    if (!item.ResizeEditorParent || RefusesResizing(item.GetVendorString()))
        return 0;
    item.ResizeEditorParent(width, height);
    return 1;
}

TIntPtr TVstHost::AnswerCanDo(const void* text) const {
    if (!text)
        return 0;
    // The plug-in's text may lack its terminating zero: no can-do text is near this long.
    constexpr size_t kLongestRead = 255;
    // At most 255 bytes are read, zero or not.
    const std::string_view asked(static_cast<const char*>(text), strnlen(static_cast<const char*>(text), kLongestRead));
    // The text is compared with each known can-do text in order; the first match answers from that
    // bit of CanDos, and an unknown text answers 0.
    for (size_t bit = 0; bit < hcdCount; ++bit)
        if (asked == HostCanDoText(static_cast<THostCanDo>(bit)))
            return CanDos.test(bit) ? 1 : 0;
    return 0;
}

// Only logged: the plug-in may ask from the audio thread, where nothing may be shown.
void TVstHost::ReportUnknown(int32_t opcode, int32_t index, TIntPtr value, float opt) {
    char option[32];
    // %g keeps the float short: 0.5 prints as "0.5" and 44100 as "44100".
    std::snprintf(option, sizeof option, "%g", opt);
    const std::string text = FormatMessage(
        vsttexts::kCheck, {std::to_string(opcode), std::to_string(index), std::to_string(value), option});
    AddLine(text);
}

} // namespace tq
