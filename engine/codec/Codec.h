#pragma once

#include "engine/codec/AudioConvertor.h"
#include "engine/codec/CodecType.h"
#include "engine/codec/EncoderSettings.h"
#include "engine/codec/FileFormats.h"
#include "engine/codec/SourceDefaults.h"
#include "engine/document/Audiodata.h"
#include "engine/shell/JobFolder.h"
#include "engine/shell/ProgressSink.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tq {

class TdeRIFFAudioReader;
class TdeRIFFAudioWriter;
class TdeSubStream;
class THandleStream;
struct TWriterFormat;

// Results of the decode routines.
inline constexpr int kDecodeOk = 0;
inline constexpr int kDecodeFailed = 1;
inline constexpr int kDecodeCancelled = 2;

// The per-document codec module: decodes a file into the document's sample store and
// encodes the store back into a file. It owns the store file and deletes it when it is
// destroyed.
class Tcodec {
public:
    // The store file will lie in tempFolder, named TempName + ".wfc": the module takes a
    // free name by creating the file empty, and owns that file until it is destroyed.
    explicit Tcodec(std::filesystem::path tempFolder);
    // A command-line job's module: the store lies in the job's folder, and the job notes
    // the pending file of a save so that it is removed should the job be killed.
    explicit Tcodec(TJobFolder& job);
    ~Tcodec();
    Tcodec(const Tcodec&) = delete;
    Tcodec& operator=(const Tcodec&) = delete;

    std::filesystem::path FileName;
    TtqAudiodata DocData;
    TtqAudiodata SaveData;
    TCodecType CodecType = TCodecType::ctWaveZovure;
    std::string TempName;
    bool Aborted = false;
    std::string Title, Album, Artist, Genre, Track, Year, Composer, Copyright, Language, Link, Comment;
    bool TagsModified = false;
    TdeAudioConvertor readConverter;
    TdeAudioConvertor writeConverter;
    // The settings of the other formats' encoders, kept between saves.
    TEncoderSettings Encoders;
    // Channels of the source before it became the document model (for "info").
    int SourceChannels = 0;
    // What the decoded source suggests to the encoders of a later save.
    TSourceDefaults SourceDefaults;
    // For a one-way conversion that edits nothing: a WAVE file whose samples are already
    // in the store's layout is not copied into a store; the store is a read-only window
    // on the file's samples, and a save copies them from there.
    bool ReadInPlace = false;
    // Where the module's messages go: a message box in the editor, stderr in the tool.
    std::function<void(const std::string&)> ShowMessage;

    // Decodes FileName into a new store and copies DocData into data. On failure or
    // cancel data.Store is empty and no store file is left behind. A store that cannot
    // be written (a full temp disk, a file-size limit) is reported with its own error.
    void LoadFile(TProgressSink& progress, TtqAudiodata& data);
    // What LoadFile would make of FileName, read without making a store: fills DocData
    // (all but the store), CodecType, SourceChannels and readConverter.FormatIn of a
    // WAVE source, and returns the frames the document would hold. Only a compressed
    // WAVE source or a stream that does not state its length is decoded to count them,
    // and nothing is written. Returns -1 when the
    // file cannot be decoded (reported as LoadFile reports it) or the count is cancelled.
    int64_t ProbeFile(TProgressSink& progress);
    // Chooses the decoder by extension and asks it whether it can decode the file.
    bool PrepareInput();
    // "Can not decode the file "<path>"", and no store.
    void ReportDecodeFailure();
    int DecodeViaACM(TProgressSink& progress);
    // Data already in the store's layout is copied as it is.
    void ConvertData(const THandleStream& file, TdeSubStream& data, int64_t dataStart, TProgressSink& progress);
    // With ReadInPlace, makes the store a window on file's samples when they need no
    // conversion; false when they do (or the file holds less than it says).
    bool ReadWhereTheyLie(const THandleStream& file, TdeRIFFAudioReader& reader, int channels);
    int DecodeWithReader(TProgressSink& progress);
    int PumpToStore(TProgressSink& progress);
    void SetPCMTarget(int channels, uint32_t rate);

    // Writes the document described by data to FileName in the format of CodecType.
    // The existing file is replaced only once the new one is complete.
    bool SaveFile(const TtqAudiodata& data, TProgressSink& progress);
    // The chooser's pick for WAVE saves: written as chosen.
    void ChooseWaveFormat(const TdeWaveFormat& format);

    // What a Save as dialog may change before anything is written; a cancelled or failed
    // Save as puts it back, so a later Save writes what it wrote before.
    struct TSaveChoice {
        TCodecType Type;
        TdeWaveFormat WaveFormat;
        bool WaveFormatChosen;
    };
    TSaveChoice SaveChoice() const { return {CodecType, writeConverter.FormatOut, formatChosen_}; }
    void RestoreSaveChoice(const TSaveChoice& choice);

    // A new, empty document of channels and rate, 16-bit PCM.
    TtqAudiodata NewDocument(int channels, uint32_t rate);

    std::filesystem::path StorePath() const;
    // Takes over the store file tempName + ".wfc" of the temp folder (a recovered
    // document's) in place of the one reserved: it is this module's from now on.
    void AdoptStore(const std::string& tempName);
    // Hands the store stream to the document, which frees it; the file stays ours.
    std::unique_ptr<TtqFileStream> TakeStore();

private:
    // Takes the first free "File<stamp>.wfc" by creating it exclusively.
    void ReserveStoreName();
    // Empties the module's own store file (reserving a name first when it has none) and
    // opens it.
    void CreateStore();
    void DeleteStore();
    // Store work whose error, if any, is kept to be reported instead of the input's.
    template <typename TWork> void OnStore(TWork&& work);
    void AdoptConversionSource(const TdeWaveFormat& source);
    void AdoptReaderSource();
    int64_t ConvertedFrames(TdeRIFFAudioReader& reader, TProgressSink& progress);
    // The frames of the reader way's source: its stated size, or a count by decoding.
    int64_t ReaderFrames(TProgressSink& progress);
    void Show(const std::string& message) const;
    TdeWaveFormat WaveTargetFormat(int channels, uint32_t rate) const;
    // Bytes copied as they are (by the kernel where it can), in pieces with a look at the
    // progress between two: copy(offset, count) for each piece until done or cancelled.
    static void CopyInPieces(int64_t size, TProgressSink& progress,
                             const std::function<void(int64_t offset, int64_t count)>& copy);
    void ConvertStoreData(TStream& store, TdeRIFFAudioWriter& writer, TProgressSink& progress);
    bool SaveWave(const TtqAudiodata& data, TProgressSink& progress);
    bool SaveEncoded(const TWriterFormat& writer, const TtqAudiodata& data, TProgressSink& progress);
    // Runs a save's work; shows its error (a cancel silently) and returns false on one.
    template <typename TWork> bool ReportingSaveErrors(TWork&& work);

    std::filesystem::path tempFolder_;
    std::unique_ptr<TtqFileStream> store_;
    bool nameReserved_ = false;
    const TFileFormat* fileFormat_ = nullptr;
    std::unique_ptr<TSourceReader> reader_;
    bool formatChosen_ = false;
    TJobFolder* job_ = nullptr;
    std::string storeError_;
};

} // namespace tq
