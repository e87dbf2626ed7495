/*
 * Builds the host's generic plug-in editors from plain Qt controls placed by absolute geometry
 * inside a given parent: either one row per parameter, or a single combo box with one slider.
 * Every control is made through Control, which tags it with a property so that FreeGenericEditor
 * deletes only those direct children. Moving a control writes the parameter through SetParameter
 * and then redraws the shown value from the plug-in's display text.
 */
#include "ui/vsthost/GenericEditors.h"

#include "engine/vsthost/VstPlugIn.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace tq::ui {
namespace {

constexpr int kValueWidth = 65;
constexpr int kGap = 4;
// Marks the controls a generic editor created, so that only they are freed.
constexpr const char* kGenericControl = "genericControl";

template <typename TControl>
TControl* Control(QWidget* parent, const QString& name) {
    // The parent owns each control, so any not freed earlier are deleted along with it.
    auto* control = new TControl(parent);
    control->setObjectName(name);
    control->setProperty(kGenericControl, true);
    return control;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

void RefreshValue(TVstPlugIn& plugIn, int index, QLabel* value) {
    value->setText(Text(ParamValueText(plugIn.GetParamDisplay(index), plugIn.GetParamLabel(index))));
}

// All bars start just right of the widest name plus its colon, so they line up.
int WidestName(TVstPlugIn& plugIn, const QFontMetrics& metrics) {
    int widest = 0;
    for (int32_t i = 0; i < plugIn.numParams; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(Text(plugIn.GetParamName(i)) + ":"));
    return widest;
}

} // namespace

QSize ShowListEditor(TVstPlugIn& plugIn, QWidget* parent) {
    parent->hide();
    const int width = parent->width();
    const int barLeft = WidestName(plugIn, parent->fontMetrics()) + kGap;
    // For example, a width of 400 with barLeft 100 gives 400 - 100 - 65 - 4 = 231. Bars never get
    // narrower than 20 pixels.
    const int barWidth = std::max(width - barLeft - kValueWidth - kGap, 20);
    for (int32_t i = 0; i < plugIn.numParams; ++i) {
        const int top = i * kParamRowHeight;
        auto* name = Control<QLabel>(parent, QString("LbL%1").arg(i));
        name->setText(Text(plugIn.GetParamName(i)) + ":");
        name->setGeometry(0, top, barLeft, kParamRowHeight);
        auto* value = Control<QLabel>(parent, QString("LbV%1").arg(i));
        value->setGeometry(width - kValueWidth, top, kValueWidth, kParamRowHeight);
        auto* bar = Control<QScrollBar>(parent, QString("ParamBar%1").arg(i));
        bar->setOrientation(Qt::Horizontal);
        bar->setRange(0, kListBarSteps);
        bar->setPageStep(10);
        bar->setGeometry(barLeft, top, barWidth, kParamRowHeight);
        // The parameter's 0-to-1 value is scaled to the bar's steps and rounded.
        bar->setValue(static_cast<int>(std::lround(plugIn.GetParameter(i) * kListBarSteps)));
        RefreshValue(plugIn, i, value);
        // The lambda holds plugIn by reference, so the plug-in must outlive these controls. The
        // connection ends when the value label is deleted.
        QObject::connect(bar, &QScrollBar::valueChanged, value, [&plugIn, i, value](int position) {
            // The position is converted back with a fixed 0.001, so position 500 sets 0.5.
            plugIn.SetParameter(i, static_cast<float>(position) * 0.001f);
            RefreshValue(plugIn, i, value);
        });
    }
    parent->show();
    return {width, GenericListHeight(plugIn.numParams)};
}

QSize ShowOldEditor(TVstPlugIn& plugIn, QWidget* parent) {
    const int width = parent->width();
    auto* box = Control<QComboBox>(parent, "ParamBox");
    box->setGeometry(4, 5, width - 8, 21);
    for (int32_t i = 0; i < plugIn.numParams; ++i)
        box->addItem(Text(plugIn.GetParamName(i)));
    auto* bar = Control<QSlider>(parent, "ParamBar");
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, kOldBarSteps);
    bar->setTickPosition(QSlider::NoTicks);
    bar->setGeometry(5, 33, width - 10, 32);
    auto* value = Control<QLabel>(parent, "LbL");
    value->setAlignment(Qt::AlignCenter);
    value->setGeometry(10, 64, width - 20, 20);
    // Choosing a parameter moves the slider to that parameter's value. The slider's valueChanged
    // then writes it and refreshes the label, but only if the position actually changed.
    QObject::connect(box, &QComboBox::currentIndexChanged, bar, [&plugIn, bar](int index) {
        if (index >= 0)
            bar->setValue(static_cast<int>(std::lround(plugIn.GetParameter(index) * kOldBarSteps)));
    });
    QObject::connect(bar, &QSlider::valueChanged, value, [&plugIn, box, value](int position) {
        const int index = box->currentIndex();
        if (index < 0)
            return;
        plugIn.SetParameter(index, static_cast<float>(position) / kOldBarSteps);
        value->setText("Value: " + Text(plugIn.GetParamDisplay(index)) + Text(plugIn.GetParamLabel(index)));
    });
    // The combo box already chose index 0 while items were being added, before the connection
    // existed, so the slider is set for parameter 0 here.
    if (plugIn.numParams > 0)
        bar->setValue(static_cast<int>(std::lround(plugIn.GetParameter(0) * kOldBarSteps)));
    // A fixed height covering the three controls; the value label ends at 84.
    return {width, 90};
}

void FreeGenericEditor(QWidget* parent) {
    // Only direct children carrying the tag are deleted; any other children of the panel remain.
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(kGenericControl).toBool())
            delete child;
}

} // namespace tq::ui
