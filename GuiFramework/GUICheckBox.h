// A check box: a checked state that every click (pointer, Click or the push command) toggles,
// drawn as the window painter's check-box glyph followed by the caption in the system's "CHECK"
// font. SetChecked changes the state silently and does not redraw by itself.
#pragma once

#include "GuiFramework/GUIButtonBase.h"

namespace GuiFramework {

class GUICheckBox : public GUIButtonBase {
public:
    explicit GUICheckBox(const GUIString& name);
    // Creates the window at once with the record's rectangle, style and extra word.
    GUICheckBox(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Creates the window at once at (0, 0), sized for the glyph, the caption and the style's frame.
    GUICheckBox(GUIWindowBase* parent, const GUIString& caption, zk_uint32 style, zk_uint32 extra);
    ~GUICheckBox() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;

    // Toggles.
    void OnClicked() override;
    // GUICMD_PUSH toggles without a signal; other commands go to the window base.
    zk_int32 OnCommand(const GUICommand& command) override;
    // Sets the hand pointer; 1.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;

    bool IsChecked() const { return m_checked != 0; }
    void SetChecked(bool checked) { m_checked = checked ? 1 : 0; }

    // The client size the glyph and caption need (before any frame growth).
    static TGUI_SIZE<zk_int32> MeasureCaption(GUISystem* system, const GUIString& caption);

private:
    zk_uint16 m_checked;
};

}  // namespace GuiFramework
