/*
 * The DTMF generator dialog. It reads the tone sequence, three lengths and the amplitude from the
 * "dtmfGenerator" section, with the defaults taken from TDtmfSettings. The lengths are ranged
 * fields checked by the base class. Settings packs the current values into a TDtmfSettings, and
 * SaveValues writes them back when the base class's done closes the dialog.
 */
#include "ui/tools/TfmDtmf.h"

#include "engine/shell/IniFile.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tq::ui {
namespace {

constexpr const char* kSection = "dtmfGenerator";

} // namespace

TfmDtmf::TfmDtmf(TIniFile& ini, QWidget* parent)
    : TfmGeneratorDialog(ini, kSection, "DTMF Synthesis", kHelpTopic, parent) {
    setObjectName("fmDTMF");
    const TDtmfSettings defaults;
    // The sequence is added straight to form_ rather than through AddField, so it is not
    // range-checked and its text is taken as typed.
    sequence_ =
        new QLineEdit(QString::fromStdString(ini.ReadString(kSection, "Sequence", defaults.Sequence)));
    sequence_->setObjectName("edSequence");
    form_->addRow("DTFM sequence", sequence_);
    // Each length is stored under its own key, defaults to its TDtmfSettings member and is checked
    // against DtmfLengthRange.
    const auto length = [&](const char* name, const char* label, const char* key, float value) {
        return AddField(name, label, DtmfLengthRange(), QString::number(ini.ReadFloat(kSection, key, value)));
    };
    tone_ = length("edTone", "Tone length (0.1 - 2 sec)", "Tone", defaults.ToneLength);
    break_ = length("edBreak", "Break length (0.1 - 2 sec)", "Break", defaults.BreakLength);
    pause_ = length("edPause", "Pause length (0.1 - 2 sec)", "Pause", defaults.PauseLength);
    form_->addRow(new QLabel("Pause character ','"));
    // Finish comes last so that the amplitude bar and the buttons sit below every form row. A
    // missing amplitude defaults to 10.
    Finish(static_cast<int>(ini.ReadInteger(kSection, "Amplitute", 10)));
}

TDtmfSettings TfmDtmf::Settings() const {
    // The values follow the member order of TDtmfSettings. The lengths come from FieldValue, so
    // Settings should be read after CheckFields has passed.
    return {sequence_->text().toStdString(), static_cast<float>(FieldValue(tone_)),
            static_cast<float>(FieldValue(break_)), static_cast<float>(FieldValue(pause_)), Amplitude()};
}

// Only the sequence and the lengths are written here; the amplitude and the position are written
// by the base class's done.
void TfmDtmf::SaveValues() {
    ini_.WriteString(kSection, "Sequence", sequence_->text().toStdString());
    ini_.WriteFloat(kSection, "Tone", FieldValue(tone_));
    ini_.WriteFloat(kSection, "Break", FieldValue(break_));
    ini_.WriteFloat(kSection, "Pause", FieldValue(pause_));
}

} // namespace tq::ui
