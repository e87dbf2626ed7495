#pragma once

#include "engine/document/Audiodata.h"
#include "engine/document/SelRegion.h"
#include "engine/document/StepRecord.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tq {

// How the history puts cursor, selection, view and channel mode back around a step's
// own undo and redo. Each step class names the rule of its kind.
enum class TRestoreRule {
    InPlace,       // Mute and the effects that change samples in place
    TrimEnds,      // Trim To Start, Trim To End
    Trim,          // Trim
    Delete,        // Delete, Cut
    Insert,        // Insert Silence, the pastes, recording and speech inserts, generators
    Resize,        // effects that change the length of their range (tempo, pitch shift)
    Resample,      // a change of the sample rate
    ConvertMono,
    ConvertStereo,
};

// An edit step: it has run once, keeps its undo data in files of the temp folder, and
// can undo and redo itself. The history owns it; destroying it deletes its files.
class TStep {
public:
    virtual ~TStep() = default;

    // The name the history lists the step under ("TMute", "TPasteInsert"...).
    virtual const char* ClassName() const = 0;
    virtual TRestoreRule Rule() const = 0;
    // First run: saves the undo data, then changes the store.
    virtual void Execute(const TtqAudiodata& data) = 0;
    virtual void Undo(const TtqAudiodata& data) = 0;
    // Applies the step again from the undo data of the first run.
    virtual void Redo(const TtqAudiodata& data) = 0;

    // A failure left the store damaged and the step's files hold the only copy of the old
    // samples: they stay on disk when the step is freed. Returns their names.
    virtual std::vector<std::filesystem::path> KeepFiles() { return {}; }

    // Writes what undo and redo of this object need, and reads it back into a new object of
    // the same class (made for the same document): after a restart the history goes on
    // from the journal. Each kind adds its own facts to those of its base.
    virtual void Save(TStepRecord& record) const;
    virtual void Load(const TStepRecord& record);

    // Facts some restore rules need; the kinds that use them override these.
    virtual uint8_t SavedChannelSelection() const { return kChannelBoth; }
    virtual TSavedView SavedView() const { return {}; }
    virtual int64_t NewLength() const { return 0; }
    virtual int32_t OldRate() const { return 0; }
    virtual int32_t NewRate() const { return 0; }
    virtual double RateRatio() const { return 1.0; }

    std::string Caption;
    TSelRegion Selection;
    int64_t CursorPos = 0;
    // The document's after-change routine; run as the last step of Execute and Undo.
    std::function<void()> OnDone;

protected:
    void Done() const {
        if (OnDone)
            OnDone();
    }
};

} // namespace tq
