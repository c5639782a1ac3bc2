/*
 * Turns pointer events into clicks with two independent bits, pressed and hot. Moves and leaves
 * maintain the hot bit, a press sets the pressed bit once the capture is granted, and the release
 * tests both. A completed click and a programmatic Click share PostPressed and OnClicked, in that
 * order.
 */
#include "GuiFramework/GUIButtonBase.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

GUISignal GUIButtonBase::signalOnButtonPressed = {"signalOnButtonPressed", 0};

GUIButtonBase::GUIButtonBase(const GUIString& name) : GUIWindowBase(name), m_buttonState(0) {}

GUIButtonBase::~GUIButtonBase() {
    GUIButtonBase::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIButtonBase::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIButtonBase>(); }

void GUIButtonBase::OnDestroy() { GUIWindowBase::OnDestroy(); }

zk_int32 GUIButtonBase::Metric(zk_int32 index) const {
    const GUISystem* system = GetSystem();
    return system != nullptr && system->HasTables() ? system->GetMetric(index) : 0;
}

void GUIButtonBase::OnClicked() {}

void GUIButtonBase::PostPressed() {
    if (GUISystem* system = GetSystem())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalOnButtonPressed));
}

zk_int32 GUIButtonBase::OnMouseMove(const GUIPointerState* pointer) {
    if (pointer == nullptr) return 1;
    const zk_int32 width = m_clientRect.right - m_clientRect.left;
    const zk_int32 height = m_clientRect.bottom - m_clientRect.top;
    // The right and bottom edges are outside: a width of 50 accepts x from 0 to 49. Losing the hot
    // bit here is what cancels a click when the button is released elsewhere.
    if (pointer->x >= 0 && pointer->x < width && pointer->y >= 0 && pointer->y < height)
        m_buttonState |= kHot;
    else
        m_buttonState &= ~kHot;
    return 1;
}

zk_int32 GUIButtonBase::OnMouseLeave(const GUIPointerState*) {
    m_buttonState &= ~kHot;
    return 1;
}

zk_int32 GUIButtonBase::OnLButtonDown(const GUIPointerState*) {
    if ((m_buttonState & kPressed) != 0) return 1;
    // Without the capture the press is not recorded, so the following release does nothing.
    if (SetCapture(GUICAPTURE_CLIENT) != 0) m_buttonState |= kPressed;
    return 1;
}

zk_int32 GUIButtonBase::OnLButtonUp(const GUIPointerState*) {
    if ((m_buttonState & kPressed) != 0) {
        // Cleared first: a handler run from OnClicked may press the control again.
        m_buttonState &= ~kPressed;
        if ((m_buttonState & kHot) != 0) {
            PostPressed();
            OnClicked();
        }
        ReleaseCapture();
    }
    // OnClicked may have set the bit again, and the capture is gone by now, so it must not survive
    // the release.
    m_buttonState &= ~kPressed;
    return 1;
}

// Ignores the pressed and hot bits and needs no capture.
zk_int32 GUIButtonBase::Click(bool notify) {
    if (notify) PostPressed();
    OnClicked();
    return 1;
}

}  // namespace GuiFramework
