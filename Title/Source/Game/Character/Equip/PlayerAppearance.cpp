/*
 * Rebuilds a character's equipment set from a stream, then has its assembly reapply the look.
 */
#include "Title/Source/Game/Character/Equip/PlayerAppearance.h"

#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"

bool PlayerAppearance::Read(ZKIO::ZKInputStream& stream, zk_int32 flags, ItemInventory2* inventory,
                            ChrAsmCtrl* appearance) {
    if (appearance == nullptr) return false;
    const bool complete = appearance->GetEquipSet().Read(stream, flags, inventory);
    // Runs after a short read too, since the set was rebuilt from what came.
    appearance->ReapplyAppearance();
    return complete;
}
