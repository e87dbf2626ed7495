#pragma once

#include "plugin/dsp/Parameters.h"
#include "plugin/editor/EditForm.h"
#include "plugin/vst2/EffEditor.h"

#include <memory>
#include <mutex>

namespace fathomix {

class TFormWindow;

// The plug-in's editor: six knobs and six LED buttons in an X11 window that the host
// embeds. The window lives from open to close. Everything it does (events, drawing,
// writing values back) happens in the host's editor calls, on the host's editor thread:
// Linux hosts send editor idle while the editor is open, so the plug-in needs no thread
// of its own, and the host hears of changes on the thread it expects. Set parameter, from
// whatever thread, only posts an update that the next idle shows.
class TFathomixEditor : public TEffEditor {
public:
    static constexpr int16_t kWidth = 560;
    static constexpr int16_t kHeight = 285;

    explicit TFathomixEditor(TAudioEffect& effect);
    ~TFathomixEditor() override;

    vst2::TRect* GetRect() override;
    long Open(void* parentWindow) override;
    void Close() override;
    void Idle() override;

private:
    TParameterValues EffectParameters() const;
    bool HandlePointer(const TPointerEvent& event);
    void WriteBack(const TParameterValues& before, const TParameterValues& after);
    void EndHeldEdit();

    vst2::TRect rect_{0, 0, kHeight, kWidth};
    // Recursive: a host may call the editor again from inside the automate callback.
    std::recursive_mutex lock_;
    TFathomixEditForm form_;
    std::unique_ptr<TFormWindow> window_;
};

} // namespace fathomix
