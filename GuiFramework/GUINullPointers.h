// Null object pointers that live for the whole run, for code that must hand out a reference to
// "no texture", "no font" or "no object" (the render back end does). Built null before any other
// code runs; never assigned.
#pragma once

#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUITextureBase.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"

namespace GuiFramework {

class GUINullPointers {
public:
    static const TGUIObjectPtr<GUITextureBase> texture;
    static const TGUIObjectPtr<GUIFont> font;
    static const TGUIObjectWeakPtr<GUIObject> object;
};

}  // namespace GuiFramework
