#pragma once

#include "engine/codec/WaveFormat.h"

#include <QDialog>

#include <optional>

class QComboBox;

namespace tq::ui {

// "Select a format": the writable WAVE formats of the conversion back end with their
// rates and channel counts; returns a complete wave format.
class TfmFormatChooser : public QDialog {
    Q_OBJECT
public:
    TfmFormatChooser(const QString& title, QWidget* parent = nullptr);

    // Preselects the entry that matches a format (its encoding, rate and channels).
    void Select(const TdeWaveFormat& format);
    std::optional<TdeWaveFormat> Chosen() const;

    QComboBox* FormatBox() const { return cbFormat_; }
    QComboBox* AttributesBox() const { return cbAttributes_; }

private:
    void FillAttributes();
    QComboBox* cbFormat_ = nullptr;
    QComboBox* cbAttributes_ = nullptr;
};

} // namespace tq::ui
