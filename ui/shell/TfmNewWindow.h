#pragma once

#include <QDialog>

class QComboBox;

namespace tq {
class TIniFile;
}

namespace tq::ui {

// "New Audio File": sample rate and channel count for a new empty document. The list
// positions chosen last are kept in "NewWindow"/"sRate" and "channels".
class TfmNewWindow : public QDialog {
    Q_OBJECT
public:
    TfmNewWindow(TIniFile& ini, QWidget* parent = nullptr);

    int SampleRate() const { return rate_; }
    int ChannelCount() const;

    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 768000;

    QComboBox* RateBox() const { return cbRate_; }
    QComboBox* ChannelsBox() const { return cbChannels_; }

public slots:
    void accept() override;
    void done(int result) override;

private:
    TIniFile& ini_;
    QComboBox* cbRate_ = nullptr;
    QComboBox* cbChannels_ = nullptr;
    int rate_ = 0;
};

} // namespace tq::ui
