/*
 * Clears the parent's input suspension, when there is a parent, before the inherited closing.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuShopIconHelp.h"

void FeGroupNpcMenuShopIconHelp::OnClose() {
    if (FeGroupBase* parent = GetParent()) parent->RequestInputSuspend(false);
    FeGroupInGameIconHelp::OnClose();
}
