/*
 * Keeps the store file and its in-memory decimated copy in step, and serves samples with few
 * system calls. Each overriding write, copy and resize drops the cached pages, calls the base
 * stream and then records the new bytes in decimated_. When the base call throws, the touched
 * range is marked unknown instead. Sample reads hit ReadSample's cached range and otherwise go to
 * LoadSample and LoadPage. Sample writes fill a page buffer that is sent through Write, and
 * FlushSamples must follow the last of them.
 */
#include "engine/document/TtqFileStream.h"

#include <algorithm>
#include <cstring>

namespace tq {

TtqFileStream::TtqFileStream(const std::filesystem::path& fileName, uint32_t mode, uint32_t rights)
    : THandleStream(fileName, mode, rights), decimated_(THandleStream::Size()) {
    ResetBuffers();
}

TtqFileStream::TtqFileStream(const std::filesystem::path& fileName, TFileWindow window)
    : THandleStream(fileName, window), decimated_(THandleStream::Size()) {
    ResetBuffers();
}

int64_t TtqFileStream::Write(const void* buffer, int64_t count) {
    DropPages();
    const int64_t offset = Position();
    try {
        THandleStream::Write(buffer, count);
    } catch (...) {
        // A failed write may have changed any part of the range, so none of it stays known.
        ForgetDecimated(offset, count);
        throw;
    }
    decimated_.Wrote(offset, static_cast<const uint8_t*>(buffer), count);
    return count;
}

void TtqFileStream::CopyRangeFrom(const THandleStream& source, int64_t from, int64_t count) {
    DropPages();
    const int64_t offset = Position();
    try {
        THandleStream::CopyRangeFrom(source, from, count);
        ReadBackDecimated(source, from, offset, count);
    } catch (...) {
        ForgetDecimated(offset, count);
        throw;
    }
}

void TtqFileStream::SetSize(int64_t size) {
    DropPages();
    try {
        THandleStream::SetSize(size);
    } catch (...) {
        // Forgetting nothing only brings the copy to the size the file now has.
        ForgetDecimated(size, 0);
        throw;
    }
    decimated_.Resize(size);
}

void TtqFileStream::WriteZeros(int64_t count) {
    DropPages();
    const int64_t offset = Position();
    try {
        THandleStream::WriteZeros(count);
    } catch (...) {
        ForgetDecimated(offset, count);
        throw;
    }
    decimated_.Zeroed(offset, count);
}

void TtqFileStream::WillWriteAside(int64_t offset, const void* bytes, int64_t count) {
    decimated_.Wrote(offset, static_cast<const uint8_t*>(bytes), count);
}

void TtqFileStream::WrittenAside(int64_t offset, int64_t count, bool asAnnounced) {
    DropPages();
    if (asAnnounced)
        return;
    // Called while unwinding from a failed change: a range that cannot be read back is
    // left for the drawing to read when it needs it.
    try {
        fileReads_ += ReadBackDecimated(*this, offset, offset, count);
    } catch (...) {
        ForgetDecimated(offset, count);
    }
}

void TtqFileStream::ForgetDecimated(int64_t offset, int64_t count) {
    // Resizing comes first because a failed change may have left the file at a size the copy does
    // not hold.
    decimated_.Resize(THandleStream::Size());
    decimated_.Forget(offset, count);
}

int64_t TtqFileStream::ReadBackDecimated(const THandleStream& source, int64_t from, int64_t offset, int64_t count) {
    // Large enough that the system calls cost little, small enough to stay in the CPU's cache.
    constexpr int64_t kChunkBytes = 256 << 10;
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min(count, kChunkBytes)));
    int64_t reads = 0;
    // reads counts only the reads that returned bytes: 600 KiB takes 256, 256 and 88 KiB, so it
    // returns 3.
    for (int64_t done = 0; done < count; ++reads) {
        const int64_t got = source.ReadAt(chunk.data(), std::min(count - done, kChunkBytes), from + done);
        // At the end of the source, the rest of the range keeps what the decimated copy held.
        if (got <= 0)
            break;
        decimated_.Wrote(offset + done, chunk.data(), got);
        done += got;
    }
    return reads;
}

uint32_t TtqFileStream::LoadDecimated(int64_t stride) {
    if (stride >= decimated_.Strides())
        return 0;
    uint32_t bytes = 0;
    // bytes starts at zero, so any bytes a short read leaves out read as zero.
    ReadAt(&bytes, TDecimatedCopy::kHeldBytes, stride * TDecimatedCopy::kStrideBytes);
    ++fileReads_;
    decimated_.Set(stride, bytes);
    return bytes;
}

void TtqFileStream::CompleteDecimated() {
    // Each run of unknown strides [stride, end) is read with one call. With strides 3 to 5 unknown
    // and 6 known, it reads bytes 3·kStrideBytes to 6·kStrideBytes, and the last stride is cut at
    // the copy's size.
    for (int64_t stride = decimated_.NextUnknown(0); stride < decimated_.Strides();) {
        int64_t end = stride + 1;
        while (end < decimated_.Strides() && !decimated_.Known(end))
            ++end;
        const int64_t offset = stride * TDecimatedCopy::kStrideBytes;
        const int64_t bytes = std::min(end * TDecimatedCopy::kStrideBytes, decimated_.Size()) - offset;
        fileReads_ += ReadBackDecimated(*this, offset, offset, bytes);
        stride = decimated_.NextUnknown(end);
    }
}

