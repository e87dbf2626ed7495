#pragma once

#include "plugin/vst2/EffEditor.h"
#include "vst2/Vst2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fathomix {

// The VST 2 side of a plug-in: owns the effect record handed to the host, answers the
// dispatcher's opcodes through virtual operations and forwards the record's entries to
// the effect object.
class TAudioEffect {
public:
    TAudioEffect(vst2::THostCallback host, int32_t programs, int32_t parameters);
    virtual ~TAudioEffect();
    TAudioEffect(const TAudioEffect&) = delete;
    TAudioEffect& operator=(const TAudioEffect&) = delete;

    vst2::TEffect* Effect() { return &effect_; }
    static TAudioEffect* FromEffect(vst2::TEffect* effect);

    virtual void Close() {}
    virtual void Open() {}
    virtual void Resume() {}
    virtual void Suspend() {}
    virtual void SetProgram(int32_t program);
    virtual void SetProgramName(const char* name) = 0;
    virtual int32_t GetProgram() const { return currentProgram_; }
    virtual void GetProgramName(char* text) const = 0;
    virtual std::string GetParameterLabel(int32_t index) const = 0;
    virtual std::string GetParameterDisplay(int32_t index) const = 0;
    virtual std::string GetParameterName(int32_t index) const = 0;
    virtual float GetVu() const { return 0.0f; }
    virtual void SetSampleRate(float rate) { sampleRate_ = rate; }
    virtual void SetBlockSize(int32_t frames) { blockSize_ = frames; }
    virtual void Process(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void ProcessReplacing(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void SetParameter(int32_t index, float value) = 0;
    virtual float GetParameter(int32_t index) const = 0;
    // A change made in the plug-in's own editor: set, then reported to the host.
    void SetParameterAutomated(int32_t index, float value);
    // The start and end of a gesture on a parameter (a knob held, a wheel notch), which a
    // host recording automation needs around the values it is sent.
    void BeginEdit(int32_t index);
    void EndEdit(int32_t index);
    virtual bool CanBeAutomated(int32_t index) const { return index >= 0 && index < effect_.NumParams; }
    virtual vst2::TIntPtr Dispatcher(int32_t opcode, int32_t index, vst2::TIntPtr value, void* ptr, float opt);

    float SampleRate() const { return sampleRate_; }
    int32_t BlockSize() const { return blockSize_; }
    TEffEditor* Editor() const { return editor_.get(); }

protected:
    void SetUniqueId(char a, char b, char c, char d);
    void SetNumInputs(int32_t inputs) { effect_.NumInputs = inputs; }
    void SetNumOutputs(int32_t outputs) { effect_.NumOutputs = outputs; }
    void CanProcessReplacing(bool can);
    // Registering an editor sets the has-editor flag.
    void SetEditor(std::unique_ptr<TEffEditor> editor);
    vst2::THostCallback Host() const { return host_; }

private:
    vst2::TIntPtr DispatchEditor(int32_t opcode, void* ptr);
    static void CopyText(const std::string& text, void* ptr);

    vst2::TEffect effect_{};
    vst2::THostCallback host_;
    std::unique_ptr<TEffEditor> editor_;
    int32_t currentProgram_ = 0;
    float sampleRate_ = 44100.0f;
    int32_t blockSize_ = 1024;
};

} // namespace fathomix
