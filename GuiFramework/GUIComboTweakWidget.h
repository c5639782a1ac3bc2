// The widget of a combo tweaker: the name in the left 40 % of the width, a combo box (not
// editable) in the rest, one combo line high. The increase and decrease commands move the
// selection with notification while the combo box is open and has items; from no selection
// increase picks the first item and decrease the last; past either end the command goes on to
// the widget. Keeps the focus on itself. Main thread only.
#pragma once

#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIComboBox;

class GUIComboTweakWidget : public GUIWidget {
public:
    explicit GUIComboTweakWidget(const GUIString& name);
    ~GUIComboTweakWidget() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;

    // Runs once the combo box exists; nothing here.
    virtual void OnComboBoxCreated(GUIComboBox* comboBox);

    zk_int32 CanFocusChildren() override { return 0; }
    zk_int32 OnCommand(const GUICommand& command) override;
    zk_int32 OnLayoutChanged() override;
    // 0 when the combo box cannot be made.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;

    void LayoutControls();
    GUIComboBox* GetComboBox() const { return m_comboBox.Get(); }
    zk_uint16 GetLabelWidth() const { return m_labelWidth; }

private:
    TGUIObjectPtr<GUIComboBox> m_comboBox;
    zk_uint16 m_labelWidth;
};

}  // namespace GuiFramework
