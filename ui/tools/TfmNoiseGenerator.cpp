/*
 * Builds the noise generator dialog on the shared generator dialog: a noise-kind combo and a
 * duration field. Their values are restored from and saved to the "NoiseGenerator" ini section,
 * and Settings gathers them with the base dialog's amplitude for the command.
 */
#include "ui/tools/TfmNoiseGenerator.h"

#include "engine/shell/IniFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tq::ui {
namespace {

constexpr const char* kSection = "NoiseGenerator";

} // namespace

TfmNoiseGenerator::TfmNoiseGenerator(TIniFile& ini, QWidget* parent)
    : TfmGeneratorDialog(ini, kSection, "Noise Generator", kHelpTopic, parent) {
    setObjectName("fmNoiseGenerator");
    cbNoise_ = new QComboBox;
    cbNoise_->setObjectName("cbNoise");
    cbNoise_->addItems({"White", "Pink", "Brownian"});
    // The stored index is clamped into the valid range, so a stored -1 selects the first kind.
    cbNoise_->setCurrentIndex(
        std::clamp(static_cast<int>(ini.ReadInteger(kSection, "cbNoise", 0)), 0, kNoiseKinds - 1));
    form_->addRow("Type of noise", cbNoise_);
    duration_ = AddField("edDuration", "Duration (0.005-600) sec", DurationRange(),
                         QString::number(ini.ReadFloat(kSection, "Duration", 1)));
    // Finish receives the stored amplitude, 10 when the key is absent.
    Finish(static_cast<int>(ini.ReadInteger(kSection, "Amplitute", 10)));
}

TNoiseSettings TfmNoiseGenerator::Settings() const {
    return {cbNoise_->currentIndex(), static_cast<float>(FieldValue(duration_)), Amplitude(), std::nullopt};
}

void TfmNoiseGenerator::SaveValues() {
    ini_.WriteInteger(kSection, "cbNoise", cbNoise_->currentIndex());
    ini_.WriteFloat(kSection, "Duration", FieldValue(duration_));
}

} // namespace tq::ui
