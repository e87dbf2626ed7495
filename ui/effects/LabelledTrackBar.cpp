/*
 * Builds a captioned slider: a caption label over the slider, with minimum and maximum labels at
 * its ends, laid out in a row for horizontal bars and a column for vertical ones. A value change,
 * SetRange and SetCaptionRule each end in UpdateCaption. That method uses the caption rule when
 * one is set, and otherwise the template with "<pos>" replaced by the shown value.
 */
#include "ui/effects/LabelledTrackBar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>

namespace tq::ui {

TLabelledTrackBar::TLabelledTrackBar(const QString& name, const QString& captionTemplate, int minimum, int maximum,
                                     int divisor, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), template_(captionTemplate), divisor_(divisor < 1 ? 1 : divisor) {
    setObjectName(name);
    caption_ = new QLabel;
    minimumLabel_ = new QLabel;
    maximumLabel_ = new QLabel;
    slider_ = new QSlider(orientation);
    slider_->setObjectName(name + "Slider");
    // This runs before the connect, so if the slider's value is clamped into the new range during
    // construction, no PositionChanged is emitted.
    SetRange(minimum, maximum);
    // The caption is updated before the signal, so a receiver that reads Caption() sees the new
    // text.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        UpdateCaption();
        emit PositionChanged(position);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption_);
    if (orientation == Qt::Horizontal) {
        auto* row = new QHBoxLayout;
        row->addWidget(minimumLabel_);
        row->addWidget(slider_, 1);
        row->addWidget(maximumLabel_);
        layout->addLayout(row);
    } else {
        // Vertical bars: the maximum on top, as the slider shows it.
        layout->addWidget(maximumLabel_, 0, Qt::AlignHCenter);
        layout->addWidget(slider_, 1, Qt::AlignHCenter);
        layout->addWidget(minimumLabel_, 0, Qt::AlignHCenter);
    }
    UpdateCaption();
}

int TLabelledTrackBar::Position() const { return slider_->value(); }

void TLabelledTrackBar::SetPosition(int position) { slider_->setValue(position); }

void TLabelledTrackBar::SetRange(int minimum, int maximum) {
    slider_->setRange(minimum, maximum);
    minimumLabel_->setText(QString::number(minimum));
    maximumLabel_->setText(QString::number(maximum));
    UpdateCaption();
}

int TLabelledTrackBar::Minimum() const { return slider_->minimum(); }

int TLabelledTrackBar::Maximum() const { return slider_->maximum(); }

// Arrow keys and page clicks move the slider by the same amount.
void TLabelledTrackBar::SetStep(int step) {
    slider_->setSingleStep(step);
    slider_->setPageStep(step);
}

void TLabelledTrackBar::HideLimits() {
    minimumLabel_->hide();
    maximumLabel_->hide();
}

void TLabelledTrackBar::SetCaptionRule(TFormatter rule) {
    captionRule_ = std::move(rule);
    UpdateCaption();
}

QString TLabelledTrackBar::Caption() const { return caption_->text(); }

// Position 25 with divisor 10 gives "2.5". The 'g' format with 10 significant digits drops
// trailing zeros, so 200 with divisor 10 gives "20".
QString TLabelledTrackBar::ShownValue(int position, int divisor) {
    if (divisor <= 1)
        return QString::number(position);
    return QString::number(static_cast<double>(position) / divisor, 'g', 10);
}

void TLabelledTrackBar::UpdateCaption() {
    if (captionRule_) {
        // The rule receives the raw position; the divisor plays no part here.
        caption_->setText(captionRule_(Position()));
        return;
    }
    // The copy keeps template_ intact, because replace changes its string in place and replaces
    // every "<pos>".
    caption_->setText(QString(template_).replace("<pos>", ShownValue(Position(), divisor_)));
}

} // namespace tq::ui
