#include "engine/document/TtqFileStream.h"

#include <algorithm>
#include <cstring>

namespace tq {

TtqFileStream::TtqFileStream(const std::filesystem::path& fileName, uint32_t mode, uint32_t rights)
    : THandleStream(fileName, mode, rights) {
    ResetBuffers();
}

TtqFileStream::TtqFileStream(const std::filesystem::path& fileName, TFileWindow window)
    : THandleStream(fileName, window) {
    ResetBuffers();
}

int64_t TtqFileStream::Write(const void* buffer, int64_t count) {
    DropPages();
    return THandleStream::Write(buffer, count);
}

void TtqFileStream::CopyRangeFrom(const THandleStream& source, int64_t from, int64_t count) {
    DropPages();
    THandleStream::CopyRangeFrom(source, from, count);
}

template <typename T> T TtqFileStream::LoadSample(int64_t index) {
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
    if (first < aheadFirstByte_ || first + pageBytes > aheadFirstByte_ + aheadBytes_) {
        aheadPages_ = sequential ? std::min(aheadPages_ * 2, kMaxAheadPages) : 1;
        ahead_.resize(static_cast<size_t>(aheadPages_ * pageBytes));
        Seek(first, TSeekOrigin::Begin);
        aheadFirstByte_ = first;
        aheadBytes_ = Read(ahead_.data(), aheadPages_ * pageBytes);
    }
    const int64_t available = std::clamp<int64_t>(aheadFirstByte_ + aheadBytes_ - first, 0, pageBytes);
    if (available == pageBytes) {
        page_ = ahead_.data() + (first - aheadFirstByte_);
    } else {
        // A short read at the end of the file leaves the rest of the page as it was.
        std::memcpy(partialPage_.data(), ahead_.data() + (first - aheadFirstByte_), static_cast<size_t>(available));
        page_ = partialPage_.data();
    }
    cachedPage_ = pageIndex;
    pageWidth_ = static_cast<size_t>(width);
    cachedIn_[width / 4] = pageIndex;
    cachedIn_[1 - width / 4] = -1;
}

void TtqFileStream::DropPages() {
    cachedPage_ = -1;
    cachedIn_[0] = cachedIn_[1] = -1;
    aheadBytes_ = 0;
}

template <typename T>
void TtqFileStream::WriteSample(T value, int64_t index, std::array<T, kPageSamples>& buffer) {
    bufferedWidth_ = sizeof(T) == 2 ? 0 : 1;
    buffer[static_cast<size_t>(++fillIndex_)] = value;
    if (!writePositionSet_) {
        writePosition_ = index * static_cast<int64_t>(sizeof(T));
        writePositionSet_ = true;
    }
    if (fillIndex_ == kPageSamples - 1) {
        WriteBuffered(buffer.data(), sizeof buffer);
        fillIndex_ = -1;
    }
}

void TtqFileStream::WriteSample16(int16_t value, int64_t index) { WriteSample(value, index, buffer16_); }

void TtqFileStream::WriteSample32(uint32_t value, int64_t index) { WriteSample(value, index, buffer32_); }

void TtqFileStream::WriteBuffered(const void* data, int64_t bytes) {
    Seek(writePosition_, TSeekOrigin::Begin);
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
