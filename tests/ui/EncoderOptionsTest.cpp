// The encoder options dialogs: what they show of the codec module's settings, the rules
// between their controls, and what "Ok" writes.
#include "engine/codec/Codec.h"
#include "engine/codec/Writers.h"
#include "engine/shell/Errors.h"
#include "ui/codec/SaveDialog.h"
#include "ui/codec/TfmEncoderOptions.h"
#include "ui/effects/LabelledTrackBar.h"
#include "UiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace tq::ui {
namespace {

// Each test gets a codec module over a temporary directory. Dialogs come from the save dialog's
// factory and are given that module.
class EncoderOptions : public ::testing::Test {
protected:
    void SetUp() override { test::App(); }

    // The options dialog of type, showing the module's settings.
    std::unique_ptr<TfmEncoderOptions> Dialog(TCodecType type) {
        // The factory returns null for a type without a dialog, so call this only for types that
        // have one.
        auto dialog = TSaveDialog::MakeOptionsDialog(type, nullptr);
        dialog->SetCodec(&codec_);
        return dialog;
    }
    // A missing control is reported by name and null is returned.
    template <typename T> T* Control(QWidget& dialog, const char* name) {
        T* control = dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    test::TTempDir dir_;
    // Declared after dir_, so the directory exists when the module is built on its path.
    Tcodec codec_{dir_.Path()};
};

TEST_F(EncoderOptions, OkWritesWhatTheControlsShowAndCancelNothing) {
    auto mp3 = Dialog(TCodecType::ctMP3);
    // Choosing VBR disables the CBR bitrate combo.
    Control<QRadioButton>(*mp3, "rbVBR")->setChecked(true);
    EXPECT_FALSE(Control<QComboBox>(*mp3, "cbCBRbitrate")->isEnabled());
    Control<QComboBox>(*mp3, "cbVBRqual")->setCurrentIndex(3);
    Control<QComboBox>(*mp3, "cbVBRmax")->setCurrentIndex(15);
    Control<QRadioButton>(*mp3, "rbJoint")->setChecked(true);
    // Accepting writes each control's value into the module's MP3 settings.
    mp3->accept();
    EXPECT_TRUE(codec_.Encoders.Mp3.Vbr);
    EXPECT_EQ(codec_.Encoders.Mp3.VbrQuality, 3);
    EXPECT_EQ(codec_.Encoders.Mp3.MaxBitRate, 15);
    EXPECT_EQ(codec_.Encoders.Mp3.ChannelMode, TMp3ChannelMode::JointStereo);

    codec_.Encoders.WavPack.Hybrid = true;
    auto wavPack = Dialog(TCodecType::ctWavPack);
    // The dialog shows the module's current Hybrid flag. Reject leaves that flag as it was.
    EXPECT_TRUE(Control<QCheckBox>(*wavPack, "chkHybrid")->isChecked());
    Control<QCheckBox>(*wavPack, "chkHybrid")->setChecked(false);
    Control<QRadioButton>(*wavPack, "rbVHigh")->setChecked(true);
    wavPack->reject();
    EXPECT_TRUE(codec_.Encoders.WavPack.Hybrid) << "Cancel changes nothing";
    wavPack = Dialog(TCodecType::ctWavPack);
    Control<QCheckBox>(*wavPack, "chkHybrid")->setChecked(false);
    Control<QRadioButton>(*wavPack, "rbVHigh")->setChecked(true);
    wavPack->accept();
    EXPECT_FALSE(codec_.Encoders.WavPack.Hybrid);
    // The rbVHigh button is stored as compression level 2.
    EXPECT_EQ(codec_.Encoders.WavPack.CompressionLevel, 2);

    codec_.Encoders.Monkeys.CompressionLevel = 3000;
    auto monkeys = Dialog(TCodecType::ctMonkeys);
    auto* compression = Control<TLabelledTrackBar>(*monkeys, "tbarCompression");
    // A stored 3000 shows as bar position 3. Position 5 is stored as 5000, a factor of 1000 each
    // way.
    EXPECT_EQ(compression->Position(), 3);
    compression->SetPosition(5);
    monkeys->accept();
    EXPECT_EQ(codec_.Encoders.Monkeys.CompressionLevel, 5000);

    auto musePack = Dialog(TCodecType::ctMusePack);
    Control<TLabelledTrackBar>(*musePack, "tbarQuality")->SetPosition(8);
    musePack->accept();
    EXPECT_EQ(codec_.Encoders.MusePack.Quality, 8);
}

TEST_F(EncoderOptions, FlacResidualOrdersPullEachOtherAndTheBlockSizeIsStored) {
    codec_.Encoders.Flac.MaxResidualPartitionOrder = 8;
    auto flac = Dialog(TCodecType::ctFlac);
    // The minimum order at 12 pulls the maximum up to 12. The maximum at 4 then pulls the minimum
    // down to 4.
    Control<TLabelledTrackBar>(*flac, "tbarMinRes")->SetPosition(12);
    EXPECT_EQ(Control<TLabelledTrackBar>(*flac, "tBarMaxRes")->Position(), 12);
    Control<TLabelledTrackBar>(*flac, "tBarMaxRes")->SetPosition(4);
    EXPECT_EQ(Control<TLabelledTrackBar>(*flac, "tbarMinRes")->Position(), 4);
    auto* blockSize = Control<QComboBox>(*flac, "cbBlockSize");
    // The block size is chosen by its text and stored as that number.
    blockSize->setCurrentIndex(blockSize->findText("4096"));
    flac->accept();
    EXPECT_EQ(codec_.Encoders.Flac.BlockSize, 4096);
    EXPECT_EQ(codec_.Encoders.Flac.MinResidualPartitionOrder, 4);
    EXPECT_EQ(codec_.Encoders.Flac.MaxResidualPartitionOrder, 4);
}

TEST_F(EncoderOptions, VorbisQualityOnlyWhileTheNominalRateIsAutomatic) {
    codec_.Encoders.Vorbis.NominalBitRate = 10;
    auto vorbis = Dialog(TCodecType::ctVorbis);
    auto* nominal = Control<QComboBox>(*vorbis, "cbVBRnominal");
    auto* quality = Control<TLabelledTrackBar>(*vorbis, "tbarQuality");
    // The stored value 10 shows as 128000. Index 0, the automatic entry, stores 0 and enables the
    // quality bar.
    EXPECT_EQ(nominal->currentText(), "128000");
    EXPECT_FALSE(quality->isEnabled());
    nominal->setCurrentIndex(0);
    EXPECT_TRUE(quality->isEnabled());
    quality->SetPosition(7);
    vorbis->accept();
    EXPECT_EQ(codec_.Encoders.Vorbis.NominalBitRate, 0);
    // Quality position 7 is stored as 0.7.
    EXPECT_DOUBLE_EQ(codec_.Encoders.Vorbis.Compression, 0.7);
}

TEST_F(EncoderOptions, WmaOkWithoutAFormatStaysOpen) {
    test::TAnsweringMachine answers;
    auto wma = Dialog(TCodecType::ctWma);
    Control<QRadioButton>(*wma, "rbVBR")->click(); // no VBR format: an empty list
    EXPECT_EQ(Control<QListWidget>(*wma, "lbFormats")->count(), 0);
    // Ok with no format selected shows the message, leaves the result Rejected and writes nothing.
    wma->accept();
    EXPECT_EQ(answers.Messages, QStringList{"Format has not been selected"});
    EXPECT_EQ(wma->result(), QDialog::Rejected);
    EXPECT_FALSE(codec_.Encoders.Wma.Vbr);

    Control<QRadioButton>(*wma, "rbCBR")->click();
    // The selected row is stored as FormatIndex.
    Control<QListWidget>(*wma, "lbFormats")->setCurrentRow(2);
    wma->accept();
    EXPECT_EQ(codec_.Encoders.Wma.FormatIndex, 2);
}

TEST_F(EncoderOptions, ADialogWithoutACodecRaisesAnError) {
    auto dialog = TSaveDialog::MakeOptionsDialog(TCodecType::ctFlac, nullptr);
    try {
        // Without SetCodec, exec throws TError. TTA has no options dialog, so the factory returns
        // null.
        dialog->exec();
        FAIL() << "no error";
    } catch (const TError& error) {
        EXPECT_STREQ(error.what(), "Codec has not been set");
    }
    EXPECT_EQ(TSaveDialog::MakeOptionsDialog(TCodecType::ctTTA, nullptr), nullptr);
}

TEST_F(EncoderOptions, SaveAsOffersOptionsForEveryWritableTypeWithADialog) {
    TSaveDialog save(codec_, "song");
    const auto& formats = WriterFormats();
    for (size_t i = 0; i < formats.size(); ++i) {
        // Type index i + 1 selects formats[i]. Options is enabled exactly when that type has a
        // dialog, and also for ctWaveZovure.
        save.SelectTypeIndex(static_cast<int>(i) + 1);
        const bool dialog = formats[i].Type == TCodecType::ctWaveZovure ||
                            TSaveDialog::MakeOptionsDialog(formats[i].Type, nullptr) != nullptr;
        EXPECT_EQ(save.OptionsButton()->isEnabled(), dialog) << formats[i].Name;
    }
}

} // namespace
} // namespace tq::ui
