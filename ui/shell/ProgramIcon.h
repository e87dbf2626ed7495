#pragma once

#include <QIcon>

namespace tq::ui {

// The program's own icon, drawn from the same SVG that the desktop entry names.
const QIcon& ProgramIcon();

} // namespace tq::ui
