/*
 * Owns the temporary store file that a document's audio goes to. Its name is reserved by creating
 * the file; CreateStore opens it, and DeleteStore and the destructor remove it. LoadFile decodes a
 * source file into the store, through the conversion chain or through a format's reader, and drops
 * the store when both fail. Messages go to ShowMessage, or to the event log when none is set.
 */
#include "engine/codec/Codec.h"
#include "engine/codec/Tags.h"

#include "engine/diagnostics/EventLog.h"
#include "engine/diagnostics/Trace.h"
#include "engine/shell/Stamps.h"

#include <algorithm>

namespace tq {
namespace {

constexpr const char* kStoreExtension = ".wfc";

} // namespace

Tcodec::Tcodec(std::filesystem::path tempFolder) : tempFolder_(std::move(tempFolder)) {
    try {
        ReserveStoreName();
    } catch (const std::exception& error) {
        // The temp folder takes no file now; creating the store tries again and says why.
        AddLine(error.what());
    }
}

void Tcodec::ReserveStoreName() {
    // The name is taken by creating the file, never by looking for it first: two jobs that
    // start in the same millisecond would both find the name free. The loser takes the next.
    do {
        const std::string name = UniqueStampName("File", kStoreExtension, tempFolder_);
        // TempName keeps the stamped name without the extension, which StorePath adds back.
        TempName = name.substr(0, name.size() - std::char_traits<char>::length(kStoreExtension));
    } while (!CreateNewFile(StorePath()));
    nameReserved_ = true;
}

Tcodec::~Tcodec() {
    // The store is closed before its file is removed.
    store_.reset();
    std::error_code error;
    const auto path = StorePath();
    // Nothing is removed unless a name is reserved; after DeleteStore the file is already gone.
    if (!nameReserved_ || !std::filesystem::exists(path, error))
        return;
    if (std::filesystem::remove(path, error))
        AddLine("Deleting file: " + path.string());
    else
        AddLine("CAN NOT Delete file: " + path.string());
}

// The delegated constructor reserves the name in the job's folder before job_ is set.
Tcodec::Tcodec(TJobFolder& job) : Tcodec(job.Path()) { job_ = &job; }

std::filesystem::path Tcodec::StorePath() const { return tempFolder_ / (TempName + kStoreExtension); }

std::unique_ptr<TtqFileStream> Tcodec::TakeStore() { return std::move(store_); }

void Tcodec::AdoptStore(const std::string& tempName) {
    // The old store and its file go first; the adopted name then counts as reserved, so this
    // object removes that file on destruction.
    DeleteStore();
    TempName = tempName;
    nameReserved_ = true;
}

void Tcodec::CreateStore() {
    // After DeleteStore the name is no longer held, so a fresh one is reserved.
    if (!nameReserved_)
        ReserveStoreName();
    store_ = CreateEmptyStore(StorePath());
    DocData.Store = store_.get();
}

void Tcodec::DeleteStore() {
    store_.reset();
    DocData.Store = nullptr;
    std::error_code error;
    std::filesystem::remove(StorePath(), error);
    // Clearing the flag keeps the destructor from removing a later file that takes the same name.
    nameReserved_ = false;
}

void Tcodec::Show(const std::string& message) const {
    if (ShowMessage)
        ShowMessage(message);
    else
        AddLine(message);
}

void Tcodec::SetPCMTarget(int channels, uint32_t rate) {
    readConverter.FormatOut = PcmFormat(channels, rate, 16);
    writeConverter.FormatOut = readConverter.FormatOut;
    formatChosen_ = false;
}

TtqAudiodata Tcodec::NewDocument(int channels, uint32_t rate) {
    readConverter.FormatIn = PcmFormat(channels, rate, 16);
    SetPCMTarget(channels, rate);
    CodecType = TCodecType::ctWaveZovure;
    SourceChannels = channels;
    DocData.ChannelMode = channels == 2 ? 1 : 0;
    DocData.SampleRate = static_cast<int32_t>(rate);
    DocData.BitsPerSample = 16;
    DocData.FormatName = "(WAVE) PCM";
    CreateStore();
    return DocData;
}

bool Tcodec::PrepareInput() {
    fileFormat_ = FindFileFormat(FileName);
    // The old reader goes before any check, so a false return leaves no reader.
    reader_.reset();
    if (FileName.empty() || !fileFormat_ || !fileFormat_->MakeReader)
        return false;
    reader_ = fileFormat_->MakeReader();
    return reader_->Open(FileName);
}

void Tcodec::ReportDecodeFailure() {
    Show("Can not decode the file \"" + FileName.string() + "\"");
    DocData.Store = nullptr;
}

void Tcodec::LoadFile(TProgressSink& progress, TtqAudiodata& data) {
    Trace("Tcodec.LoadFile");
    const TFileFormat* format = FindFileFormat(FileName);
    storeError_.clear();
    if (format) {
        // Formats not marked ConversionChainFirst go straight to their reader.
        int result = format->ConversionChainFirst ? DecodeViaACM(progress) : kDecodeFailed;
        // A store that cannot be written fails the second way as well.
        if (result == kDecodeFailed && storeError_.empty())
            result = DecodeWithReader(progress);
        if (result == kDecodeFailed && !storeError_.empty())
            Show(storeError_);
        else if (result == kDecodeFailed)
            ReportDecodeFailure();
        if (result == kDecodeOk) {
            ReadTags(*this);
            Encoders.ApplySource(SourceDefaults);
        }
        // The name reserved for the store goes too: a file that opens nothing leaves nothing.
        else
            DeleteStore();
    }
    // The caller gets DocData whether or not decoding succeeded; after a failed decode of a known
    // format, its Store is null.
    data = DocData;
}

void Tcodec::CopyInPieces(int64_t size, TProgressSink& progress,
                          const std::function<void(int64_t offset, int64_t count)>& copy) {
    constexpr int64_t kPieceBytes = 16 << 20;
    // Cancellation is checked before each piece: a 40 MiB copy goes as 16, 16 and 8 MiB, with
    // progress reported after each piece.
    for (int64_t done = 0; done < size && !progress.Cancelled();) {
        const int64_t count = std::min(size - done, kPieceBytes);
        copy(done, count);
        done += count;
        progress.Step(done, size);
        progress.ProcessMessages();
    }
}

} // namespace tq
