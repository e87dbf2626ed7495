/*
 * Writes queued jobs on one worker thread, in order, under a single mutex and condition variable.
 * A job is a write at the file's position, a write at an offset, or a range copy. Push blocks
 * while kMaxInFlight jobs are unfinished, and tickets count up from 1, so WaitFor(n) returns once
 * n jobs are written. A failure is stored and the pending jobs are dropped, and each later Push or
 * WaitFor rethrows it. The buffers of written chunks are kept as spares for reuse.
 */
#include "engine/effects/BackgroundWriter.h"

namespace tq {

TBackgroundWriter::TBackgroundWriter() : thread_([this] { Run(); }) {}

TBackgroundWriter::~TBackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

uint64_t TBackgroundWriter::Queue(TStream& file, std::vector<int16_t> chunk) {
    return Push({&file, std::move(chunk)});
}

uint64_t TBackgroundWriter::QueueAt(const THandleStream& file, int64_t offset, std::vector<int16_t> chunk) {
    TJob job{nullptr, std::move(chunk)};
    job.At = &file;
    job.Offset = offset;
    return Push(std::move(job));
}

uint64_t TBackgroundWriter::QueueCopy(THandleStream& file, const THandleStream& source, int64_t from,
                                      int64_t count) {
    return Push({&file, {}, &source, from, count});
}

uint64_t TBackgroundWriter::Push(TJob job) {
    std::unique_lock lock(mutex_);
    // The wait also ends on a failure, so a caller blocked here gets the error instead of waiting
    // on a writer that has stopped.
    changed_.wait(lock, [this] { return failure_ || queued_ - written_ < kMaxInFlight; });
    RaiseFailure();
    jobs_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
    return ++queued_;
}

std::vector<int16_t> TBackgroundWriter::TakeSpare() {
    std::lock_guard lock(mutex_);
    if (spares_.empty())
        return {};
    std::vector<int16_t> spare = std::move(spares_.back());
    spares_.pop_back();
    return spare;
}

void TBackgroundWriter::WaitFor(uint64_t ticket) {
    std::unique_lock lock(mutex_);
    // Jobs run in queue order, so written_ reaching the ticket means that job is in its file.
    changed_.wait(lock, [&] { return failure_ || written_ >= ticket; });
    RaiseFailure();
}

void TBackgroundWriter::Finish() { WaitFor(queued_); }

void TBackgroundWriter::RaiseFailure() {
    if (failure_)
        std::rethrow_exception(failure_);
}

// Chunk sizes count int16_t values, so the byte count is twice the size.
void TBackgroundWriter::Carry(TJob& job) {
    if (job.Source)
        static_cast<THandleStream*>(job.File)->CopyRangeFrom(*job.Source, job.From, job.Count);
    else if (job.At)
        job.At->WriteAt(job.Chunk.data(), static_cast<int64_t>(job.Chunk.size() * 2), job.Offset);
    else
        job.File->Write(job.Chunk.data(), static_cast<int64_t>(job.Chunk.size() * 2));
}

void TBackgroundWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_)
            return;
        TJob job = std::move(jobs_.front());
        jobs_.pop_front();
        // The lock is released while the job runs, so Push, TakeSpare and WaitFor can proceed
        // meanwhile.
        lock.unlock();
        std::exception_ptr failure;
        try {
            Carry(job);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        // The destructor may have set stopping_ during the write; the job's result is then
        // ignored.
        if (stopping_)
            return;
        if (failure) {
            failure_ = failure;
            jobs_.clear();
        } else {
            ++written_;
            // Copy jobs carry no chunk, and no more than kMaxInFlight spares are kept.
            if (!job.Chunk.empty() && spares_.size() < kMaxInFlight)
                spares_.push_back(std::move(job.Chunk));
        }
        changed_.notify_all();
    }
}

} // namespace tq
