/*
 * Answers questions about a character's equipped weapons, armour and rings, and applies the
 * changes that follow: hold style, hand visibility, hand switch words, hand effect state and slot
 * overrides. Most calls start from a character, reach its equipped state, assembly or status
 * record through null-checked accessors, and fall back to a neutral result when a link is absent.
 * Hold style is the central shared state: it is derived from the two weapons' type rows and the
 * character's attributes, stored with the set marked dirty, and then read by the hiding, switching
 * and effect code. Hands are numbered 0 and 1 here, while equipment lookups take selectors, so
 * hand numbers are converted first.
 */
#include "Title/Source/Game/Character/Equip/EquipQueries.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"

namespace EquipDataQueriesDetail {
using DamageRowFields::F32;
using DamageRowFields::I32;
using DamageRowFields::U8;

// Hand 0 is the left hand (selector -2), hand 1 the right (-1).
constexpr zk_int32 SelectorOfHand(zk_int32 hand) { return hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight; }

// Looks up the dual wielding permission row by the integer at offset 56 of a weapon type row. The
// result is null when the world, its character manager or the type row is absent, so the pairing
// test has to cope with a null row.
const void* PermissionRowOf(const void* typeRow) {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    return characters != nullptr && typeRow != nullptr ? characters->GetDualWieldingPermissionParam(I32(typeRow, 56))
                                                       : nullptr;
}

// The held weapon's hand kind for the effect link: 5 for the left-side selectors, else 6.
constexpr zk_int32 HandKindOf(zk_int32 selector) { return EquipQueries::IsRightHandSelector(selector) ? 6 : 5; }
// Public functions that take a hand test it with this before indexing the status record's arrays,
// because the helpers below index with no check of their own.
constexpr bool ValidHand(zk_int32 hand) { return hand == 0 || hand == 1; }
constexpr zk_uint32 HandEffectFlag(zk_int32 hand) {
    return hand == 0 ? ChrStatusRecord::kHandEffectFlagLeft : ChrStatusRecord::kHandEffectFlagRight;
}

ChrAsmModel* ModelOf(const CharacterCtrl* character) {
    ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr;
    return assembly != nullptr ? assembly->GetModel() : nullptr;
}

// A hand's switch word and its status flag (5 for hand 0, 6 for hand 1).
void WriteHandSwitch(CharacterCtrl* character, zk_int32 hand, zk_int32 word, bool flag) {
    // The character must be non-null and the hand already validated: neither is tested here.
    // Without a status record nothing is written, so the word and the flag always change together
    // or not at all.
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    status->handSwitchWords[hand] = word;
    status->SetStatusFlag(hand == 0 ? ChrStatusFlag::StanceChangeLeft : ChrStatusFlag::StanceChangeRight, flag);
}

// The hand's effect state: the kind and its flag bit set, or kind 0 and the bit cleared.
void SetHandEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 kind) {
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    status->handEffectKinds[hand] = kind;
    if (kind != 0) {
        status->handEffectFlags |= HandEffectFlag(hand);
    } else {
        // Only this hand's bit is dropped, so the other hand's effect stays on.
        status->handEffectFlags &= ~HandEffectFlag(hand);
    }
}

// While the hold style lets the hand hold its own weapon (not the style that takes the other
// hand's weapon in both hands) and the model shows it, a flagged weapon type gives kind 6.
void UpdateHandEffectState(CharacterCtrl* character, zk_int32 hand, zk_int32 blockingStyle) {
    // A non-null result also proves that the character and its appearance exist, which is why
    // GetAppearance() is dereferenced below without another check.
    const EquipData* equip = ChrAsm::GetEquipDataOf(character);
    if (equip == nullptr) return;
    const ChrAsmModel* model = character->GetAppearance()->GetModel();
    const bool shown = model != nullptr && model->IsHandShown(hand);
    const bool on = equip->GetHoldStyle() != blockingStyle && shown && EquipQueries::IsHandWeaponTypeFlagged(character, hand);
    // The state is rewritten on every call that gets this far, so a hand that fails any one
    // condition loses whatever kind it had, including the 9 set by MarkHiddenHandEffect.
    SetHandEffect(character, hand, on ? 6 : 0);
}

