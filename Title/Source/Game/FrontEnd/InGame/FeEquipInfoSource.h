// What the equipment information panel reads about the local player besides the items: the
// front end's attribute record, the player's combat-status and equipment-sum records, the weapon
// values with the player's bonus, and the same records of an equipment status simulation. The
// panel asks one source for all of them, so a page can show the player's values without knowing
// where they are kept; FeEquipInfoGameSource answers from the running game.
//
// Contract: main thread only. Every operation is O(1) in the records' sizes; the records are plain
// data a caller clears or fills.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeEquipStatusSimulation;
class PlayerCtrl;
struct FeItemData;

// The combat-status record, read as 16-bit words; the pairs at words 14, 44 and 56 each hold a
// 32-bit float, and from word 12 on it holds the derived-status record.
struct FeCombatStatus {
    static constexpr zk_int32 kWordCount = 64;
    zk_int16 words[kWordCount] = {};

    // 0 outside the record.
    zk_int16 Word(zk_int32 n) const { return n >= 0 && n < kWordCount ? words[n] : 0; }
    // The float of words n and n + 1 (low word first); 0 outside the record.
    zk_float32 Real(zk_int32 n) const;
    void SetReal(zk_int32 n, zk_float32 value);
};

// The equipment-sum record: 13 16-bit values.
struct FeEquipmentSumStatus {
    static constexpr zk_int32 kWordCount = 13;
    zk_int16 words[kWordCount] = {};
    zk_int16 Word(zk_int32 n) const { return n >= 0 && n < kWordCount ? words[n] : 0; }
};

// The front end's attribute record of the local player: attribute entries, each led by its 32-bit
// value, and derived entries (an integer or the bits of a float, with the text shown for it).
struct FeAttributeRecord {
    static constexpr zk_int32 kAttributeCount = 12;
    static constexpr zk_int32 kDerivedCount = 5;
    struct Derived {
        zk_uint32 value = 0;
        zk_uint8 isFloat = 0;
        std::u16string text;
        zk_float32 AsReal() const;
    };
    zk_int32 attributes[kAttributeCount] = {};
    Derived derived[kDerivedCount];

    zk_int32 Attribute(zk_int32 n) const { return n >= 0 && n < kAttributeCount ? attributes[n] : 0; }
};

class FeEquipInfoSource {
public:
    virtual ~FeEquipInfoSource() = default;
    // The character the panel's simulations are built over (none without a player).
    virtual PlayerCtrl* GetPlayer() const = 0;
    // The local player's status source exists.
    virtual bool HasStatusSource() const = 0;
    // None before the front end has built it.
    virtual const FeAttributeRecord* GetAttributeRecord() const = 0;
    // The records of the player (simulation null) or of the simulation; cleared first.
    virtual void GetCombatStatus(const FeEquipStatusSimulation* simulation, FeCombatStatus& out) const = 0;
    virtual void GetEquipmentSum(const FeEquipStatusSimulation* simulation, FeEquipmentSumStatus& out) const = 0;
    // The item as the player would have it; an empty item without a player or for an empty item.
    virtual FeItemData ApplyPlayerBonus(const FeItemData& item) const = 0;
};

// The running game's answers: the game manager's local player through FeLocalPlayerAccessor.
class FeEquipInfoGameSource : public FeEquipInfoSource {
public:
    PlayerCtrl* GetPlayer() const override;
    bool HasStatusSource() const override;
    // The front end does not build the attribute record yet: none, so the player rows stay as
    // they are.
    const FeAttributeRecord* GetAttributeRecord() const override { return nullptr; }
    void GetCombatStatus(const FeEquipStatusSimulation* simulation, FeCombatStatus& out) const override;
    void GetEquipmentSum(const FeEquipStatusSimulation* simulation, FeEquipmentSumStatus& out) const override;
    // No bonus rule reaches the menus yet: the item as it is.
    FeItemData ApplyPlayerBonus(const FeItemData& item) const override;

    // The one source of the running game.
    static FeEquipInfoGameSource* Instance();
};
