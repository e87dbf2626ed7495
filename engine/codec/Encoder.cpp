/*
 * Feeds an encoder the document's 16-bit interleaved frames and builds the PCM WAVE header that
 * external encoders read first. TPcmSource derives its frame count once from the stream size. Each
 * Next call then reports progress, lets messages run, honours a cancel, seeks to the first unread
 * frame and reads at most kBlockFrames frames into one reused buffer.
 */
#include "engine/codec/Encoder.h"

#include "engine/shell/Errors.h"

#include <algorithm>
#include <cstring>

namespace tq {
namespace {

// Little-endian value at offset.
template <typename T> void Put(std::vector<uint8_t>& bytes, size_t offset, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

void PutTag(std::vector<uint8_t>& bytes, size_t offset, const char* tag) { std::memcpy(&bytes[offset], tag, 4); }

} // namespace

TPcmSource::TPcmSource(const std::filesystem::path& store, TFileWindow window, int channels, uint32_t rate,
                       TProgressSink& progress)
    : stream_(store, window), channels_(channels), rate_(rate),
      frames_(stream_.Size() / (2 * channels)), progress_(progress) {}

std::span<const int16_t> TPcmSource::Next() {
    progress_.Step(done_, frames_);
    progress_.ProcessMessages();
    if (progress_.Cancelled())
        throw TError(TErrorKind::Cancelled, "Cancelled");
    // Once done_ reaches frames_ this is 0, so the block comes back empty, which is the end
    // signal.
    const int64_t frames = std::min(kBlockFrames, frames_ - done_);
    block_.resize(static_cast<size_t>(frames * channels_));
    stream_.SetPosition(done_ * 2 * channels_);
    stream_.ReadBuffer(block_.data(), frames * 2 * channels_);
    done_ += frames;
    return block_;
}

std::vector<uint8_t> PcmWaveHeader(int channels, uint32_t rate, int64_t frames) {
    // Capped so that the RIFF size, 36 + dataBytes, still fits in 32 bits.
    const auto dataBytes = static_cast<uint32_t>(std::min<int64_t>(frames * 2 * channels, UINT32_MAX - 36));
    const auto blockAlign = static_cast<uint16_t>(2 * channels);
    std::vector<uint8_t> header(44);
    PutTag(header, 0, "RIFF");
    Put<uint32_t>(header, 4, 36 + dataBytes);
    PutTag(header, 8, "WAVE");
    PutTag(header, 12, "fmt ");
    Put<uint32_t>(header, 16, 16);
    Put<uint16_t>(header, 20, 1);
    Put<uint16_t>(header, 22, static_cast<uint16_t>(channels));
    Put<uint32_t>(header, 24, rate);
    // Byte rate is frames per second times bytes per frame: 44100 Hz stereo gives 176400.
    Put<uint32_t>(header, 28, rate * blockAlign);
    Put<uint16_t>(header, 32, blockAlign);
    Put<uint16_t>(header, 34, 16);
    PutTag(header, 36, "data");
    Put<uint32_t>(header, 40, dataBytes);
    return header;
}

} // namespace tq
