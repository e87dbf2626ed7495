/*
 * A horizontal volume slider from 0 to 100 that starts at full. The mouse handlers keep a floating
 * label showing the current value above the pointer while the left button drags, and hide it on
 * release.
 */
#include "ui/shell/VolumeSlider.h"

#include <QLabel>
#include <QMouseEvent>

namespace tq::ui {

TVolumeSlider::TVolumeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setObjectName("tbarVolume");
    setRange(0, 100);
    setValue(100);
    setTickPosition(QSlider::NoTicks);
    setFixedSize(120, 20);
    // With Qt::ToolTip the label is a top-level floating window, which is why ShowHint places it
    // in global coordinates.
    hint_ = new QLabel(this, Qt::ToolTip);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setFixedSize(25, 15);
}

void TVolumeSlider::ShowHint(const QPoint& globalPos) {
    hint_->setText(QString::number(value()));
    // The label is centred horizontally on the pointer, 30 pixels above it.
    hint_->move(globalPos.x() - hint_->width() / 2, globalPos.y() - 30);
    hint_->show();
}

void TVolumeSlider::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first, so value() already reflects the click when the hint reads it.
    QSlider::mousePressEvent(event);
    ShowHint(event->globalPosition().toPoint());
}

void TVolumeSlider::mouseMoveEvent(QMouseEvent* event) {
    QSlider::mouseMoveEvent(event);
    // Moves without the left button held leave the hint alone.
    if (event->buttons() & Qt::LeftButton)
        ShowHint(event->globalPosition().toPoint());
}

void TVolumeSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    hint_->hide();
}

} // namespace tq::ui
