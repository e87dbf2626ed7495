#pragma once

#include "engine/audio/Player.h"
#include "engine/codec/Codec.h"
#include "engine/document/BottomRow.h"
#include "engine/document/DocumentState.h"
#include "engine/recovery/DocumentJournal.h"
#include "ui/document/WaveformRenderer.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QMenu;
class QProgressBar;
class QScrollBar;
class QToolButton;

namespace tq::ui {

class TWavePane;
class TTimeRuler;
class TLevelRuler;
class TfmHistory;

// The view as it was when the waveform was last drawn in full, with the pictures' size
// in device pixels.
struct TDrawnView {
    int64_t Start = -1;
    int64_t End = -1;
    int LevelSteps = 0;
    QSize Size;
    bool operator==(const TDrawnView&) const = default;
};

// A document window: renders the engine's document state (panes, rulers, read-outs,
// scroll bar) and forwards mouse, keys, wheel and commands to it; plays the document.
class TfmAudio : public QWidget, public TDocumentListener, public TProgressSink {
    Q_OBJECT
public:
    TfmAudio(const QString& caption, QWidget* parent = nullptr);
    ~TfmAudio() override;

    TDocumentState& State() { return state_; }
    const TDocumentState& State() const { return state_; }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // "Child" + stamp: names the document's Window-menu entry.
    QString ComponentName() const { return objectName(); }

    // The document's codec module; it owns the store file and deletes it when freed.
    void SetCodec(std::unique_ptr<Tcodec> codec) { codec_ = std::move(codec); }
    Tcodec* Codec() const { return codec_.get(); }
    // Frees the codec module (and with it the store file) after ReleaseData.
    void FreeCodec() { codec_.reset(); }
    // Takes the store and binds the record to the window (AttachData).
    void AttachStore(std::unique_ptr<TtqFileStream> store, const TtqAudiodata& data);
    // Stops playback, closes the playback handle and frees the store (ReleaseData).
    void ReleaseData();
    TtqFileStream* Store() const { return store_.get(); }
    // The editor whose journal this document keeps: set before AttachStore, which starts
    // the journal; "" keeps none.
    void SetJournalOwner(const std::string& owner) { journalOwner_ = owner; }
    // Writes the whole journal again (after the history was filled from a recovered one).
    void RewriteJournal();
    bool HasData() const { return store_ != nullptr; }

    // Playback.
    void Play() override;
    void PlayFromStart() override;
    void PauseResume() override;
    void StopPlay();
    void Rewind();
    void FastForward();
    void SetVolume(int hundredthsDb);
    TPlayerState PlayerState() const override;
    int64_t PlayPosition() const { return playPosition_; }
    bool ShowsPlayLine() const;

    // Drawing.
    void Redraw(bool force) override;
    void UpdateControls();
    const QImage& CleanPicture(int pane) const { return pane == 0 ? cleanLeft_ : cleanRight_; }
    int64_t SamplesReadByLastDraw() const { return samplesRead_; }
    int64_t TotalSamplesRead() const { return totalRead_; }
    void LayOut();
    // The pane picture with every overlay, as shown on screen.
    QImage ComposedPane(int pane) const;
    TWavePane* Pane(int pane) const;
    TfmHistory* HistoryWindow() const { return history_; }

    // Mouse, keys and wheel reach the state through these.
    void PaneMouse(int pane, QMouseEvent* event, int kind);
    void PaneDrop(int pane, QDropEvent* event);
    bool AcceptsDrag(const QMimeData* mime) const;
    QMenu* PanePopup() const { return pupWave_; }
    QMenu* RulerPopup() const { return pupTimeLevel_; }
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers, bool keypad);
    void HandleWheel(int delta, Qt::KeyboardModifiers modifiers);

    // Progress of long work: the window's bar; messages run without user input.
    void Step(int64_t position, int64_t total) override;
    void ProcessMessages() override;

signals:
    void Activated(TfmAudio* document);
    void SelectionMadeSignal(TfmAudio* document);
    void SelectionClearedSignal(TfmAudio* document);
    // A key or click moved the cursor (the analyser follows).
    void CursorMovedSignal(TfmAudio* document);
    void InfoChanged(TfmAudio* document);
    void TimeFormatChangedSignal(TfmAudio* document);
    void ChannelsChangedSignal(TfmAudio* document);
    void LevelsChanged(uint16_t left, uint16_t right);
    void BusyChangedSignal(bool busy);
    // The pane pop-up asked for a main command ("acCopy"...).
    void CommandRequested(const QString& name);
    // A selection of another document was dropped here at pane column dropX.
    void DropRequested(TfmAudio* target, const QString& sourceName, int dropX);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // TDocumentListener
    void StopPlayback() override { StopPlay(); }
    void ToggleScrollPlayback() override;
    void ChannelsChanged() override;
    void BusyChanged(bool busy) override;
    void SelectionMade() override;
    void SelectionCleared() override;
    void CursorMoved() override { emit CursorMovedSignal(this); }
    void ViewChanged() override;
    void TimeFormatChanged() override;
    void ShowMessage(const std::string& text) override;

    void BuildLayout();
    TBottomRowParts BottomRowParts() const;
    // Widens the read-outs to their longest texts and the window's minimum to the row.
    void FitReadouts();
    void BuildPopups();
    QSize PictureSize(const QWidget& pane) const;
    void DrawPanes();
    void ShowReadouts(int64_t position);
    void PlayerTick();
    void TakePlayerEvents();
    void AudioOutDone();
    void StartPlayer(int64_t start, int64_t end);
    void SetPointer(int pane, int pointer);
    void StartDrag(int pane);

    TJournalHeader JournalHeader() const;

    TDocumentState state_;
    std::unique_ptr<Tcodec> codec_;
    std::unique_ptr<TtqFileStream> store_;
    std::string journalOwner_;
    std::unique_ptr<TDocumentJournal> journal_;
    TPlayer player_;
    QString caption_;

    // Sparse frames read by earlier drawings; cleared whenever the store may change.
    TSampleCache sampleCache_;
    QImage cleanLeft_;
    QImage cleanRight_;
    TDrawnView drawn_;
    int64_t samplesRead_ = 0;
    int64_t totalRead_ = 0;

    int64_t playStart_ = 0;
    int64_t playPosition_ = 0;
    int tick_ = 0;
    QTimer timer1_;

    TWavePane* pbLWave_ = nullptr;
    TWavePane* pbRWave_ = nullptr;
    QWidget* bvWav_ = nullptr;
    TLevelRuler* pbLLevel_ = nullptr;
    TLevelRuler* pbRLevel_ = nullptr;
    QWidget* levelFrame_ = nullptr;
    TTimeRuler* pbTime_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QProgressBar* pBar_ = nullptr;
    QLabel* pnlZoom_ = nullptr;
    QLabel* pnlPosition_ = nullptr;
    QLabel* pnlStart_ = nullptr;
    QLabel* pnlEnd_ = nullptr;
    QMenu* pupWave_ = nullptr;
    QMenu* pupTimeLevel_ = nullptr;
    bool pressedForDoubleClick_ = false;
    TfmHistory* history_ = nullptr;
};

// Drag-and-drop of a selection between documents carries the source window's name.
inline constexpr const char* kSelectionMime = "application/x-tonequill-selection";

} // namespace tq::ui
