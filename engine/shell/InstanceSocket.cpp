#include "engine/shell/InstanceSocket.h"

#include "engine/shell/Folders.h"

#include <cstdlib>
#include <unistd.h>

namespace tq {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A display name as part of a file name: a slash (X11 on some systems names a socket
// path) or any other unusual character becomes '_'.
std::string FileNamePart(const std::string& display) {
    std::string part = display;
    for (char& c : part) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == ':' || c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return part;
}

} // namespace

TSession CurrentSession(bool wayland) {
    TSession session;
    session.RuntimeFolder = Environment("XDG_RUNTIME_DIR");
    session.Display = Environment("DISPLAY");
    session.WaylandDisplay = Environment("WAYLAND_DISPLAY");
    session.Wayland = wayland;
    session.UserId = getuid();
    return session;
}

std::string InstanceSocketPath(const TSession& session) {
    // A Wayland client without $WAYLAND_DISPLAY talks to "wayland-0".
    const std::string display = session.Wayland ? (session.WaylandDisplay.empty() ? "wayland-0" : session.WaylandDisplay)
                                                : session.Display;
    const std::string name = std::string(kAppTitle) + "-" + FileNamePart(display);
    // XDG asks to ignore a relative runtime folder.
    if (!session.RuntimeFolder.empty() && session.RuntimeFolder.front() == '/')
        return session.RuntimeFolder + "/" + name;
    return "/tmp/" + name + "-" + std::to_string(session.UserId);
}

} // namespace tq
