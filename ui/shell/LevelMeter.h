#pragma once

#include <QWidget>

namespace tq::ui {

// The horizontal two-channel level meter of the "VU meter" toolbar: each bar shows a
// level from 0 to 1 on a decibel scale down to the lower limit.
class TLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit TLevelMeter(QWidget* parent = nullptr);

    void SetLevels(double left, double right);
    double Left() const { return left_; }
    double Right() const { return right_; }
    static constexpr double kLowerLimitDb = -50.0;

    QSize sizeHint() const override { return {150, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double left_ = 0.0;
    double right_ = 0.0;
};

} // namespace tq::ui
