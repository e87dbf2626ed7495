#pragma once

#include "engine/edit/Copy2cb.h"
#include "engine/edit/Operation.h"

#include <memory>

namespace tq {

// The editing operations. Each kind lives in its own source file.

class TMute final : public TRerunOperation {
public:
    explicit TMute(const TDocumentState& document);
    const char* ClassName() const override { return "TMute"; }
    TRestoreRule Rule() const override { return TRestoreRule::InPlace; }
    void Run(const TtqAudiodata& data, bool saveUndo) override;
    void Undo(const TtqAudiodata& data) override;
};

class TTrimToEnd final : public TRerunOperation {
public:
    explicit TTrimToEnd(const TDocumentState& document);
    const char* ClassName() const override { return "TTrimToEnd"; }
    TRestoreRule Rule() const override { return TRestoreRule::TrimEnds; }
    void Run(const TtqAudiodata& data, bool saveUndo) override;
    void Undo(const TtqAudiodata& data) override;
};

class TTrimToStart final : public TRerunOperation {
public:
    explicit TTrimToStart(const TDocumentState& document);
    const char* ClassName() const override { return "TTrimToStart"; }
    TRestoreRule Rule() const override { return TRestoreRule::TrimEnds; }
    void Run(const TtqAudiodata& data, bool saveUndo) override;
    void Undo(const TtqAudiodata& data) override;
};

class TTrim final : public TRerunOperation {
public:
    explicit TTrim(const TDocumentState& document);
    const char* ClassName() const override { return "TTrim"; }
    TRestoreRule Rule() const override { return TRestoreRule::Trim; }
    void Run(const TtqAudiodata& data, bool saveUndo) override;
    void Undo(const TtqAudiodata& data) override;

    std::filesystem::path LeftFileName() const { return UndoFile(UndoBase, "L"); }
    std::filesystem::path RightFileName() const { return UndoFile(UndoBase, "R"); }
};

class TDeletePart final : public TRerunOperation {
public:
    explicit TDeletePart(const TDocumentState& document);
    const char* ClassName() const override { return "TDeletePart"; }
    TRestoreRule Rule() const override { return TRestoreRule::Delete; }
    void Run(const TtqAudiodata& data, bool saveUndo) override;
    // Leaves the view to the history, which restores it around the undo.
    void Undo(const TtqAudiodata& data) override;
};

class TCut final : public TRerunOperation {
public:
    TCut(const TDocumentState& document, TCopy2cb& clipboard);
    const char* ClassName() const override { return "TCut"; }
    TRestoreRule Rule() const override { return TRestoreRule::Delete; }
    // A redo removes the range again without refilling the clipboard.
    void Run(const TtqAudiodata& data, bool saveUndo) override;
    void Undo(const TtqAudiodata& data) override;
    // The undo data is the inner delete's.
    std::vector<std::filesystem::path> KeepFiles() override { return deletePart_->KeepFiles(); }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

private:
    TCopy2cb& clipboard_;
    std::unique_ptr<TDeletePart> deletePart_;
};

class TInsSilence final : public TOperation {
public:
    TInsSilence(const TDocumentState& document, float seconds);
    const char* ClassName() const override { return "TInsSilence"; }
    TRestoreRule Rule() const override { return TRestoreRule::Insert; }
    void Execute(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override { Execute(data); }
    void Undo(const TtqAudiodata& data) override;
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    float SilenceSeconds;
    int64_t SilenceFrames = 0;
};

// What the three pastes share: taking the clipboard's descriptor and file and converting
// its samples to the document's channel layout.
class TPasteOperation : public TRerunOperation {
public:
    TRestoreRule Rule() const override { return TRestoreRule::Insert; }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;
    int64_t ClipBytes = 0;

protected:
    TPasteOperation(const TDocumentState& document, const char* caption, TCopy2cb& clipboard);
    // Takes the clipboard's descriptor as it is now.
    void TakeDescriptor() { cb_ = clipboard_.Descriptor(); }
    // Opens a clip file in the clipboard's layout and counts its whole frames.
    std::unique_ptr<THandleStream> OpenClip(const std::filesystem::path& file);
    // Writes the clip in the layout of a stereo or mono target over the target from byte
    // offset, block by block; a mix adds the target's values to it.
    void WriteClip(TStream& target, bool stereoTarget, THandleStream& clip, int64_t offset, bool mix);
    int64_t ClipFrames() const { return ClipBytes / cb_.FrameBytes(); }

    TCb cb_;

private:
    // Clip frames to document values (channels × frames), by the conversion table: a
    // mono clip fills both channels; stereo into mono is the mean, or for a mix the sum.
    void ConvertClip(const uint8_t* clip, int64_t frames, bool stereoDocument, bool sumStereo, int16_t* out) const;

