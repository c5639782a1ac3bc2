/*
 * Starts a body with no handles; GUIString::TakeBody counts the first.
 */
#include "GuiFramework/GUIStringBody.h"

#include "GuiFramework/GUIAllocators.h"

namespace GuiFramework {

GUIStringBody::GUIStringBody() : text(GUIStringAllocator), references(0) {}

}  // namespace GuiFramework
