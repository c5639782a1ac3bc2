/*
 * Walks constant flag-to-slot pairs and passes hide, show or clear calls to the matching scenes,
 * keeping no state.
 */
#include "Title/Source/Game/FrontEnd/FeHudSceneTable.h"

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

void FeHudSceneTable::Hide(FeSceneBase* const (&slots)[kSlotCount], zk_uint32 flags) {
    for (const FlagSlot& pair : kHide) {
        // One bit can match several pairs: 0x8000 reaches slots 14, 15 and 16.
        if ((flags & pair.flag) != 0 && slots[pair.slot] != nullptr) slots[pair.slot]->PushHide();
    }
}

void FeHudSceneTable::Show(FeSceneBase* const (&slots)[kSlotCount], zk_uint32 flags) {
    for (const FlagSlot& pair : kShow) {
        if ((flags & pair.flag) != 0 && slots[pair.slot] != nullptr) slots[pair.slot]->PopHide();
    }
}

void FeHudSceneTable::Refresh(FeSceneBase* const (&slots)[kSlotCount]) {
    // kShow also covers the talk backdrop, which kHide lacks; unlisted slots such as kReticle are
    // left untouched.
    for (const FlagSlot& pair : kShow) {
        if (slots[pair.slot] != nullptr) slots[pair.slot]->ClearHide();
    }
}
