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

std::vector<int16_t> TBackgroundWriter::Spare() {
    std::lock_guard lock(mutex_);
    if (spares_.empty())
        return {};
    std::vector<int16_t> spare = std::move(spares_.back());
    spares_.pop_back();
    return spare;
}

uint64_t TBackgroundWriter::Queue(TStream& file, std::vector<int16_t> chunk) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || queued_ - written_ < kMaxInFlight; });
    RaiseFailure();
    jobs_.push_back({&file, std::move(chunk)});
    lock.unlock();
    changed_.notify_all();
    return ++queued_;
}

void TBackgroundWriter::WaitFor(uint64_t ticket) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || written_ >= ticket; });
    RaiseFailure();
}

void TBackgroundWriter::Finish() { WaitFor(queued_); }

void TBackgroundWriter::RaiseFailure() {
    if (failure_)
        std::rethrow_exception(failure_);
}

void TBackgroundWriter::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_)
            return;
        TJob job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            job.File->Write(job.Chunk.data(), static_cast<int64_t>(job.Chunk.size() * 2));
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (stopping_)
            return;
        if (failure) {
            failure_ = failure;
            jobs_.clear();
        } else {
            spares_.push_back(std::move(job.Chunk));
            ++written_;
        }
        changed_.notify_all();
    }
}

} // namespace tq