// Gives kind 9 to a flagged weapon whose hand is not shown; an absent model counts as not shown.
// Unlike UpdateHandEffectState it never clears: a hand that is shown or has an unflagged weapon
// keeps its current kind.
void MarkHiddenHandEffect(CharacterCtrl* character, zk_int32 hand) {
    if (ChrAsm::GetEquipDataOf(character) == nullptr) return;
    const ChrAsmModel* model = character->GetAppearance()->GetModel();
    const bool shown = model != nullptr && model->IsHandShown(hand);
    if (!shown && EquipQueries::IsHandWeaponTypeFlagged(character, hand)) SetHandEffect(character, hand, 9);
}
}  // namespace EquipDataQueriesDetail

// Stores the style and marks both the set and the weapons as changed, even when the value is the
// same. Callers in this file compare with GetHoldStyle() first, so an unchanged style does not
// raise those marks.
void EquipData::SetHoldStyle(zk_int32 style) {
    m_holdStyle = style;
    MarkSetDirty();
    m_flags.weaponsChanged = 1;
}

namespace ChrAsm {
// Returns null when the character has no appearance, even if it has equipped state. Callers rely
// on this: once the result is non-null they use character->GetAppearance() directly, so dropping
// the appearance test would let them dereference null.
EquipData* GetEquipDataOf(const CharacterCtrl* character) {
    if (character == nullptr || character->GetAppearance() == nullptr) return nullptr;
    return character->GetEquipData();
}

EquipSet* GetEquipSetOf(const CharacterCtrl* character) {
    const EquipData* equip = GetEquipDataOf(character);
    return equip != nullptr ? equip->GetSet() : nullptr;
}

// Hides the hand's part unless the hold style hangs that hand's weapon at dummy polygon 10, in
// which case the part stays as it is. A character without equipped state is tested as style 0.
void HideHandWeapon(CharacterCtrl* character, zk_int32 hand) {
    using namespace EquipDataQueriesDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    ChrAsmModel* model = ModelOf(character);
    if (model == nullptr) return;
    const EquipData* equipment = GetEquipDataOf(character);
    const zk_int32 style = equipment != nullptr ? equipment->GetHoldStyle() : 0;
    if (EquipQueries::IsHandAtDummyPoly10(style, hand)) return;
    model->SetHandShown(hand, false);
}

// Sets visibility directly, without the hold style test that HideHandWeapon makes, so it also
// affects a weapon hanging at dummy polygon 10.
void SetHandVisible(CharacterCtrl* character, zk_int32 hand, bool visible) {
    using namespace EquipDataQueriesDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    if (ChrAsmModel* model = ModelOf(character)) model->SetHandShown(hand, visible);
}

// Writes switch word 9 and raises the stance flag, but only for a hand that is not usable now and
// whose weapon parameters have a non-zero restoreByte. A usable hand is left alone.
void RequestHandRestore(CharacterCtrl* character, zk_int32 hand) {
    using namespace EquipDataQueriesDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    const EquipData* equipment = GetEquipDataOf(character);
    if (equipment == nullptr || equipment->IsHandUsable(SelectorOfHand(hand))) return;
    const EquipWeaponMotionValues* weapon = equipment->GetWeaponParam(SelectorOfHand(hand));
    if (weapon == nullptr || weapon->restoreByte == 0) return;
    WriteHandSwitch(character, hand, 9, true);
}

// Writes switch word 6 and raises the stance flag when three things hold: the weapon is not
// hanging at dummy polygon 10, the hand is usable, and the equipped state allows the switch.
void RequestHandSwitch(CharacterCtrl* character, zk_int32 hand) {
    using namespace EquipDataQueriesDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    const EquipData* equipment = GetEquipDataOf(character);
    if (equipment == nullptr) return;
    const bool styleAllows = !EquipQueries::IsHandAtDummyPoly10(equipment->GetHoldStyle(), hand);
    if (styleAllows && equipment->IsHandUsable(SelectorOfHand(hand)) && equipment->CanSwitchHand(hand)) {
        WriteHandSwitch(character, hand, 6, true);
    } else if (ChrStatusRecord* status = character->GetStatusRecord()) {
        // A refused request zeroes the word but leaves the status flag as it was; ClearHandSwitch
        // is the call that lowers both.
        status->handSwitchWords[hand] = 0;
    }
}

void ClearHandSwitch(CharacterCtrl* character, zk_int32 hand) {
    using namespace EquipDataQueriesDetail;
    if (character == nullptr || !ValidHand(hand)) return;
    WriteHandSwitch(character, hand, 0, false);
}

void Refresh(CharacterCtrl* character) {
    if (EquipSet* set = GetEquipSetOf(character)) set->MarkDirty();
}

void SetGimmickItem(CharacterCtrl* character, zk_int32 slot) {
    EquipSet* set = GetEquipSetOf(character);
    // Valid slots run from 0 to kSlotCount - 1. Returning here also skips the hold style refresh,
    // so a bad slot changes nothing.
    if (set == nullptr || slot < 0 || slot >= EquipData::kSlotCount) return;
    // The hands hold as their weapons allow again before the gimmick takes the slot.
    EquipQueries::RefreshHoldStyle(character);
    set->SetSlotItemById(slot, kEquipLanternWeaponId, 1);
}

bool IsDummyPolyPartHidden(const CharacterCtrl* character, zk_int32 dummyPoly) {
    const ChrAsmModel* model = EquipDataQueriesDetail::ModelOf(character);
    return model != nullptr && model->IsDummyPolyPartHidden(dummyPoly);
}
}  // namespace ChrAsm

