/*
 * Implements the streams over a POSIX file descriptor and over a byte vector, plus helpers that
 * claim a new file name. THandleStream keeps its own position and does all I/O with pread and
 * pwrite at explicit offsets shifted by the window start, so the descriptor's file offset is never
 * used. Read and Write only advance position_ around ReadAt and WriteAt. Range copies go through
 * copy_file_range and fall back to the buffered TStream path. WriteZeros combines fallocate with
 * written zeros. Failures raise TError of kind Io carrying the system's text.
 */
#include "engine/document/Stream.h"

#include "engine/shell/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

std::string Expanded(const std::filesystem::path& fileName) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fileName, ec);
    // If absolute fails, the name is shown as given.
    return (ec ? fileName : absolute).string();
}

int OpenFlags(uint32_t mode) {
    // Only the low two bits pick the access, so share bits such as 0x40 are ignored, and the
    // unused value 3 falls to read-only.
    switch (mode & 0x3) {
    case fmOpenWrite:
        return O_WRONLY;
    case fmOpenReadWrite:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

[[noreturn]] void RaiseShortSource(const TStream& source) {
    throw TError(TErrorKind::Io, "Stream read error in \"" + source.Name() + "\"");
}

[[noreturn]] void RaiseCreateError(const std::filesystem::path& fileName, int error) {
    throw TError(TErrorKind::Io, FormatMessage("Cannot create file \"%s\". %s", {Expanded(fileName), SystemText(error)}));
}

} // namespace

bool CreateNewFile(const std::filesystem::path& fileName) {
    // O_EXCL makes the check and the creation one step, so of two callers racing for a name only
    // one gets it.
    const int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        return false;
    if (fd < 0)
        RaiseCreateError(fileName, errno);
    ::close(fd);
    return true;
}

std::filesystem::path CreateFreeFile(const std::filesystem::path& folder, const std::string& stem,
                                     const std::string& extension) {
    std::filesystem::path file = folder / (stem + extension);
    // For stem "undo" and ".raw" this tries undo.raw, then undo-2.raw, undo-3.raw and on. There is
    // no upper bound, and any error other than EEXIST raises.
    for (int n = 2; !CreateNewFile(file); ++n)
        file = folder / (stem + "-" + std::to_string(n) + extension);
    return file;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A count of zero or less reads nothing and never raises.
    if (count > 0 && Read(buffer, count) != count)
        RaiseShortSource(*this);
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // Only this case moves source to its start; otherwise copying begins at source's current
    // position.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr int64_t kBufferSize = 1 << 20;
    // The buffer is at most 1 MiB and smaller for short copies.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(count, kBufferSize)));
    int64_t copied = 0;
    while (copied < count) {
        const int64_t n = std::min(count - copied, kBufferSize);
        // ReadBuffer raises when source runs short, so a normal return always reports count.
        source.ReadBuffer(buffer.data(), n);
        Write(buffer.data(), n);
        copied += n;
    }
    return copied;
}

void TStream::CopyRangeFrom(const THandleStream& source, int64_t from, int64_t count) {
    constexpr int64_t kBufferSize = 1 << 20;
    // The clamp keeps a negative count from sizing the vector; the loop then does nothing.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp<int64_t>(count, 0, kBufferSize)));
    for (int64_t done = 0; done < count;) {
        const int64_t got = source.ReadAt(buffer.data(), std::min(count - done, kBufferSize), from + done);
        // ReadAt returns 0 only at the end of the file or window, so this means source ended
        // before count bytes.
        if (got == 0)
            RaiseShortSource(source);
        Write(buffer.data(), got);
        done += got;
    }
}

THandleStream::THandleStream(const std::filesystem::path& fileName, uint32_t mode, uint32_t rights)
    : fileName_(fileName) {
    if (mode == fmCreate) {
        // Emptied only when it holds anything: ext4 writes out on closing every file that
        // was truncated to nothing, a step's new undo file (reserved empty) included.
        fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, rights ? rights : 0600);
        // window_ is still the default here, so Size is the length of the whole file.
        if (fd_ >= 0 && THandleStream::Size() > 0 && ::ftruncate(fd_, 0) != 0) {
            // errno is saved first because close may overwrite it.
            const int error = errno;
            ::close(std::exchange(fd_, -1));
            RaiseCreateError(fileName, error);
        }
        if (fd_ < 0)
            RaiseCreateError(fileName, errno);
    } else {
        fd_ = ::open(fileName.c_str(), OpenFlags(mode) | O_CLOEXEC);
        if (fd_ < 0)
            throw TError(TErrorKind::Io,
                         FormatMessage("Cannot open file \"%s\". %s", {Expanded(fileName), SystemText(errno)}));
    }
}

THandleStream::THandleStream(const std::filesystem::path& fileName, TFileWindow window)
    : THandleStream(fileName, fmOpenRead | fmShareDenyNone) {
    window_ = window;
}

THandleStream::~THandleStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

void THandleStream::Close() {
    if (fd_ < 0)
        return;
    const int result = ::close(fd_);
    // The descriptor is dropped before raising, so neither a later Close nor the destructor closes
    // it again.
    fd_ = -1;
    if (result != 0)
        RaiseWriteError(errno);
}

int64_t THandleStream::Read(void* buffer, int64_t count) {
    const int64_t done = ReadAt(buffer, count, position_);
    position_ += done;
    return done;
}

