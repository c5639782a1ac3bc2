// One queued posting: the sender (held weakly), the signal and the invoker carrying the arguments
// (owned). Made with GUINew; destroying it frees the invoker and releases the sender.
#pragma once

#include "GuiFramework/GUIInvoker.h"
#include "GuiFramework/GUISignal.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"

namespace GuiFramework {

class GUIPostedSignal {
public:
    // Takes ownership of the invoker (which may be null: the posting is then skipped).
    GUIPostedSignal(GUIObject* sender, const GUISignal* signal, GUIInvoker* invoker);
    ~GUIPostedSignal();
    GUIPostedSignal(const GUIPostedSignal&) = delete;
    GUIPostedSignal& operator=(const GUIPostedSignal&) = delete;

    const TGUIObjectWeakPtr<GUIObject>& GetSender() const { return m_sender; }
    const GUISignal* GetSignal() const { return m_signal; }
    GUIInvoker* GetInvoker() const { return m_invoker; }

    // Builds a posting with its invoker on GUIObjectAllocator. When the invoker cannot be made the
    // record has none; when the record cannot be made the invoker is freed and the answer is null
    // (Post ignores both).
    template <class Invoker, class... Args>
    static GUIPostedSignal* Make(GUIObject* sender, const GUISignal* signal, Args&&... args);

private:
    TGUIObjectWeakPtr<GUIObject> m_sender;
    const GUISignal* m_signal;
    GUIInvoker* m_invoker;
};

// Destroys a posting made by GUINew and frees it. Null does nothing.
void FreePostedSignal(GUIPostedSignal* posting);

}  // namespace GuiFramework

#include "GuiFramework/GUIAllocators.h"

template <class Invoker, class... Args>
GuiFramework::GUIPostedSignal* GuiFramework::GUIPostedSignal::Make(GUIObject* sender, const GUISignal* signal,
                                                                   Args&&... args) {
    GUIInvoker* invoker = GUINew<Invoker>(std::forward<Args>(args)...);
    GUIPostedSignal* posting = GUINew<GUIPostedSignal>(sender, signal, invoker);
    if (posting == nullptr) GUIDelete(invoker);
    return posting;
}
