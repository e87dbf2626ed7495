// Mouse, keys, wheel and drag of a document window: translated into the engine's terms
// and handed to the document state, which owns every rule.
#include "ui/document/TfmAudio.h"

#include "engine/diagnostics/EventLog.h"
#include "ui/document/WavePane.h"
#include "ui/shell/Cursors.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace tq::ui {
namespace {

// Packs Qt's modifiers in the engine's order: Shift, Control, Alt.
TModifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
    return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::AltModifier)};
}

// The horizontal sizing cursor is a plain Qt cursor created once. Every other pointer, including
// Beam, uses a program cursor, and anything not listed falls back to TqBeam.
const QCursor& PointerCursor(TPointer pointer) {
    static const QCursor sizeWE(Qt::SizeHorCursor);
    switch (pointer) {
    case TPointer::BeamLeft:
        return ProgramCursor(TCursorId::BeamLeft);
    case TPointer::BeamRight:
        return ProgramCursor(TCursorId::BeamRight);
    case TPointer::SizeWE:
        return sizeWE;
    case TPointer::PasteInsert:
        return ProgramCursor(TCursorId::PasteInsert);
    case TPointer::PasteMix:
        return ProgramCursor(TCursorId::PasteMix);
    case TPointer::PasteOverwrite:
        return ProgramCursor(TCursorId::PasteOverwrite);
    default:
        return ProgramCursor(TCursorId::TqBeam);
    }
}

// Backtab maps to Tab; HandleKey then adds Shift. Keys not listed become Other, which HandleKey
// turns down.
TKey KeyOf(int key) {
    switch (key) {
    case Qt::Key_Left:
        return TKey::Left;
    case Qt::Key_Right:
        return TKey::Right;
    case Qt::Key_Up:
        return TKey::Up;
    case Qt::Key_Down:
        return TKey::Down;
    case Qt::Key_PageUp:
        return TKey::PageUp;
    case Qt::Key_PageDown:
        return TKey::PageDown;
    case Qt::Key_Home:
        return TKey::Home;
    case Qt::Key_End:
        return TKey::End;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return TKey::Tab;
    case Qt::Key_Space:
        return TKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TKey::Enter;
    case Qt::Key_Escape:
        return TKey::Escape;
    case Qt::Key_F6:
        return TKey::F6;
    case Qt::Key_Period:
        return TKey::Period;
    case Qt::Key_Backslash:
        return TKey::Backslash;
    default:
        return TKey::Other;
    }
}

} // namespace

// kind is 0 for a press, 1 for a move, 2 for a release and any other value for a double-click.
// Nothing reaches the state while there is no store or a step is busy, and every event that is
// handled marks this window as active.
void TfmAudio::PaneMouse(int pane, QMouseEvent* event, int kind) {
    if (!store_ || state_.Busy())
        return;
    TMouseEvent input;
    input.Pane = pane;
    // Positions are truncated to whole pixels of the pane.
    input.X = static_cast<int>(event->position().x());
    input.Y = static_cast<int>(event->position().y());
    input.PaneHeight = Pane(pane)->height();
    input.Modifiers = ModifiersOf(event->modifiers());
    input.LeftDown = event->buttons().testFlag(Qt::LeftButton);
    switch (kind) {
    case 0:
        if (event->button() != Qt::LeftButton)
            return;
        // The flag set by a double-click stays on until the next left release. A press arriving in
        // between is ignored, so it cannot start a new mouse-down over what the double-click
        // selected.
        if (pressedForDoubleClick_)
            return;
        SetPointer(pane, static_cast<int>(state_.MouseDown(input).Pointer));
        break;
    case 1: {
        // The state decides the pointer, whether the other channel's pane needs repainting, and
        // whether the move begins dragging the selection.
        const TMouseFeedback feedback = state_.MouseMove(input);
        SetPointer(pane, static_cast<int>(feedback.Pointer));
        if (feedback.RepaintOtherPane)
            Pane(1 - pane)->update();
        // A drag starts a blocking drag loop. Otherwise a move with the left button held, such as
        // extending a selection, redraws the panes.
        if (feedback.StartDrag)
            StartDrag(pane);
        else if (input.LeftDown)
            Redraw(false);
        break;
    }
    case 2:
        if (event->button() != Qt::LeftButton)
            return;
        pressedForDoubleClick_ = false;
        state_.MouseUp(input);
        // After release the pointer always returns to the plain beam, whatever the move had set.
        SetPointer(pane, static_cast<int>(TPointer::Beam));
        break;
    default:
        pressedForDoubleClick_ = true;
        state_.DoubleClick();
        break;
    }
    emit Activated(this);
}

