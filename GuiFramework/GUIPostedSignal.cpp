/*
 * Frees a queued posting: the destructor clears its invoker pointer before deleting the invoker,
 * so the record never holds a dangling one.
 */
#include "GuiFramework/GUIPostedSignal.h"

namespace GuiFramework {

GUIPostedSignal::GUIPostedSignal(GUIObject* sender, const GUISignal* signal, GUIInvoker* invoker)
    : m_sender(sender), m_signal(signal), m_invoker(invoker) {}

GUIPostedSignal::~GUIPostedSignal() {
    GUIInvoker* invoker = m_invoker;
    m_invoker = nullptr;
    GUIDelete(invoker);
}

void FreePostedSignal(GUIPostedSignal* posting) {
    GUIDelete(posting);
}

}  // namespace GuiFramework
