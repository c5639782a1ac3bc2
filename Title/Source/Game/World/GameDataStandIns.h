// Stand-in for: player data
// Stand-ins of the player's game-data records that the game data manager owns: the player status
// record, the game-options record, the
// save-slot summary table and the temporary player data. Their contents and their saving belong to
// the player-data subsystem; these carry only the operations and fields the game manager and the
// game data manager use. Each hook, construction and destruction appends "<Class>.<Hook>" to the
// game call log. Delete each when the real one lands.
//
// Main thread only.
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
struct EquipSetEntry;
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

// The player's record: the update flag, the play-through cycle, the event-start flag and the
// record of the last leave. Delete when the real one lands.
class PlayerStatusRecord {
public:
    PlayerStatusRecord();
    ~PlayerStatusRecord();
    PlayerStatusRecord(const PlayerStatusRecord&) = delete;
    PlayerStatusRecord& operator=(const PlayerStatusRecord&) = delete;

    void Update(const GameFrameRecord& frame);
    // 1 when save data was read into the record (the test's answers say; 0 without).
    zk_int32 GetLoadState() const;
    // Refreshes the record from the loaded data with the configuration's option.
    void Refresh(bool option);
    // Records why the player left the world (0 to 4).
    void RecordLeave(zk_int32 reason);
    // Answers the event-start flag and clears it.
    bool TakeEventStartFlag();
    void ResetCycle();

    zk_uint8 updateFlag = 0;
    zk_int32 cycle = 0;
    bool eventStartFlag = false;
    zk_int32 lastLeaveReason = -1;
};

// The game options. Delete when the real one lands.
class GameOptionsRecord {
public:
    GameOptionsRecord();
    ~GameOptionsRecord();
    GameOptionsRecord(const GameOptionsRecord&) = delete;
    GameOptionsRecord& operator=(const GameOptionsRecord&) = delete;

    void SetMapLoadByte(zk_uint8 value);

    // The two key-assignment options the pad table reads: the first also chooses set 0 at set-up.
    zk_uint8 keyAssignOption = 0;
    zk_uint8 keyAssignSubOption = 0;
    zk_uint8 mapLoadByte = 0;
    // The setting that marks the local player's character (its status bit 102) while it has no
    // camera request of its own.
    zk_uint8 localPlayerMarker = 0;
    // The rumble setting, 0 to 100; the rumble manager's strength is a hundredth of it.
    zk_uint8 rumbleValue = 100;
    // Byte 15: 0 keeps the pad's default buttons, anything else swaps the two the input locks
    // follow (read when a character's input filter is built).
    zk_uint8 buttonSwapOption = 0;
    // The two camera option words the camera settings are read from (bytes counted from the least
    // significant): speed 5, keep pitch on reset off, wall avoidance and impact shake on.
    zk_uint32 cameraWords[2] = {0x05010000u, 0x00010100u};
    // The mouse sensitivity setting, 0 to 100 (the cameras turn by 0.1 + setting x 0.019).
    zk_uint8 mouseSensitivity = 50;
};

// The ten save-slot summary entries and the index of the current one. Delete when the real one
// lands.
class SaveSlotSummaryTable {
public:
    static constexpr zk_int32 kSlotCount = 10;

    SaveSlotSummaryTable();
    ~SaveSlotSummaryTable();
    SaveSlotSummaryTable(const SaveSlotSummaryTable&) = delete;
    SaveSlotSummaryTable& operator=(const SaveSlotSummaryTable&) = delete;

    // The current entry's flag byte; 0 for an index outside the ten entries.
    zk_uint32 GetCurrentFlags() const;
    // A new play-through: clears bit 6 of the current entry's flags (nothing for an index outside
    // the ten entries).
    void BeginNextCycle();

    zk_uint8 flags[kSlotCount] = {};
    zk_int32 currentIndex = 0;

    // The current play time in whole seconds (the current entry's play time and the seconds since
    // it was last brought up to date): the stand-in answers what is stored here, 0 until a test
    // stores a time.
    zk_uint32 GetCurrentPlayTime() const { return currentPlayTime; }
    zk_uint32 currentPlayTime = 0;
};

// The player data kept for the length of one play. Delete when the real one lands.
class GameDataPlayerTempData {
public:
    GameDataPlayerTempData();
    ~GameDataPlayerTempData();
    GameDataPlayerTempData(const GameDataPlayerTempData&) = delete;
    GameDataPlayerTempData& operator=(const GameDataPlayerTempData&) = delete;
};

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
// bonus and the spell use; the player's selections and item checks; the class value and the
// current playthrough round (1 on the first playthrough, 0 offline); the return positions; and
// the inventory values the special-effect view last handed over. PlayerGameData derives from it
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
    zk_int32 currentRound = 0;
    zk_int32 GetCurrentRound() const { return currentRound; }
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

// The inventory side of the equipment's game-data wrappers and of the starting equipment: the
// item of an equipment entry for an equipment slot, the two-row item table, the use of an
// ammunition slot (0..3) and the clearing of the ammunition state, a per-slot query, the reset of
// the current action state, the counter (the current spell's remaining casts), a value recorded
// and a flag query. The equipment reaches it only while the real item inventory exists. Each is
// counted with the last value it was given; the answers are the fields below.
struct EquipInventoryStandIn {
    // The item of an equipment entry for an equipment slot (kept in order); false, keeping
    // nothing, when the quantity or the item id is below 1.
    struct EquipEntryRecord {
        zk_int32 slot = 0;
        zk_int32 itemId = 0;
        zk_int32 paramId = 0;
        zk_uint16 quantity = 0;
    };
    std::vector<EquipEntryRecord> equipEntries;
    bool AddEquipEntry(zk_int32 slot, const EquipSetEntry& entry);
    // The two-row item table: each row's key and value. FindItemTableRow answers the row whose
    // key equals the value (-1: none); SetTableValue ignores a row outside 0..1.
    zk_int32 tableKeys[2] = {0, 1};
    zk_int32 tableValues[2] = {0, 0};
    zk_int32 FindItemTableRow(zk_int32 key) const;
    void SetTableValue(zk_int32 row, zk_int32 value);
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

// The player data's player record (860 bytes) with its kind, and the game data's option bit
// that asks a kind-1 record to be read in full; what the start of play reads or keeps. The
// hand-overs log "GameDataManager.OnPlayerRecordRead", "PlayerGameData.KeepRecord <kind>" and
// "GameDataManager.RefreshPlayerState".
struct PlayerSaveRecordStandIn {
    static constexpr zk_uint32 kSize = 860;
    bool hasRecord = false;
    zk_int32 kind = 0;
    zk_uint8 bytes[kSize] = {};
    bool optionBit = false;
};
PlayerSaveRecordStandIn& GetPlayerSaveRecordStandIn();
void GameDataOnPlayerRecordRead();
// Stores the kind and the record and marks that the player data holds one; true.
bool PlayerDataKeepRecord(zk_int32 kind, const zk_uint8 (&record)[PlayerSaveRecordStandIn::kSize]);
void GameDataRefreshPlayerState();