void TfmAudio::SetPointer(int pane, int pointer) {
    // Pointers travel as int through the signal-free interface and are cast back to TPointer here.
    Pane(pane)->setCursor(PointerCursor(static_cast<TPointer>(pointer)));
}

// The drag data is this window's object name, which is unique per window, so the drop target can
// tell which document the selection comes from. exec blocks until the drop or cancel, after which
// the state leaves drag mode.
void TfmAudio::StartDrag(int pane) {
    AddLine("Drag started");
    auto* drag = new QDrag(Pane(pane));
    auto* mime = new QMimeData;
    mime->setData(kSelectionMime, objectName().toUtf8());
    drag->setMimeData(mime);
    const TDragMode mode = state_.DragMode();
    // The drag cursor follows the state's drag mode; any mode other than Mix or Overwrite shows
    // Paste Insert.
    const TCursorId cursor = mode == TDragMode::Mix         ? TCursorId::PasteMix
                             : mode == TDragMode::Overwrite ? TCursorId::PasteOverwrite
                                                            : TCursorId::PasteInsert;
    drag->setDragCursor(ProgramCursor(cursor).pixmap(), Qt::CopyAction);
    drag->exec(Qt::CopyAction);
    state_.EndDrag();
    AddLine("End drag");
}

// A window accepts only another window's selection, and only while it has a store; dragging onto
// itself is refused.
bool TfmAudio::AcceptsDrag(const QMimeData* mime) const {
    return store_ && mime->hasFormat(kSelectionMime) && QString::fromUtf8(mime->data(kSelectionMime)) != objectName();
}

// The pane index is not used; only the horizontal drop position is passed on.
void TfmAudio::PaneDrop(int, QDropEvent* event) {
    if (!AcceptsDrag(event->mimeData()))
        return;
    event->acceptProposedAction();
    const QString source = QString::fromUtf8(event->mimeData()->data(kSelectionMime));
    // The source knows the drag mode; the main window runs the paste on this document.
    emit DropRequested(this, source, static_cast<int>(event->position().x()));
}

// Returns false for keys this window does not handle, so the caller can pass them on. Keys also
// count as unhandled while there is no store or a step is busy.
bool TfmAudio::HandleKey(int key, Qt::KeyboardModifiers modifiers, bool keypad) {
    if (!store_ || state_.Busy())
        return false;
    TKey engineKey = KeyOf(key);
    // On the keypad, minus and plus become their own engine keys instead of Other.
    if (keypad && key == Qt::Key_Minus)
        engineKey = TKey::NumpadMinus;
    if (keypad && key == Qt::Key_Plus)
        engineKey = TKey::NumpadPlus;
    if (engineKey == TKey::Other)
        return false;
    TModifiers engineModifiers = ModifiersOf(modifiers);
    // Backtab already means Shift+Tab, so Shift is set even if the event's modifiers lack it.
    if (key == Qt::Key_Backtab)
        engineModifiers.Shift = true;
    return state_.HandleKey(engineKey, engineModifiers);
}

// A zero delta is ignored, and a partial notch still counts as one step. For example, delta −240
// gives 2 steps down, delta −60 gives 1 step down, and delta 60 gives 1 step up (−1).
void TfmAudio::HandleWheel(int delta, Qt::KeyboardModifiers modifiers) {
    if (!store_ || state_.Busy() || delta == 0)
        return;
    // One notch is 120; turning towards the user (negative delta) is "down".
    state_.Wheel(-delta / 120 == 0 ? (delta < 0 ? 1 : -1) : -delta / 120, ModifiersOf(modifiers));
}

} // namespace tq::ui
