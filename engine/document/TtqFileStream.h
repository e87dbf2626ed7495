#pragma once

#include "engine/document/DecimatedCopy.h"
#include "engine/document/Stream.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tq {

// The store file: raw signed 16-bit little-endian samples, one value a frame for mono
// and a 4-byte frame (left in the low half) for stereo. Samples are read through a
// 1024-sample page cache and written through a 1024-sample buffer. Every write, copy and
// resize through this object also keeps its decimated copy in memory right; whoever
// writes the file past it (THandleStream::WriteAt) announces the writes (WillWriteAside)
// and reports the range when done (WrittenAside).
class TtqFileStream : public THandleStream {
public:
    static constexpr int kPageSamples = 1024;

    TtqFileStream(const std::filesystem::path& fileName, uint32_t mode, uint32_t rights = 0);
    // A read-only store over samples that lie in another file (see THandleStream).
    TtqFileStream(const std::filesystem::path& fileName, TFileWindow window);

    // Any write drops the cached page, so the next sample read sees the new bytes.
    int64_t Write(const void* buffer, int64_t count) override;
    // The decimated bytes of the copied range are read back from source right away, while
    // the copy has its pages in memory, so that no later pass over the store is needed.
    void CopyRangeFrom(const THandleStream& source, int64_t from, int64_t count) override;
    void SetSize(int64_t size) override;
    // The zeros go into the decimated copy as well.
    void WriteZeros(int64_t count) override;
    // Announced writes go into the decimated copy; once done, the range's cached pages are
    // dropped (and its decimated bytes read back when the writes did not all happen).
    void WillWriteAside(int64_t offset, const void* bytes, int64_t count) override;
    void WrittenAside(int64_t offset, int64_t count, bool asAnnounced) override;

    // The four bytes at byteOffset, a multiple of TDecimatedCopy::kStrideBytes inside the
    // file: from the decimated copy, read from the file (and kept) when it lacks them.
    // Inline: a zoomed-out drawing asks for every stride it shows.
    uint32_t DecimatedBytes(int64_t byteOffset) {
        const int64_t stride = byteOffset / TDecimatedCopy::kStrideBytes;
        if (stride < decimated_.Strides() && decimated_.Known(stride))
            return decimated_.Held(stride);
        return LoadDecimated(stride);
    }
    // Reads every stride the decimated copy lacks (a store opened on an existing file).
    void CompleteDecimated();
    const TDecimatedCopy& Decimated() const { return decimated_; }
    // The reads this object made from its file for samples and decimated bytes.
    int64_t FileReads() const { return fileReads_; }

    int16_t ReadSample16(int64_t index) { return ReadSample<int16_t>(index); }
    uint32_t ReadSample32(int64_t index) { return ReadSample<uint32_t>(index); }
    // Buffered sequential writes: the first sample after a reset fixes the position,
    // later ones follow it in order whatever index they pass.
    void WriteSample16(int16_t value, int64_t index);
    void WriteSample32(uint32_t value, int64_t index);
    void FlushSamples();
    void ResetBuffers();

    int64_t CachedPage() const { return cachedPage_; }

private:
    template <typename T> T ReadSample(int64_t index) {
        // One comparison per sample: a negative index, or one before the range, wraps to
        // an offset past its end.
        const TCachedRange& range = cachedIn_[sizeof(T) / 4];
        const uint64_t at = static_cast<uint64_t>(index) - range.First;
        if (at >= range.Count)
            return LoadSample<T>(index);
        T value;
        std::memcpy(&value, range.Bytes + at * sizeof(T), sizeof(T));
        return value;
    }
    template <typename T> T LoadSample(int64_t index);
    // The stride's bytes read from the file and kept (0 past the end).
    uint32_t LoadDecimated(int64_t stride);
    void LoadPage(int64_t pageIndex, int width);
    void DropPages();
    template <typename T> void WriteSample(T value, int64_t index, std::array<T, kPageSamples>& buffer);
    void WriteBuffered(const void* data, int64_t bytes);
    // Reads source's bytes [from, from + count) into the decimated copy at offset; returns
    // the reads made.
    int64_t ReadBackDecimated(const THandleStream& source, int64_t from, int64_t offset, int64_t count);
    // After a failed change of [offset, offset + count): the size as the file has it and
    // the range unknown.
    void ForgetDecimated(int64_t offset, int64_t count);

    // The samples [First, First + Count) as one width reads them, from Bytes on: the
    // cached page and the whole pages read ahead with it. The other width's range is
    // empty, so it never reads bytes meant for this one.
    struct TCachedRange {
        uint64_t First = 0;
        uint64_t Count = 0;
        const uint8_t* Bytes = nullptr;
    };

    // The last page of the cached range: a sequential reader asks for the next one.
    int64_t cachedPage_ = -1;
    int32_t fillIndex_ = -1;
    int64_t writePosition_ = 0;
    bool writePositionSet_ = false;
    uint8_t bufferedWidth_ = 0; // 0 after a 16-bit write, 1 after a 32-bit one
    size_t pageWidth_ = 0;
    // The cached range: whole pages inside the read-ahead block, or partialPage_ for the
    // short last page of the file (whose rest keeps what it held before).
    TCachedRange cachedIn_[2];
    std::array<uint8_t, kPageSamples * 4> partialPage_{};
    std::array<int16_t, kPageSamples> buffer16_{};
    std::array<uint32_t, kPageSamples> buffer32_{};
    // Read-ahead for sequential readers: when pages are asked for in order, several are
    // read with one call and served from here. Random readers still read one page.
    std::vector<uint8_t> ahead_;
    int64_t aheadFirstByte_ = 0;
    int64_t aheadBytes_ = 0;
    int64_t aheadPages_ = 1;
    TDecimatedCopy decimated_;
    int64_t fileReads_ = 0;
};

// Frame helpers for the stereo layout.
inline int16_t LeftOf(uint32_t frame) { return static_cast<int16_t>(frame & 0xFFFF); }
inline int16_t RightOf(uint32_t frame) { return static_cast<int16_t>(frame >> 16); }
inline uint32_t MakeFrame(int16_t left, int16_t right) {
    return static_cast<uint16_t>(left) | (static_cast<uint32_t>(static_cast<uint16_t>(right)) << 16);
}

} // namespace tq
