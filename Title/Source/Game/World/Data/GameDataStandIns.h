// Stand-in for: characters in play — the game data manager's player data
// What the game manager asks of the loaded save data before the save-load system hands it over.
//
// What the characters read and change of the game data manager's player data, until it lands:
// the part of a player's game data its own record does not hold yet (selections, spell bonus and
// use, local-player values; PlayerGameData builds on it). Each answers from public fields that
// tests set and keeps what it was handed.
//
// Delete each when the real one lands. Main thread only.

#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
struct GameFrameRecord;
class Item2ParamContainer;

// The damage-step tier row (five thresholds, then five values, floats) that the player's
// game-parameter calculator reads: kept only when it holds kTierRowSize bytes (else none). No
// table of the item parameters holds it; the bytes stay the caller's. Delete when the player data
// that owns it lands.
struct DamageStepTierRow {
    static constexpr zk_size_t kTierRowSize = 40;
    static bool Set(const void* row, zk_size_t size);
    static const void* Get();
};

// What the characters still ask of the player's item inventory that the real one does not give
// them yet: the current entry's value (0 with none) and the two entry tests of a value. The
// process-wide answers pass the values tests list. Delete when those land.
struct InventoryEntryTestsStandIn {
    zk_int32 currentValue = 0;
    std::vector<zk_int32> valuesPassingA;
    std::vector<zk_int32> valuesPassingB;

    zk_int32 GetCurrentValue() const { return currentValue; }
    bool TestValueA(zk_int32 value) const { return Lists(valuesPassingA, value); }
    bool TestValueB(zk_int32 value) const { return Lists(valuesPassingB, value); }

private:
    static bool Lists(const std::vector<zk_int32>& values, zk_int32 value) {
        for (zk_int32 listed : values)
            if (listed == value) return true;
        return false;
    }
};
InventoryEntryTestsStandIn& GetInventoryEntryTestsStandIn();

// The item inventory's custom attribute table: ten rows of three bytes indexed by a weapon's
// attribute byte; byte 0 is the damage kind the attribute feeds, byte 1 the offset from a weapon's
// reinforce base id to its stats row. An attribute of 10 or more (peers send such bytes) has no
// row: null. The stand-in's rows are zero until whoever owns them (tests) sets them. Delete when
// the real one lands.
struct CustomAttributeTable {
    static constexpr zk_uint32 kRowCount = 10;
    zk_uint8 rows[kRowCount][3] = {};
};
inline CustomAttributeTable& GetCustomAttributeTable() {
    static CustomAttributeTable table;
    return table;
}
inline const zk_uint8* GetCustomAttributeRow(zk_uint32 attribute) {
    return attribute < CustomAttributeTable::kRowCount ? GetCustomAttributeTable().rows[attribute] : nullptr;
}

// What the game manager asks of the loaded save data until the save-load system hands it over:
// the load state (1 when save data was read: the test's answers say, 0 without), the refresh of
// the loaded data with the configuration's option, the map-load byte, the event-start flag and
// the reset of the loaded data for a new playthrough. Each hook appends "GameData.<Hook>" to the
// game call log. Delete when the save-load system lands.
struct LoadedGameDataStandIn {
    zk_int32 GetLoadState() const;
    void Refresh(bool option);
    void SetMapLoadByte(zk_uint8 value);
    // Answers the event-start flag and clears it.
    bool TakeEventStartFlag();
    void ResetCycle();

    zk_uint8 mapLoadByte = 0;
    bool eventStartFlag = false;
};
LoadedGameDataStandIn& GetLoadedGameDataStandIn();

// The answers a test gives in the player data's place (none by default: no save data read).
class PlayerDataStandInAnswers {
public:
    virtual ~PlayerDataStandInAnswers() = default;
    virtual zk_int32 GetLoadState() const = 0;
};
// Not owned; null: the defaults.
void SetPlayerDataStandInAnswers(const PlayerDataStandInAnswers* answers);

class CharacterCtrl;
class SpEffectView;

// What the player's game data holds that its own record does not yet: the three local-player
// values and the summary block; the special-effect ids of equipped items; the spell requirement
// bonus and the spell use; the player's selections and item checks; the class value; the return
// positions; and the inventory values the special-effect view last handed over. PlayerGameData derives from it
// (its items, equipment slots and their batch, repairs and additions go to the item inventory).
// Answers from public fields tests set.
class PlayerInventoryData {
public:
    static constexpr zk_int32 kSummarySize = 64;

