#include "engine/document/TtqFileStream.h"

namespace tq {

TtqFileStream::TtqFileStream(const std::filesystem::path& fileName, uint32_t mode, uint32_t rights)
    : THandleStream(fileName, mode, rights) {
    ResetBuffers();
}

int64_t TtqFileStream::Write(const void* buffer, int64_t count) {
    cachedPage_ = -1;
    return THandleStream::Write(buffer, count);
}

template <typename T> T TtqFileStream::ReadSample(int64_t index, std::array<T, kPageSamples>& page) {
    if (index < 0)
        return 0;
    const int64_t pageIndex = index / kPageSamples;
    if (pageIndex != cachedPage_) {
        // A short read at the end of the file leaves the rest of the page as it was.
        Seek(pageIndex * kPageSamples * static_cast<int64_t>(sizeof(T)), TSeekOrigin::Begin);
        Read(page.data(), sizeof page);
        cachedPage_ = pageIndex;
    }
    return page[static_cast<size_t>(index % kPageSamples)];
}

int16_t TtqFileStream::ReadSample16(int64_t index) { return ReadSample(index, page16_); }

uint32_t TtqFileStream::ReadSample32(int64_t index) { return ReadSample(index, page32_); }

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
    cachedPage_ = -1;
    fillIndex_ = -1;
    writePositionSet_ = false;
}

} // namespace tq
