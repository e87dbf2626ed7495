#pragma once

#include "vst2/Vst2.h"

#include <atomic>

namespace fathomix {

class TAudioEffect;

// Base of a plug-in editor. Hosts call set parameter from their audio thread, so a change
// only marks an update pending; the editor applies it from idle on its own thread.
class TEffEditor {
public:
    explicit TEffEditor(TAudioEffect& effect) : effect_(effect) {}
    virtual ~TEffEditor() = default;
    TEffEditor(const TEffEditor&) = delete;
    TEffEditor& operator=(const TEffEditor&) = delete;

    virtual vst2::TRect* GetRect() { return nullptr; }
    virtual long Open(void* parentWindow) {
        parentWindow_ = parentWindow;
        return 0;
    }
    virtual void Close() {}
    virtual void Idle() {
        if (TakeUpdate())
            Update();
    }
    virtual void Update() {}
    void PostUpdate() { updatePending_ = true; }
    bool UpdatePending() const { return updatePending_; }

protected:
    TAudioEffect& Effect() const { return effect_; }
    void* ParentWindow() const { return parentWindow_; }
    // True once for each run of posted updates.
    bool TakeUpdate() { return updatePending_.exchange(false); }

private:
    TAudioEffect& effect_;
    void* parentWindow_ = nullptr;
    std::atomic<bool> updatePending_{false};
};

} // namespace fathomix
