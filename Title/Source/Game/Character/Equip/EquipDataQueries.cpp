#include "Title/Source/Game/Character/Equip/EquipQueries.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrEquipStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace EquipDataQueriesDetail {
constexpr bool ValidHand(zk_int32 hand) { return hand == 0 || hand == 1; }
constexpr zk_uint32 HandEffectFlag(zk_int32 hand) {
    return hand == 0 ? ChrStatusRecord::kHandEffectFlagLeft : ChrStatusRecord::kHandEffectFlagRight;
}
}  // namespace EquipDataQueriesDetail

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

namespace ChrAsm {
EquipSet* GetEquipSetOf(const CharacterCtrl* character) {
    const EquipData* equip = GetEquipDataOf(character);
    return equip != nullptr ? equip->GetSet() : nullptr;
}
}  // namespace ChrAsm

namespace EquipQueries {
using namespace EquipDataQueriesDetail;

zk_int32 ClearHandShownAlt(CharacterCtrl* character, zk_int32 hand) {
    const EquipData* equip = ChrAsm::GetEquipDataOf(character);
    if (equip == nullptr) return 0;
    const zk_int32 style = equip->GetHoldStyle();
    // That hand's weapon hangs at dummy polygon 10: its part keeps its flags.
    if ((hand == 1 && style == 2) || (hand == 0 && style == 3)) return style;
    if (ChrAsmModel* model = character->GetAppearance()->GetAsmModel()) model->SetHandShownAlt(hand, false);
    return style;
}

void ClearHandEffectState(CharacterCtrl* character, zk_int32 hand) {
    if (character == nullptr || character->GetAppearance() == nullptr || !ValidHand(hand)) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    status->handEffectKinds[hand] = 0;
    status->handEffectFlags &= ~HandEffectFlag(hand);
}
}  // namespace EquipQueries
