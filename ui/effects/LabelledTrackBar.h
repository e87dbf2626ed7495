#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace tq::ui {

// A track bar with a caption above it in which "<pos>" stands for the shown value (the
// position, or the position divided by a factor, or what a dialog's own rule makes of
// it) and its minimum and maximum written at its ends.
class TLabelledTrackBar : public QWidget {
    Q_OBJECT
public:
    using TFormatter = std::function<QString(int position)>;

    TLabelledTrackBar(const QString& name, const QString& captionTemplate, int minimum, int maximum, int divisor = 1,
                      Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    int Position() const;
    void SetPosition(int position);
    void SetRange(int minimum, int maximum);
    int Minimum() const;
    int Maximum() const;
    void SetStep(int step);
    // Hides the minimum and maximum written at the ends (a row of bands shows them once).
    void HideLimits();
    // Replaces the whole caption for each position ("Feedback: " + ...); the template is
    // then unused.
    void SetCaptionRule(TFormatter rule);
    QString Caption() const;
    QSlider* Slider() const { return slider_; }

    // The shown value of a position divided by divisor: "2.5", "20", "0.005".
    static QString ShownValue(int position, int divisor);

signals:
    void PositionChanged(int position);

private:
    void UpdateCaption();

    QString template_;
    int divisor_;
    TFormatter captionRule_;
    QLabel* caption_ = nullptr;
    QLabel* minimumLabel_ = nullptr;
    QLabel* maximumLabel_ = nullptr;
    QSlider* slider_ = nullptr;
};

} // namespace tq::ui
