// The player's equipment wear: wears the durability of the held weapons, the armour pieces and
// the rings when the player hits, guards and is damaged, adds the pending repairs the status
// record collects, and plays the break events the equipment data lists (effects at the items'
// dummy polygons, one break sound for the heaviest, the list sent to the other players). Any
// change that breaks an item sets the request word (the base's broken flag) until ClearRequest.
//
// Durability lives in the equipment data; a target whose slot holds no item with durability is
// left alone. Wear amounts come from the PlayerCommonParam row and the damage container's single
// row, scaled by the status record's wear multipliers and (rings and armour) a random factor from
// the game's generator. Without the rows, the equipment data or the assembly nothing wears.
//
// Holds its character without owning it. Every event is O(1) (at most 12 targets); the update is
// O(pending repairs + break events). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"

class EquipData;

// The weapon hit OnHitWith is told of: the hit's kind word (its low four bits the kind), the hand
// byte (0 none, 1 the left hand's weapon, any other the right's), the flag byte, the hit point and
// whether the hit passed the hit angle test.
struct PlayerWeaponHitRecord {
    zk_uint32 kindWord = 0;
    zk_uint8 handByte = 0;
    zk_uint8 flagByte = 0;
    zk_uint8 passesAngleTest = 1;
    Vector4 hitPoint = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The guarded hit OnGuard is told of: the weapon code of the guarding weapon (-2, -1 or a slot).
struct PlayerGuardRecord {
    zk_int32 weaponCode = -1;
};

class PlayerEquipBrokenActionCtrl : public ChrEquipBrokenActionCtrl {
public:
    // The durability groups of Wear and the equipment data.
    enum Group : zk_int32 { kGroupWeapon = 0, kGroupArmour = 1, kGroupRing = 2 };
    // The ring that keeps durability (HasDurabilityRing).
    static constexpr zk_int32 kDurabilityRingId = 40440000;
    static constexpr zk_int32 kRingSlotCount = 4;
    static constexpr zk_int32 kArmourPieceCount = 4;
    static constexpr zk_int32 kWeaponSlotCount = 6;
    // The calculator's value kind of the armour factor.
    static constexpr zk_int32 kArmourFactorKind = 25;
    // Hit kind 7 with flag bit 1 counts only above the common row's height.
    static constexpr zk_uint32 kHighHitKind = 7;
    static constexpr zk_uint8 kHighHitFlag = 1;
    // Damage kinds: 2 guarded, 4 never wears.
    static constexpr zk_int32 kDamageKindGuarded = 2;
    static constexpr zk_int32 kDamageKindNoWear = 4;
    // Hold counters that block wear.
    static constexpr zk_int32 kWearBlockCounters[3] = {72, 74, 75};
    // The kind-2 break event's effect and dummy polygon; the extra dummy polygons of pieces 2, 3.
    static constexpr zk_int32 kKind2BreakEffect = 264;
    static constexpr zk_int32 kKind2BreakDummyPoly = 151;
    static constexpr zk_int32 kArmourExtraDummyPolys[2] = {153, 155};

    PlayerEquipBrokenActionCtrl() = default;
    ~PlayerEquipBrokenActionCtrl() override;

    // Slot 1 and 2: the base's.
    // Pending repairs, then the break events.
    void Update(zk_float32 dt) override;
    // This player's weapon hit something with an attack of the wear factor.
    void OnHitWith(const PlayerWeaponHitRecord& hit, zk_float32 attackWearFactor);
    // A guarded hit.
    void OnGuard(const PlayerGuardRecord& record);
    // The player took damage of the kind.
    void OnDamaged(zk_int32 kind, zk_float32 amount);
    // The player took damage on a part: 0-4 a weapon code, 6-8 armour pieces, 16-19 rings.
    void OnDamagedPart(zk_int32 kind, zk_int32 part, zk_float32 amount);
    // The base's generic hooks reach the typed ones.
    void OnHookB(zk_int32 kind, zk_int32 part, zk_int32 amount) override {
        OnDamagedPart(kind, part, static_cast<zk_float32>(amount));
    }
    void OnHookC(zk_int32 kind, zk_int32 amount) override { OnDamaged(kind, static_cast<zk_float32>(amount)); }
    // A hit's equipment damage: the damage of its guard result's kind (2 guarded).
    void TakeDamage(zk_float32 value, zk_int32 guardResult) override { OnDamaged(guardResult, value); }
    // Sets the broken flag.
    void OnBroken() override;
    bool HasDurabilityRing() const;
    // The ring slot (0-3) that holds the durability ring; -1 for none or without an assembly.
    zk_int32 FindDurabilityRing() const;
    bool QueryA() const override { return HasDurabilityRing(); }
    zk_int32 QueryB() const override { return FindDurabilityRing(); }
    // Whether the weapon in the hand (weapon code -2 or -1) is at durability 0.
    bool IsWeaponBroken(zk_int32 hand) const;
    bool IsWeaponBroken() const override { return IsWeaponBroken(-1) || IsWeaponBroken(-2); }

    // new = clamp(current + delta, 0, maximum) of the target, written through the equipment data;
    // true when it is 0 or less. False (nothing written) for a slot without an item with
    // durability. Index: weapon codes -2, -1 and slots 0-5 (the weapon held there: a hand's
    // active override, with its row's maximum); armour pieces 0-3; ring slots 0-3.
    static bool Wear(EquipData* equip, Group group, zk_int32 index, zk_float32 delta);
    // The equipment slot of a group's index (weapons: the hand codes -2 and -1 name the slot the
    // hand uses, 0..5 a slot); -1 outside.
    static zk_int32 SlotOf(const EquipData* equip, Group group, zk_int32 index);

    bool IsBroken() const { return m_request != 0; }
    // The sound index of the last break sound played (-1: none yet).
    zk_int32 GetLastBreakSound() const { return m_lastBreakSound; }

private:
    // The equipment data through the assembly; null without one.
    EquipData* GetEquip() const;
    bool IsWearBlocked() const;
    // Wears one target; a break sets the flag and runs OnBroken.
    void Change(EquipData* equip, Group group, zk_int32 index, zk_float32 delta);
    void WearWeaponOnDamage(EquipData* equip, zk_int32 code, zk_int32 kind, zk_float32 amount);
    void WearArmourOnDamage(EquipData* equip, zk_int32 piece, zk_int32 kind, zk_float32 amount);
    void WearRingOnDamage(EquipData* equip, zk_int32 slot, zk_int32 kind, zk_float32 amount);
    void ApplyPendingRepairs(EquipData* equip);
    void PlayBreakEvents(EquipData* equip);
    zk_float32 DrawWearFactor() const;

    zk_int32 m_lastBreakSound = -1;
};