namespace ChrEquipAssembly {
ChrAsmModel* ModelOf(CharacterCtrl* character) {
    return EquipDataQueriesDetail::ModelOf(character);
}
bool Has(const CharacterCtrl* character) {
    return character != nullptr && character->GetAppearance() != nullptr;
}
// Each character's assembly keeps its own hold states; without one every hand reads off.
bool GetHoldState(const CharacterCtrl* character, zk_int32 hand) {
    const ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr;
    return assembly != nullptr && assembly->GetHoldState(hand);
}
void SetHoldState(CharacterCtrl* character, zk_int32 hand, bool on) {
    if (ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr)
        assembly->SetHoldState(hand, on);
}
// The hand's weapon plays its animations through the assembled model.
void StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand) {
    if (ChrAsmModel* model = ModelOf(character)) model->StopHandAnimation(hand, -1);
}
void StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand, zk_int32 animationId, zk_float32 time) {
    if (ChrAsmModel* model = ModelOf(character)) model->PlayHandAnimation(hand, animationId, false, time, false);
}
void SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand, zk_float32 progress) {
    if (ChrAsmModel* model = ModelOf(character)) model->SetHandAnimationPosition(hand, progress, -1);
}
// A character with an equipped state keeps its hands' weapon slots there.
zk_int32 GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand) {
    if (!EquipDataQueriesDetail::ValidHand(hand)) return 0;
    // Reads the equipped state straight from the character rather than through GetEquipDataOf, so
    // the slot can be read even when there is no appearance.
    const EquipData* equip = character != nullptr ? character->GetEquipData() : nullptr;
    return equip != nullptr ? equip->GetCurrentWeaponIndex(hand) : 0;
}
void SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot) {
    if (!EquipDataQueriesDetail::ValidHand(hand)) return;
    // The track names the slot itself: no bare hand is skipped.
    if (EquipData* equip = character != nullptr ? character->GetEquipData() : nullptr)
        equip->SetCurrentWeapon(hand, slot, true);
}
void RefreshAppearance(CharacterCtrl* character) {
    ChrAsm::Refresh(character);
}
zk_int32 GetGripMode(const CharacterCtrl* character) {
    const ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr;
    return assembly != nullptr ? assembly->GetGripMode() : 0;
}
void SetGripMode(CharacterCtrl* character, zk_int32 mode) {
    if (ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr)
        assembly->SetGripMode(mode);
}
// Does the same work as RefreshAppearance: it marks the equipment set dirty and does nothing when
// there is no set.
void MarkAppearanceForRebuild(CharacterCtrl* character) {
    ChrAsm::Refresh(character);
}
}  // namespace ChrEquipAssembly

