/*
 * Dynamic amplification dialog: a label beside the bars shows the processor's current
 * amplification. A 200 ms timer owned by the dialog refreshes it, and it is also set once at
 * construction so it is never blank.
 */
#include "ui/effects/TfmDynAmp.h"

#include "engine/dsp/DynamicAmplify.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tq::ui {

TfmDynAmp::TfmDynAmp(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
                     const TDCDynamicAmplify& processor, QWidget* parent)
    : TfmEffect(kind, effect, ini, player, parent), processor_(processor) {
    label2_ = new QLabel;
    label2_->setObjectName("Label2");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Current Amplification:"));
    row->addWidget(label2_);
    row->addStretch();
    Body()->addLayout(row);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TfmDynAmp::ShowAmplification);
    timer->start(200);
    ShowAmplification();
}

void TfmDynAmp::ShowAmplification() {
    // One decimal and an x: a value of 2 shows as "2.0x".
    label2_->setText(QString::asprintf("%.1fx", static_cast<double>(processor_.CurrentAmplification())));
}

} // namespace tq::ui
