/*
 * Bridges the host's C entries in the effect record to a TAudioEffect subclass. The constructor
 * fills the record and stores this in its Object field, and each entry finds the object again
 * through FromEffect, masks floating-point exceptions for the call and forwards it, answering 0
 * when the record or object is null. Dispatcher maps opcodes onto virtual operations and sends the
 * four editor opcodes to DispatchEditor. The close opcode also deletes the object once Close has
 * run. Calls out to the host go through host_ and are skipped when it is null.
 */
#include "plugin/vst2/AudioEffect.h"

#include "vst2/FloatingPoint.h"

#include <cmath>
#include <cstring>

namespace fathomix {
namespace {

using vst2::TIntPtr;
using vst2::TMaskedFloatingPoint;

constexpr int32_t kIdentifyAnswer = vst2::FourChars('N', 'v', 'E', 'f');
// GetVu's level is scaled and rounded for the host; a level of 0.5 gives lrint(16383.5), which
// rounds to even, 16384.
constexpr float kVuScale = 32767.0f;
// "Can parameter be automated", an opcode of the interface's second version.
constexpr int32_t kEffCanBeAutomated = 26;

// Every entry from the host starts from the default floating-point environment with all
// exceptions masked, whatever the host's thread was set to.
TIntPtr DispatcherEntry(vst2::TEffect* effect, int32_t opcode, int32_t index, TIntPtr value, void* ptr,
                        float opt) {
    TMaskedFloatingPoint masked(TMaskedFloatingPoint::kDefaultEnvironment);
    TAudioEffect* object = TAudioEffect::FromEffect(effect);
    if (!object)
        return 0;
    const TIntPtr result = object->Dispatcher(opcode, index, value, ptr, opt);
    if (opcode != vst2::kEffClose)
        return result;
    // The host handed ownership back: the effect ends with its close request.
    const std::unique_ptr<TAudioEffect> closed(object);
    // The object is freed when closed goes out of scope, after Close has run on it; the record
    // lives inside the object, so effect points to freed memory from then on. Close answers 1,
    // while Dispatcher's own close branch answers 0.
    return 1;
}

void ProcessEntry(vst2::TEffect* effect, float** inputs, float** outputs, int32_t frames) {
    TMaskedFloatingPoint masked(TMaskedFloatingPoint::kDefaultEnvironment);
    if (TAudioEffect* object = TAudioEffect::FromEffect(effect))
        object->Process(inputs, outputs, frames);
}

void ProcessReplacingEntry(vst2::TEffect* effect, float** inputs, float** outputs, int32_t frames) {
    TMaskedFloatingPoint masked(TMaskedFloatingPoint::kDefaultEnvironment);
    if (TAudioEffect* object = TAudioEffect::FromEffect(effect))
        object->ProcessReplacing(inputs, outputs, frames);
}

void SetParameterEntry(vst2::TEffect* effect, int32_t index, float value) {
    TMaskedFloatingPoint masked(TMaskedFloatingPoint::kDefaultEnvironment);
    if (TAudioEffect* object = TAudioEffect::FromEffect(effect))
        object->SetParameter(index, value);
}

float GetParameterEntry(vst2::TEffect* effect, int32_t index) {
    TMaskedFloatingPoint masked(TMaskedFloatingPoint::kDefaultEnvironment);
    TAudioEffect* object = TAudioEffect::FromEffect(effect);
    return object ? object->GetParameter(index) : 0.0f;
}

} // namespace

TAudioEffect::TAudioEffect(vst2::THostCallback host, int32_t programs, int32_t parameters) : host_(host) {
    effect_.Magic = vst2::kEffectMagic;
    effect_.Dispatcher = DispatcherEntry;
    effect_.Process = ProcessEntry;
    effect_.SetParameter = SetParameterEntry;
    effect_.GetParameter = GetParameterEntry;
    effect_.NumPrograms = programs;
    effect_.NumParams = parameters;
    // Defaults of one input and two outputs; subclasses change them with SetNumInputs and
    // SetNumOutputs.
    effect_.NumInputs = 1;
    effect_.NumOutputs = 2;
    effect_.IoRatio = 1.0f;
    // The link FromEffect follows back from the record to this object.
    effect_.Object = this;
    effect_.Version = 1;
    effect_.ProcessReplacing = ProcessReplacingEntry;
}

TAudioEffect::~TAudioEffect() = default;

TAudioEffect* TAudioEffect::FromEffect(vst2::TEffect* effect) {
    return effect ? static_cast<TAudioEffect*>(effect->Object) : nullptr;
}

void TAudioEffect::SetProgram(int32_t program) {
    // Out-of-range programs are ignored; with one program only 0 is accepted.
    if (program >= 0 && program < effect_.NumPrograms)
        currentProgram_ = program;
}

void TAudioEffect::SetParameterAutomated(int32_t index, float value) {
    // Stored before the host is told, so a host that reads the parameter back during the automate
    // call sees the new value.
    SetParameter(index, value);
    if (host_)
        host_(&effect_, vst2::kHostAutomate, index, 0, nullptr, value);
}

void TAudioEffect::BeginEdit(int32_t index) {
    if (host_)
        host_(&effect_, vst2::kHostBeginEdit, index, 0, nullptr, 0.0f);
}

void TAudioEffect::EndEdit(int32_t index) {
    if (host_)
        host_(&effect_, vst2::kHostEndEdit, index, 0, nullptr, 0.0f);
}

void TAudioEffect::SetUniqueId(char a, char b, char c, char d) { effect_.UniqueId = vst2::FourChars(a, b, c, d); }

void TAudioEffect::CanProcessReplacing(bool can) {
    // Only the replacing bit changes; the other flags keep their values.
    effect_.Flags = can ? (effect_.Flags | vst2::kFlagCanReplacing) : (effect_.Flags & ~vst2::kFlagCanReplacing);
}

void TAudioEffect::SetEditor(std::unique_ptr<TEffEditor> editor) {
    editor_ = std::move(editor);
    effect_.Flags = editor_ ? (effect_.Flags | vst2::kFlagHasEditor) : (effect_.Flags & ~vst2::kFlagHasEditor);
}

void TAudioEffect::CopyText(const std::string& text, void* ptr) {
    // Copies the terminator as well; a null ptr writes nothing.
    if (ptr)
        std::memcpy(ptr, text.c_str(), text.size() + 1);
}

TIntPtr TAudioEffect::Dispatcher(int32_t opcode, int32_t index, TIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case vst2::kEffOpen:
        Open();
        return 0;
    case vst2::kEffClose:
        Close();
        return 0;
    case vst2::kEffSetProgram:
        SetProgram(static_cast<int32_t>(value));
        return 0;
    case vst2::kEffGetProgram:
        return GetProgram();
    case vst2::kEffSetProgramName:
        if (ptr)
            SetProgramName(static_cast<const char*>(ptr));
        return 0;
    case vst2::kEffGetProgramName:
        if (ptr)
            GetProgramName(static_cast<char*>(ptr));
        return 0;
    case vst2::kEffGetParamLabel:
        CopyText(GetParameterLabel(index), ptr);
        return 0;
    case vst2::kEffGetParamDisplay:
        CopyText(GetParameterDisplay(index), ptr);
        return 0;
    case vst2::kEffGetParamName:
        CopyText(GetParameterName(index), ptr);
        return 0;
    case vst2::kEffGetVu:
        return std::lrint(GetVu() * kVuScale);
    case vst2::kEffSetSampleRate:
        SetSampleRate(opt);
        return 0;
    case vst2::kEffSetBlockSize:
        SetBlockSize(static_cast<int32_t>(value));
        return 0;
    case vst2::kEffMainsChanged:
        // A nonzero value switches the effect on through Resume, zero switches it off through
        // Suspend.
        if (value != 0)
            Resume();
        else
            Suspend();
        return 0;
    case vst2::kEffEditGetRect:
    case vst2::kEffEditOpen:
    case vst2::kEffEditClose:
    case vst2::kEffEditIdle:
        return DispatchEditor(opcode, ptr);
    case vst2::kEffIdentify:
        return kIdentifyAnswer;
    case kEffCanBeAutomated:
        return CanBeAutomated(index) ? 1 : 0;
    default:
        return 0;
    }
}

TIntPtr TAudioEffect::DispatchEditor(int32_t opcode, void* ptr) {
    // Without an editor every editor opcode answers 0, and the rect pointer is left untouched.
    if (!editor_)
        return 0;
    switch (opcode) {
    case vst2::kEffEditGetRect:
        if (ptr)
            *static_cast<vst2::TRect**>(ptr) = editor_->GetRect();
        return 0;
    case vst2::kEffEditOpen:
        return editor_->Open(ptr);
    case vst2::kEffEditClose:
        editor_->Close();
        return 0;
    default:
        // Only kEffEditIdle reaches here, because Dispatcher sends just these four opcodes.
        editor_->Idle();
        return 0;
    }
}

} // namespace fathomix
