#pragma once

#include <X11/Xlib.h>

namespace fathomix {

// Xlib ends the process on any X error unless a handler says otherwise, and our window
// can vanish under us: a host may destroy its parent before closing the editor. Errors
// on the editor's own connections are therefore ignored (the next event says the window
// is gone); errors on the host's connections go to the handler that was there before.
void TrapErrorsOf(Display* display);
void ForgetErrorsOf(Display* display);

} // namespace fathomix
