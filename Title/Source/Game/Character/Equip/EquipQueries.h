// Equipment and status queries: what the controllers, the game-parameter calculators, the special
// effects, the menus and the inventory ask of a character's equipment. Small predicates on hold
// styles, slots and durability; the rules that choose the hold style; the per-hand weapon effect
// state; and the arithmetic that turns reinforcement levels, attributes, custom attributes and
// requirement shortfalls into the ten-value attack and guard vectors and the weapon rating.
//
// Nothing here keeps state. Parameter rows are the character manager's rows, read at fixed byte
// offsets (little-endian); a null row answers as the empty row does. Every function is O(1) apart
// from the sums over the four armour or six weapon entries. Main thread (the pure arithmetic may be
// called from any thread).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"

class CharacterCtrl;
class ChrAsmModel;
class ChrEffectLink;
class EquipData;
class EquipSet;
class PlayerGameData;
// A weapon's level and attribute bytes with its reinforce and stats rows (EquipData.h).
struct EquipWeaponReinforce;

// The ten damage kinds of an attack or guard vector.
inline constexpr zk_int32 kEquipValueCount = 10;
using EquipValues = zk_float32[kEquipValueCount];

// ---- Access
namespace ChrAsm {
// The character's equipment set and equipped state through its assembly controller; null without
// character or controller.
EquipSet* GetEquipSetOf(const CharacterCtrl* character);
EquipData* GetEquipDataOf(const CharacterCtrl* character);

// ---- The hands, as the character's hand routines and event tracks reach them. Hand 0 is the left
// hand (equipment code -2), hand 1 the right (-1); each does nothing without an assembly (the
// character's appearance controller) or for another hand.
// Hides the hand's weapon model (the assembled model's shown flag of the hand) unless the hold
// style keeps that hand (style 2 keeps hand 1, style 3 hand 0).
void HideHandWeapon(CharacterCtrl* character, zk_int32 hand);
// The assembled model's shown flag of the hand's weapon (its meshes follow at once).
void SetHandVisible(CharacterCtrl* character, zk_int32 hand, bool visible);
// With equipment that does not enable the hand and whose weapon row of that hand has its restore
// byte set: switch word 9 and the hand's status flag (5 for hand 0, 6 for hand 1).
void RequestHandRestore(CharacterCtrl* character, zk_int32 hand);
// With a hold style that allows the hand (not 3 for hand 0, not 2 for hand 1), equipment that
// enables it and lets it switch (EquipData::CanSwitchHand): switch word 6 and the hand's flag;
// otherwise word 0.
void RequestHandSwitch(CharacterCtrl* character, zk_int32 hand);
// Switch word 0 and the hand's flag cleared.
void ClearHandSwitch(CharacterCtrl* character, zk_int32 hand);
// After an equipment change: the set is marked dirty, so that the next update gives the model
// what the set wears now.
void Refresh(CharacterCtrl* character);
// Chooses the hold style again (EquipQueries::RefreshHoldStyle, which sends it) and puts the
// gimmick item into the equipment slot.
void SetGimmickItem(CharacterCtrl* character, zk_int32 slot);
// Whether the part of the character's assembled model that carries the dummy polygon is hidden
// (ChrAsmModel::IsDummyPolyPartHidden); false without an assembled model.
bool IsDummyPolyPartHidden(const CharacterCtrl* character, zk_int32 dummyPoly);
}  // namespace ChrAsm

// ---- The equipment assembly as the character's event tracks reach it: a character with an
// appearance controller has one. The weapon slots of hands 0 and 1 are the current weapon indexes
// of the character's equipped state (set without skipping a bare hand; slot 0 without one); the
// hold states and the grip mode are the assembly's own (off and 0 without one); weapon animations
// go to the hand's weapon part through the assembled model (started once, from the given share of
// their length); a refresh, or a rebuild after a grip change, marks the set dirty.
namespace ChrEquipAssembly {
// The character's assembled model (null: none).
ChrAsmModel* ModelOf(CharacterCtrl* character);
bool Has(const CharacterCtrl* character);
bool GetHoldState(const CharacterCtrl* character, zk_int32 hand);
void SetHoldState(CharacterCtrl* character, zk_int32 hand, bool on);
void StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand);
void StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand, zk_int32 animationId, zk_float32 time);
void SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand, zk_float32 progress);
zk_int32 GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand);
void SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
void RefreshAppearance(CharacterCtrl* character);
zk_int32 GetGripMode(const CharacterCtrl* character);
void SetGripMode(CharacterCtrl* character, zk_int32 mode);
void MarkAppearanceForRebuild(CharacterCtrl* character);
}  // namespace ChrEquipAssembly

