// The widget of a trigger tweaker: the name in the left 40 % of the width and a row of buttons
// sharing the rest (the remainders go to the later ones), one button high. The next-field command
// cycles a selected button, which the focus overlay marks and the push command clicks. Keeps the
// focus on itself. Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIButton;

class GUITriggerTweakWidget : public GUIWidget {
public:
    typedef ZKUT::ZKVector<TGUIObjectPtr<GUIButton>> ButtonArray;

    explicit GUITriggerTweakWidget(const GUIString& name);
    ~GUITriggerTweakWidget() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Empties the button list, then the widget's own.
    void OnDestroy() override;

    zk_int32 CanFocusChildren() override { return 0; }
    zk_int32 OnCommand(const GUICommand& command) override;
    zk_int32 OnLayoutChanged() override;
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;
    void DrawFocusOverlay(GUIDrawContext& context) override;

    // A button at the end of the row; null when it cannot be made.
    GUIButton* AddButton(const GUIString& label);
    void LayoutButtons();

    const ButtonArray& GetButtons() const { return m_buttons; }
    zk_uint16 GetLabelWidth() const { return m_labelWidth; }
    zk_uint8 GetSelectedButton() const { return m_selectedButton; }

private:
    ButtonArray m_buttons;
    zk_uint16 m_labelWidth;
    zk_uint8 m_selectedButton;
};

}  // namespace GuiFramework
