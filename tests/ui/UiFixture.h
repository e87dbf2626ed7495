#pragma once

#include "support/TempDir.h"

#include <QApplication>
#include <cstdlib>

namespace tq::test {

// One application for all window tests, on the off-screen platform, with settings in a
// fresh folder so the user's own are never touched.
inline QApplication& App() {
    static TTempDir config;
    static int argc = 1;
    static char name[] = "tq_ui_test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    static QApplication app(argc, argv);
    return app;
}

} // namespace tq::test