namespace EquipQueries {

// ---- Predicates (pure). Callers pass hold styles to the IsKind tests.
constexpr bool IsKindOne(zk_int32 v) { return v == 1; }
constexpr bool IsKindTwoOrThree(zk_int32 v) { return v == 2 || v == 3; }
constexpr bool IsKindFour(zk_int32 v) { return v == 4; }
constexpr bool IsKindFiveOrSix(zk_int32 v) { return v == 5 || v == 6; }
// False for the left hand's slots 0, 2, 4 and its selector -2; true for every other value.
constexpr bool IsRightHandSelector(zk_int32 v) { return v != 0 && v != 2 && v != 4 && v != -2; }
constexpr zk_int32 GetDurabilityVariantId() {
    return kEquipDurabilityVariantId;
}
constexpr zk_int32 GetDurabilityVariantBrokenId() {
    return kEquipDurabilityVariantBrokenId;
}
constexpr bool IsLanternId(zk_int32 id) {
    return id == kEquipLanternWeaponId;
}
constexpr bool IsDurabilityZero(zk_float32 x) { return !(x > 0.0f); }
// Hold style 2 hangs the right hand's weapon at dummy polygon 10, style 3 the left hand's.
constexpr bool IsHandAtDummyPoly10(zk_int32 holdStyle, zk_int32 hand) {
    return (holdStyle == 2 && hand == 1) || (holdStyle == 3 && hand == 0);
}
constexpr bool IsBrokenWeaponValue(zk_int32 id, zk_float32 durability) {
    return !(durability > 0.0f) && id != kEquipDurabilityVariantId && id != kEquipDurabilityVariantBrokenId;
}
// The WeaponTypeParam row exists and its ammunition kind (byte 53) is 1, 2 or 3.
bool TakesAmmunition(const void* typeRow);
// Types above 240 and types that are not a multiple of 10: false; else whether byte type / 10 of
// the DualWieldingPermissionParam row is not 0 (false without a row).
bool IsDualWieldingPermitted(zk_int32 type, const void* permissionRow);

// ---- Durability checks (null equipment: false)
bool IsWeaponBroken(const EquipData* equip, zk_int32 selector);
bool IsWeaponDurabilityZero(const EquipData* equip, zk_int32 selector);
bool IsArmourBroken(const EquipData* equip, zk_int32 index);
bool IsRingBroken(const EquipData* equip, zk_int32 index);
bool HasUsableWeapon(const EquipData* equip, zk_int32 selector);
bool HasUsableArmour(const EquipData* equip, zk_int32 index);
// The sum of the ArmorParam float at byte 64 over the four armour entries; 0 for null.
zk_float32 GetArmourTotal64(const EquipData* equip);

// ---- Hold style and hands (nothing happens, or false or 0, without the assembly controller)
void RefreshHoldStyle(CharacterCtrl* character);
// which 1: the right hand's weapon in both hands; 0: the left hand's (or the allowed pair).
void SetTwoHanded(CharacterCtrl* character, zk_int32 which);
// Styles 4, 5, 6 fall back to 1, 2, 2 when the character's attributes 4 and 5 do not meet one and
// a half times the pair's larger requirements (capped at 99); other styles are returned as given.
zk_int32 CheckPairAttributes(const CharacterCtrl* character, zk_int32 style);
// 5 or 6 for a pair the permission row of the right type allows, else 2.
zk_int32 PairHoldStyle(const void* leftTypeRow, const void* rightTypeRow);
void ClearOverrideWeapon(CharacterCtrl* character, zk_int32 hand);
void SetLanternOverride(CharacterCtrl* character, zk_int32 hand);
// The hold style when the style puts this hand's weapon at dummy polygon 10 (nothing changes);
// otherwise the hand's alternative shown flag is switched off and the style returned.
zk_int32 ClearHandShownAlt(CharacterCtrl* character, zk_int32 hand);
bool IsHandWeaponTypeFlagged(const CharacterCtrl* character, zk_int32 hand);
void ClearHandEffectState(CharacterCtrl* character, zk_int32 hand);
void UpdateLeftHandEffectState(CharacterCtrl* character);
void UpdateRightHandEffectState(CharacterCtrl* character);
void MarkHiddenHandEffectLeft(CharacterCtrl* character);
void MarkHiddenHandEffectRight(CharacterCtrl* character);
bool IsTwoHandedWeaponSlot(const EquipData* equip, zk_int32 holdStyle, zk_int32 slot);
// Whether a hand (0 left, 1 right) is free for a hand action: false without a character or for
// another hand. The request values, flags and node-state bytes the test is made of are not kept by
// the character's records yet, so any hand of a character passes.
bool CanUseHandAction(const CharacterCtrl* character, zk_int32 hand);

// ---- Weapon values
// max(0, 1 - stat / requirement), a requirement of 0 counted as 1.
zk_float32 Shortfall(zk_int16 stat, zk_uint16 requirement);
// The sums of Shortfall of attributes 4..7 over the row's requirements (weapon bytes 24, 26, 28,
// 30; armour 44, 46, 48, 50), each clamped to 0..1: all four, 4 and 5, 6 and 7; 0 without row or
// attributes. The weapon's strength requirement (byte 24) is halved under hold styles 2 and 3.
struct EquipShortfalls {
    zk_float32 all = 0.0f;
    zk_float32 of45 = 0.0f;
    zk_float32 of67 = 0.0f;
};
EquipShortfalls GetWeaponShortfalls(const void* weaponRow, const PlayerGameData* attributes, zk_int32 holdStyle);
EquipShortfalls GetArmourShortfalls(const void* armourRow, const PlayerGameData* attributes);
// The same from the character's player game data (0 for other characters).
zk_float32 WeaponShortfallAll(const void* weaponRow, const CharacterCtrl* character, zk_int32 holdStyle);
zk_float32 WeaponShortfall45(const void* weaponRow, const CharacterCtrl* character, zk_int32 holdStyle);
zk_float32 WeaponShortfall67(const void* weaponRow, const CharacterCtrl* character);
zk_float32 ArmourShortfallAll(const void* armourRow, const CharacterCtrl* character);
zk_float32 ArmourShortfall45(const void* armourRow, const CharacterCtrl* character);
// 1 - (a + (b - a) * shortfall) * 0.01 from the PlayerLackOfStatsParam row; 1 for a shortfall of
// 0 or without the row.
zk_float32 GetLackOfStatsFactor(zk_int32 rowId, zk_float32 shortfall);
// The WeaponStatsAffectParam row of the reinforce row's base id plus the attribute's offset; null
// without a reinforce row or for an attribute without a custom attribute row (10 and above).
const void* GetStatsAffectRow(const void* reinforceRow, zk_int32 attribute);
const void* GetStatsAffectRowOf(const EquipWeaponReinforce& record);
void InterpolateWeaponReinforce(const void* reinforceRow, zk_int32 level, zk_float32 multiplier,
                                EquipValues& out);
void InterpolateArmourReinforce(const void* reinforceRow, zk_int32 level, EquipValues& out);
zk_float32 InterpolateReinforceValue(const void* reinforceRow, zk_int32 level, zk_int32 kind);
void AddScaledParams(EquipValues& accumulator, zk_float32 scale, const void* block);
void ClampUnit(EquipValues& values);
void ClampNonNegative(EquipValues& values);
void ScalePercent(EquipValues& values);
// 0 for attributes 0 and above 9; else scale times the reinforce row's coefficient of the
// attribute.
zk_float32 GetAttributeCoefficient(const void* reinforceRow, zk_int32 attribute, zk_float32 scale);
zk_float32 GetScalingBonus(bool enabled, zk_int32 kind, zk_float32 value, zk_int16 stat);
// The weapon rating 0..100: the type's bonus for the hold style, the reinforce row's bonus of the
// level and the effect link's bonus, scaled by the lack-of-stats factor of row 4. A broken weapon
// rates 0 (the durability variant 3250000 / 3251000 never counts as broken); a level byte without
// a bonus slot in the row (0..28) adds nothing. GetWeaponRatingValue feeds it the held weapon.
zk_float32 GetWeaponRatingValue(const EquipData* equip, zk_int32 selector);
zk_float32 ComputeWeaponRating(zk_int32 holdStyle, zk_int32 id, const void* typeRow, zk_float32 durability,
                               const void* reinforceRow, const EquipWeaponReinforce& level,
                               zk_float32 shortfall, const ChrEffectLink* link, zk_int32 handKind);
// out = the nine-value block at the reinforce row's byte offset blockOffset, widened, with the
// attribute's coefficient moved from the block's other kinds into the attribute's target kind. A
// target kind outside the vector moves nothing.
void ApplyAttributeConversion(const void* reinforceRow, zk_uint32 blockOffset,
                              const EquipWeaponReinforce& record, zk_float32 scale, EquipValues& out);
// The ten guard values of a weapon: its first guard block converted at a third; a shield (weapon
// byte 21 = 3) adds its level and the scaling bonuses of the character's attributes; then the
// effect link's additions and the lack-of-stats factor of row 5. GetWeaponGuardRates gives the
// held weapon's as rates 0..1, ComputeGuardValuesClamped clamps to 0..100, GetBaseGuardRates is
// the second guard block as rates of at least 0.
void ComputeGuardValues(EquipValues& out, const CharacterCtrl* character, const void* weaponRow,
                        const void* reinforceRow, const void* statsRow, const EquipWeaponReinforce& level,
                        zk_float32 shortfall, const ChrEffectLink* link, zk_int32 handKind);
void GetWeaponGuardRates(EquipValues& out, const CharacterCtrl* character, const EquipData* equip,
                         zk_int32 selector);
void ComputeGuardValuesClamped(EquipValues& out, const CharacterCtrl* character, const void* weaponRow,
                               const void* reinforceRow, const void* statsRow,
                               const EquipWeaponReinforce& level, zk_float32 shortfall,
                               const ChrEffectLink* link, zk_int32 handKind);
void GetBaseGuardRates(const void* reinforceRow, const EquipWeaponReinforce& record, EquipValues& out);
}  // namespace EquipQueries

// What the queries' two sources share.
namespace EquipQueriesDetail {
// The character's 16-bit attribute n (4..7 are read): a player's effective attribute, 0 for
// characters without a player's game data.
zk_int16 Attribute(const CharacterCtrl* character, zk_int32 n);
}  // namespace EquipQueriesDetail
