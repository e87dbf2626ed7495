#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tq {

// GSM 6.10 as stored in WAVE files: 65-byte blocks, each two frames of 160 samples
// packed the WAVE way (libgsm's WAV49 option), mono.
inline constexpr int kGsmBlockAlign = 65;
inline constexpr int kGsmSamplesPerBlock = 320;

class TGsmCodec {
public:
    TGsmCodec();
    ~TGsmCodec();
    TGsmCodec(const TGsmCodec&) = delete;
    TGsmCodec& operator=(const TGsmCodec&) = delete;

    // Back to the state of a new stream.
    void Restart();
    void DecodeBlock(const uint8_t* block, int16_t* samples);
    void EncodeBlock(const int16_t* samples, uint8_t* block);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

} // namespace tq
