#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tq {

enum class TSeekOrigin { Begin, Current, End };

class THandleStream;

// A byte stream with a position, as the splice routines and codecs see it.
class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes at the position; fewer only at the end of the stream.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes all count bytes at the position or raises TError (I/O): a write is never
    // reported as done when it was not.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size() const = 0;
    virtual void SetSize(int64_t size) = 0;
    // The name shown in messages.
    virtual std::string Name() const { return "stream"; }

    int64_t Position() { return Seek(0, TSeekOrigin::Current); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::Begin); }
    // Reads exactly count bytes or raises TError (I/O).
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count) { Write(buffer, count); }
    // Copies count bytes from source's position; a count of 0 copies the whole source
    // from its start. Returns the bytes copied.
    int64_t CopyFrom(TStream& source, int64_t count);
    // Copies count bytes of source from its byte offset from to the position, which moves
    // past them; source's position stays. A source that ends early is a read error.
    virtual void CopyRangeFrom(const THandleStream& source, int64_t from, int64_t count);
};

// Opening modes: create (or truncate), or open with an access and a share mode. Share
// modes mean nothing here (any number of handles may read a file) and are accepted as given.
inline constexpr uint32_t fmCreate = 0xFFFF;
inline constexpr uint32_t fmOpenRead = 0x0000;
inline constexpr uint32_t fmOpenWrite = 0x0001;
inline constexpr uint32_t fmOpenReadWrite = 0x0002;
inline constexpr uint32_t fmShareDenyNone = 0x0040;

// Length bytes of a file from Start (a negative length: to the end of the file).
struct TFileWindow {
    int64_t Start = 0;
    int64_t Length = -1;
};

// A file opened by name; positioned reads and writes, so a second handle on the same
// file (the player's) never disturbs this one.
class THandleStream : public TStream {
public:
    // fmCreate makes the file (mode 0600 unless rights say otherwise) or empties it.
    THandleStream(const std::filesystem::path& fileName, uint32_t mode, uint32_t rights = 0);
    // Opens a window of the file read-only: offsets count from its start, it ends where
    // the window ends, and nothing can be written through it (a WAVE file's samples read
    // where they lie).
    THandleStream(const std::filesystem::path& fileName, TFileWindow window);
    ~THandleStream() override;
    THandleStream(const THandleStream&) = delete;
    THandleStream& operator=(const THandleStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override;
    void SetSize(int64_t size) override;
    std::string Name() const override { return fileName_.string(); }
    // Closes the file now and raises the write error that only closing reports (a
    // network file system, a quota); later calls do nothing.
    void Close();
    // The kernel copies (sharing the blocks where the file system can); where it refuses
    // (another file system), the bytes go through memory.
    void CopyRangeFrom(const THandleStream& source, int64_t from, int64_t count) override;
    // Writes count zero bytes at the position, which moves past them. Where the file
    // system can, whole blocks are zeroed in place without writing them (they stay
    // allocated); the edges, and everything where it refuses, are written as zeros.
    virtual void WriteZeros(int64_t count);
    // Reads up to count bytes at offset, leaving the position alone; fewer only at the end.
    int64_t ReadAt(void* buffer, int64_t count, int64_t offset) const;
    // Writes count bytes at offset, leaving the position and any cached reads alone: safe
    // from another thread while this one reads elsewhere in the file. Whoever writes so
    // announces each write (WillWriteAside) and reports the whole range once done.
    void WriteAt(const void* buffer, int64_t count, int64_t offset) const;
    // The count bytes at offset are about to be written past this stream's own Write:
    // what it keeps of the file takes them now, while they are in memory.
    virtual void WillWriteAside(int64_t /*offset*/, const void* /*bytes*/, int64_t /*count*/) {}
    // The range [offset, offset + count) was written past this stream's own Write. When
    // not every write went as announced (a failure), what it keeps of the range is read
    // anew from the file. Never raises.
    virtual void WrittenAside(int64_t /*offset*/, int64_t /*count*/, bool /*asAnnounced*/) {}

    const std::filesystem::path& FileName() const { return fileName_; }
    int Handle() const { return fd_; }
    TFileWindow Window() const { return window_; }

protected:
    [[noreturn]] void RaiseWriteError(int error) const;

private:
    std::filesystem::path fileName_;
    int fd_ = -1;
    int64_t position_ = 0;
    TFileWindow window_;
};

// Creates fileName empty, only when no file of that name exists: false when one does
// (another document, job or program holds the name), the file-create error for any
// other failure. Whoever gets true owns the name until it deletes the file.
bool CreateNewFile(const std::filesystem::path& fileName);
// Creates the first free one of folder/(stem + extension), then stem + "-2", "-3"... and
// returns it.
std::filesystem::path CreateFreeFile(const std::filesystem::path& folder, const std::string& stem,
                                     const std::string& extension);

// A stream in memory, for small buffers and tests.
class TMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t size) override { data_.resize(static_cast<size_t>(size)); }

    const std::vector<uint8_t>& Data() const { return data_; }

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

} // namespace tq
