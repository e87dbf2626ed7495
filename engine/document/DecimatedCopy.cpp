#include "engine/document/DecimatedCopy.h"

#include <algorithm>
#include <cstring>

namespace tq {

TDecimatedCopy::TDecimatedCopy(int64_t size) {
    Resize(size);
    std::fill(known_.begin(), known_.end(), 0);
}

void TDecimatedCopy::Set(int64_t stride, uint32_t bytes) {
    held_[static_cast<size_t>(stride)] = bytes;
    known_[static_cast<size_t>(stride)] = 1;
}

void TDecimatedCopy::Resize(int64_t size) {
    const auto strides = static_cast<size_t>((size + kStrideBytes - 1) / kStrideBytes);
    // Growing by an eighth, not the library's doubling: a store written from start to end
    // grows this in many small steps, and the copy must stay well under 1 % of the store.
    if (strides > held_.capacity()) {
        held_.reserve(std::max(strides, held_.capacity() + held_.capacity() / 8));
        known_.reserve(held_.capacity());
    }
    held_.resize(strides, 0);
    known_.resize(strides, 1);
    // A cut through the last stride's held bytes: what lay past the new end reads as zero
    // when the file grows again.
    const int64_t tail = size % kStrideBytes;
    if (strides > 0 && tail > 0 && tail < kHeldBytes) {
        auto* bytes = reinterpret_cast<uint8_t*>(&held_.back());
        std::memset(bytes + tail, 0, static_cast<size_t>(kHeldBytes - tail));
    }
    size_ = size;
}

int64_t TDecimatedCopy::FirstStride(int64_t offset) const {
    return offset % kStrideBytes < kHeldBytes ? offset / kStrideBytes : offset / kStrideBytes + 1;
}

int64_t TDecimatedCopy::EndStride(int64_t end) const { return (end + kStrideBytes - 1) / kStrideBytes; }

template <class Fill> void TDecimatedCopy::Cover(int64_t offset, int64_t count, Fill fill) {
    if (count <= 0)
        return;
    const int64_t end = offset + count;
    if (end > size_)
        Resize(end);
    for (int64_t stride = FirstStride(offset); stride < EndStride(end); ++stride) {
        const int64_t start = stride * kStrideBytes;
        const int64_t from = std::max(offset, start);
        const int64_t to = std::min(end, start + kHeldBytes);
        auto* held = reinterpret_cast<uint8_t*>(&held_[static_cast<size_t>(stride)]);
        fill(held + (from - start), from, static_cast<size_t>(to - from));
        // Every held byte inside the file written: known whatever it was before.
        if (from == start && to >= std::min(size_, start + kHeldBytes))
            known_[static_cast<size_t>(stride)] = 1;
    }
}

void TDecimatedCopy::Wrote(int64_t offset, const uint8_t* bytes, int64_t count) {
    Cover(offset, count, [&](uint8_t* held, int64_t from, size_t n) { std::memcpy(held, bytes + (from - offset), n); });
}

void TDecimatedCopy::Zeroed(int64_t offset, int64_t count) {
    Cover(offset, count, [](uint8_t* held, int64_t, size_t n) { std::memset(held, 0, n); });
}

void TDecimatedCopy::Forget(int64_t offset, int64_t count) {
    const int64_t end = std::min(offset + count, size_);
    for (int64_t stride = FirstStride(std::max<int64_t>(offset, 0)); stride < EndStride(end); ++stride)
        known_[static_cast<size_t>(stride)] = 0;
}

int64_t TDecimatedCopy::NextUnknown(int64_t from) const {
    const auto at = std::find(known_.begin() + std::min<int64_t>(from, Strides()), known_.end(), 0);
    return at - known_.begin();
}

int64_t TDecimatedCopy::MemoryBytes() const {
    return static_cast<int64_t>(held_.capacity() * sizeof(uint32_t) + known_.capacity());
}

} // namespace tq
