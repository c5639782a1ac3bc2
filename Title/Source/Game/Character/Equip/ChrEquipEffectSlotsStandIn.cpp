/*
 * Acquire returns 0 and IsValid rejects every handle, so callers see no live effect.
 */
#include "Title/Source/Game/Character/Equip/ChrEquipEffectSlotsStandIn.h"

namespace ChrEquipEffectCache {
zk_int32 Acquire(CharacterCtrl*, zk_int32, zk_int32, zk_int32) {
    return 0;
}
bool IsValid(zk_int32) {
    return false;
}
void Refresh(zk_int32) {}
}  // namespace ChrEquipEffectCache
