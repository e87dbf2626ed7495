#pragma once

#include <string>

namespace tq {

// What tells one graphical session from another: its runtime folder and its display.
struct TSession {
    std::string RuntimeFolder;  // $XDG_RUNTIME_DIR
    std::string Display;        // $DISPLAY
    std::string WaylandDisplay; // $WAYLAND_DISPLAY
    bool Wayland = false;       // the program draws through Wayland, not X11
    unsigned UserId = 0;
};

// The session this process runs in, read from the environment.
TSession CurrentSession(bool wayland);

// Where the editor of a session listens for later starts: in the session's runtime
// folder, named after the display, so that a start on another display or in another
// login gets an editor of its own. Without a runtime folder: the temp folder, with the
// user in the name.
std::string InstanceSocketPath(const TSession& session);

} // namespace tq
