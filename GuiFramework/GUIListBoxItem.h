// One row's content in a list box: a text drawn in the list's "DEFAULT" font at its own scale,
// and a 32-bit value for the caller. The item points back at its list weakly; the list's row holds
// the item strongly, so deleting the row or destroying the list lets the item go. An item outside
// a list measures (0, 0) and draws nothing. Main thread only.
#pragma once

#include "GuiFramework/GUIObject.h"
#include "GuiFramework/GUIString.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"
#include "GuiFramework/TGUI_RECT.h"
#include "GuiFramework/TGUI_SIZE.h"

namespace GuiFramework {

class GUIDrawContext;
class GUIListBox;

class GUIListBoxItem : public GUIObject {
public:
    GUIListBoxItem(const GUIString& text, zk_float32 textScale);
    ~GUIListBoxItem() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Clears the owner link.
    void OnDestroy() override;

    // (0, 0) without a list, (1, 1) for an empty text, else the text measured in the list's font
    // with its scale times textScale, each side truncated.
    virtual TGUI_SIZE<zk_int32> GetSize();
    // The text in the row rectangle (the context's coordinates); nothing without a list.
    virtual void Draw(GUIDrawContext& context, const TGUI_RECT<zk_int32>& rect);

    // The list while it is alive, else null.
    GUIListBox* GetOwner() const;
    const GUIString& GetText() const { return text; }

    TGUIObjectWeakPtr<GUIListBox> owner;
    GUIString text;
    zk_int32 userData;
    zk_float32 textScale;
};

}  // namespace GuiFramework
