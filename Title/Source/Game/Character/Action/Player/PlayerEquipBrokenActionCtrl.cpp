/*
 * Turns hits, guards and damage into durability loss. Each event picks its targets, multiplies a
 * rate from a parameter row by the status multiplier and the factors of that target, and hands the
 * negative result to Change, which lets Wear clamp and write it. Repairs take the same path with
 * the amounts the status record collected. Once a frame Update applies those repairs, then plays
 * the break events listed in the equipment data and sends the published durability events. A rate
 * whose row cannot be found reads as 0, so the event leaves the durability as it was.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerEquipBrokenActionCtrl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace PlayerEquipBrokenActionCtrlDetail {
// A row with the bytes it owns in its table: a float beyond them reads 0 (not the next row's).
struct BoundedRow {
    const zk_uint8* row = nullptr;
    zk_size_t bytes = 0;
    zk_float32 F(zk_uint32 offset) const {
        // The whole float has to fit: offset 352 needs a row of at least 356 bytes. A default row,
        // with no pointer and no bytes, reads 0 at every offset.
        return row != nullptr && bytes >= offset + 4u ? ReadRow(row, ParamRowField<zk_float32>{offset}) : 0.0f;
    }
};

// PlayerCommonParam: the random wear factor's bounds, the high-hit height and the weapon wear per
// hit (kind 2, other kinds) and per guarded hit (sub-types 8-12, others).
constexpr zk_uint32 kWearFactorLow = 180;
constexpr zk_uint32 kWearFactorHigh = 184;
constexpr zk_uint32 kHighHitHeight = 308;
constexpr zk_uint32 kHitWearKind2 = 340;
constexpr zk_uint32 kHitWear = 344;
constexpr zk_uint32 kGuardWearSubType = 348;
constexpr zk_uint32 kGuardWear = 352;
// The damage container's single row: weapon, ring and armour wear when hit and when guarding.
constexpr zk_uint32 kWeaponWearHit = 56;
constexpr zk_uint32 kWeaponWearGuard = 80;
constexpr zk_uint32 kRingWearHit = 76;
constexpr zk_uint32 kRingWearGuard = 100;
// Armour has one float per piece, so this is the first of four: pieces 0 to 3 read 60, 64, 68 and
// 72 when hit and 84, 88, 92 and 96 when guarding. The ring values at 76 and 100 follow directly.
constexpr zk_uint32 kArmourWearHit = 60;
constexpr zk_uint32 kArmourWearGuard = 84;
// The order the armour pieces wear in.
constexpr zk_int32 kArmourOrder[4] = {3, 2, 0, 1};
// Break weights: a weapon, armour above its table value, the kind-2 entry; the sound index of
// each sound class.
constexpr zk_int32 kWeaponBreakWeight = 10;
// Added to the event's table weight: a table weight of 5 gives 25, which outranks a weapon's 10.
constexpr zk_int32 kArmourBreakWeightBase = 20;
constexpr zk_int32 kKind2BreakWeight = 1;
// Indexed by sound class 0 to 4. Classes 0 and 1 share index 0, and class 4 gives index 3.
constexpr zk_int32 kBreakSoundIndex[5] = {0, 0, 1, 2, 3};
// The sound kind and base id of the break sound.
constexpr zk_int32 kBreakSoundKind = 0;
// Bits of the flag blocks that block wear.
constexpr zk_uint32 kFlagBlockWearOff = 0x02;
constexpr zk_uint32 kSecondFlagBlockWearOff = 0x01;

// Looks the row up afresh on each call, so no row pointer is kept between events. Without a world,
// a character manager or a loaded table with rows, the result is the empty row.
BoundedRow PlayerCommon() {
    BoundedRow out;
    const GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return out;
    const ParamTable table = characters->GetParamTable(ChrParamSlot::PlayerCommonParam);
    if (!table.IsLoaded() || table.GetRowCount() == 0) return out;
    out.row = static_cast<const zk_uint8*>(table.GetRow(0).data);
    out.bytes = table.GetRowBytes(out.row);
    return out;
}

BoundedRow WearConstants() {
    BoundedRow out;
    GameWorld* game = GetGameWorld();
    AttackHitManager* hits = game != nullptr ? game->GetAttackHitManager() : nullptr;
    if (hits == nullptr) return out;
    out.row = static_cast<const zk_uint8*>(
        hits->GetDamageParams().GetFirstRow(DamageParamContainer::kDamageAdjustParam));
    // The size is given only together with a row, so a missing row stays empty for the bounds test
    // in F.
    out.bytes = out.row != nullptr ? DamageParamContainer::kDamageAdjustRowSize : 0;
    return out;
}

// Without a status record the multiplier is 1, which leaves the rate as it is.
zk_float32 Multiplier(const ChrStatusRecord* status, zk_int32 which) {
    return status != nullptr ? status->wearMultipliers[which] : 1.0f;
}
}  // namespace PlayerEquipBrokenActionCtrlDetail

PlayerEquipBrokenActionCtrl::~PlayerEquipBrokenActionCtrl() = default;

EquipData* PlayerEquipBrokenActionCtrl::GetEquip() const {
    return m_character != nullptr ? ChrAsm::GetEquipDataOf(m_character) : nullptr;
}

// Maps a group's own index to an equipment slot. The two hand codes are resolved through the
// equipment data, because the slot a hand uses can change; other indices go through the group's
// fixed mapping and are then checked against the slot table.
zk_int32 PlayerEquipBrokenActionCtrl::SlotOf(const EquipData* equip, Group group, zk_int32 index) {
    zk_int32 slot = -1;
    EquipSlotKind kind = kEquipSlotKindNone;
    switch (group) {
        case kGroupWeapon:
            // The hands' codes name the slot the hand uses.
            if (index == EquipData::kSelectorLeft || index == EquipData::kSelectorRight)
                return ResolveWeaponSlot(equip, index);
            slot = EquipSlotOfGroup0(index);
            kind = kEquipSlotKindWeapon;
            break;
        case kGroupArmour:
            slot = EquipSlotOfGroup6(index);
            kind = kEquipSlotKindArmour;
            break;
        case kGroupRing:
            slot = EquipSlotOfGroup16(index);
            kind = kEquipSlotKindRing;
            break;
        default:
            return -1;
    }
    // The slot table tells whether the index stays within its group.
    return index >= 0 && GetEquipSlotInfo(slot).kind == kind ? slot : -1;
}

// Returns true whenever the resulting durability is 0, so also for an item that was already at 0
// before the call. With durability 5 and maximum 100, a delta of -8 stops at 0 and returns true;
// with durability 96, a delta of +8 stops at 100 and returns false.
bool PlayerEquipBrokenActionCtrl::Wear(EquipData* equip, Group group, zk_int32 index, zk_float32 delta) {
    if (equip == nullptr) return false;
    // A non-number from a bad rate would stay in the durability for good (never broken, never
    // repaired): such a change is dropped.
    if (!std::isfinite(delta)) return false;
    if (group == kGroupWeapon) {
        // A hand's code names the weapon it holds now: its override while one is active. The
        // synced setter writes that override for a slot of the hand as well, so a slot reads it too.
        const EquipWeaponState* held = equip->GetHeldWeapon(index);
        const zk_float32 maximum =
            held != nullptr ? EquipSetEntry::GetMaxDurability(kEquipItemTypeWeapon, held->paramId) : 0.0f;
        // Written as a negated comparison so that a maximum that is not a number is refused too.
        // It also covers a null held weapon, whose maximum was set to 0 above, so held may be
        // dereferenced from here on.
        if (!(maximum > 0.0f)) return false;
        const zk_float32 value = std::clamp(held->durability + delta, 0.0f, maximum);
        equip->SetWeaponDurabilitySynced(index, value);
        return value <= 0.0f;
    }
    // Armour and rings have no hand codes or overrides, so they are read and written by slot. A
    // slot of -1 gets maximum 0 and is turned away by the next test.
    const zk_int32 slot = SlotOf(equip, group, index);
    // Only an item whose row gives it a durability wears.
    const zk_float32 maximum = slot >= 0 ? equip->GetSlotMaxDurability(slot) : 0.0f;
    if (!(maximum > 0.0f)) return false;
    const zk_float32 value = std::clamp(equip->GetSlotDurability(slot) + delta, 0.0f, maximum);
    // Through the inventory for the local player; a break or repair becomes a durability event.
    equip->SetSlotDurability(slot, value);
    return value <= 0.0f;
}

// All wear and repair in this class goes through here, so a target left at 0 raises the request
// word whichever event caused it. OnBroken is virtual, which lets a derived class react as well.
void PlayerEquipBrokenActionCtrl::Change(EquipData* equip, Group group, zk_int32 index, zk_float32 delta) {
    if (Wear(equip, group, index, delta)) {
        m_request = 1;
        OnBroken();
    }
}

void PlayerEquipBrokenActionCtrl::OnBroken() {
    m_request = 1;
}

// Needs a bound character, which the callers check first. One nonzero hold counter out of the
// three is enough to block. Without a status record the counters are skipped, but the two flag
// words still count.
bool PlayerEquipBrokenActionCtrl::IsWearBlocked() const {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status != nullptr) {
        for (zk_int32 counter : kWearBlockCounters) {
            if (status->requestCounters[counter] != 0) return true;
        }
    }
    return (m_character->flagBlock.flagWord & D::kFlagBlockWearOff) != 0 ||
           (m_character->secondFlagWord & D::kSecondFlagBlockWearOff) != 0;
}

// Each call draws again, so every ring and armour piece gets its own factor. The generator belongs
// to the game world, so adding or removing calls shifts the numbers that its later users get.
// Without a world the low bound is used, and without the row both bounds are 0.
zk_float32 PlayerEquipBrokenActionCtrl::DrawWearFactor() const {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    const D::BoundedRow common = D::PlayerCommon();
    GameWorld* game = GetGameWorld();
    const zk_float32 lo = common.F(D::kWearFactorLow);
    const zk_float32 hi = common.F(D::kWearFactorHigh);
    return game != nullptr ? game->GetRandom().GetFloatRange(lo, hi) : lo;
}

// ---- Events

void PlayerEquipBrokenActionCtrl::OnHitWith(const PlayerWeaponHitRecord& hit, zk_float32 attackWearFactor) {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    if (m_character == nullptr) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr || status->attackEventByte == 0 || status->GetStatusFlag(ChrStatusFlag::HeldByThrow) ||
        status->GetStatusFlag(ChrStatusFlag::LadderAttached) || hit.handByte == 0)
        return;
    const D::BoundedRow common = D::PlayerCommon();
    // Only the low four bits are the kind: a word of 0x17 is kind 7.
    const zk_uint32 kind = hit.kindWord & 0xFu;
    // The height matters only for a flagged kind-7 hit that failed the angle test; other hits go
    // on to wear the weapon.
    if (kind == kHighHitKind && hit.passesAngleTest == 0 && (hit.flagByte & kHighHitFlag) != 0) {
        // Row 3 of the world matrix is the character's position. Standing at y 10 with a row value
        // of 1.5, the hit point must be at 11.5 or higher to count.
        const zk_float32 floor = m_character->GetWorldMatrix().row[3].y + common.F(D::kHighHitHeight);
        if (!(hit.hitPoint.y >= floor)) return;
    }
    EquipData* equip = GetEquip();
    if (equip == nullptr) return;
    // Hand byte 0 has already returned above, so what is left is 1 for the left hand and any other
    // value for the right.
    const zk_int32 code = hit.handByte == 1 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
    // The delta is the product of three values: a multiplier of 1, an attack factor of 2 and a
    // per-hit value of 0.5 take 1 point of durability.
    const zk_float32 perHit = common.F(kind == 2 ? D::kHitWearKind2 : D::kHitWear);
    Change(equip, kGroupWeapon, code,
           -(D::Multiplier(status, ChrStatusRecord::kWearWeapon) * attackWearFactor * perHit));
}

// A guard costs a fixed amount from the row, whatever the strength of the blow. The damage itself
// wears equipment separately, through OnDamaged or OnDamagedPart.
void PlayerEquipBrokenActionCtrl::OnGuard(const PlayerGuardRecord& record) {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    if (m_character == nullptr) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr || status->attackEventByte == 0) return;
    EquipData* equip = GetEquip();
    if (equip == nullptr) return;
    // Both ends are included, so sub-types 8 and 12 use the special guard value while 7 and 13 use
    // the ordinary one.
    const bool subType = status->lastAttackSubType >= 8 && status->lastAttackSubType <= 12;
    const zk_float32 perGuard = D::PlayerCommon().F(subType ? D::kGuardWearSubType : D::kGuardWear);
    Change(equip, kGroupWeapon, record.weaponCode, -(D::Multiplier(status, ChrStatusRecord::kWearWeapon) * perGuard));
}

// Weapons wear without a random factor: a rate of 0.1, a multiplier of 1 and an amount of 50 take
// exactly 5 points. As in the armour and ring versions, the caller has already checked the
// character and the equipment.
void PlayerEquipBrokenActionCtrl::WearWeaponOnDamage(EquipData* equip, zk_int32 code, zk_int32 kind,
                                                     zk_float32 amount) {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    const zk_float32 f = D::Multiplier(m_character->GetStatusRecord(), ChrStatusRecord::kWearWeapon);
    const zk_float32 rate = D::WearConstants().F(kind == kDamageKindGuarded ? D::kWeaponWearGuard : D::kWeaponWearHit);
    Change(equip, kGroupWeapon, code, -(rate * f * amount));
}

void PlayerEquipBrokenActionCtrl::WearArmourOnDamage(EquipData* equip, zk_int32 piece, zk_int32 kind,
                                                     zk_float32 amount) {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    // The piece becomes a byte offset below, so the range must be checked first: piece 4 would
    // read 60 + 16 = 76, which is the ring value.
    if (piece < 0 || piece >= kArmourPieceCount) return;
    const zk_float32 f = D::Multiplier(m_character->GetStatusRecord(), ChrStatusRecord::kWearArmour);
    const zk_uint32 base = kind == kDamageKindGuarded ? D::kArmourWearGuard : D::kArmourWearHit;
    // For an unguarded hit, piece 2 reads offset 60 + 8 = 68.
    const zk_float32 rate = D::WearConstants().F(base + 4u * static_cast<zk_uint32>(piece));
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    // The calculator looks the factor up by the id of the armour worn on this piece. Without a
    // calculator it is a neutral 1.
    const zk_float32 factor =
        calculator != nullptr
            ? calculator->GetLackOfStatsFactorUpById(kArmourFactorKind,
                                                     static_cast<zk_float32>(equip->GetArmourId(piece)))
            : 1.0f;
    const zk_float32 r = DrawWearFactor();
    Change(equip, kGroupArmour, piece, -(factor * r * f * rate * amount));
}

// The four ring slots share one rate; only the random factor sets them apart.
void PlayerEquipBrokenActionCtrl::WearRingOnDamage(EquipData* equip, zk_int32 slot, zk_int32 kind,
                                                   zk_float32 amount) {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    if (slot < 0 || slot >= kRingSlotCount) return;
    const zk_float32 f = D::Multiplier(m_character->GetStatusRecord(), ChrStatusRecord::kWearRing);
    const zk_float32 rate = D::WearConstants().F(kind == kDamageKindGuarded ? D::kRingWearGuard : D::kRingWearHit);
    const zk_float32 r = DrawWearFactor();
    Change(equip, kGroupRing, slot, -(r * f * rate * amount));
}

// Rings wear first, then the weapons, then the armour in the order 3, 2, 0, 1. Rings and armour
// draw a random factor each, eight draws in all, and they do so even for empty slots because the
// draw comes before Wear looks at the item. Changing the order therefore changes which item gets
// which number.
void PlayerEquipBrokenActionCtrl::OnDamaged(zk_int32 kind, zk_float32 amount) {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    if (m_character == nullptr || kind == kDamageKindNoWear || IsWearBlocked()) return;
    EquipData* equip = GetEquip();
    if (equip == nullptr) return;
    for (zk_int32 slot = 0; slot < kRingSlotCount; ++slot) WearRingOnDamage(equip, slot, kind, amount);
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    for (zk_int32 code : {EquipData::kSelectorLeft, EquipData::kSelectorRight}) {
        // A guarded hit wears only the guarding hand's weapon (guard hand byte 0: hand 0).
        if (kind == kDamageKindGuarded) {
            const zk_int32 guarding = status != nullptr && status->guardHandByte != 0 ? EquipData::kSelectorRight
                                                                                       : EquipData::kSelectorLeft;
            // A guarded hit leaves the other hand's weapon alone, but rings and armour still wear,
            // at their guard rates.
            if (code != guarding) continue;
        }
        WearWeaponOnDamage(equip, code, kind, amount);
    }
    for (zk_int32 piece : D::kArmourOrder) WearArmourOnDamage(equip, piece, kind, amount);
}

// Wears a single target instead of the whole set. The part number is split into ranges and
// rebased: part 7 is armour piece 1 and part 18 is ring slot 2. A number outside the ranges
// changes nothing, and the guarding hand is not looked up here.
void PlayerEquipBrokenActionCtrl::OnDamagedPart(zk_int32 kind, zk_int32 part, zk_float32 amount) {
    if (m_character == nullptr || kind == kDamageKindNoWear || IsWearBlocked()) return;
    EquipData* equip = GetEquip();
    if (equip == nullptr) return;
    if (part >= 0 && part <= 4) {
        WearWeaponOnDamage(equip, part, kind, amount);
    } else if (part >= 6 && part <= 8) {
        WearArmourOnDamage(equip, part - 6, kind, amount);
    } else if (part >= 16 && part <= 19) {
        WearRingOnDamage(equip, part - 16, kind, amount);
    }
}

// ---- The frame

void PlayerEquipBrokenActionCtrl::Update(zk_float32 dt) {
    (void)dt;
    if (m_character == nullptr) return;
    EquipData* equip = GetEquip();
    if (equip == nullptr) return;
    // Repairs run first so that the durability events they raise can be sent at the end of this
    // same frame.
    ApplyPendingRepairs(equip);
    PlayBreakEvents(equip);
}

// The words are whole durability points: one for each hand, then one each for all weapon slots,
// all armour pieces and all rings. They add up, so a left-hand word of 10 and a weapon-slot word
// of 5 give the weapon in the left hand's slot 15 points, up to its maximum.
void PlayerEquipBrokenActionCtrl::ApplyPendingRepairs(EquipData* equip) {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // This points at the record's own array, not a copy, so the words may be cleared only after
    // the last one has been used.
    const zk_int32* words = status->pendingRepairs;
    if (words[0] != 0) Change(equip, kGroupWeapon, EquipData::kSelectorLeft, static_cast<zk_float32>(words[0]));
    if (words[1] != 0) Change(equip, kGroupWeapon, EquipData::kSelectorRight, static_cast<zk_float32>(words[1]));
    if (words[2] != 0) {
        for (zk_int32 slot = 0; slot < kWeaponSlotCount; ++slot)
            Change(equip, kGroupWeapon, slot, static_cast<zk_float32>(words[2]));
    }
    if (words[3] != 0) {
        for (zk_int32 piece = 0; piece < kArmourPieceCount; ++piece)
            Change(equip, kGroupArmour, piece, static_cast<zk_float32>(words[3]));
    }
    if (words[4] != 0) {
        for (zk_int32 slot = 0; slot < kRingSlotCount; ++slot)
            Change(equip, kGroupRing, slot, static_cast<zk_float32>(words[4]));
    }
    // Taken: a repair is added once.
    for (zk_int32& word : status->pendingRepairs) word = 0;
}

// Each new event shows its own effect, but the frame plays at most one break sound, that of the
// heaviest event. Clearing isNew makes sure an event that stays in the list is not played again
// next frame.
void PlayerEquipBrokenActionCtrl::PlayBreakEvents(EquipData* equip) {
    namespace D = PlayerEquipBrokenActionCtrlDetail;
    // Points into the event list, so the list must not be changed before the sound below has been
    // chosen.
    const EquipData::BreakEvent* heaviest = nullptr;
    // Starting at -1 lets an event of weight 0, one whose kind matches no branch, still supply the
    // sound when nothing heavier is new.
    zk_int32 heaviestWeight = -1;
    for (EquipData::BreakEvent& event : equip->breakEvents) {
        if (!event.isNew) continue;
        event.isNew = false;
        zk_int32 weight = 0;
        if (event.kind == 0) {
            SpawnSfxAtDummyPoly(nullptr, event.effectId, m_character, event.dummyPoly, 0);
            weight = D::kWeaponBreakWeight;
        } else if (event.kind == 1) {
            SpawnSfxAtDummyPoly(nullptr, event.effectId, m_character, event.dummyPoly, 0);
            if (event.index == 2 || event.index == 3)
                SpawnSfxAtDummyPoly(nullptr, event.effectId, m_character, kArmourExtraDummyPolys[event.index - 2], 0);
            weight = event.tableWeight + D::kArmourBreakWeightBase;
        } else if (event.kind == 2) {
            SpawnSfxAtDummyPoly(nullptr, kKind2BreakEffect, m_character, kKind2BreakDummyPoly, 0);
            weight = D::kKind2BreakWeight;
        }
        // The comparison is strict, so of two events with equal weight the earlier one in the list
        // keeps the sound.
        if (weight > heaviestWeight) {
            heaviestWeight = weight;
            heaviest = &event;
        }
    }
    if (heaviest != nullptr) {
        // The class comes from the event and indexes a table of five, so it is limited first: a
        // class of 7 becomes 4 and plays sound index 3.
        const zk_int32 soundClass = std::clamp(heaviest->soundClass, 0, 4);
        // The sound comes from the character's own position, while the effects sit at the dummy
        // polygons.
        const Vector4 position = m_character->GetWorldMatrix().row[3];
        PlayCharacterSound(m_character, D::kBreakSoundKind, D::kBreakSoundIndex[soundClass], position);
        m_lastBreakSound = D::kBreakSoundIndex[soundClass];
    }
    // The equipment's durability events of the frame go to the other players, which apply them:
    // only a frame that has some sends.
    if (!equip->GetPublishedEvents().empty())
        ChrPacketSender::SendExtendedEquipRecord(equip->GetPublishedEvents(), m_character);
}

// ---- Queries

zk_int32 PlayerEquipBrokenActionCtrl::FindDurabilityRing() const {
    const EquipData* equip = m_character != nullptr ? ChrAsm::GetEquipDataOf(m_character) : nullptr;
    if (equip == nullptr) return -1;
    // Slots are searched in ascending order, so with two such rings the lower slot is returned.
    for (zk_int32 slot = 0; slot < kRingSlotCount; ++slot) {
        if (equip->GetRingId(slot) == kDurabilityRingId) return slot;
    }
    return -1;
}

bool PlayerEquipBrokenActionCtrl::HasDurabilityRing() const {
    return FindDurabilityRing() >= 0;
}

// Reads the durability itself rather than the request word, so it stays true after the request is
// cleared, until the weapon is repaired.
bool PlayerEquipBrokenActionCtrl::IsWeaponBroken(zk_int32 hand) const {
    const EquipData* equip = m_character != nullptr ? ChrAsm::GetEquipDataOf(m_character) : nullptr;
    const zk_int32 slot = equip != nullptr ? SlotOf(equip, kGroupWeapon, hand) : -1;
    // The maximum is tested as well because an item without durability could also read 0, and that
    // does not count as broken.
    return slot >= 0 && equip->GetSlotMaxDurability(slot) > 0.0f && equip->GetSlotDurability(slot) <= 0.0f;
}
