// Stand-in for: equipment
// What the equipment data's readers still take from the stand-in, values no built part of the
// equipped state gives: scripted weapon records (stances, storage and restore bytes), the
// hand-usable flags and change reports, ammunition entries and remaining casts, the per-hand and
// per-weapon values, the armour values, the break events with their effects, and the counters of
// the operations the player's controllers ask for. The real equipped state (EquipData.h) derives
// from it until each reader has moved onto the real state or the set; delete each member once its
// last reader has moved. Tests script it through its public fields.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct PlayerWeaponDetail;
namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}

// The equipment identifier an equipment change applies: its kind (0 weapons, 1 and 2 the other
// slot families) and item id (-1: none).
struct ChrEquipId {
    zk_int32 kind = 0;
    zk_int32 itemId = -1;
};

// The fields of a weapon's parameter row that the character reads.
struct EquipWeaponParam {
    // The animation stances of the weapon held in one hand, in both hands and paired.
    zk_int32 oneHandStanceId = 0;
    zk_int32 twoHandStanceId = 0;
    zk_int32 pairedStanceId = 0;
    // How the weapon is stowed; 0 for none.
    zk_uint8 storageKind = 0;
    // Row +32: a hand whose equipment does not enable it takes its weapon back out (restore).
    zk_uint8 restoreByte = 0;
};

class EquipDataStandIn {
public:
    // The hands of GetWeaponParam and IsHandUsable.
    static constexpr zk_int32 kWeaponRight = -1;
    static constexpr zk_int32 kWeaponLeft = -2;
    // The hand selectors of GetHandValue.
    static constexpr zk_int32 kValueSelectorLeft = -1;
    static constexpr zk_int32 kValueSelectorRight = -2;

    EquipDataStandIn() = default;
    EquipDataStandIn(const EquipDataStandIn&) = delete;
    EquipDataStandIn& operator=(const EquipDataStandIn&) = delete;
    virtual ~EquipDataStandIn();

    // The parameter row of the weapon in the hand; null for no weapon or another value.
    virtual const EquipWeaponParam* GetWeaponParam(zk_int32 hand) const;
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
    // Byte 37 of the equipment record (signed; above 0 marks the wearer as the row flag does).
    zk_int8 recordByte37 = 0;
    // ---- What the player controller asks of the equipment data: the flag the save record's byte
    // carries (true when it changed); the refresh byte.
    bool SetSaveFlag(zk_uint8 value) {
        const bool changed = saveFlag != value;
        saveFlag = value;
        return changed;
    }
    zk_uint8 saveFlag = 0;
    zk_uint8 refreshByte = 0;
    // ---- What the player's action control takes over from the equipment: whether it reports a
    // change.
    bool reportsChange = false;
    // The flag byte of each of the six weapon slots.
    zk_uint8 weaponSlotFlags[6] = {0, 0, 0, 0, 0, 0};
    // The ready byte that comes with a change report.
    bool readyByte = false;
    // ---- What the attack code reads besides the hands' weapon rows and ammunition: the remaining
    // casts.
    zk_int32 GetRemainingCasts() const { return remainingCasts; }
    zk_int32 remainingCasts = 0;
    // ---- What the player's attack values read of a weapon: the reinforcement bonuses and the base
    // damage of its detail block (ten damage slots; the same for every detail here) and the second
    // value of the hand's weapon (kWeaponRight or kWeaponLeft; 0 for another value).
    virtual void GetReinforceBonuses(const PlayerWeaponDetail& detail, zk_float32 (&out)[10]) const;
    virtual void GetBaseDamage(const PlayerWeaponDetail& detail, zk_float32 (&out)[10]) const;
    virtual zk_float32 GetWeaponSecondValue(zk_int32 hand) const;
    zk_float32 reinforceBonuses[10] = {};
    zk_float32 baseDamage[10] = {};
    // Right, then left.
    zk_float32 weaponSecondValues[2] = {0.0f, 0.0f};
    // ---- What the player's calculator reads of the armour and the weapons: the lack amount of
    // armour piece 0-3; the defence of a kind and the ten absorption values of each piece (which
    // EquipData answers only for a worn piece); the ten resistance values of a kind (the same for
    // every kind here); the two rate values of a hand's weapon entry and the weapon value of a
    // hand (hand 0 or 1). Anything outside the tables answers 0.
    zk_float32 GetArmourLackAmount(zk_int32 piece) const {
        return piece >= 0 && piece < 4 ? armourLackAmounts[piece] : 0.0f;
    }
    void GetResistanceValues(zk_int32 kind, zk_float32 (&out)[10]) const {
        (void)kind;
        for (zk_int32 i = 0; i < 10; ++i) out[i] = resistanceValues[i];
    }
    zk_float32 GetWeaponRate(zk_int32 hand, zk_int32 index) const {
        return hand >= 0 && hand < 2 && index >= 0 && index < 2 ? weaponRates[hand][index] : 0.0f;
    }
    zk_float32 GetHandWeaponValue(zk_int32 hand) const {
        return hand >= 0 && hand < 2 ? handWeaponValues[hand] : 0.0f;
    }
    zk_float32 armourLackAmounts[4] = {};
    zk_float32 armourDefences[4][13] = {};
    zk_float32 armourAbsorptions[4][10] = {};
    zk_float32 resistanceValues[10] = {};
    zk_float32 weaponRates[2][2] = {};
    zk_float32 handWeaponValues[2] = {};
    // ---- What the player's hand-weapon controller asks of the equipment: the hand-switch test of
    // hand 0 or 1; the current action reset, the spell slot advanced, one ammunition of a weapon
    // category and row (0 first, 1 second) consumed or the running attack's ammunition consumed,
    // the spell charge used and the cast recorded (each counted).
    bool CanSwitchHand(zk_int32 hand) const { return hand >= 0 && hand <= 1 && canSwitchHand[hand]; }
    bool canSwitchHand[2] = {true, true};
    void ResetAction() { ++actionResets; }
    void AdvanceSpellSlot() { ++spellSlotAdvances; }
    void ConsumeAmmunitionOf(zk_int32 category, zk_int32 row) {
        (void)category;
        (void)row;
        ++ammunitionConsumed;
    }
    void ConsumeAmmunition() { ++ammunitionConsumed; }
    void UseSpellCharge() { ++spellChargesUsed; }
    void RecordCast() { ++castsRecorded; }
    zk_int32 actionResets = 0;
    zk_int32 spellSlotAdvances = 0;
    zk_int32 ammunitionConsumed = 0;
    zk_int32 spellChargesUsed = 0;
    zk_int32 castsRecorded = 0;
    // ---- What the player's equipment wear plays: the list of break events.
    // One break: kind 0 a weapon, 1 an armour piece, 2 the kind-2 entry; the slot or piece; whether
    // it is new; the item's break effect and dummy polygon, its weight in the armour table and its
    // sound class (0-4).
    struct BreakEvent {
        zk_int32 kind = 0;
        zk_int32 index = 0;
        bool isNew = true;
        zk_int32 effectId = -1;
        zk_int32 dummyPoly = -1;
        zk_int32 tableWeight = 0;
        zk_int32 soundClass = 0;
    };
    std::vector<BreakEvent> breakEvents;
};
