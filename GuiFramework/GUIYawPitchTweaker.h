// A direction of the program, two floats, edited on a yaw-pitch control. The options say how the
// program stores them: the order (yaw first or pitch first), the unit (degrees or radians) and the
// sign of each. Update shows program changes without reporting them; a user change reaches the
// program when the control's signal is delivered, followed by NotifyChanged. The read-only form
// blocks the control's input and never writes. See GUITweakerItem.h for the lifetime contract of
// the two floats. Main thread only.
#pragma once

#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUITweakerItem.h"

namespace GuiFramework {

class GUIWindowBase;
class GUIYawPitchControl;

class GUIYawPitchTweaker : public GUITweakerBase {
public:
    // optionFlags bits.
    static constexpr zk_uint16 kYawFirst = 0x1u, kDegrees = 0x2u, kNegateYaw = 0x4u, kNegatePitch = 0x8u;
    // The control's window style: a collapsible group box with the name in its caption band.
    static constexpr zk_uint32 kControlStyle = 0x40010101u;
    // Picks the read-only constructor.
    struct ReadOnlyForm {};

    GUIYawPitchTweaker(GUIWindowBase* parent, const GUIString& name, zk_float32* angles, zk_uint16 options);
    GUIYawPitchTweaker(GUIWindowBase* parent, const GUIString& name, zk_float32* angles, zk_uint16 options,
                       ReadOnlyForm);
    ~GUIYawPitchTweaker() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Closes and drops the control, forgets the floats, then the base's.
    void OnDestroy() override;
    // Shows a program change; never NotifyChanged.
    void Update(zk_float32 elapsedSeconds) override;
    // Closes the control (the pointer is kept) and forgets the floats.
    void Detach() override;

    // Creates the control under the parent, shows lastValue and connects its signal; whether the
    // control exists.
    bool CreateControl(GUIWindowBase* parent, const GUIString& name);
    // The program's two values (its order, unit and signs) into the control.
    void ShowValues(const zk_float32 values[2]);
    // The control's angles in the program's order, unit and signs; zeros without a control.
    void ReadValues(zk_float32 values[2]) const;
    // Reflected; the delivery of the control's "signalOnValueChanged".
    void OnValueChanged();

    GUIYawPitchControl* GetControl() const { return m_control.Get(); }
    zk_float32* GetBoundValue() const { return m_boundValue; }
    const zk_float32* GetLastValue() const { return m_lastValue; }
    zk_uint16 GetOptionFlags() const { return m_optionFlags; }

private:
    TGUIObjectPtr<GUIYawPitchControl> m_control;
    zk_float32* m_boundValue;
    zk_float32 m_lastValue[2];
    zk_uint16 m_optionFlags;
};

}  // namespace GuiFramework