    struct EquipEffect {
        zk_int32 slot = 0;
        zk_int32 selector = 0;
        zk_int32 effectId = 0;
    };

    zk_int32 valueA = 0;
    zk_int32 valueB = 0;
    zk_uint8 valueC = 0;
    zk_uint8 summary[kSummarySize] = {};

    // The special-effect id of the item in the equipment slot chosen by the selector; 0 when none.
    zk_int32 GetEquipSpEffectId(zk_int32 slot, zk_int32 selector) const;
    // The spell requirement bonus the inventory holds for a spell item (low byte the first
    // requirement's, high byte the second's); and the spell use, which answers whether the spell
    // was used (the calls are kept).
    zk_uint16 GetSpellRequirementBonus(zk_int32 itemId) const {
        return itemId == spellBonusItem ? spellRequirementBonus : 0;
    }
    zk_int32 UseSpellByKind(const void* spellRow, const void* equipment, zk_int32 argument) {
        spellUses.push_back({spellRow, equipment, argument});
        return spellUseAnswer;
    }
    struct SpellUse {
        const void* spellRow;
        const void* equipment;
        zk_int32 argument;
    };
    zk_int32 spellBonusItem = -1;
    zk_uint16 spellRequirementBonus = 0;
    zk_int32 spellUseAnswer = 1;
    std::vector<SpellUse> spellUses;

    std::vector<EquipEffect> equipEffects;

    // The selections, as the pad reads them: the four selection values, the two item checks,
    // whether the current selection can be used, and the block of the special request.
    zk_int32 selections[4] = {0, 0, 0, 0};
    bool itemChecks[2] = {false, false};
    bool selectionUsable = false;
    bool requestBlock = false;

    zk_int32 classValue = 0;
    // The five saved return positions (a map id and a position each) and the return angle.
    static constexpr zk_int32 kReturnPositionCount = 5;
    struct ReturnPosition {
        zk_int32 mapId = -1;
        zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    };
    ReturnPosition returnPositions[kReturnPositionCount];
    zk_float32 returnAngle = 0.0f;
    // All five at the map and the position, the angle the heading of the matrix's forward row.
    void SetReturnPositions(zk_int32 mapId, const struct Matrix44& place);
    // The values the game data last handed the item inventory (the byte and float of the
    // special-effect view), and how often.
    zk_uint8 handedInventoryByte = 0;
    zk_float32 handedInventoryFloat = 1.0f;
    zk_int32 inventoryHandOvers = 0;
};

// ---- What the equipment asks of the player's inventory beyond the item inventory's own
// operations

// The inventory side of the equipment's game-data wrappers: the use of an ammunition slot (0..3)
// and the clearing of the ammunition state, a per-slot query, the reset of the current action
// state, the counter (the current spell's remaining casts), a value recorded and a flag query.
// The equipment reaches it only while the real item inventory exists. Each is counted with the
// last value it was given; the answers are the fields below.
struct EquipInventoryStandIn {
    zk_int32 UseAmmunition(zk_int32 slot) {
        ++ammunitionUses;
        lastAmmunitionSlot = slot;
        return ammunitionUseAnswer;
    }
    void ClearAmmunitionState() { ++ammunitionStateClears; }
    zk_int32 QuerySlot(zk_int32 value) {
        ++slotQueries;
        lastSlotQuery = value;
        return slotQueryAnswer;
    }
    void ResetState() { ++stateResets; }
    zk_int32 GetCounter() const { return counter; }
    void SetValue(zk_int32 value) {
        ++valuesSet;
        lastValue = value;
    }
    zk_int32 QueryFlag() {
        ++flagQueries;
        return flagAnswer;
    }
    zk_int32 ammunitionUses = 0;
    zk_int32 lastAmmunitionSlot = -1;
    zk_int32 ammunitionUseAnswer = 0;
    zk_int32 ammunitionStateClears = 0;
    zk_int32 slotQueries = 0;
    zk_int32 lastSlotQuery = 0;
    zk_int32 slotQueryAnswer = 0;
    zk_int32 stateResets = 0;
    zk_int32 counter = 0;
    zk_int32 valuesSet = 0;
    zk_int32 lastValue = 0;
    zk_int32 flagQueries = 0;
    zk_int32 flagAnswer = 0;
};

// The process-wide one.
EquipInventoryStandIn& GetEquipInventoryStandIn();

// The souls a kill of a character of the level rewards, until the player data lands: 100 a level.
zk_int32 PlayerRewardForLevel(zk_int32 level);
