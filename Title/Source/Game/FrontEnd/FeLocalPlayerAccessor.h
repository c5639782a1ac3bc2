// How the menus read the local player: small value objects that each hold one reference (the
// player controller or a part of it) and answer a safe default when it is empty, so that a menu
// opened in the title, where there is no player, shows the default values.
//
// Contract: main thread only; every operation is O(1) except BuildStatusIconList (linear in the
// entries, then a stable sort).
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"

class EquipData;
class PlayerCtrl;

// The player's status block and game data, as the status panels read them.
class FeStatusSource {
public:
    FeStatusSource(const PlayerGameData::StatusBlock* block, PlayerGameData* gameData)
        : m_block(block), m_gameData(gameData) {}
    const PlayerGameData::StatusBlock* GetStatusBlock() const { return m_block; }
    PlayerGameData* GetGameData() const { return m_gameData; }
    // The item the equipment slot holds; -2 and -1 name the current weapon of the left and right
    // hand. 0 without game data or equipment.
    zk_int32 GetEquippedItemId(zk_int32 position) const;
    // Either hand's override weapon is the lantern; false without game data or equipment.
    bool HoldsOverrideItem() const;

private:
    const PlayerGameData::StatusBlock* m_block;
    PlayerGameData* m_gameData;
};

// The player's affiliation record (none allowed).
class FeAffiliationRef {
public:
    explicit FeAffiliationRef(const PlayerGameData* record) : m_record(record) {}
    bool GetValue(zk_int32 position) const;
    zk_int8 GetCurrent() const;
    bool IsJoined(zk_int32 position) const;
    // Without a record only the id 0 is current.
    bool IsCurrent(zk_int32 id) const;

private:
    const PlayerGameData* m_record;
};

// A status block: never empty.
class FeShortArrayRef {
public:
    explicit FeShortArrayRef(const PlayerGameData::StatusBlock& block) : m_block(&block) {}
    // The effective attribute n; 0 outside 0-10.
    zk_int16 Get(zk_int32 index) const;
    zk_int32 GetLevel() const { return m_block->level; }

private:
    const PlayerGameData::StatusBlock* m_block;
};

// The three words of a weapon entry.
struct FeWeaponEntryRecord {
    zk_int32 words[3] = {0, 0, 0};
};

// A weapon position of the player's equipment: a slot 0-5, or -2 / -1 for the current weapon of
// the left / right hand.
class FeWeaponPositionRef {
public:
    FeWeaponPositionRef(const EquipData* view, zk_int32 position) : m_view(view), m_position(position) {}
    zk_int32 GetPosition() const { return m_position; }
    // The entry's item id, level and attribute; three zero words without the equipment.
    FeWeaponEntryRecord GetEntryRecord() const;
    // How much of the weapon's durability is used: 1 - durability / maximum, 1 for a weapon
    // without a maximum; 0 without the equipment.
    zk_float32 GetUsedFraction() const;

private:
    const EquipData* m_view;
    zk_int32 m_position;
};

// A hand of the player's equipment: hand value 0 the left (position -2), any other the right (-1).
class FeHandRef {
public:
    FeHandRef(const EquipData* view, zk_int32 handValue)
        : m_view(view), m_position(handValue == 0 ? -2 : -1), m_handValue(handValue) {}
    zk_int32 GetPosition() const { return m_position; }
    zk_int32 GetHandValue() const { return m_handValue; }
    // The hand's weapon has durability left.
    bool HasWeaponValue() const;
    // The hand's weapon is worn out (durability 0 or less).
    bool IsWeaponValueEmpty() const;
    // The hold style is 2 with hand value 1, or 3 with hand value 0.
    bool IsHoldModeOfHand() const;

private:
    const EquipData* m_view;
    zk_int32 m_position;
    zk_int32 m_handValue;
};

// One status icon: its sort key and its text (empty: key 0).
struct FeStatusIconEntry {
    zk_int32 key = 0;
    std::u16string text;
    zk_uint8 encoding = 1;
};

// What an equipment-effect entry names: a slot group (0 weapons, 1 the slots from 6, 2 the slots
// from 16), the index in it and the mode byte.
struct FeEquipEffectEntry {
    zk_uint8 group = 0;
    zk_uint8 index = 0;
    zk_uint8 mode = 0;
};

// The icon of an equipment effect of an item whose stat 79 and stat 5 are given; item name formats
// the text. Mode 0 and 2 give the empty entry.
FeStatusIconEntry FeMakeEquipIconEntry(const FeEquipEffectEntry& entry, zk_int32 stat79, zk_int32 stat5,
                                       const std::u16string& itemName);
// The icon of an ailment table entry 0-3; the empty entry for another.
FeStatusIconEntry FeMakeAilmentIconEntry(zk_int32 tableIndex);
// Stable ascending sort by key (empty entries first).
void FeSortStatusIcons(std::vector<FeStatusIconEntry>& list);

class FeLocalPlayerAccessor {
public:
    // The game manager's player controller (none in the title without a preview character).
    FeLocalPlayerAccessor();
    explicit FeLocalPlayerAccessor(PlayerCtrl* player) : m_player(player) {}

    PlayerCtrl* GetPlayerCtrl() const { return m_player; }
    PlayerGameData* GetPlayerGameData() const;
    zk_float32 GetLoadAmount() const;
    zk_int32 GetValueA() const;
    zk_int32 GetValueB() const;
    bool CanChangeEquipment() const;
    // The player's status block; without a player the default block, filled again on each call.
    const PlayerGameData::StatusBlock& GetStatusBlock() const;
    zk_int32 GetLevel() const { return GetStatusBlock().level; }
    zk_uint32 GetCurrency() const;
    FeStatusSource GetStatusSource() const;
    // The currency the next level costs; 0 without game data or a cost row.
    zk_uint32 GetLevelCost() const;
    FeAffiliationRef GetAffiliationRef() const { return FeAffiliationRef(GetPlayerGameData()); }
    zk_uint8 GetFlagByte() const;
    zk_uint8 GetCharacterFlag() const;
    bool QueryControlState1() const;
    bool QueryControlState2() const;
    bool QueryControlState3() const;
    FeWeaponPositionRef MakeWeaponPositionRef(zk_int32 position) const {
        return FeWeaponPositionRef(GetEquipView(), position);
    }
    FeHandRef MakeHandRef(zk_int32 handValue) const { return FeHandRef(GetEquipView(), handValue); }
    // The sorted icons of the player's equipment effects and ailments; empty without a player.
    std::vector<FeStatusIconEntry> BuildStatusIconList() const;

private:
    const EquipData* GetEquipView() const;

    PlayerCtrl* m_player;
};

// The text id (0, 40000000 + number).
struct FeCommonTextId {
    zk_int32 category = 0;
    zk_int32 id = 0;
};
FeCommonTextId FeMakeCommonTextId(zk_int32 number);
struct FeKindValue {
    zk_int32 kind = 16;
    zk_int32 value = 0;
};
FeKindValue FeMakeKindValue(zk_int32 value);
