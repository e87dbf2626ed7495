#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq {

// The first four bytes of every 1,024-byte stride of a file, held in memory: every 256th
// frame of a stereo store, every 512th sample and its neighbour of a mono one. A
// zoomed-out drawing reads its frames here instead of one scattered page each. It is
// byte-based, so it needs no channel count and stays right across mono/stereo changes.
// Whoever writes the file reports it (Wrote, Resize, Forget); a stride whose bytes are not
// known is read from the file when asked for. Bytes held past the file's end are zero.
class TDecimatedCopy {
public:
    static constexpr int64_t kStrideBytes = 1024;
    static constexpr int64_t kHeldBytes = 4;

    // A file of size bytes whose contents are not known yet.
    explicit TDecimatedCopy(int64_t size = 0);

    int64_t Size() const { return size_; }
    int64_t Strides() const { return static_cast<int64_t>(held_.size()); }
    bool Known(int64_t stride) const { return known_[static_cast<size_t>(stride)] != 0; }
    // The held bytes in the order of the file, as a 32-bit read from it would give them.
    uint32_t Held(int64_t stride) const { return held_[static_cast<size_t>(stride)]; }
    // The bytes of the stride as read from the file (zero past its end): known from now on.
    void Set(int64_t stride, uint32_t bytes);

    // The file is cut or extended to size; extended bytes are zeros.
    void Resize(int64_t size);
    // count bytes were written at offset (extending the file past its end if they reach it).
    void Wrote(int64_t offset, const uint8_t* bytes, int64_t count);
    // count zero bytes were written at offset, as Wrote takes them.
    void Zeroed(int64_t offset, int64_t count);
    // The bytes [offset, offset + count) are not known any more.
    void Forget(int64_t offset, int64_t count);
    // The first stride at or after from whose bytes are not known; Strides() when none.
    int64_t NextUnknown(int64_t from) const;

    int64_t MemoryBytes() const;

private:
    // Strides whose held bytes meet [offset, end).
    int64_t FirstStride(int64_t offset) const;
    int64_t EndStride(int64_t end) const;
    // The held bytes of [offset, offset + count) each stride meets, filled by
    // fill(destination, offset of its first byte, byte count).
    template <class Fill> void Cover(int64_t offset, int64_t count, Fill fill);

    int64_t size_ = 0;
    std::vector<uint32_t> held_;
    std::vector<uint8_t> known_;
};

} // namespace tq
