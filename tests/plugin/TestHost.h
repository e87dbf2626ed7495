#pragma once

#include "vst2/Vst2.h"

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's own header defines None, Bool and Status as macros, which clash with Google
// Test's names; the host keeps it out of the tests' sight.
struct _XDisplay;

namespace fathomix::testing {

using TWindowId = unsigned long; // an X window id; 0 is none

// A private X server for one test process, so the pixels read back do not depend on the
// developer's desktop and the tests run where no display is set.
class TXvfb {
public:
    TXvfb();
    ~TXvfb();
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

struct TAutomation {
    int32_t Index;
    float Value;
};

// A request about a parameter the plug-in made: automate, begin edit or end edit.
struct TParameterCall {
    int32_t Opcode;
    int32_t Index;
    bool operator==(const TParameterCall&) const = default;
};

// A tiny VST 2 host: loads the built FathomixV22.so with dlopen, opens its editor in a
// parent window of its own and records what the plug-in reports back.
class TTestHost {
public:
    explicit TTestHost(const char* library);
    ~TTestHost();
    TTestHost(const TTestHost&) = delete;
    TTestHost& operator=(const TTestHost&) = delete;

    vst2::TEffect* Effect() const { return effect_; }
    vst2::TIntPtr Dispatch(int32_t opcode, int32_t index = 0, vst2::TIntPtr value = 0, void* ptr = nullptr);
    void SetParameter(int32_t index, float value) { effect_->SetParameter(effect_, index, value); }
    float GetParameter(int32_t index) const { return effect_->GetParameter(effect_, index); }
    std::vector<TAutomation> Automations();
    // Every automate, begin edit and end edit in the order the plug-in sent them.
    std::vector<TParameterCall> ParameterCalls();

    TWindowId NewParent();
    void DestroyWindow(TWindowId window);
    unsigned ChildCount(TWindowId window);
    // Opens the editor in `parent` and returns the plug-in's window (0 when it made none).
    TWindowId OpenEditor(TWindowId parent);
    void Idle() { Dispatch(vst2::kEffEditIdle); }
    // Sends editor idle until the pixel at (x, y) of `window` has the colour, or a few
    // seconds have passed; returns the colour last seen as 0xRRGGBB.
    unsigned long IdleUntilPixel(TWindowId window, int x, int y, unsigned long colour);
    unsigned long Pixel(TWindowId window, int x, int y);
    // Pointer events as the X server would deliver them to the plug-in's window; buttons
    // are X's: 1 the left one, 4 and 5 the wheel's notches up and down.
    void SendButton(TWindowId window, bool press, unsigned button, int x, int y);
    void SendMotion(TWindowId window, int x, int y);

private:
    static vst2::TIntPtr Callback(vst2::TEffect* effect, int32_t opcode, int32_t index, vst2::TIntPtr value,
                                  void* ptr, float opt);

    void* library_ = nullptr;
    vst2::TEffect* effect_ = nullptr;
    _XDisplay* display_ = nullptr;
    std::mutex lock_;
    std::vector<TAutomation> automations_;
    std::vector<TParameterCall> parameterCalls_;
};

} // namespace fathomix::testing
