/*
 * Works out which weapon rows one hand of a character attacks with, and answers the situation
 * tests that choose an attack kind. BuildWith resets the context, derives the hand roles from the
 * holding style, then goes from the WeaponParam row to the action category and weapon type rows.
 * The member tests combine those results with the character's current records, so a build has to
 * come first. Param fields are read by byte offset within the size FindRow reports, and a missing
 * object or row along the way makes a test answer false.
 */
#include "Title/Source/Game/Character/Input/WeaponHandContext.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace WeaponHandContextDetail {

// The row of the id with the bytes the table holds from it on (size 0: none).
const zk_uint8* FindRow(ChrParamSlot slot, zk_int32 id, zk_size_t* size) {
    *size = 0;
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // Negative ids must be turned away before the cast, where -1 would become 4294967295 and be
    // looked up as a real id.
    if (characters == nullptr || id < 0) return nullptr;
    const ParamTable table = characters->GetParamTable(slot);
    const void* row = table.FindRow(static_cast<zk_uint32>(id));
    // The size is still 0 here, so a caller that passes the null row on to the readers hands them
    // an empty span and gets a failed read.
    if (row == nullptr) return nullptr;
    *size = table.BytesFrom(row);
    return static_cast<const zk_uint8*>(row);
}

// -1 when the field lies outside the row.
zk_int32 ReadI32(const zk_uint8* row, zk_size_t size, zk_uint32 at) {
    ZKUT::ZKSpanReader reader(row, size);
    reader.Seek(at);
    const zk_int32 value = reader.ReadI32LE();
    // The -1 of a failed read can go straight into FindRow, which rejects negative ids, so a
    // weapon row that is too short ends as a missing linked row.
    return reader.HasFailed() ? -1 : value;
}

// A field outside the row reads as the bits of -1, with ok false.
zk_float32 ReadF32(const zk_uint8* row, zk_size_t size, zk_uint32 at, bool* ok) {
    ZKUT::ZKSpanReader reader(row, size);
    reader.Seek(at);
    const zk_float32 value = reader.ReadF32LE();
    *ok = !reader.HasFailed();
    if (*ok) return value;
    // All bits set is a NaN when read as a float, so ordered comparisons with it are false even if
    // a caller forgets to look at ok.
    const zk_uint32 none = 0xFFFFFFFFu;
    zk_float32 bits;
    __builtin_memcpy(&bits, &none, sizeof bits);
    return bits;
}

// Active (bit value 2) and not in transition (bit values 2 and 8 together).
bool Settled(const CharacterCtrl* chr, zk_int32 slot) {
    const ChrMotionStateRecord* motion = chr != nullptr ? chr->GetMotionStateRecord() : nullptr;
    return motion != nullptr && ChrMotionStateRecord::IsSettled(motion->GetNodeState(slot));
}

using ZKVectorHelpers::Length;

}  // namespace WeaponHandContextDetail

bool WeaponHandContext::IsFixedStyle(const CharacterCtrl* chr) {
    return WeaponHandContextDetail::Settled(chr, kNodeSlotLadder);
}

bool WeaponHandContext::IsFixedStyle() const {
    return IsFixedStyle(character);
}

bool WeaponHandContext::BuildWith(const CharacterCtrl* chr, zk_int32 forHand, zk_int32 style,
                                  zk_int32 fixedWeaponId) {
    namespace D = WeaponHandContextDetail;
    *this = WeaponHandContext{};
    // The reset above clears the rows and roles of an earlier build. The character is stored
    // before the first early return and before IsFixedStyle() below, which reads this member.
    character = chr;
    // Any value other than 1 counts as hand 0, so the role arithmetic below only meets 0 and 1.
    hand = static_cast<zk_uint8>(forHand == 1 ? 1 : 0);
    rowHand = hand;
    const EquipData* equip = chr != nullptr ? chr->GetEquipData() : nullptr;
    if (equip == nullptr) return false;
    holdingStyle = static_cast<zk_uint8>(equip->GetHoldStyle());
    attackStyle = static_cast<zk_uint8>(style);
    // rowHand is the hand whose weapon supplies the rows, and twoHanding marks the free hand that
    // borrows it. In style 3, hand 0 gets twoHanding 1 and rowHand 1, while hand 1 gets twoHanding
    // 0 and keeps rowHand 1.
    switch (holdingStyle) {
        case kStyleTwoHandedLeft:
            twoHanding = hand == 1 ? 1 : 0;
            rowHand = 0;
            break;
        case kStyleTwoHandedRight:
            twoHanding = hand == 0 ? 1 : 0;
            rowHand = 1;
            break;
        case kStyleDualLeft:
        case kStyleDualRight:
            // Both dual styles cross the rows: hand 0 reads the weapon of hand 1 and the other way
            // round. Only hand 0 is marked as the paired hand.
            dual = hand == 0 ? 1 : 0;
            rowHand = static_cast<zk_uint8>(1 - hand);
            break;
        default:
            break;
    }
    // Hand 0 holds the left weapon (equipment code -2), hand 1 the right (-1).
    const zk_int32 weaponId = IsFixedStyle() ? fixedWeaponId
                              : GetSlotEquipItemId(equip, rowHand == 1 ? EquipData::kSelectorRight
                                                                                   : EquipData::kSelectorLeft);
    zk_size_t size = 0;
    const zk_uint8* weapon = D::FindRow(ChrParamSlot::WeaponParam, weaponId, &size);
    if (weapon == nullptr) return false;
    zk_size_t ignored = 0;
    actionCategoryRow = D::FindRow(ChrParamSlot::WeaponActionCategoryParam,
                                   D::ReadI32(weapon, size, kWeaponActionCategoryIdAt), &ignored);
    // This lookup runs even when the category row was not found, so IsRanged can still answer
    // after a build that returned false.
    weaponTypeRow = D::FindRow(ChrParamSlot::WeaponTypeParam, D::ReadI32(weapon, size, kWeaponTypeIdAt), &weaponTypeRowSize);
    return actionCategoryRow != nullptr && weaponTypeRow != nullptr;
}