template <typename T> T TtqFileStream::LoadSample(int64_t index) {
    // Negative indexes reach here through ReadSample's wrap-around check and read as 0 without a
    // file read.
    if (index < 0)
        return 0;
    LoadPage(index / kPageSamples, sizeof(T));
    return ReadSample<T>(index);
}

template int16_t TtqFileStream::LoadSample<int16_t>(int64_t);
template uint32_t TtqFileStream::LoadSample<uint32_t>(int64_t);

void TtqFileStream::LoadPage(int64_t pageIndex, int width) {
    constexpr int64_t kMaxAheadPages = 64;
    const int64_t pageBytes = int64_t{kPageSamples} * width;
    const int64_t first = pageIndex * pageBytes;
    const bool sequential = cachedPage_ >= 0 && pageIndex == cachedPage_ + 1 && pageWidth_ == static_cast<size_t>(width);
    // The block is reloaded only when the page is not wholly inside it. DropPages sets aheadBytes_
    // to 0, so every page then misses.
    if (first < aheadFirstByte_ || first + pageBytes > aheadFirstByte_ + aheadBytes_) {
        // Misses in page order double the block, from 1 to 2, 4 and so on up to 64 pages; any
        // other miss reads one page.
        aheadPages_ = sequential ? std::min(aheadPages_ * 2, kMaxAheadPages) : 1;
        ahead_.resize(static_cast<size_t>(aheadPages_ * pageBytes));
        Seek(first, TSeekOrigin::Begin);
        aheadFirstByte_ = first;
        aheadBytes_ = Read(ahead_.data(), aheadPages_ * pageBytes);
        ++fileReads_;
    }
    const int64_t rest = aheadFirstByte_ + aheadBytes_ - first;
    const uint8_t* bytes = ahead_.data() + (first - aheadFirstByte_);
    int64_t pages = rest / pageBytes;
    // Fewer bytes than a page round pages down to 0, which would leave the index outside the
    // range.
    if (pages == 0) {
        // A short read at the end of the file leaves the rest of the page as it was.
        std::memcpy(partialPage_.data(), bytes, static_cast<size_t>(rest));
        bytes = partialPage_.data();
        pages = 1;
    }
    cachedPage_ = pageIndex + pages - 1;
    pageWidth_ = static_cast<size_t>(width);
    // width / 4 is the slot ReadSample picks with sizeof(T) / 4: 0 for 16-bit and 1 for 32-bit.
    cachedIn_[width / 4] = {static_cast<uint64_t>(pageIndex * kPageSamples), static_cast<uint64_t>(pages * kPageSamples), bytes};
    cachedIn_[1 - width / 4] = {};
}

void TtqFileStream::DropPages() {
    cachedPage_ = -1;
    cachedIn_[0] = cachedIn_[1] = {};
    aheadBytes_ = 0;
}

template <typename T>
void TtqFileStream::WriteSample(T value, int64_t index, std::array<T, kPageSamples>& buffer) {
    bufferedWidth_ = sizeof(T) == 2 ? 0 : 1;
    buffer[static_cast<size_t>(++fillIndex_)] = value;
    if (!writePositionSet_) {
        // A first WriteSample16 at index 100 fixes the file offset at 200.
        writePosition_ = index * static_cast<int64_t>(sizeof(T));
        writePositionSet_ = true;
    }
    // A full buffer is 2048 or 4096 bytes. The position stays set, so the next page follows
    // straight on.
    if (fillIndex_ == kPageSamples - 1) {
        WriteBuffered(buffer.data(), sizeof buffer);
        fillIndex_ = -1;
    }
}

void TtqFileStream::WriteSample16(int16_t value, int64_t index) { WriteSample(value, index, buffer16_); }

void TtqFileStream::WriteSample32(uint32_t value, int64_t index) { WriteSample(value, index, buffer32_); }

void TtqFileStream::WriteBuffered(const void* data, int64_t bytes) {
    Seek(writePosition_, TSeekOrigin::Begin);
    // This goes through this class's Write, so the cached pages drop and the decimated copy
    // follows the samples.
    writePosition_ += Write(data, bytes);
}

void TtqFileStream::FlushSamples() {
    const int64_t filled = fillIndex_ + 1;
    if (filled > 0) {
        if (bufferedWidth_ == 0)
            WriteBuffered(buffer16_.data(), filled * 2);
        else
            WriteBuffered(buffer32_.data(), filled * 4);
    }
    ResetBuffers();
}

void TtqFileStream::ResetBuffers() {
    DropPages();
    fillIndex_ = -1;
    writePositionSet_ = false;
}

} // namespace tq
