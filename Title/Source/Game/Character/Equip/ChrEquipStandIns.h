// Stand-in for the character's equipment data, as far as the character's own code reads it: the
// hand stance and hand-usable flags, each hand's weapon parameter row, the reports of changed
// weapon models and stances, the per-hand values by kind and the per-weapon values. Tests script
// it through its public fields; the reports count how often they were taken.
//
// Delete when the real equipment data lands. Plain data; read on the worker that runs the
// character's animation and on the main thread, never both at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The fields of a weapon's parameter row that the character reads.
struct EquipWeaponParam {
    // The animation stances of the weapon held in one hand, in both hands and paired.
    zk_int32 oneHandStanceId = 0;
    zk_int32 twoHandStanceId = 0;
    zk_int32 pairedStanceId = 0;
    // How the weapon is stowed; 0 for none.
    zk_uint8 storageKind = 0;
    // The material word (row +48), the parry rule byte (row +78) and the guard category byte
    // (row +80).
    zk_int32 material = 1;
    zk_uint8 parryRule = 0;
    zk_uint8 guardCategory = 0;
    // ---- What a player AI reads to class the weapon: the flag bytes at row +0 to +3 and +83
    // (any set: a special weapon) and the category byte at row +54.
    zk_uint8 classFlags[4] = {0, 0, 0, 0};
    zk_uint8 classFlag83 = 0;
    zk_uint8 categoryByte = 0;
};

// The equipment slot of an index of the slot group that starts at 20.
constexpr zk_int32 EquipSlotOfGroup20(zk_int32 index) {
    return index + 20;
}

class EquipData {
public:
    // The hands of GetWeaponParam and IsHandUsable.
    static constexpr zk_int32 kWeaponRight = -1;
    static constexpr zk_int32 kWeaponLeft = -2;
    // The hand selectors of GetHandValue.
    static constexpr zk_int32 kSelectorLeft = -1;
    static constexpr zk_int32 kSelectorRight = -2;

    EquipData() {
        for (zk_int32& id : slotItemIds) id = -1;
    }
    EquipData(const EquipData&) = delete;
    EquipData& operator=(const EquipData&) = delete;
    virtual ~EquipData();

    // The parameter row of the weapon in the hand; null for no weapon or another value.
    virtual const EquipWeaponParam* GetWeaponParam(zk_int32 hand) const;
    // The weapon parameter row of an equipment slot; null for an empty slot or another value.
    virtual const EquipWeaponParam* GetSlotWeaponParam(zk_int32 slot) const {
        return slot >= 0 && slot < kSlotCount ? slotWeapons[slot] : nullptr;
    }
    // 1 one-handed, 2 and 3 the left or right weapon in both hands, 5 and 6 paired on the left or
    // right.
    virtual zk_int32 GetHandStance() const { return handStance; }
    virtual bool IsHandUsable(zk_int32 hand) const;
    // Whether the weapon models (the stance) changed since the last report; a report clears it.
    virtual bool TakeWeaponModelChange();
    virtual bool TakeStanceChange();
    // The equipment value of kind 0, 1 or 2 for a hand selector; 0 for anything else.
    virtual zk_float32 GetHandValue(zk_int32 selector, zk_int32 kind) const;
    // The first or second per-weapon value (index 0 or 1); 0 for another index.
    virtual zk_float32 GetWeaponValue(zk_int32 index) const;
    // The value the lack-of-stats factor of dodge and step stamina costs is asked with.
    virtual zk_float32 GetStaminaCostValue() const { return staminaCostValue; }
    // The parameter row of one equipment slot (0 to kSlotCount - 1; kNoParam empties it).
    static constexpr zk_int32 kSlotCount = 52;
    static constexpr zk_int32 kNoParam = -1;
    virtual void SetSlotParam(zk_int32 slot, zk_int32 paramId) {
        if (slot >= 0 && slot < kSlotCount) slotParams[slot] = paramId;
        ++slotParamWrites;
    }
    // The two bytes a peer's equipment notice carries.
    virtual void SetNetworkPair(zk_uint8 a, zk_uint8 b) {
        networkPair[0] = a;
        networkPair[1] = b;
        ++networkPairWrites;
    }

    zk_int32 handStance = 1;
    // Right, then left.
    bool handUsable[2] = {true, true};
    bool hasWeapon[2] = {false, false};
    EquipWeaponParam weapons[2];
    bool weaponModelsChanged = false;
    bool stanceChanged = false;
    zk_int32 weaponModelReports = 0;
    zk_int32 stanceReports = 0;
    // By selector (left, right), then kind.
    zk_float32 handValues[2][3] = {};
    zk_float32 weaponValues[2] = {0.0f, 0.0f};
    zk_float32 staminaCostValue = 0.0f;
    zk_int32 slotParams[kSlotCount] = {};
    const EquipWeaponParam* slotWeapons[kSlotCount] = {};
    zk_int32 slotParamWrites = 0;
    zk_uint8 networkPair[2] = {0, 0};
    zk_int32 networkPairWrites = 0;
    // ---- The item id in an equipment slot (-1: empty, and for a slot outside the table).
    virtual zk_int32 GetEquipItemId(zk_int32 slot) const {
        return slot >= 0 && slot < kSlotCount ? slotItemIds[slot] : -1;
    }
    zk_int32 slotItemIds[kSlotCount] = {};
};
