#include "Title/Source/Game/Character/Equip/EquipQueries.h"

namespace EquipQueriesDetail {
// No character carries an effect link yet, so every caller passes null.
zk_float32 EffectLinkWeaponBonus(const ChrEffectLink* link, zk_int32 handKind) {
    (void)link;
    (void)handKind;
    return 0.0f;
}
void EffectLinkGuardAddition(const ChrEffectLink* link, zk_int32 handKind, EquipValues& out) {
    (void)link;
    (void)handKind;
    (void)out;
}
}  // namespace EquipQueriesDetail