bool WeaponHandContext::IsRanged() const {
    // The row has to hold at least 54 bytes for the category byte at offset 53 to be read.
    if (weaponTypeRow == nullptr || kWeaponCategoryAt >= weaponTypeRowSize) return false;
    const zk_uint8 category = static_cast<const zk_uint8*>(weaponTypeRow)[kWeaponCategoryAt];
    return category >= 1 && category <= 3;
}

bool WeaponHandContext::IsAlternating() const {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status == nullptr || holdingStyle != kStyleOneHanded) return false;
    return (status->guardHandState == 2 && hand == 1) || (status->guardHandState == 1 && hand == 0);
}

bool WeaponHandContext::LastAttackKindIs(zk_int32 n) const {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr && status->requestCounters[kComboCounter] != 0 && status->lastAttackHand == hand &&
           status->lastAttackKind == n;
}

// A negative charge value never counts, whatever the threshold. A missing ChrParam row has size 0,
// so the threshold read fails and the answer is false; reaching the threshold exactly is enough.
bool WeaponHandContext::IsCharged() const {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    // Flag 76 also marks a charged attack.
    if (status == nullptr || !status->GetStatusFlag(ChrStatusFlag::Falling) || status->chargeValue < 0.0f) return false;
    zk_size_t size = 0;
    const zk_uint8* row = WeaponHandContextDetail::FindRow(ChrParamSlot::ChrParam, character->GetParamId(), &size);
    bool ok = false;
    const zk_float32 threshold = WeaponHandContextDetail::ReadF32(row, size, kChargeThresholdAt, &ok);
    return ok && status->chargeValue >= threshold;
}

bool WeaponHandContext::IsRunning() const {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status == nullptr || status->movementKind != kStateWordRunning) return false;
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* common = characters != nullptr ? characters->GetPlayerCommonParam() : nullptr;
    if (common == nullptr) return false;
    const ParamTable table = characters->GetParamTable(ChrParamSlot::PlayerCommonParam);
    bool ok = false;
    const zk_float32 factor = WeaponHandContextDetail::ReadF32(static_cast<const zk_uint8*>(common),
                                                               table.BytesFrom(common), kRunSpeedFactorAt, &ok);
    if (!ok) return false;
    // Both velocities below have to reach this one minimum, so a move velocity alone does not
    // count as running. With a factor of 0.5 and a speed factor of 6, each length must be at least
    // 3.
    const zk_float32 least = factor * status->speedFactors[0];
    const CharacterActionCtrl* action = character->GetActionCtrl();
    const ChrPhysicalProxy* proxy = character->GetPhysicalProxy();
    if (action == nullptr || proxy == nullptr) return false;
    return WeaponHandContextDetail::Length(action->GetMoveVelocity()) >= least &&
           WeaponHandContextDetail::Length(proxy->GetMeasuredVelocity()) >= least;
}

bool WeaponHandContext::IsRollWindow() const {
    return WeaponHandContextDetail::Settled(character, kNodeSlotDodge) ||
           WeaponHandContextDetail::Settled(character, kNodeSlotRollLanding);
}

bool WeaponHandContext::IsStepWindow() const {
    return WeaponHandContextDetail::Settled(character, kNodeSlotStep);
}

const zk_uint8* WeaponHandContext::GetAmmunition(zk_int32 buttonClass) const {
    // IsRanged has to pass before the category byte is read below: it proves that the type row
    // exists and is long enough.
    if (!IsRanged() || !IsMainButton(buttonClass) || character == nullptr) return nullptr;
    const EquipData* equip = character->GetEquipData();
    if (equip == nullptr) return nullptr;
    const zk_uint8 category = static_cast<const zk_uint8*>(weaponTypeRow)[kWeaponCategoryAt];
    // Class 3 was turned away above, so here class 1 takes entry 0 and class 2 takes entry 1.
    return equip->GetAmmoRow(category, IsFirstRowButton(buttonClass) ? 0 : 1);
}
