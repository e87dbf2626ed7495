#pragma once

#include "engine/document/DocumentState.h"
#include "engine/document/StepRecord.h"
#include "engine/edit/Copy2cb.h"
#include "engine/effects/Dsp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tq {

// What a step needs to be made again for a document: the document, and the clipboard and
// processors some kinds hold on to.
struct TStepContext {
    TDocumentState& Document;
    TCopy2cb& Clipboard;
    Tdsp& Dsp;
};

using TAfterChange = void (TDocumentState::*)();

// One class of history step: how to make a blank one for a document (its record then
// fills it in) and the document's after-change routine its runs end with.
struct TStepKind {
    std::string ClassName;
    std::function<std::unique_ptr<TStep>(const TStepContext&)> Create;
    TAfterChange After;
};

// Every step class, edit operations, effects and generators: the one list the journal
// reader and the tests walk.
const std::vector<TStepKind>& StepKinds();

// A new step of the record's class filled from the record, its after-change routine bound
// to the context's document. TError (Unsupported) names a class that is not known.
std::unique_ptr<TStep> ReadStep(const TStepRecord& record, const TStepContext& context);

// Whether a run of the step cut off midway can be undone from its undo file: the kinds
// that write each block's old samples to it before they change the block in place.
bool UndoesPartialRun(const TStep& step);

} // namespace tq
