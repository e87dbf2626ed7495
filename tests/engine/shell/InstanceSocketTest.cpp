/*
 * Checks the path of the socket that keeps one editor per session and display. Going by the cases,
 * InstanceSocketPath joins the runtime folder with "Tonequill-" and a display name. For a Wayland
 * session it uses the Wayland display, or wayland-0 when none is named, and it replaces each '/'
 * in a display name with '_'. With an empty or relative runtime folder it falls back to /tmp and
 * appends the user id. CurrentSession reads XDG_RUNTIME_DIR, DISPLAY and WAYLAND_DISPLAY, and its
 * flag picks Wayland.
 */
#include "engine/shell/InstanceSocket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

using namespace tq;

TEST(InstanceSocket, OneEditorPerSessionAndDisplay) {
    struct TCase {
        const char* Name;
        TSession Session;
        const char* Path;
    };
    // Going by the cases, each session lists the runtime folder, X display, Wayland display,
    // Wayland flag and user id, in that order.
    const TCase cases[] = {
        {"X11", {"/run/user/1000", ":0", "", false, 1000}, "/run/user/1000/Tonequill-:0"},
        {"another display", {"/run/user/1000", ":1", "", false, 1000}, "/run/user/1000/Tonequill-:1"},
        {"forwarded display", {"/run/user/1000", "localhost:10.0", "", false, 1000},
         "/run/user/1000/Tonequill-localhost:10.0"},
        {"display named by a path", {"/run/user/1000", "/tmp/launch-x/org.x:0", "", false, 1000},
         "/run/user/1000/Tonequill-_tmp_launch-x_org.x:0"},
        {"Wayland", {"/run/user/1000", ":0", "wayland-1", true, 1000}, "/run/user/1000/Tonequill-wayland-1"},
        {"Wayland by default", {"/run/user/1000", "", "", true, 1000}, "/run/user/1000/Tonequill-wayland-0"},
        {"no runtime folder", {"", ":0", "", false, 1000}, "/tmp/Tonequill-:0-1000"},
        {"relative runtime folder", {"run/user", ":0", "", false, 1001}, "/tmp/Tonequill-:0-1001"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InstanceSocketPath(c.Session), c.Path) << c.Name;
}

TEST(InstanceSocket, TheSessionComesFromTheEnvironment) {
    const char* const names[] = {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"};
    // nullopt marks a variable that was unset, so it is unset again afterwards rather than set to
    // an empty string.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names)
        saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    setenv("DISPLAY", ":7", 1);
    setenv("WAYLAND_DISPLAY", "wayland-3", 1);
    // With false the X display :7 is used even though WAYLAND_DISPLAY is also set.
    EXPECT_EQ(InstanceSocketPath(CurrentSession(false)), "/run/user/4242/Tonequill-:7");
    EXPECT_EQ(InstanceSocketPath(CurrentSession(true)), "/run/user/4242/Tonequill-wayland-3");
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}
