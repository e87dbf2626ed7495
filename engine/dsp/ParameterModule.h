#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tq {

// One entry of a module's parameter table. Values are in the parameter's own units.
struct TModuleParameter {
    std::string DisplayName;
    std::string Units;
    float Minimum = 0;
    float Maximum = 1;
    float Value = 0;
    std::function<void(float)> OnChange;
};

// A small in-process effect module base: a parameter table whose entries call their
// change handler with the new value, a sample rate that tells the module when it changes,
// a block size and a current program.
class TParameterModule {
public:
    virtual ~TParameterModule() = default;

    int ParameterCount() const { return int(parameters_.size()); }
    // An index outside the table reads an empty entry and sets nothing.
    const TModuleParameter& ParameterInfo(int index) const;
    float Parameter(int index) const { return ParameterInfo(index).Value; }
    // Clamps to the entry's range, stores and calls the change handler.
    void SetParameter(int index, float value);

    float SampleRate() const { return sampleRate_; }
    void SetSampleRate(float value);
    int32_t BlockSize() const { return blockSize_; }
    void SetBlockSize(int32_t value) { blockSize_ = value; }
    int32_t CurrentProgram() const { return currentProgram_; }
    void SetCurrentProgram(int32_t value) { currentProgram_ = value; }

protected:
    explicit TParameterModule(float sampleRate) : sampleRate_(sampleRate) {}

    void AddParameter(TModuleParameter parameter) { parameters_.push_back(std::move(parameter)); }
    virtual void SampleRateChanged() {}

private:
    std::vector<TModuleParameter> parameters_;
    float sampleRate_;
    int32_t blockSize_ = 1024;
    int32_t currentProgram_ = 0;
};

} // namespace tq
