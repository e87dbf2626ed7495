/*
 * Builds the tone generator dialog: a tone-kind combo, a frequency field whose label and range
 * come from the document's sample rate, and a duration field. All are restored from and saved to
 * the "ToneGenerator" section, and Settings packs them with the base dialog's amplitude into
 * TToneSettings.
 */
#include "ui/tools/TfmToneGenerator.h"

#include "engine/shell/IniFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tq::ui {
namespace {

constexpr const char* kSection = "ToneGenerator";

} // namespace

TfmToneGenerator::TfmToneGenerator(TIniFile& ini, int32_t sampleRate, QWidget* parent)
    : TfmGeneratorDialog(ini, kSection, "Tone Generator", kHelpTopic, parent) {
    setObjectName("fmToneGenerator");
    cbTone_ = new QComboBox;
    cbTone_->setObjectName("cbTone");
    cbTone_->addItems({"Sine", "Absolute Sine", "Square", "Saw", "Triangle"});
    cbTone_->setCurrentIndex(
        std::clamp(static_cast<int>(ini.ReadInteger(kSection, "cbTone", 0)), 0, kToneKinds - 1));
    form_->addRow("Type of tone", cbTone_);
    frequency_ =
        AddField("edFrequency", QString::fromStdString(ToneFrequencyLabel(sampleRate)),
                 ToneFrequencyRange(sampleRate), QString::number(ini.ReadFloat(kSection, "Frequency", 1000)));
    duration_ = AddField("edDuration", "Duration (0.005-600) sec", DurationRange(),
                         QString::number(ini.ReadFloat(kSection, "Duration", 1)));
    Finish(static_cast<int>(ini.ReadInteger(kSection, "Amplitute", 10)));
}

TToneSettings TfmToneGenerator::Settings() const {
    return {cbTone_->currentIndex(), static_cast<float>(FieldValue(frequency_)),
            static_cast<float>(FieldValue(duration_)), Amplitude()};
}

void TfmToneGenerator::SaveValues() {
    ini_.WriteInteger(kSection, "cbTone", cbTone_->currentIndex());
    ini_.WriteFloat(kSection, "Frequency", FieldValue(frequency_));
    ini_.WriteFloat(kSection, "Duration", FieldValue(duration_));
}

} // namespace tq::ui
