/*
 * Keeps the editor's X window on its own display connection and turns its X events into pointer
 * events and an expose flag. Create opens the connection, puts it under the error trap and maps a
 * child of the host's window. TakeEvents passes each queued event to Translate, which sets window_
 * to None on the window's DestroyNotify; after that Paint does nothing and Exists is false. The
 * destructor drains the queue first, so a window already destroyed with its parent is not
 * destroyed again.
 */
#include "plugin/editor/FormWindow.h"

#include "plugin/editor/FormPainter.h"
#include "plugin/editor/XErrorTrap.h"

#include <cairo-xlib.h>

namespace fathomix {
namespace {

// StructureNotifyMask delivers this window's DestroyNotify; Button1MotionMask limits motion events
// to drags with the left button held.
constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask | StructureNotifyMask;
constexpr unsigned kWheelUp = Button4;
constexpr unsigned kWheelDown = Button5;

} // namespace

std::unique_ptr<TFormWindow> TFormWindow::Create(Window parent) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    // Trapped before the first request that can fail, so a missing parent makes
    // XGetWindowAttributes fail without ending the process.
    TrapErrorsOf(display);
    XWindowAttributes parentAttributes;
    if (!XGetWindowAttributes(display, parent, &parentAttributes)) {
        // The connection is closed before it leaves the trap, so errors raised while closing are
        // still ignored.
        XCloseDisplay(display);
        ForgetErrorsOf(display);
        return nullptr;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = kEventMask;
    const Window window = XCreateWindow(display, parent, 0, 0, kFormWidth, kFormHeight, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWEventMask, &attributes);
    XStoreName(display, window, "Fathomix");
    XMapWindow(display, window);
    XFlush(display);
    // The surface takes the parent's visual, matching the CopyFromParent visual the window was
    // created with.
    return std::unique_ptr<TFormWindow>(new TFormWindow(display, window, parentAttributes.visual));
}

TFormWindow::TFormWindow(Display* display, Window window, Visual* visual)
    : display_(display), window_(window),
      surface_(cairo_xlib_surface_create(display, window, visual, kFormWidth, kFormHeight)) {}

// The host may have destroyed the parent, and with it this window, just before: the round
// trip brings in that news so the window is not destroyed twice.
TFormWindow::~TFormWindow() {
    XSync(display_, False);
    TakeEvents();
    cairo_surface_destroy(surface_);
    if (window_ != None)
        XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
    ForgetErrorsOf(display_);
}

TFormWindow::TEvents TFormWindow::TakeEvents() {
    TEvents events;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Translate(event, events);
    }
    return events;
}

void TFormWindow::Translate(const XEvent& event, TEvents& events) {
    switch (event.type) {
    case Expose:
        // Once set, it stays set for the batch; an Expose that comes after the window's
        // DestroyNotify in the same batch does not set it.
        events.Exposed = events.Exposed || window_ != None;
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == window_)
            window_ = None;
        break;
    case ButtonPress:
        // Button4 gives a wheel step of +1 and Button5 one of -1; any other button is ignored.
        if (event.xbutton.button == Button1)
            events.Pointer.push_back(
                {TPointerEvent::kPress, double(event.xbutton.x), double(event.xbutton.y)});
        else if (event.xbutton.button == kWheelUp || event.xbutton.button == kWheelDown)
            events.Pointer.push_back({TPointerEvent::kWheel, double(event.xbutton.x), double(event.xbutton.y),
                                      event.xbutton.button == kWheelUp ? 1 : -1});
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1)
            events.Pointer.push_back(
                {TPointerEvent::kRelease, double(event.xbutton.x), double(event.xbutton.y)});
        break;
    case MotionNotify:
        events.Pointer.push_back({TPointerEvent::kMotion, double(event.xmotion.x), double(event.xmotion.y)});
        break;
    default:
        break;
    }
}

// Painted off-screen first, then copied in one go, so the face never flickers.
void TFormWindow::Paint(const TFathomixEditForm& form) {
    if (window_ == None)
        return;
    cairo_t* cr = cairo_create(surface_);
    cairo_push_group(cr);
    PaintForm(cr, form);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    XFlush(display_);
}

} // namespace fathomix
