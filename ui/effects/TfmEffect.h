#pragma once

#include <QDialog>
#include <QVector>

#include <memory>

#include <vector>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace tq {
class TIniFile;
class TPreviewPlayer;
class TRangeEffect;
struct TEffectKind;
} // namespace tq

namespace tq::ui {

class TLabelledTrackBar;
class TPreviewControl;

// The dialog of an effect kind: one labelled track bar per parameter, Preview/Stop,
// Reset, Ok, Cancel and Help. Every change goes to the effect at once, so a running
// preview hears it from its next block; the positions and the dialog's place are kept in
// the kind's settings section. Dialogs with more than track bars derive from it.
class TfmEffect : public QDialog {
    Q_OBJECT
public:
    // player may be null (or the effect unable to preview): the dialog then has no Preview.
    TfmEffect(const TEffectKind& kind, TRangeEffect& effect, TIniFile& ini, TPreviewPlayer* player,
              QWidget* parent = nullptr);
    ~TfmEffect() override;

    std::vector<int> Positions() const;
    TLabelledTrackBar* TrackBar(int parameter) const { return trackBars_.value(parameter); }
    bool Previewing() const;

    QPushButton* PreviewButton() const { return btnPreview_; }
    QPushButton* ResetButton() const { return btnReset_; }
    QPushButton* OkButton() const { return btnOk_; }
    QPushButton* CancelButton() const { return btnCancel_; }
    QPushButton* HelpButton() const { return btnHelp_; }

public slots:
    void done(int result) override;

protected:
    // Hands the current control values to the effect (or its processor).
    virtual void ApplyPositions();
    // Reset: the kind's reset values, each bar's change handler firing.
    virtual void ResetControls();
    // What a dialog with more than track bars keeps beside the positions.
    virtual void WriteSettings() {}

    void keyPressEvent(QKeyEvent* event) override;

    // Shows a 0/1 parameter as buttons instead of its track bar: on checked for 1, off
    // (when given) for 0. The hidden bar still carries the position.
    void ShowAsChoice(int parameter, QAbstractButton* on, QAbstractButton* off = nullptr);
    // Where a derived dialog adds its own controls, below the track bars.
    QVBoxLayout* Body() const { return body_; }
    const TEffectKind& Kind() const { return kind_; }
    TRangeEffect& Effect() const { return effect_; }
    TIniFile& Ini() const { return ini_; }

private:
    void BuildTrackBars();
    QLayout* BuildButtons();
    void TogglePreview();
    void Ok();

    const TEffectKind& kind_;
    TRangeEffect& effect_;
    TIniFile& ini_;
    bool hasSource_;
    QVector<TLabelledTrackBar*> trackBars_;
    QVBoxLayout* body_ = nullptr;
    std::unique_ptr<TPreviewControl> preview_;
    QPushButton* btnPreview_ = nullptr;
    QPushButton* btnReset_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnHelp_ = nullptr;
};

} // namespace tq::ui
