#pragma once

#include "engine/document/Stream.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tq {

// Writes chunks of samples to files on a thread of its own, in the order they were
// queued, so that saving an effect's undo copy overlaps its processing. Each
// chunk is written at the file's position, which then moves past it. The first failed
// write stops the writer: what was queued after it is dropped, and the error is raised
// again by the next Queue, WaitFor or Finish. A few chunks at most are in flight.
class TBackgroundWriter {
public:
    TBackgroundWriter();
    // Drops what was not written yet and waits for the write under way.
    ~TBackgroundWriter();
    TBackgroundWriter(const TBackgroundWriter&) = delete;
    TBackgroundWriter& operator=(const TBackgroundWriter&) = delete;

    // Queues the chunk for file; waits while too many are in flight. Returns its ticket.
    uint64_t Queue(TStream& file, std::vector<int16_t> chunk);
    // Queues the chunk for file at offset (THandleStream::WriteAt: file's position and
    // cached reads stay as they are). Returns its ticket.
    uint64_t QueueAt(const THandleStream& file, int64_t offset, std::vector<int16_t> chunk);
    // Queues a copy of count bytes of source from its offset from to file's position, as
    // THandleStream::CopyRangeFrom makes it. Returns its ticket.
    uint64_t QueueCopy(THandleStream& file, const THandleStream& source, int64_t from, int64_t count);
    // The buffer of a chunk already written, as it was queued (size and values), for the
    // next chunk to be read into without a new allocation; empty when there is none.
    std::vector<int16_t> TakeSpare();
    // Returns once the chunk with the ticket is in its file.
    void WaitFor(uint64_t ticket);
    // Returns once every queued chunk is in its file.
    void Finish();

private:
    struct TJob {
        TStream* File;
        std::vector<int16_t> Chunk;
        // Set for a copy: File is then a THandleStream.
        const THandleStream* Source = nullptr;
        int64_t From = 0;
        int64_t Count = 0;
        // Set for a write at an offset: the chunk goes there through this file.
        const THandleStream* At = nullptr;
        int64_t Offset = 0;
    };
    static constexpr size_t kMaxInFlight = 4;

    uint64_t Push(TJob job);
    static void Carry(TJob& job);
    void Run();
    void RaiseFailure();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TJob> jobs_;
    std::vector<std::vector<int16_t>> spares_;
    uint64_t queued_ = 0;
    uint64_t written_ = 0;
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::thread thread_; // last: started when everything it uses exists
};

} // namespace tq
