#pragma once

#include <QSlider>

class QLabel;

namespace tq::ui {

// The volume slider (0 to 100, no ticks); while the button is held, a small hint
// 30 pixels above the pointer shows the position and follows it.
class TVolumeSlider : public QSlider {
    Q_OBJECT
public:
    explicit TVolumeSlider(QWidget* parent = nullptr);
    // Hundredths of a decibel for the players: position × 50 − 5000.
    static int VolumeFor(int position) { return position * 50 - 5000; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowHint(const QPoint& globalPos);
    QLabel* hint_ = nullptr;
};

} // namespace tq::ui
