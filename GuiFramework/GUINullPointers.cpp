/*
 * constinit makes the compiler reject any of these three that would need run-time initialization.
 */
#include "GuiFramework/GUINullPointers.h"

namespace GuiFramework {

constinit const TGUIObjectPtr<GUITextureBase> GUINullPointers::texture;
constinit const TGUIObjectPtr<GUIFont> GUINullPointers::font;
constinit const TGUIObjectWeakPtr<GUIObject> GUINullPointers::object;

}  // namespace GuiFramework
