// A what-if copy of a character's status for the menus: the character's status record, special
// effects and equipment are copied, one slot can be replaced, and the status is recomputed through
// the character's own status code without touching the character. A caller constructs one,
// changes one slot (or none), reads it and releases it within one call.
//
// The effect list lives on the temporary heap (14) between construction and Release. When that
// heap refuses it, the simulation compares without effects and says so once in the log.
//
// Contract: main thread only. Construction and every change are O(52) plus the effect list's copy.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

class CharacterCtrl;
class ItemInventory2;
class SpEffectCtrl;
struct FeItemData;
struct InventoryEntry;

// An equipment block the caller hands in place of the character's: its equipment and its effects
// (either may be null).
struct FeEquipBlock {
    const EquipSet* equipment = nullptr;
    const SpEffectCtrl* effects = nullptr;
};

// What a ring candidate conflicts with: the conflict byte and the caution text.
struct FeRingConflict {
    zk_uint8 conflict = 0;
    zk_int32 textCategory = 0;
    zk_int32 textId = 0;
};

// A ring (slots 16-19) whose item id, or id / 10, another ring slot already wears conflicts: the
// first hit in slot order answers. A slot that wears the candidate's own inventory entry (as the
// item store tells; without a store every worn ring differs) does not count. Other slots never
// conflict.
FeRingConflict FeCheckRingConflict(const EquipSet& set, zk_int32 slot, const EquipSetEntry& candidate,
                                   ItemInventory2* store, const InventoryEntry* entry);
// The first of the 52 slots whose equipped inventory entry is the entry; -1 when none, for a null
// entry or without an item store.
zk_int32 FeFindEquippedSlot(ItemInventory2* store, const InventoryEntry* entry);
// The sum of the weights of weapon slots 0-5, armour 6-9 and rings 16-19 (0 for an empty slot or
// a missing row).
zk_float32 FeEquipSetWeightTotal(const EquipSet& set);

class FeEquipStatusSimulation {
public:
    // Game data null: the character's. Equipment block null: the character's.
    FeEquipStatusSimulation(CharacterCtrl* character, PlayerGameData* gameData, const FeEquipBlock* block);
    // Releases what Release has not.
    ~FeEquipStatusSimulation();
    FeEquipStatusSimulation(const FeEquipStatusSimulation&) = delete;
    FeEquipStatusSimulation& operator=(const FeEquipStatusSimulation&) = delete;

    // The item into the slot: nothing changes when a ring conflicts; the inventory entry (may be
    // null) leaves the slot that wears it first.
    void SetCandidate(zk_int32 slot, const FeItemData& item, const InventoryEntry* entry);
    void SetSlotRecord(zk_int32 slot, const EquipSetEntry& record);
    // Hand 0 the left, 1 the right: the slot is hand + 2 * the hand's current weapon index.
    void SetHeldWeaponRecord(zk_int32 hand, const EquipSetEntry& record);
    // The effect list back to its heap, every link cleared. Safe to call twice.
    void Release();

    const EquipSet& GetParamSet() const { return m_paramSet; }
    const ChrStatusRecord& GetStatusRecord() const { return m_status; }
    // The player's values recomputed over the simulated equipment (initial values without data).
    const PlayerGameData::StatusBlock& GetStatusBlock() const { return m_playerStatus; }
    const SpEffectCtrl* GetEffectList() const { return m_effects; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    PlayerGameData* GetGameData() const;

private:
    void ReloadEffects();
    // Refresh from the game data, recompute, apply the effects.
    void Recompute();

    CharacterCtrl* m_character;
    PlayerGameData* m_gameData;
    const FeEquipBlock* m_block;
    EquipSet m_paramSet;
    SpEffectCtrl* m_effects = nullptr;
    SpEffectOwner m_owner;
    ChrStatusRecord m_status;
    PlayerGameData::StatusBlock m_playerStatus;
};
