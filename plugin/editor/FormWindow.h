#pragma once

#include "plugin/editor/EditForm.h"

#include <X11/Xlib.h>
#include <cairo.h>
#include <memory>
#include <vector>

namespace fathomix {

// The editor's X11 window: a 560 × 285 child of the host's window on a connection of its
// own, so the plug-in works whatever toolkit the host draws with. It exists from the
// editor's open to its close; only the thread that opened it may use it.
class TFormWindow {
public:
    // Null when no X server answers or the parent window does not exist.
    static std::unique_ptr<TFormWindow> Create(Window parent);
    ~TFormWindow();
    TFormWindow(const TFormWindow&) = delete;
    TFormWindow& operator=(const TFormWindow&) = delete;

    struct TEvents {
        std::vector<TPointerEvent> Pointer;
        bool Exposed = false;
    };
    // Every event queued so far. A destroyed window (its parent went first) is forgotten.
    TEvents TakeEvents();
    void Paint(const TFathomixEditForm& form);
    bool Exists() const { return window_ != None; }

private:
    TFormWindow(Display* display, Window window, Visual* visual);
    void Translate(const XEvent& event, TEvents& events);

    Display* display_;
    Window window_;
    cairo_surface_t* surface_;
};

} // namespace fathomix
