#pragma once

#include "engine/dsp/Processor.h"
#include "engine/dsp/StateVariableFilter.h"

#include <array>

namespace tq {

// Adds a low-passed copy of the signal to itself.
class TDCTrueBass : public TDCChannelProcessor {
public:
    void ClearState() override { state_ = {}; }
    TDCTrueBass();

    int32_t Frequency() const { return frequency_; }
    // Clamped to 0 .. rate div 2 of the last rate seen; the clamped value is kept.
    void SetFrequency(int32_t hertz);
    // Bass gain in 1/400: 400 adds the bass once.
    uint16_t Volume(int channel) const { return volume_.Get(channel); }
    void SetVolume(int channel, uint16_t value) { volume_.Set(channel, value); }

    void Process(uint8_t* buffer, int32_t size, int32_t sampleRate, uint8_t bits, uint8_t channels,
                 bool isFloat);

private:
    template <class L> void ProcessBlock(uint8_t* data, int32_t frames, int channels);

    int32_t frequency_ = 200;
    int32_t sampleRate_ = 44100;
    double g_ = 0;
    TChannelSetting<uint16_t> volume_{0};
    std::array<TSvfState, kChannelSlots> state_{};
};

} // namespace tq
