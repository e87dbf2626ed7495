/*
 * Rebuilds history steps from their journal records. A table built on first use pairs each step
 * class name with a maker, which builds a blank step from the context, and with the document
 * routine to call when a run ends. ReadStep looks up a record's class, lets the new step load
 * itself from the record, then binds that routine to the context's document. UndoesPartialRun
 * decides by the step's dynamic type.
 */
#include "engine/recovery/StepKinds.h"

#include "engine/edit/Operations.h"
#include "engine/effects/EffectKinds.h"
#include "engine/effects/EffectPreview.h"
#include "engine/recovery/RecordedEffect.h"
#include "engine/shell/Errors.h"
#include "engine/tools/Generators.h"

#include <algorithm>

namespace tq {
namespace {

// A maker for a class whose constructor takes only the document; the lambda captures nothing.
template <typename TKind> TStepKind Kind(const char* name, TAfterChange after) {
    return {name, [](const TStepContext& c) -> std::unique_ptr<TStep> { return std::make_unique<TKind>(c.Document); },
            after};
}

// Same as Kind, for classes that also hold the context's clipboard.
template <typename TKind> TStepKind ClipboardKind(const char* name, TAfterChange after) {
    return {name,
            [](const TStepContext& c) -> std::unique_ptr<TStep> {
                return std::make_unique<TKind>(c.Document, c.Clipboard);
            },
            after};
}

std::vector<TStepKind> MakeKinds() {
    using D = TDocumentState;
    std::vector<TStepKind> kinds = {
        Kind<TMute>("TMute", &D::AfterMute),
        Kind<TTrimToEnd>("TTrimToEnd", &D::AfterTrimToEnd),
        Kind<TTrimToStart>("TTrimToStart", &D::AfterTrimToStart),
        Kind<TTrim>("TTrim", &D::AfterTrim),
        Kind<TDeletePart>("TDeletePart", &D::AfterDelete),
        ClipboardKind<TCut>("TCut", &D::AfterDelete),
        {"TInsSilence", [](const TStepContext& c) -> std::unique_ptr<TStep> {
             // The float here only satisfies the constructor; ReadStep's Load call then fills the
             // step in from its record.
             return std::make_unique<TInsSilence>(c.Document, 0.0f);
         }, &D::AfterInsert},
        ClipboardKind<TPasteInsert>("TPasteInsert", &D::AfterInsert),
        ClipboardKind<TPasteMix>("TPasteMix", &D::AfterInsert),
        ClipboardKind<TPasteOverwrite>("TPasteOverwrite", &D::AfterInsert),
        {"TRecordingInsert", [](const TStepContext& c) -> std::unique_ptr<TStep> {
             return std::make_unique<TRecordingInsert>(c.Document, std::filesystem::path());
         }, &D::AfterInsert},
        {"TInsertPCMfile", [](const TStepContext& c) -> std::unique_ptr<TStep> {
             return std::make_unique<TInsertPCMfile>(c.Document, std::filesystem::path());
         }, &D::AfterInsert},
        Kind<TConvertMono>("TConvertMono", &D::AfterConvertMono),
        Kind<TConvertStereo>("TConvertStereo", &D::AfterConvertStereo),
        Kind<TSineTone>("TSineTone", &D::AfterInsert),
        Kind<TAbsSineTone>("TAbsSineTone", &D::AfterInsert),
        Kind<TSquareTone>("TSquareTone", &D::AfterInsert),
        Kind<TSawTone>("TSawTone", &D::AfterInsert),
        Kind<TTriangleTone>("TTriangleTone", &D::AfterInsert),
        Kind<TWhiteNoise>("TWhiteNoise", &D::AfterInsert),
        Kind<TPinkNoise>("TPinkNoise", &D::AfterInsert),
        Kind<TBrownianNoise>("TBrownianNoise", &D::AfterInsert),
        Kind<TDtmfTone>("TDtmfTone", &D::AfterInsert),
        {"TVSTplugin", [](const TStepContext& c) -> std::unique_ptr<TStep> {
             return std::make_unique<TRecordedEffect>(c.Document, "TVSTplugin");
         }, &D::AfterMute},
    };
    // The effects' own list. Fade In and Fade Out share a class whose undo and redo copy
    // files: the first one's maker serves both, and the record's caption tells them apart.
    for (const TEffectKind& effect : EffectKinds()) {
        // Names already in the table are skipped, so each class name appears once and ReadStep's
        // search meets a single entry for it.
        if (std::any_of(kinds.begin(), kinds.end(), [&](const TStepKind& k) { return k.ClassName == effect.ClassName; }))
            continue;
        kinds.push_back({effect.ClassName,
                         [&effect](const TStepContext& c) -> std::unique_ptr<TStep> {
                             // Effects come from their own factory, which also takes the context's
                             // processors.
                             return effect.Create(c.Document, c.Dsp);
                         },
                         &D::AfterMute});
    }
    return kinds;
}

} // namespace

const std::vector<TStepKind>& StepKinds() {
    // Built once, on the first call; C++ runs this initialisation only once even when first calls
    // race.
    static const std::vector<TStepKind> kinds = MakeKinds();
    return kinds;
}

std::unique_ptr<TStep> ReadStep(const TStepRecord& record, const TStepContext& context) {
    const std::string& className = record.Text("Class");
    const auto& kinds = StepKinds();
    // Class names must match exactly, case included.
    const auto kind =
        std::find_if(kinds.begin(), kinds.end(), [&](const TStepKind& k) { return k.ClassName == className; });
    if (kind == kinds.end())
        throw TError(TErrorKind::Unsupported, "Step class " + className + " is not known");
    std::unique_ptr<TStep> step = kind->Create(context);
    step->Load(record);
    TDocumentState& document = context.Document;
    // The document is captured by reference, so the step must not outlive it.
    step->OnDone = [&document, after = kind->After] { (document.*after)(); };
    return step;
}

bool UndoesPartialRun(const TStep& step) {
    // dynamic_cast also accepts classes derived from TEffectPreview or TMute.
    return dynamic_cast<const TEffectPreview*>(&step) != nullptr || dynamic_cast<const TMute*>(&step) != nullptr;
}

} // namespace tq
