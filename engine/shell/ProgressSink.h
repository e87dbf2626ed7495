#pragma once

#include <cstdint>

namespace tq {

// Long work reports through this: the editor shows a progress bar and lets window
// messages run, the command-line tool draws a text bar, tests count the calls.
class TProgressSink {
public:
    virtual ~TProgressSink() = default;
    // Position within [0, total]; total 0 means the size is not known.
    virtual void Step(int64_t position, int64_t total) = 0;
    // Lets pending window messages run; a Cancel button is noticed here.
    virtual void ProcessMessages() {}
    virtual bool Cancelled() const { return false; }
};

// For callers that want no progress.
class TNoProgress final : public TProgressSink {
public:
    void Step(int64_t, int64_t) override {}
};

} // namespace tq
