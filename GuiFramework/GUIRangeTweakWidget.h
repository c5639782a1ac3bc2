// The widget of a range tweaker: the name in the left 40 % of the width, a slider in the next
// 30 % and a numeric edit box in the rest, all on one range data object. User slider moves set
// the value (program moves are ignored, so a typed value keeps its precision); edits move the
// slider and post "signalOnValueChanged"; the middle button restores the default; the increase
// and decrease commands step (ten steps with a non-zero dx). Keeps the focus on itself. Main
// thread only.
#pragma once

#include "GuiFramework/GUISlider.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUINumericEditBox;
class GUIRangeDataBase;

class GUIRangeTweakWidget : public GUIWidget {
public:
    // No arguments.
    static GUISignal signalOnValueChanged;

    GUIRangeTweakWidget(const GUIString& name, GUIRangeDataBase* rangeData);
    ~GUIRangeTweakWidget() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Drops slider, edit box and range data, then the widget's own.
    void OnDestroy() override;

    zk_int32 CanFocusChildren() override { return 0; }
    zk_int32 OnMButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnCommand(const GUICommand& command) override;
    zk_int32 OnLayoutChanged() override;
    // The edit box and the slider; 0 when either is missing.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;

    // A spare numeric edit box child on a full int range; the widget itself never calls it.
    GUINumericEditBox* CreateDefaultEditBox();
    // The edit box's text and the slider's position from the range data.
    void RefreshControls();
    void LayoutControls();

    // Reflected handlers of the slider's and the edit box's signals.
    void OnSliderMoved(GUISlider::MOVE_INFO info);
    void OnEditChanged();

    GUISlider* GetSlider() const { return m_slider.Get(); }
    GUINumericEditBox* GetEditBox() const { return m_editBox.Get(); }
    GUIRangeDataBase* GetRangeData() const { return m_rangeData.Get(); }
    zk_uint16 GetLabelWidth() const { return m_labelWidth; }

private:
    TGUIObjectPtr<GUISlider> m_slider;
    TGUIObjectPtr<GUINumericEditBox> m_editBox;
    TGUIObjectPtr<GUIRangeDataBase> m_rangeData;
    zk_uint16 m_labelWidth;
};

}  // namespace GuiFramework
