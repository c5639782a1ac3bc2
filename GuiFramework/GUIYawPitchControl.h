// A direction edited as two angles: a 100 x 80 field on which x is the yaw (-180 at the left edge,
// +180 at the right) and y the pitch (+90 at the top, -90 at the bottom), with a pitch and a yaw
// numeric edit box beside it against the right edge. The two boxes' range data (degrees, whole
// steps) are the only store of the angles. A press or drag of the left button on the field sets
// both angles to whole degrees at once; any change made by the user (field or boxes) posts
// "signalOnValueChanged", changes made through SetAngles* post nothing. Main thread only.
#pragma once

#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUINumericEditBox;
template <class T>
class TGUIRangeData;

class GUIYawPitchControl : public GUIWidget {
public:
    // controlState bits.
    static constexpr zk_uint32 kDragging = 0x1u;
    // The field in client coordinates; fixed, not scaled.
    static constexpr zk_int32 kFieldLeft = 10, kFieldTop = 10, kFieldWidth = 100, kFieldHeight = 80;
    // Degrees per radian and radians per degree, each the single-precision value.
    static constexpr zk_float64 kDegreesPerRadian = 57.295780181884766;
    static constexpr zk_float32 kRadiansPerDegree = 0.01745329238474369f;

    // No arguments; a descriptor of its own, apart from the edit box's signal of that name.
    static GUISignal signalOnValueChanged;

    explicit GUIYawPitchControl(const GUIString& name);
    // Created at (0, 0) with the window rectangle around a client area of ScaleSize(210) x
    // ScaleSize(100) for the style.
    GUIYawPitchControl(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 controlStyle);
    ~GUIYawPitchControl() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Drops both edit boxes, then the widget's own.
    void OnDestroy() override;

    // The field (10, 10, 110, 90).
    static TGUI_RECT<zk_int32> GetPickRect();

    // Degrees, as the range data hold them; 0 before creation.
    zk_float32 GetPitch() const;
    zk_float32 GetYaw() const;
    // Each clamped into its range, then both boxes show the new text; no signal.
    void SetAnglesDegrees(zk_float32 pitch, zk_float32 yaw);
    void SetAnglesRadians(zk_float32 pitch, zk_float32 yaw);
    void GetAnglesDegrees(zk_float32& pitch, zk_float32& yaw) const;
    void GetAnglesRadians(zk_float32& pitch, zk_float32& yaw) const;
    static void SetValueClamped(TGUIRangeData<zk_float32>* rangeData, zk_float32 value);

    // Both angles from a point of the client area (whole degrees, clamped to the ranges); posts
    // the signal when either changed.
    void PickAt(zk_int32 x, zk_int32 y);
    // The pitch box at the client's top right, the yaw box below it.
    void LayoutEdits();

    // Reflected handler of both edit boxes' "signalOnValueChanged".
    void OnEditChanged();

    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GUIPointerState* pointer) override;
    zk_int32 OnLayoutChanged() override;
    // The two boxes with their range data; 0 when either cannot be opened.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;

    GUINumericEditBox* GetPitchEdit() const { return m_pitchEdit.Get(); }
    GUINumericEditBox* GetYawEdit() const { return m_yawEdit.Get(); }
    zk_uint32 GetControlState() const { return m_controlState; }

private:
    TGUIRangeData<zk_float32>* PitchData() const;
    TGUIRangeData<zk_float32>* YawData() const;
    void RefreshEdits();
    // Ends both boxes' lives and drops them.
    void DropEdits();
    // A new box on a new range data of [minimum, maximum] degrees, value 0, whole steps.
    GUINumericEditBox* NewEdit(zk_float32 minimum, zk_float32 maximum);

    TGUIObjectPtr<GUINumericEditBox> m_pitchEdit;
    TGUIObjectPtr<GUINumericEditBox> m_yawEdit;
    zk_uint32 m_controlState;
};

}  // namespace GuiFramework
