#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace tq {

// Zero and denormal values (all exponent bits clear) read as zero, so decaying tails do
// not slow the processor down.
inline float FlushDenormal(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7f800000u) == 0 ? 0.0f : value;
}

// A delay line of at least one sample. Resizing keeps what fits and restarts the position.
class TReverbLine {
public:
    explicit TReverbLine(int32_t length) { Resize(length); }
    int32_t Length() const { return int32_t(values_.size()); }
    void Resize(int32_t length);
    // Silences the line and restarts its position.
    void Clear();

protected:
    float Read() const { return FlushDenormal(values_[size_t(position_)]); }
    void WriteAndAdvance(float value) {
        values_[size_t(position_)] = value;
        position_ = position_ + 1 >= int32_t(values_.size()) ? 0 : position_ + 1;
    }

private:
    std::vector<float> values_;
    int32_t position_ = 0;
};

// A damped feedback comb.
class TComb : public TReverbLine {
public:
    using TReverbLine::TReverbLine;
    float Feedback() const { return feedback_; }
    void SetFeedback(float value) { feedback_ = value; }
    float Damp() const { return damp1_; }
    void SetDamp(float value) {
        damp1_ = value;
        damp2_ = 1 - value;
    }
    void Clear() {
        TReverbLine::Clear();
        store_ = 0;
    }
    float Process(float input) {
        const float output = Read();
        store_ = FlushDenormal(output * damp2_ + store_ * damp1_);
        WriteAndAdvance(input + store_ * feedback_);
        return output;
    }

private:
    float feedback_ = 0;
    float damp1_ = 0;
    float damp2_ = 1;
    float store_ = 0;
};

class TAllpass : public TReverbLine {
public:
    using TReverbLine::TReverbLine;
    float Feedback() const { return feedback_; }
    void SetFeedback(float value) { feedback_ = value; }
    float Process(float input) {
        const float delayed = Read();
        WriteAndAdvance(input + delayed * feedback_);
        return delayed - input;
    }

private:
    float feedback_ = 0.5f;
};

} // namespace tq
