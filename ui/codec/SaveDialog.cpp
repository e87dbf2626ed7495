/*
 * Builds the "Save as" file dialog, whose name filters are the writer formats in list order,
 * numbered from 1. The selected filter and the codec's CodecType are kept in step: the constructor
 * maps the codec's type to a filter, and a filter chosen by the user writes its type back into the
 * codec. The Options button is enabled only for types that have settings. It opens the WAVE format
 * chooser for filter 1, or an encoder options dialog for the other types. Both run through
 * Prompts(), so tests can answer them.
 */
#include "ui/codec/SaveDialog.h"

#include "engine/codec/Codec.h"
#include "engine/codec/EncoderSettings.h"
#include "engine/codec/WmaFormats.h"
#include "engine/codec/Writers.h"
#include "ui/codec/TfmFormatChooser.h"
#include "ui/codec/TfmOptionsFlac.h"
#include "ui/codec/TfmOptionsMP3.h"
#include "ui/codec/TfmOptionsMonkeys.h"
#include "ui/codec/TfmOptionsMusePack.h"
#include "ui/codec/TfmOptionsVorbis.h"
#include "ui/codec/TfmOptionsWavPack.h"
#include "ui/codec/TfmOptionsWma.h"
#include "ui/shell/Prompts.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

namespace tq::ui {
namespace {

// A reference to the formats list, bound during static initialisation; every index in this file is
// 1-based into it.
const std::vector<TWriterFormat>& kTypes = WriterFormats();
const int kTypeCount = static_cast<int>(kTypes.size());

// WAVE has the format chooser; the other types have options where their encoder has settings.
bool HasOptions(int index) {
    // index - 1 assumes an index that is already in range; the callers pass values from TypeIndex
    // or IndexForType.
    const TCodecType type = kTypes[static_cast<size_t>(index - 1)].Type;
    return type == TCodecType::ctWaveZovure || !SettingKeys(type).empty();
}

} // namespace

// ctWaveAC is mapped to filter 1 before the search. A type missing from the list also falls back
// to 1.
int TSaveDialog::IndexForType(TCodecType type) {
    if (type == TCodecType::ctWaveAC)
        return 1;
    for (int i = 0; i < kTypeCount; ++i)
        if (kTypes[i].Type == type)
            return i + 1;
    return 1;
}

// Out-of-range indexes are clamped rather than rejected: 0 gives the first type and kTypeCount + 3
// gives the last.
TCodecType TSaveDialog::TypeForIndex(int index) { return kTypes[std::clamp(index, 1, kTypeCount) - 1].Type; }

QString TSaveDialog::ExtensionForIndex(int index) { return kTypes[std::clamp(index, 1, kTypeCount) - 1].Extension; }

// With a hypothetical ".flac" extension: "song" becomes "song.flac", "song.FLAC" is kept as chosen
// because the comparison ignores case, and "song.wav" loses "wav" plus its dot to become
// "song.flac". Only the part after the last dot counts as the suffix.
QString TSaveDialog::TargetName(const QString& chosen, int index) {
    const QFileInfo info(chosen);
    const QString extension = ExtensionForIndex(index);
    if (info.suffix().isEmpty())
        return chosen + extension;
    if ("." + info.suffix().toLower() == extension)
        return chosen;
    return chosen.left(chosen.size() - info.suffix().size() - 1) + extension;
}

TSaveDialog::TSaveDialog(Tcodec& codec, const QString& proposedName, QWidget* parent)
    : QFileDialog(parent), codec_(codec) {
    setObjectName("SaveDialog");
    setWindowTitle("Save as");
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Our own dialog, so that it can hold the Options button.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setViewMode(QFileDialog::Detail);
    QStringList filters;
    for (const auto& type : kTypes)
        filters << type.Filter;
    setNameFilters(filters);
    selectFile(proposedName);

    options_ = new QPushButton("Options...", this);
    // The button joins a new bottom row only if the layout is a grid; otherwise it is still a
    // child of the dialog but sits in no layout.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(options_, grid->rowCount(), 0, 1, 1, Qt::AlignLeft);
    connect(options_, &QPushButton::clicked, this, &TSaveDialog::ShowOptions);
    // filterSelected fires only on the user's choice, so SelectTypeIndex alone never changes the
    // codec's type.
    connect(this, &QFileDialog::filterSelected, this, &TSaveDialog::TypeChanged);

    // A type that cannot be written starts as WAVE.
    const int index = IndexForType(codec_.CodecType);
    // ctWaveAC maps to filter 1 yet keeps its own type; any other type that is not in the list is
    // replaced by ctWaveZovure.
    if (kTypes[index - 1].Type != codec_.CodecType && codec_.CodecType != TCodecType::ctWaveAC)
        codec_.CodecType = TCodecType::ctWaveZovure;
    SelectTypeIndex(index);
}

void TSaveDialog::SelectTypeIndex(int index) {
    selectNameFilter(kTypes[index - 1].Filter);
    options_->setEnabled(HasOptions(index));
}

// Compares the selected filter text with each type's filter, and the first match wins. It returns
// 1 if nothing matches.
int TSaveDialog::TypeIndex() const {
    for (int i = 0; i < kTypeCount; ++i)
        if (selectedNameFilter() == kTypes[i].Filter)
            return i + 1;
    return 1;
}

void TSaveDialog::TypeChanged(const QString&) {
    const int index = TypeIndex();
    codec_.CodecType = TypeForIndex(index);
    options_->setEnabled(HasOptions(index));
}

void TSaveDialog::ShowOptions() {
    // Filter 1 always opens the format chooser, whatever the codec's current WAVE type.
    if (TypeIndex() == 1) {
        ChooseWaveFormat();
        return;
    }
    const TCodecType type = TypeForIndex(TypeIndex());
    // WMA options are refused with a warning when no WMA codecs are available.
    if (type == TCodecType::ctWma && WmaCodecs().empty()) {
        Warn(this, "Error with Windows Media Audio driver.");
        return;
    }
    // Types without an options dialog make the button do nothing; the dialog is freed when this
    // method returns.
    std::unique_ptr<TfmEncoderOptions> options = MakeOptionsDialog(type, this);
    if (!options)
        return;
    options->SetCodec(&codec_);
    Prompts().Run(*options);
}

// The chooser starts on the codec's current output format. The codec changes only if the user
// accepts and the chooser yields a format.
void TSaveDialog::ChooseWaveFormat() {
    TfmFormatChooser chooser("Select a format", this);
    chooser.Select(codec_.writeConverter.FormatOut);
    if (Prompts().Run(chooser) != QDialog::Accepted)
        return;
    if (const auto format = chooser.Chosen())
        codec_.ChooseWaveFormat(*format);
}

// Every case not listed here, WAVE included, gets no dialog.
std::unique_ptr<TfmEncoderOptions> TSaveDialog::MakeOptionsDialog(TCodecType type, QWidget* parent) {
    switch (type) {
    case TCodecType::ctMP3:
        return std::make_unique<TfmOptionsMP3>(parent);
    case TCodecType::ctVorbis:
        return std::make_unique<TfmOptionsVorbis>(parent);
    case TCodecType::ctMonkeys:
        return std::make_unique<TfmOptionsMonkeys>(parent);
    case TCodecType::ctFlac:
        return std::make_unique<TfmOptionsFlac>(parent);
    case TCodecType::ctWma:
        return std::make_unique<TfmOptionsWma>(parent);
    case TCodecType::ctWavPack:
        return std::make_unique<TfmOptionsWavPack>(parent);
    case TCodecType::ctMusePack:
        return std::make_unique<TfmOptionsMusePack>(parent);
    default:
        return nullptr;
    }
}

} // namespace tq::ui
