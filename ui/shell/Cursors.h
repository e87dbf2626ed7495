#pragma once

#include <QCursor>

namespace tq::ui {

// The program's seven pointers, drawn here rather than loaded from resources.
enum class TCursorId { TqBeam = 2, BeamLeft = 3, BeamRight = 4, PasteInsert = 5, PasteMix = 6, PasteOverwrite = 7,
                       PasteNew = 8 };

const QCursor& ProgramCursor(TCursorId id);

} // namespace tq::ui
