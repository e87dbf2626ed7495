#pragma once

#include "engine/codec/CodecType.h"

#include <QFileDialog>

#include <memory>

class QPushButton;

namespace tq {
class Tcodec;
}

namespace tq::ui {

class TfmEncoderOptions;

// The Save as dialog: nine types, each tied to a target CodecType of the codec module,
// and an "Options" button for the chosen type's encoder settings.
class TSaveDialog : public QFileDialog {
    Q_OBJECT
public:
    TSaveDialog(Tcodec& codec, const QString& proposedName, QWidget* parent = nullptr);

    // Filter index 1..9 of a codec type: WAVE for both WAVE types and for the types that
    // cannot be written.
    static int IndexForType(TCodecType type);
    static TCodecType TypeForIndex(int index);
    static QString ExtensionForIndex(int index);
    // The name the file gets: the type's extension appended or put in place of another.
    static QString TargetName(const QString& chosen, int index);

    int TypeIndex() const;
    void SelectTypeIndex(int index);
    QPushButton* OptionsButton() const { return options_; }
    // The options dialog of a type's encoder; none for WAVE, True Audio and the
    // read-only types.
    static std::unique_ptr<TfmEncoderOptions> MakeOptionsDialog(TCodecType type, QWidget* parent);

private:
    void TypeChanged(const QString& filter);
    void ShowOptions();
    void ChooseWaveFormat();

    Tcodec& codec_;
    QPushButton* options_ = nullptr;
};

} // namespace tq::ui