namespace EquipQueries {
using namespace EquipDataQueriesDetail;

// Clears the hand's alternate shown state and returns the current hold style, or 0 when there is
// no equipped state. The style is returned whether or not the model was touched, so the result
// does not tell if anything was cleared.
zk_int32 ClearHandShownAlt(CharacterCtrl* character, zk_int32 hand) {
    const EquipData* equip = ChrAsm::GetEquipDataOf(character);
    if (equip == nullptr) return 0;
    const zk_int32 style = equip->GetHoldStyle();
    // That hand's weapon hangs at dummy polygon 10: its part keeps its flags.
    if (IsHandAtDummyPoly10(style, hand)) return style;
    if (ChrAsmModel* model = character->GetAppearance()->GetModel()) model->SetHandShownAlt(hand, false);
    return style;
}

void ClearHandEffectState(CharacterCtrl* character, zk_int32 hand) {
    if (character == nullptr || character->GetAppearance() == nullptr || !ValidHand(hand)) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    status->handEffectKinds[hand] = 0;
    status->handEffectFlags &= ~HandEffectFlag(hand);
}

// An empty hand is not broken. The test is written as !(durability > 0), so zero, negative and NaN
// values all count as broken. The item kEquipDurabilityVariantId is exempt at any durability;
// IsWeaponDurabilityZero is the same test without that exemption.
bool IsWeaponBroken(const EquipData* equip, zk_int32 selector) {
    if (equip == nullptr || equip->GetHeldWeapon(selector) == nullptr) return false;
    return !(equip->GetWeaponDurability(selector) > 0.0f) &&
           GetSlotEquipItemId(equip, selector) != kEquipDurabilityVariantId;
}

bool IsWeaponDurabilityZero(const EquipData* equip, zk_int32 selector) {
    return equip != nullptr && equip->GetHeldWeapon(selector) != nullptr && !(equip->GetWeaponDurability(selector) > 0.0f);
}

// Valid indexes are 0 to 3, and anything else reads as not broken. Only durability is consulted,
// not which item is in the place.
bool IsArmourBroken(const EquipData* equip, zk_int32 index) {
    return equip != nullptr && index >= 0 && index < 4 && !(equip->GetArmourDurability(index) > 0.0f);
}

bool IsRingBroken(const EquipData* equip, zk_int32 index) {
    return equip != nullptr && index >= 0 && index < 4 && !(equip->GetRingDurability(index) > 0.0f);
}

// Not the exact opposite of IsWeaponBroken: an empty hand, the bare hand item, and the durability
// variant at zero durability are neither broken nor usable.
bool HasUsableWeapon(const EquipData* equip, zk_int32 selector) {
    if (equip == nullptr || equip->GetHeldWeapon(selector) == nullptr) return false;
    return equip->GetWeaponDurability(selector) > 0.0f &&
           GetSlotEquipItemId(equip, selector) != kEquipBareHandWeaponId;
}

bool HasUsableArmour(const EquipData* equip, zk_int32 index) {
    if (equip == nullptr || index < 0 || index >= 4) return false;
    const zk_int32 id = equip->GetArmourId(index);
    // The four ids from kEquipBareArmourBaseId to that base + 3 stand for bare body parts, so they
    // never count as usable armour, whatever their durability.
    return equip->GetArmourDurability(index) > 0.0f &&
           (id < kEquipBareArmourBaseId || id > kEquipBareArmourBaseId + 3);
}

// Sums the float at offset 64 of the four armour rows; a place without a row adds nothing.
zk_float32 GetArmourTotal64(const EquipData* equip) {
    if (equip == nullptr) return 0.0f;
    zk_float32 total = 0.0f;
    for (zk_int32 i = 0; i < 4; ++i)
        if (const zk_uint8* row = equip->GetArmourRow(i)) total += F32(row, 64);
    return total;
}

// Checks whether the character meets the raised attribute needs of paired styles 4, 5 and 6. Other
// styles pass through untouched, and so does a paired style when either weapon row is absent,
// since there is nothing to compare.
zk_int32 CheckPairAttributes(const CharacterCtrl* character, zk_int32 style) {
    if (style != 4 && style != 5 && style != 6) return style;
    const EquipData* equip = ChrAsm::GetEquipDataOf(character);
    const zk_uint8* left = equip != nullptr ? equip->GetWeaponRow(EquipData::kSelectorLeft) : nullptr;
    const zk_uint8* right = equip != nullptr ? equip->GetWeaponRow(EquipData::kSelectorRight) : nullptr;
    if (left == nullptr || right == nullptr) return style;
    const auto required = [&](zk_uint32 at) {
        const zk_uint16 l = ZKUT::LoadLittleEndian16(left + at);
        const zk_uint16 r = ZKUT::LoadLittleEndian16(right + at);
        // The larger need of the two weapons is multiplied by 1.5, truncated and capped at 99.
        // Needs of 13 and 15 give 22.5, so 22; a need of 70 gives 105, so 99. The cap applies from
        // 67 upwards, where the product first reaches 100.
        const zk_int32 asked = static_cast<zk_int32>(static_cast<zk_float32>(l > r ? l : r) * 1.5f);
        return asked < 100 ? asked : 99;
    };
    if (EquipQueriesDetail::Attribute(character, 4) >= required(24) &&
        EquipQueriesDetail::Attribute(character, 5) >= required(26))
        return style;
    // Both attributes must pass. On failure style 4 falls back to 1, while 5 and 6 fall back to 2.
    return style == 4 ? 1 : 2;
}

// Works out the hold style afresh from the current weapons, so a two-handed style set earlier is
// replaced by 4 or 1. SetGimmickItem and SetLanternOverride call it before they change a slot.
void RefreshHoldStyle(CharacterCtrl* character) {
    EquipData* equip = ChrAsm::GetEquipDataOf(character);
    if (equip == nullptr) return;
    const zk_uint8* left = equip->GetWeaponTypeRow(EquipData::kSelectorLeft);
    const zk_uint8* right = equip->GetWeaponTypeRow(EquipData::kSelectorRight);
    // The left type's value at offset 56 is tested against the permission row selected by the
    // right type's value at the same offset. If either type row is absent the style is 1.
    zk_int32 style = left != nullptr && right != nullptr && IsDualWieldingPermitted(I32(left, 56), PermissionRowOf(right)) ? 4 : 1;
    style = CheckPairAttributes(character, style);
    if (style != equip->GetHoldStyle()) equip->SetHoldStyle(style);
    // Sent on every call, even when the stored style did not change.
    ChrPacketSender::SendHoldStyle(character, style);
}

// Passing 1 selects style 3; passing 0 returns to the style that the weapon pair and the
// attributes allow, and sends it. Any other value is ignored.
void SetTwoHanded(CharacterCtrl* character, zk_int32 which) {
    EquipData* equip = ChrAsm::GetEquipDataOf(character);
    if (equip == nullptr) return;
    if (which == 1) {
        if (equip->GetHoldStyle() != 3) equip->SetHoldStyle(3);
        return;
    }
    if (which != 0) return;
    const zk_int32 style = CheckPairAttributes(
        character, PairHoldStyle(equip->GetWeaponTypeRow(EquipData::kSelectorLeft), equip->GetWeaponTypeRow(EquipData::kSelectorRight)));
    if (style != equip->GetHoldStyle()) equip->SetHoldStyle(style);
    ChrPacketSender::SendHoldStyle(character, style);
}

void ClearOverrideWeapon(CharacterCtrl* character, zk_int32 hand) {
    EquipData* equip = ChrAsm::GetEquipDataOf(character);
    if (equip == nullptr || !ValidHand(hand)) return;
    // -1 is the value for no override, and the same -1 goes out in the slot packet so that both
    // sides agree.
    equip->SetOverrideWeapon(hand, -1);
    ChrPacketSender::SendSlotItem(character, hand, -1);
}

void SetLanternOverride(CharacterCtrl* character, zk_int32 hand) {
    EquipData* equip = ChrAsm::GetEquipDataOf(character);
    if (equip == nullptr || !ValidHand(hand)) return;
    // Runs before the override is written, so the style is derived from the weapons as they were,
    // and the hold style packet goes out ahead of the slot packet.
    RefreshHoldStyle(character);
    equip->SetOverrideWeapon(hand, kEquipLanternWeaponId);
    ChrPacketSender::SendSlotItem(character, hand, kEquipLanternWeaponId);
}

bool IsHandWeaponTypeFlagged(const CharacterCtrl* character, zk_int32 hand) {
    const EquipData* equip = ChrAsm::GetEquipDataOf(character);
    if (equip == nullptr || !ValidHand(hand)) return false;
    const zk_uint8* type = equip->GetWeaponTypeRow(SelectorOfHand(hand));
    return type != nullptr && U8(type, 36) != 0;
}

// Tells whether a slot holds the weapon currently gripped in both hands. Style 2 grips the left
// weapon and style 3 the right. Slots 0, 2 and 4 belong to the left hand, and slot / 2 is the
// index within a hand. With style 3, slot 3 is a right slot with index 3 / 2 = 1, so it matches
// when the right hand's current index is 1.
bool IsTwoHandedWeaponSlot(const EquipData* equip, zk_int32 holdStyle, zk_int32 slot) {
    if (equip == nullptr || (holdStyle != 2 && holdStyle != 3) || slot < 0 || slot > 51) return false;
    const bool leftSlot = slot == 0 || slot == 2 || slot == 4;
    const zk_int32 hand = holdStyle == 2 ? 0 : 1;
    if (leftSlot != (hand == 0)) return false;
    return slot / 2 == equip->GetCurrentWeaponIndex(hand);
}

bool CanUseHandAction(const CharacterCtrl* character, zk_int32 hand) {
    return character != nullptr && (hand == 0 || hand == 1);
}

zk_float32 GetWeaponRatingValue(const EquipData* equip, zk_int32 selector) {
    if (equip == nullptr) return 0.0f;
    EquipWeaponReinforce reinforce;
    // Fills the reinforcement data first, since the rating takes both the whole structure and the
    // row inside it.
    equip->GetWeaponReinforce(selector, reinforce);
    return ComputeWeaponRating(equip->GetHoldStyle(), GetSlotEquipItemId(equip, selector), equip->GetWeaponTypeRow(selector),
                               equip->GetWeaponDurability(selector), reinforce.reinforceRow, reinforce,
                               equip->GetWeaponShortfall(selector), equip->GetEffectLink(), HandKindOf(selector));
}

void GetWeaponGuardRates(EquipValues& out, const CharacterCtrl* character, const EquipData* equip, zk_int32 selector) {
    // Zeroing comes before the null test, so a caller without equipped state gets all zeros
    // instead of old values.
    for (zk_float32& v : out) v = 0.0f;
    if (equip == nullptr) return;
    EquipWeaponReinforce reinforce;
    equip->GetWeaponReinforce(selector, reinforce);
    ComputeGuardValues(out, character, equip->GetWeaponRow(selector), reinforce.reinforceRow, reinforce.statsAffectRow,
                       reinforce, equip->GetWeaponShortfall(selector), equip->GetEffectLink(), HandKindOf(selector));
    // Scaling must come before clamping, because the clamp is meant for the scaled values and not
    // the raw ones.
    ScalePercent(out);
    ClampUnit(out);
}

// Style 3 holds the right weapon in both hands, so it is the style that switches off the left
// hand's effect; for the right hand below, it is style 2.
void UpdateLeftHandEffectState(CharacterCtrl* character) { UpdateHandEffectState(character, 0, 3); }
void UpdateRightHandEffectState(CharacterCtrl* character) { UpdateHandEffectState(character, 1, 2); }
void MarkHiddenHandEffectLeft(CharacterCtrl* character) { MarkHiddenHandEffect(character, 0); }
void MarkHiddenHandEffectRight(CharacterCtrl* character) { MarkHiddenHandEffect(character, 1); }
}  // namespace EquipQueries
