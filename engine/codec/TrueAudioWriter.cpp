#include "engine/codec/FfmpegEncoder.h"
#include "engine/codec/Writers.h"
#include "engine/shell/Errors.h"

#include <vector>

namespace tq {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kBitsPerSample = 16;

// The CRC-32 the container puts after its header and its seek table (reflected, as zlib's).
uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutCrc(std::vector<uint8_t>& out) {
    PutLe(out, Crc32(out.data(), out.size()), 4);
}

// The True Audio container written as the frames come: the header, room for the seek table
// (one length per frame, known from the source's length), the frames, and then the table
// filled in. FFmpeg's muxer would keep every frame in memory until the end instead.
class TTrueAudioContainer final : public TPacketContainer {
public:
    explicit TTrueAudioContainer(TEncodeJob& job) : job_(job) {}

    void Start(int frameLength) override {
        const int64_t frames = job_.Source.Frames();
        expected_ = static_cast<size_t>((frames + frameLength - 1) / frameLength);
        std::vector<uint8_t> header = {'T', 'T', 'A', '1'};
        PutLe(header, kPcmFormat, 2);
        PutLe(header, static_cast<uint32_t>(job_.Source.Channels()), 2);
        PutLe(header, kBitsPerSample, 2);
        PutLe(header, job_.Source.Rate(), 4);
        PutLe(header, static_cast<uint32_t>(frames), 4);
        PutCrc(header);
        job_.Output.WriteBuffer(header.data(), static_cast<int64_t>(header.size()));
        tableAt_ = job_.Output.Position();
        const std::vector<uint8_t> room(expected_ * 4 + 4);
        job_.Output.WriteBuffer(room.data(), static_cast<int64_t>(room.size()));
    }

    void Write(const uint8_t* data, size_t size) override {
        job_.Output.WriteBuffer(data, static_cast<int64_t>(size));
        lengths_.push_back(static_cast<uint32_t>(size));
    }

    void Finish() override {
        if (lengths_.size() != expected_)
            throw TError(TErrorKind::Io, "The True Audio encoder failed: it gave " +
                                             std::to_string(lengths_.size()) + " frames for " +
                                             std::to_string(expected_));
        std::vector<uint8_t> table;
        for (const uint32_t length : lengths_)
            PutLe(table, length, 4);
        PutCrc(table);
        const int64_t end = job_.Output.Position();
        job_.Output.SetPosition(tableAt_);
        job_.Output.WriteBuffer(table.data(), static_cast<int64_t>(table.size()));
        job_.Output.SetPosition(end);
    }

private:
    TEncodeJob& job_;
    size_t expected_ = 0;
    int64_t tableAt_ = 0;
    // Four bytes a frame (about a second of audio): the seek table, written last.
    std::vector<uint32_t> lengths_;
};

} // namespace

void EncodeTrueAudio(TEncodeJob& job) {
    TTrueAudioContainer container(job);
    EncodeWithFfmpeg(job, "tta", container);
}

} // namespace tq
