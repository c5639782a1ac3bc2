// The click logic of the debug GUI's push controls: a left press over the control takes the
// pointer capture, and the release completes a click only while the pointer is over the client
// area again. A click posts "signalOnButtonPressed" (no arguments; the control is the sender) and
// then runs OnClicked, so a handler of the queued signal already sees what OnClicked changed.
// No auto-repeat and no timer. The caption is the window's name. Main thread only.
#pragma once

#include "GuiFramework/GUIWindowBase.h"

namespace GuiFramework {

class GUIButtonBase : public GUIWindowBase {
public:
    // buttonState bits: a press took the capture and waits for its release; the pointer is over
    // the client area.
    static constexpr zk_uint32 kPressed = 0x1u, kHot = 0x2u;
    // Pointer shape of the controls (the hand).
    static constexpr zk_uint16 kHandCursor = 4;

    static GUISignal signalOnButtonPressed;

    explicit GUIButtonBase(const GUIString& name);
    ~GUIButtonBase() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;

    // Runs after a completed click; nothing here.
    virtual void OnClicked();

    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GUIPointerState* pointer) override;
    zk_int32 OnMouseLeave(const GUIPointerState* pointer) override;

    // A click from the program: the signal when notify is set, then OnClicked; 1.
    zk_int32 Click(bool notify);

    zk_uint32 GetButtonState() const { return m_buttonState; }
    bool IsPressed() const { return (m_buttonState & kPressed) != 0; }
    bool IsHot() const { return (m_buttonState & kHot) != 0; }
    // Pressed with the pointer over the control: drawn sunken.
    bool IsPushed() const { return (m_buttonState & (kPressed | kHot)) == (kPressed | kHot); }

protected:
    // The metric, or 0 without the system's tables.
    zk_int32 Metric(zk_int32 index) const;
    void PostPressed();

    zk_uint32 m_buttonState;
};

}  // namespace GuiFramework
