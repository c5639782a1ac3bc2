// A text style record of the debug GUI: the style the render back end receives, the back end's
// face id and the line heights windows are sized from. The GUI system owns nine of them.
// AddTweakers puts the font's fields under live editing; the text drawn next uses the edits.
#pragma once

#include "GuiFramework/GUIFontStyle.h"
#include "GuiFramework/GUIObject.h"

namespace GuiFramework {

class GUIString;
class GUITweakerDialog;

class GUIFont : public GUIObject {
public:
    GUIFont() = default;
    ~GUIFont() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // A group of that name on the dialog with nine tweakers bound to this font's fields (colour,
    // heights 1..64, scale and shadow offset 0.1..10, shadow and bold, the two alignments). A
    // refused group adds nothing; a tweaker that cannot be made is left out. The tweakers write
    // into the font, so the dialog must close before the font goes.
    void AddTweakers(const GUIString& name, GUITweakerDialog* dialog);

    GUIFontStyle style;
    zk_int32 faceId = 0;
    zk_uint32 height = 12;
    zk_uint32 defaultHeight = 12;
};

}  // namespace GuiFramework