    TCopy2cb& clipboard_;
};

// The clip converted to the document's layout is both what is inserted and, once
// inserted, what an undo removes: a removal that fails halfway is put back from it.
class TPasteInsert final : public TPasteOperation {
public:
    TPasteInsert(const TDocumentState& document, TCopy2cb& clipboard);
    const char* ClassName() const override { return "TPasteInsert"; }
    void Run(const TtqAudiodata& data, bool saveUndo) override;
    void Undo(const TtqAudiodata& data) override;
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;
    int64_t InsertedBytes = 0;
};

// Paste Mix and Paste Overwrite: the clip is written over the store from the cursor,
// the store growing by Overflow frames when the clip runs past its end. The step replays
// a private copy of the clipboard, whatever the clipboard holds later.
class TPasteOver : public TPasteOperation {
public:
    void Run(const TtqAudiodata& data, bool saveUndo) override;
    void Undo(const TtqAudiodata& data) override;

    std::filesystem::path ClipCopyFileName() const { return UndoFile(UndoBase, "_cb"); }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    int64_t Overflow = 0;

protected:
    using TPasteOperation::TPasteOperation;
    virtual bool Mixes() const = 0;
};

class TPasteMix final : public TPasteOver {
public:
    TPasteMix(const TDocumentState& document, TCopy2cb& clipboard);
    const char* ClassName() const override { return "TPasteMix"; }

private:
    bool Mixes() const override { return true; }
};

class TPasteOverwrite final : public TPasteOver {
public:
    TPasteOverwrite(const TDocumentState& document, TCopy2cb& clipboard);
    const char* ClassName() const override { return "TPasteOverwrite"; }

private:
    bool Mixes() const override { return false; }
};

// Inserts a recorder take (raw samples in the document's layout). The take file is the
// undo data and, once inserted, is deleted with the step.
class TRecordingInsert final : public TOperation {
public:
    TRecordingInsert(const TDocumentState& document, const std::filesystem::path& takeFile);
    const char* ClassName() const override { return "TRecordingInsert"; }
    TRestoreRule Rule() const override { return TRestoreRule::Insert; }
    void Execute(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override { Execute(data); }
    void Undo(const TtqAudiodata& data) override;
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;
    int64_t InsertedBytes = 0;

private:
    bool ownsTake_ = false;
};

// Inserts a wave file (the speech). The first run decodes it into the undo file in the
// document's layout and rate; redo inserts that file, whatever became of the wave file.
class TInsertPCMfile final : public TOperation {
public:
    TInsertPCMfile(const TDocumentState& document, std::filesystem::path waveFile);
    const char* ClassName() const override { return "TInsertPCMfile"; }
    TRestoreRule Rule() const override { return TRestoreRule::Insert; }
    void Execute(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override;
    void Undo(const TtqAudiodata& data) override;
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;
    int64_t InsertedBytes = 0;

private:
    void Decode(const TtqAudiodata& data);
    std::filesystem::path waveFile_;
};

// Stereo to mono and back over the whole document. The saved copy of the document before
// is the undo data; redo converts that copy again, which gives the same bytes. A
// conversion that fails midway puts the store back from the copy, so the store is never
// left half converted.
class TConvertChannels : public TOperation {
public:
    void Execute(const TtqAudiodata& data) override;
    void Redo(const TtqAudiodata& data) override { Reapply(data); }
    void Undo(const TtqAudiodata& data) override;
    void Reapply(const TtqAudiodata& data);
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

    int64_t WorkEnd = 0;

protected:
    TConvertChannels(const TDocumentState& document, const char* caption, bool toMono);

private:
    // Converts the frames [0, WorkEnd) of source into the store, block by block from the
    // front, and cuts the store to the converted length.
    void ConvertInto(TStream& source, TStream& store);
    bool toMono_;
};

class TConvertMono final : public TConvertChannels {
public:
    explicit TConvertMono(const TDocumentState& document);
    const char* ClassName() const override { return "TConvertMono"; }
    TRestoreRule Rule() const override { return TRestoreRule::ConvertMono; }
    uint8_t SavedChannelSelection() const override { return savedChannelSelection_; }
    void Save(TStepRecord& record) const override;
    void Load(const TStepRecord& record) override;

private:
    uint8_t savedChannelSelection_;
};

class TConvertStereo final : public TConvertChannels {
public:
    explicit TConvertStereo(const TDocumentState& document);
    const char* ClassName() const override { return "TConvertStereo"; }
    TRestoreRule Rule() const override { return TRestoreRule::ConvertStereo; }
};

} // namespace tq
