#pragma once

#include <QObject>
#include <QTimer>

class QPushButton;
class QWidget;

namespace tq {
class TPreviewPlayer;
class TPreviewSource;
} // namespace tq

namespace tq::ui {

// Preview/Stop of an effect's dialog: plays the source through the player, pumps the
// player on the UI thread (where the next blocks are made) and turns the button back to
// "Preview" when the preview ends; a failure is shown over the dialog.
class TPreviewControl : public QObject {
public:
    // player or source may be null: there is nothing to preview then.
    TPreviewControl(QPushButton& button, TPreviewPlayer* player, TPreviewSource* source, QWidget& dialog);
    ~TPreviewControl() override;

    bool Available() const { return player_ && source_; }
    bool Playing() const;
    // Starts a preview, or stops the one that plays.
    void Toggle();
    // Returns once the audio thread has left, so the effect may be applied or destroyed.
    void Stop();

private:
    void Pump();

    QPushButton& button_;
    TPreviewPlayer* player_;
    TPreviewSource* source_;
    QWidget& dialog_;
    QTimer pump_;
};

} // namespace tq::ui
