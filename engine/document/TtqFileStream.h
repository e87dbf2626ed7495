#pragma once

#include "engine/document/Stream.h"

#include <array>
#include <cstdint>

namespace tq {

// The store file: raw signed 16-bit little-endian samples, one value a frame for mono
// and a 4-byte frame (left in the low half) for stereo. Samples are read through a
// 1024-sample page cache and written through a 1024-sample buffer.
class TtqFileStream : public THandleStream {
public:
    static constexpr int kPageSamples = 1024;

    TtqFileStream(const std::filesystem::path& fileName, uint32_t mode, uint32_t rights = 0);

    // Any write drops the cached page, so the next sample read sees the new bytes.
    int64_t Write(const void* buffer, int64_t count) override;

    int16_t ReadSample16(int64_t index);
    uint32_t ReadSample32(int64_t index);
    // Buffered sequential writes: the first sample after a reset fixes the position,
    // later ones follow it in order whatever index they pass.
    void WriteSample16(int16_t value, int64_t index);
    void WriteSample32(uint32_t value, int64_t index);
    void FlushSamples();
    void ResetBuffers();

    int64_t CachedPage() const { return cachedPage_; }

private:
    template <typename T> T ReadSample(int64_t index, std::array<T, kPageSamples>& page);
    template <typename T> void WriteSample(T value, int64_t index, std::array<T, kPageSamples>& buffer);
    void WriteBuffered(const void* data, int64_t bytes);

    int64_t cachedPage_ = -1;
    int32_t fillIndex_ = -1;
    int64_t writePosition_ = 0;
    bool writePositionSet_ = false;
    uint8_t bufferedWidth_ = 0; // 0 after a 16-bit write, 1 after a 32-bit one
    std::array<int16_t, kPageSamples> page16_{};
    std::array<uint32_t, kPageSamples> page32_{};
    std::array<int16_t, kPageSamples> buffer16_{};
    std::array<uint32_t, kPageSamples> buffer32_{};
};

// Frame helpers for the stereo layout.
inline int16_t LeftOf(uint32_t frame) { return static_cast<int16_t>(frame & 0xFFFF); }
inline int16_t RightOf(uint32_t frame) { return static_cast<int16_t>(frame >> 16); }
inline uint32_t MakeFrame(int16_t left, int16_t right) {
    return static_cast<uint16_t>(left) | (static_cast<uint32_t>(static_cast<uint16_t>(right)) << 16);
}

} // namespace tq
