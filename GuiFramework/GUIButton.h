// A push button: a shaded face with a dark outline (blue while the pointer is over it), raised,
// or sunken with its caption moved by a pixel while pushed; the caption is drawn in the system's
// "BUTTON" font. It can size itself from its caption.
#pragma once

#include "GuiFramework/GUIButtonBase.h"

namespace GuiFramework {

class GUIButton : public GUIButtonBase {
public:
    explicit GUIButton(const GUIString& name);
    // Creates the window at once with the record's rectangle, style and extra word.
    GUIButton(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Creates the window at once at (0, 0), sized for the caption, the margins and the style's
    // frame; the extra word is 0.
    GUIButton(GUIWindowBase* parent, const GUIString& caption, zk_uint32 style);
    ~GUIButton() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Sets the hand pointer; 1.
    zk_int32 OnCreate() override;
    void Draw(GUIDrawContext& context) override;

    // The "BUTTON" font's height plus 2 x ScaleSize(2); 0 without the system's tables.
    static zk_int32 GetDefaultHeight(const GUISystem* system);
    // The client size a caption needs (before any frame growth).
    static TGUI_SIZE<zk_int32> MeasureCaption(GUISystem* system, const GUIString& caption);
};

}  // namespace GuiFramework
