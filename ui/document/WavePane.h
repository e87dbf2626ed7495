#pragma once

#include <QWidget>

namespace tq::ui {

class TfmAudio;

// One channel's waveform pane (pbLWave, pbRWave): shows the clean picture with the
// selection, cursor and play line drawn over a copy, and hands mouse input to its window.
class TWavePane : public QWidget {
    Q_OBJECT
public:
    TWavePane(TfmAudio& owner, int pane, QWidget* parent = nullptr);
    int PaneIndex() const { return pane_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TfmAudio& owner_;
    int pane_;
};

// The time ruler under the panes (pbTime) with its format pop-up menu.
class TTimeRuler : public QWidget {
    Q_OBJECT
public:
    explicit TTimeRuler(TfmAudio& owner, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TfmAudio& owner_;
};

// A level ruler left of a pane (pbLLevel, pbRLevel).
class TLevelRuler : public QWidget {
    Q_OBJECT
public:
    TLevelRuler(TfmAudio& owner, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TfmAudio& owner_;
};

} // namespace tq::ui
