/*
 * Stands in for the dialog that owns a preview player. Its wakeup callback sets a flag under a
 * mutex and signals a condition variable. PumpUntil waits for that signal or 100 ms, pumps the
 * player and appends the events it takes to Events, until the predicate holds or the deadline
 * passes. The player is held by reference, so it must outlive the owner.
 */
#pragma once

#include "engine/audio/PreviewPlayer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tq::test {


// The dialog's side of a play: pumps on every wakeup, and every 100 ms as its timer
// would, and keeps the events it takes.
class TOwner {
public:
    explicit TOwner(TPreviewPlayer& player) : player_(player) {
        player.SetWakeup([this] {
            {
                std::lock_guard lock(mutex_);
                woken_ = true;
            }
            woke_.notify_one();
        });
    }
    // Clears the callback, which captures this, before the owner's mutex and condition variable
    // are destroyed.
    ~TOwner() { player_.SetWakeup(nullptr); }
    TOwner(const TOwner&) = delete;
    TOwner& operator=(const TOwner&) = delete;

    template <typename TUntil> bool PumpUntil(TUntil until, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!until()) {
            // The deadline is checked only while the predicate is false, so PumpFor, whose
            // predicate never holds, returns false after about its time.
            if (std::chrono::steady_clock::now() > end)
                return false;
            {
                std::unique_lock lock(mutex_);
                woke_.wait_for(lock, std::chrono::milliseconds(100), [this] { return woken_; });
                // Cleared after a timed-out wait too; a wakeup that arrives during the pump below
                // sets it again, so the next wait returns at once.
                woken_ = false;
            }
            player_.Pump();
            for (auto& event : player_.TakeEvents())
                Events.push_back(event);
        }
        return true;
    }
    bool PumpUntilDone(std::chrono::milliseconds timeout) {
        return PumpUntil([this] { return Count(TPlayerEventKind::Done) > 0; }, timeout);
    }
    // Keeps pumping for a while whatever happens.
    void PumpFor(std::chrono::milliseconds time) {
        PumpUntil([] { return false; }, time);
    }
    int Count(TPlayerEventKind kind) const {
        return static_cast<int>(std::count_if(Events.begin(), Events.end(),
                                              [kind](const TPlayerEvent& e) { return e.Kind == kind; }));
    }

    std::vector<TPlayerEvent> Events;

private:
    TPreviewPlayer& player_;
    std::mutex mutex_;
    std::condition_variable woke_;
    bool woken_ = false;
};

} // namespace tq::test
