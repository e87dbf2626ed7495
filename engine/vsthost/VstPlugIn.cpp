/*
 * Wraps one VST 2 plug-in: LoadFromFile loads the library and calls its entry with the host
 * callback, and Open checks the magic, collects a shell's sub-plug-ins and sends the opening
 * requests. Every call into plug-in code goes through CallPlugIn, which masks floating-point
 * exceptions and turns a thrown exception into a fallback value. Dispatch is the path for opcodes
 * and answers 0 whenever the record is unusable, so later calls are harmless after a failed load.
 * Close ends the plug-in, and Unload also resets the properties and frees the library.
 */
#include "engine/vsthost/VstPlugIn.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/shell/Errors.h"
#include "engine/vsthost/VstHost.h"
#include "engine/vsthost/VstTexts.h"
#include "vst2/FloatingPoint.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace tq {
namespace {

using vst2::TIntPtr;

// Texts are at most 255 bytes, but plug-ins in the wild write far past the interface's
// buffer sizes: every text request gets a zeroed buffer with ample room.
constexpr size_t kMaxTextRead = 255;
// Plug-in texts are written into a zeroed buffer of this size, and only the first 255 bytes are
// read back.
constexpr size_t kTextRoom = 16384;

std::vector<char> TextBuffer() { return std::vector<char>(kTextRoom, '\0'); }

// Stops at 255 bytes even when the plug-in left no terminator.
std::string CutText(const std::vector<char>& buffer) {
    return std::string(buffer.data(), strnlen(buffer.data(), kMaxTextRead));
}

// Highest byte first: 0x41424344 gives "ABCD".
std::string FourCharacters(int32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
    return text;
}

// Foreign code runs with exceptions masked; what it throws ends at this boundary.
template <typename TCall, typename TResult>
TResult CallPlugIn(TCall call, TResult failed) {
    // The mask object is created before the call, so the masking covers the whole foreign call; a
    // crash inside the plug-in is not caught here.
    vst2::TMaskedFloatingPoint masked;
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

} // namespace

TVstPlugIn::TVstPlugIn(TVstHost& host) : host_(host) {}

TVstPlugIn::~TVstPlugIn() { Unload(); }

// Stores and logs the text, then unloads, so a failed load leaves no library open; returns false
// for the callers' return statements.
bool TVstPlugIn::Fail(const std::string& text) {
    lastError_ = text;
    AddLine(text);
    Unload();
    return false;
}

bool TVstPlugIn::LoadFromFile(const std::filesystem::path& path) {
    Unload();
    lastError_.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Fail(FormatMessage(vsttexts::kFileMissing, {path.string()}));
    if (!library_.Load(path))
        return Fail(library_.Error());
    const vst2::TEntryProc entry = library_.Entry();
    if (!entry)
        return Fail(vsttexts::kNotAPlugIn);
    // While the entry runs the item has no record yet: the callback answers only host-wide,
    // the current ID being the sub-plug-in wanted of a shell.
    host_.SetLoadingId(ShellPlugInId);
    // An entry that throws counts as one returning no effect.
    vst2::TEffect* effect =
        CallPlugIn([&] { return entry(TVstHost::Callback()); }, static_cast<vst2::TEffect*>(nullptr));
    // Reset right after the entry, so later callbacks do not see the shell ID.
    host_.SetLoadingId(0);
    if (!effect)
        return Fail(FormatMessage(vsttexts::kCouldNotBeLoaded, {path.string()}));
    effect_ = effect;
    // OnAfterLoad runs before Active and DLLFileName are set.
    if (Events.OnAfterLoad)
        Events.OnAfterLoad();
    Active = true;
    DLLFileName = path;
    return true;
}

// The magic check guards every call into the record.
bool TVstPlugIn::RecordUsable() const { return effect_ && effect_->Magic == vst2::kEffectMagic; }

void TVstPlugIn::Open() {
    if (!effect_ && !LoadFromFile(DLLFileName))
        throw TError(TErrorKind::Unrecognised, vsttexts::kNotAPlugIn);
    EditVisible = false;
    if (!RecordUsable()) {
        Fail(vsttexts::kNoMagic);
        throw TError(TErrorKind::Unrecognised, vsttexts::kNoMagic);
    }
    // A zero unique ID is taken as a shell, whose sub-plug-ins are collected before effOpen.
    if (effect_->UniqueId == 0)
        CollectShellPlugIns();
    Dispatch(vst2::kEffOpen);
    // Bypass is sent only to a plug-in that claims it: some crash on it otherwise.
    const bool canBypass = CanDo("bypass") > 0;
    // Rate and block size go out before bypass, and mains-on goes out last, after the record
    // values are taken.
    SetSampleRate(host_.SampleRate());
    SetBlockSize(host_.BlockSize());
    if (canBypass)
        SetBypass(false);
    Active = true;
    TakeRecordValues();
    PluginVstVersion = static_cast<int32_t>(Dispatch(vst2::kEffGetVstVersion));
    PlugCategory = static_cast<int32_t>(Dispatch(vst2::kEffGetPlugCategory));
    MainsChanged(true);
}

void TVstPlugIn::TakeRecordValues() {
    UniqueId = effect_->UniqueId;
    // uID is the four-character form of the same ID.
    uID = FourCharacters(effect_->UniqueId);
    Version = effect_->Version;
    EffectOptions = effect_->Flags;
    InitialDelay = effect_->InitialDelay;
    numInputs = effect_->NumInputs;
    numOutputs = effect_->NumOutputs;
    numPrograms = effect_->NumPrograms;
    numParams = effect_->NumParams;
}

// A shell names its sub-plug-ins one call at a time; a broken one may never stop.
void TVstPlugIn::CollectShellPlugIns() {
    std::set<std::string> seen;
    // Stops at ID 0, at a repeated name or after kMaxShellPlugIns entries.
    for (int count = 0; count < kMaxShellPlugIns; ++count) {
        std::vector<char> name = TextBuffer();
        const auto id = static_cast<int32_t>(Dispatch(vst2::kEffShellGetNextPlugin, 0, 0, name.data()));
        if (id == 0)
            break;
        std::string text = CutText(name);
        if (!seen.insert(text).second)
            break;
        ShellPlugIns.push_back({id, std::move(text)});
    }
}

// The shell itself is opened first to learn the sub-plug-in's ID, then its entry is
// called again for that one.
void TVstPlugIn::OpenShellPlugIn(const std::string& name) {
    // ID 0 makes the first Open load the shell's own entry.
    ShellPlugInId = 0;
    Open();
    const auto found = std::find_if(ShellPlugIns.begin(), ShellPlugIns.end(),
                                    [&](const TShellPlugIn& plugIn) { return plugIn.Name == name; });
    const int32_t id = found == ShellPlugIns.end() ? 0 : found->UniqueId;
    // After Unload, effect_ is null, so the second Open loads the library again and its entry is
    // called with the chosen ID.
    Unload();
    if (id == 0)
        throw TError(TErrorKind::Unrecognised,
                     FormatMessage(vsttexts::kNoShellPlugIn, {name}));
    ShellPlugInId = id;
    Open();
}

void TVstPlugIn::Close() {
    CloseEditor();
    // effClose is sent only to a plug-in that was opened and still has a usable record; the editor
    // is closed before it.
    if (Active && RecordUsable())
        Dispatch(vst2::kEffClose);
    effect_ = nullptr;
    Active = false;
    Version = 0;
    PlugCategory = 0;
    numInputs = numOutputs = numPrograms = numParams = 0;
}

void TVstPlugIn::Unload() {
    Close();
    // Properties are reset before the library is freed; the plug-in was already closed, so none of
    // its code runs after the free.
    static_cast<TVstPlugInProperties&>(*this) = TVstPlugInProperties{};
    library_.Free();
}

TIntPtr TVstPlugIn::Dispatch(int32_t opcode, int32_t index, TIntPtr value, void* ptr, float opt) {
    // Answers 0 for a missing record, a missing dispatcher or a plug-in that throws.
    if (!RecordUsable() || !effect_->Dispatcher)
        return 0;
    return CallPlugIn([&] { return effect_->Dispatcher(effect_, opcode, index, value, ptr, opt); }, TIntPtr{0});
}

std::string TVstPlugIn::DispatchText(int32_t opcode, int32_t index) {
    std::vector<char> buffer = TextBuffer();
    Dispatch(opcode, index, 0, buffer.data());
    return CutText(buffer);
}

bool TVstPlugIn::OpenEditor(void* parentWindow) {
    // A positive answer counts as an opened editor; idle is sent either way.
    if (!EditVisible)
        EditVisible = Dispatch(vst2::kEffEditOpen, 0, 0, parentWindow) > 0;
    EditIdle();
    return EditVisible;
}

void TVstPlugIn::CloseEditor() {
    if (!EditVisible)
        return;
    if (Events.OnCloseEdit)
        Events.OnCloseEdit();
    Dispatch(vst2::kEffEditClose);
    EditVisible = false;
}

// The plug-in answers a pointer to its rectangle; a null one means no size.
vst2::TRect TVstPlugIn::EditGetRect() {
    // Stays null when the plug-in is inactive or does not answer, giving an empty rectangle.
    vst2::TRect* rect = nullptr;
    if (Active)
        Dispatch(vst2::kEffEditGetRect, 0, 0, &rect);
    return rect ? *rect : vst2::TRect{0, 0, 0, 0};
}

void TVstPlugIn::SetGUIStyle(TGUIStyle style) {
    // Style changes are refused while the editor is shown.
    if (EditVisible)
        throw TError(TErrorKind::Unsupported, vsttexts::kCloseEditorFirst);
    guiStyle_ = style;
}

bool TVstPlugIn::UsesOwnEditor() const {
    return guiStyle_ == gsDefault && effect_ && (effect_->Flags & vst2::kFlagHasEditor) != 0;
}

void TVstPlugIn::EditIdle() { Dispatch(vst2::kEffEditIdle); }
void TVstPlugIn::Idle() { Dispatch(vst2::kEffIdle); }
void TVstPlugIn::SetSampleRate(float rate) { Dispatch(vst2::kEffSetSampleRate, 0, 0, nullptr, rate); }
void TVstPlugIn::SetBlockSize(int32_t frames) { Dispatch(vst2::kEffSetBlockSize, 0, frames); }
void TVstPlugIn::SetBypass(bool bypass) { Dispatch(vst2::kEffSetBypass, 0, bypass ? 1 : 0); }
void TVstPlugIn::MainsChanged(bool on) { Dispatch(vst2::kEffMainsChanged, 0, on ? 1 : 0); }

TIntPtr TVstPlugIn::CanDo(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return Dispatch(vst2::kEffCanDo, 0, 0, buffer.data());
}

std::string TVstPlugIn::GetParamName(int32_t index) { return DispatchText(vst2::kEffGetParamName, index); }
std::string TVstPlugIn::GetParamLabel(int32_t index) { return DispatchText(vst2::kEffGetParamLabel, index); }
std::string TVstPlugIn::GetParamDisplay(int32_t index) { return DispatchText(vst2::kEffGetParamDisplay, index); }
std::string TVstPlugIn::GetEffectName() { return DispatchText(vst2::kEffGetEffectName); }
std::string TVstPlugIn::GetVendorString() { return DispatchText(vst2::kEffGetVendorString); }
std::string TVstPlugIn::GetProductString() { return DispatchText(vst2::kEffGetProductString); }
int32_t TVstPlugIn::GetVendorVersion() { return static_cast<int32_t>(Dispatch(vst2::kEffGetVendorVersion)); }

// -1 marks an inactive plug-in.
int32_t TVstPlugIn::ProgramNr() { return Active ? static_cast<int32_t>(Dispatch(vst2::kEffGetProgram)) : -1; }
void TVstPlugIn::SetProgramNr(int32_t program) { Dispatch(vst2::kEffSetProgram, 0, program); }
std::string TVstPlugIn::ProgramName() { return DispatchText(vst2::kEffGetProgramName); }

void TVstPlugIn::SetProgramName(const std::string& name) {
    std::vector<char> buffer = TextBuffer();
    // The name is cut to 255 bytes; the zeroed buffer keeps it terminated.
    std::memcpy(buffer.data(), name.data(), std::min(name.size(), kMaxTextRead));
    Dispatch(vst2::kEffSetProgramName, 0, 0, buffer.data());
}

void TVstPlugIn::SetParameter(int32_t index, float value) {
    if (RecordUsable() && effect_->SetParameter)
        CallPlugIn([&] { return effect_->SetParameter(effect_, index, value), 0; }, 0);
}

float TVstPlugIn::GetParameter(int32_t index) {
    if (!RecordUsable() || !effect_->GetParameter)
        return 0.0f;
    return CallPlugIn([&] { return effect_->GetParameter(effect_, index); }, 0.0f);
}

// Called with a usable record only. A negative frame count would have the plug-in run
// past the buffers: such a call does nothing.
template <typename TSample, typename TEntry>
void TVstPlugIn::RunEntry(TEntry entry, TChannelMap<TSample>& channels, TSample** inputs, TSample** outputs,
                          int32_t frames) {
    if (!entry || frames < 0)
        return;
    // The channel maps adapt the host's kHostChannels buffers to the plug-in's input and output
    // counts for this frame count.
    TSample** in = channels.Inputs(inputs, kHostChannels, effect_->NumInputs, frames);
    TSample** out = channels.Outputs(outputs, kHostChannels, effect_->NumOutputs, frames);
    CallPlugIn([&] { return entry(effect_, in, out, frames), 0; }, 0);
}

void TVstPlugIn::Process(float** inputs, float** outputs, int32_t frames) {
    if (RecordUsable())
        RunEntry(effect_->Process, floatChannels_, inputs, outputs, frames);
}

// A negative frame count would also have the clearing of the outputs run past them.
void TVstPlugIn::ProcessReplacing(float** inputs, float** outputs, int32_t frames) {
    if (!RecordUsable() || frames < 0)
        return;
    // Without replacing support, Process runs instead, on outputs cleared first.
    if (!(effect_->Flags & vst2::kFlagCanReplacing) || !effect_->ProcessReplacing) {
        RunAccumulating(inputs, outputs, frames);
        return;
    }
    RunEntry(effect_->ProcessReplacing, floatChannels_, inputs, outputs, frames);
}

void TVstPlugIn::RunAccumulating(float** inputs, float** outputs, int32_t frames) {
    for (int channel = 0; channel < kHostChannels; ++channel)
        std::fill(outputs[channel], outputs[channel] + frames, 0.0f);
    Process(inputs, outputs, frames);
}

void TVstPlugIn::ProcessDoubleReplacing(double** inputs, double** outputs, int32_t frames) {
    if (RecordUsable())
        RunEntry(effect_->ProcessDoubleReplacing, doubleChannels_, inputs, outputs, frames);
}

} // namespace tq
