#pragma once

#include <string>

namespace tq {

// Keeps the sound library initialised while any user of it lives: device lists and
// players each hold one, so the library starts on first use and stops after the last.
class TAudioSystem {
public:
    TAudioSystem();
    ~TAudioSystem();
    TAudioSystem(const TAudioSystem&) = delete;
    TAudioSystem& operator=(const TAudioSystem&) = delete;

    bool Ready() const { return ready_; }
    const std::string& ErrorText() const { return errorText_; }

private:
    bool ready_ = false;
    std::string errorText_;
};

} // namespace tq
