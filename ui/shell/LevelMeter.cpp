/*
 * Draws the two-channel level meter. SetLevels stores the levels and schedules a repaint only when
 * either one changed, and paintEvent turns each level into a bar length through Fraction.
 */
#include "ui/shell/LevelMeter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tq::ui {
namespace {

double Fraction(double level) {
    if (level <= 0.0)
        return 0.0;
    // Level 0.1 is -20 dB, so the bar fills 1 - (-20 / -50) = 0.6; levels of 1 and above clamp to
    // a full bar, and levels at or under 0 give an empty one.
    const double db = 20.0 * std::log10(level);
    return std::clamp(1.0 - db / TLevelMeter::kLowerLimitDb, 0.0, 1.0);
}

} // namespace

TLevelMeter::TLevelMeter(QWidget* parent) : QWidget(parent) {
    setFixedSize(150, 26);
    setObjectName("vUMeter");
}

void TLevelMeter::SetLevels(double left, double right) {
    if (left == left_ && right == right_)
        return;
    left_ = left;
    right_ = right;
    update();
}

void TLevelMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // At the fixed 26-pixel height each bar is 10 pixels tall, drawn at y 2 and y 14.
    const int barHeight = (height() - 6) / 2;
    const double levels[2] = {left_, right_};
    for (int channel = 0; channel < 2; ++channel) {
        const int y = 2 + channel * (barHeight + 2);
        const int length = static_cast<int>(Fraction(levels[channel]) * (width() - 4));
        QLinearGradient gradient(2, 0, width() - 2, 0);
        gradient.setColorAt(0.0, QColor(0, 160, 0));
        gradient.setColorAt(0.7, QColor(220, 220, 0));
        gradient.setColorAt(1.0, QColor(230, 0, 0));
        painter.fillRect(2, y, length, barHeight, gradient);
    }
}

} // namespace tq::ui
