// An edit box bound to range data: it shows the value as text, applies every typed change at once
// and steps the value from a spin area at its right end (drag in 20-pixel notches, hold for an
// accelerating auto-repeat), from the wheel (only after a button press in the box since it last
// lost the focus) and from Up and Down (Ctrl: ten steps). Each change made through the box posts
// "signalOnValueChanged"; Enter and the loss of focus rewrite the text in the range data's format.
// While a spin drag runs, the box holds the pointer capture and a small spin state and is
// connected to the system's per-frame signal. Main thread only.
#pragma once

#include "GuiFramework/GUIEditBox.h"

namespace GuiFramework {

class GUIRangeDataBase;

// One row of the spin speed table: after `repeats` steps on it, and while the pointer is farther
// than `distance` (scaled by metric 7) from the press point, the next row applies.
struct GUISpinSpeed {
    zk_int32 repeats;
    zk_int32 step;
    zk_int32 distance;
    zk_float32 interval;
};

// The spin drag's own state and its frame-step rules, apart from any window so they can be driven
// by scripted pointer positions and frame times.
struct GUISpinState {
    static constexpr zk_int32 kNotch = 20;
    static constexpr zk_int32 kRowCount = 7;
    static constexpr zk_int32 kMaxRepeatsPerUpdate = 100;
    static const GUISpinSpeed kSpeeds[kRowCount];

    zk_int16 anchorY;
    zk_int16 pressY;
    zk_int16 lastY;
    zk_int16 speedLevel;
    zk_uint16 repeatCount;
    zk_float32 elapsed;

    // Zeroed, the three y at the press.
    void Start(zk_int32 y);
    // A pointer move to y: the notches it passed (up is positive), which the box applies only
    // while not auto-repeating. While auto-repeating, a move back towards the press point slows
    // the repeat down; otherwise any move restarts the hold from row 0.
    zk_int32 Move(zk_int32 y, bool autoRepeat, zk_int32 scalePercent);
    // One frame of seconds: the auto-repeat steps it makes (at most 100 repeats; the rest of a
    // longer frame is dropped); sets autoRepeat when a row is passed.
    zk_int32 Advance(zk_float32 seconds, zk_int32 scalePercent, bool& autoRepeat);
    // A row's distance scaled by the percent metric.
    static zk_int64 ScaledDistance(zk_int32 row, zk_int32 scalePercent);
};

class GUINumericEditBox : public GUIEditBox {
public:
    // numericState bits.
    static constexpr zk_uint32 kEdited = 0x1u, kSpinning = 0x2u, kAutoRepeat = 0x4u, kWheelArmed = 0x8u;
    static constexpr zk_uint16 kSpinCursor = 10, kTextCursor = 6;
    static constexpr zk_uint16 kKeyUp = 38, kKeyDown = 40;

    // No arguments.
    static GUISignal signalOnValueChanged;

    // Each takes a reference on the range data.
    GUINumericEditBox(GUIRangeDataBase* rangeData, const GUIString& name);
    GUINumericEditBox(GUIWindowBase* parent, GUIRangeDataBase* rangeData, const GUIString& name,
                      const GUIWindowCreateInfo& info);
    // The edit box's default size for the line count.
    GUINumericEditBox(GUIWindowBase* parent, GUIRangeDataBase* rangeData, const GUIString& name, zk_int32 lineCount,
                      zk_uint32 style);
    ~GUINumericEditBox() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Drops the range data and the spin state, then the edit box's own.
    void OnDestroy() override;

    // The value's text shown without a signal; the edited mark cleared.
    void RefreshText();
    // RefreshText, then "signalOnValueChanged".
    void ApplyRangeValue();
    // The right end of the client area, client height x 6 / 10 wide (client coordinates).
    TGUI_RECT<zk_int32> GetSpinRect() const;
    // Reflected handler of the system's per-frame signal while a spin drag runs.
    void OnSpinningUpdate(zk_float32 seconds);

    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GUIPointerState* pointer) override;
    zk_int32 OnRButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnMouseWheel(const GUIPointerState* pointer) override;
    zk_int32 OnKillFocus() override;
    zk_int32 OnKeyDown(const GUIKeyEvent& event) override;
    // 0 without range data.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;
    void NotifyEditChanged() override;
    void NotifyReturnPressed() override;

    GUIRangeDataBase* GetRangeData() const { return m_rangeData.Get(); }
    const GUISpinState* GetSpinState() const { return m_spinState; }
    zk_uint32 GetNumericState() const { return m_numericState; }

private:
    // The typed text into the range data; the signal when the value changed.
    void ApplyTypedText();
    void StepBy(zk_int32 steps, bool fast);
    void ConnectSpinning(bool connect);
    void EndSpin();
    zk_int32 ScalePercent() const;

    GUISpinState* m_spinState;
    TGUIObjectPtr<GUIRangeDataBase> m_rangeData;
    zk_uint32 m_numericState;
};

}  // namespace GuiFramework