int64_t THandleStream::ReadAt(void* buffer, int64_t count, int64_t offset) const {
    auto* out = static_cast<uint8_t*>(buffer);
    if (window_.Length >= 0)
        count = std::clamp<int64_t>(window_.Length - offset, 0, count);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd_, out + done, static_cast<size_t>(count - done), window_.Start + offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw TError(TErrorKind::Io,
                         FormatMessage("Cannot read file \"%s\". %s", {Name(), SystemText(errno)}));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void THandleStream::RaiseWriteError(int error) const {
    throw TError(TErrorKind::Io,
                 FormatMessage("Cannot write file \"%s\". %s", {Name(), SystemText(error)}));
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
    WriteAt(buffer, count, position_);
    // The full count is added because WriteAt either writes all of it or raises.
    position_ += count;
    return count;
}

void THandleStream::WriteAt(const void* buffer, int64_t count, int64_t offset) const {
    const auto* in = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd_, in + done, static_cast<size_t>(count - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            RaiseWriteError(n < 0 ? errno : ENOSPC);
        done += n;
    }
}

void THandleStream::CopyRangeFrom(const THandleStream& source, int64_t from, int64_t count) {
    // The kernel knows nothing of the source's window: what lies past it is not copied.
    if (source.window_.Length >= 0 && from + count > source.window_.Length)
        RaiseShortSource(source);
    int64_t done = 0;
    while (done < count) {
        loff_t in = source.window_.Start + from + done;
        loff_t out = position_ + done;
        const ssize_t n = ::copy_file_range(source.fd_, &in, fd_, &out, static_cast<size_t>(count - done), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // These errors mean the kernel will not copy between these files, so the rest goes through
        // memory; bytes already copied are kept.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            break;
        if (n < 0)
            RaiseWriteError(errno);
        // Zero bytes copied means source ended early.
        if (n == 0)
            RaiseShortSource(source);
        done += n;
    }
    // The position must cover the kernel-copied part first, because the fallback writes at
    // position_.
    position_ += done;
    if (done < count)
        TStream::CopyRangeFrom(source, from + done, count - done);
}

void THandleStream::WriteZeros(int64_t count) {
    const int64_t start = position_;
    const int64_t end = start + std::max<int64_t>(count, 0);
    struct stat info {};
    const int64_t block = ::fstat(fd_, &info) == 0 && info.st_blksize > 0 ? info.st_blksize : 4096;
    // With block 4096, start 1000 and count 10000, end is 11000, innerStart 4096 and innerEnd
    // 8192: fallocate zeroes 4096 to 8192, and the writes cover 1000 to 4096 and 8192 to 11000.
    const int64_t innerStart = (start + block - 1) / block * block;
    const int64_t innerEnd = end / block * block;
    // A refusal (a file system without it, no space for the extent changes) may have
    // zeroed part of the range: the writes then cover all of it.
    const bool zeroed = innerEnd > innerStart &&
                        ::fallocate(fd_, FALLOC_FL_ZERO_RANGE, innerStart, innerEnd - innerStart) == 0;
    // One shared 64 KiB buffer of zeros serves every call.
    static const std::vector<uint8_t> zeros(size_t{1} << 16);
    const auto writeZeros = [&](int64_t from, int64_t to) {
        for (int64_t offset = from; offset < to; offset += static_cast<int64_t>(zeros.size()))
            WriteAt(zeros.data(), std::min(static_cast<int64_t>(zeros.size()), to - offset), offset);
    };
    if (zeroed) {
        writeZeros(start, innerStart);
        writeZeros(innerEnd, end);
    } else {
        writeZeros(start, end);
    }
    // A negative count leaves end at start, so nothing moves.
    position_ = end;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::Begin:
        position_ = offset;
        break;
    case TSeekOrigin::Current:
        position_ += offset;
        break;
    case TSeekOrigin::End:
        // For a window, Size is the window's length, so End counts from the window's end.
        position_ = Size() + offset;
        break;
    }
    return position_;
}

int64_t THandleStream::Size() const {
    struct stat info {};
    // A failed fstat reads as an empty stream.
    if (::fstat(fd_, &info) != 0)
        return 0;
    // A 1000-byte file with window start 200 and length 500 gives rest 800 and size 500. A start
    // past the end of the file gives 0.
    const int64_t rest = std::max<int64_t>(info.st_size - window_.Start, 0);
    return window_.Length >= 0 ? std::min(window_.Length, rest) : rest;
}

void THandleStream::SetSize(int64_t size) {
    if (::ftruncate(fd_, size) != 0)
        RaiseWriteError(errno);
    // The position is pulled back only when it lay past the new end.
    position_ = std::min(position_, size);
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // A negative count, or a position at or past the end, reads nothing.
    const int64_t n = std::clamp<int64_t>(Size() - position_, 0, std::max<int64_t>(count, 0));
    if (n > 0)
        std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // Growing the vector fills any gap between the old end and the position with zeros.
    if (position_ + count > Size())
        data_.resize(static_cast<size_t>(position_ + count));
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int64_t base = origin == TSeekOrigin::Begin ? 0 : origin == TSeekOrigin::Current ? position_ : Size();
    // Seeking is clamped at 0 but may go past the end, and a later Write fills that gap with
    // zeros.
    position_ = std::max<int64_t>(0, base + offset);
    return position_;
}

} // namespace tq
