// Stand-in for: player data
// Stand-ins of the player's game-data records that the game data manager owns: the item parameter
// container, the item inventory holder, the player status record, the game-options record, the
// save-slot summary table and the temporary player data. Their contents and their saving belong to
// the player-data subsystem; these carry only the operations and fields the game manager and the
// game data manager use. Each hook, construction and destruction appends "<Class>.<Hook>" to the
// game call log. Delete each when the real one lands.
//
// Main thread only.
//
// What the characters read and change of the game data manager's player data, until it lands:
// the local player's game data (its stats, progression, inventory, selections and what the
// character manager's creators give it), the player status holder that received status notices
// reach, and the item inventory's count of an item (the item check of held items). Each answers
// from public fields that tests set and keeps what it was handed. The local player's data is
// absent until a test installs one, as the running game has none yet.
//
// Delete each when the real one lands. Main thread only.

#pragma once

#include <vector>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"

namespace ZKKR {
class ZKAllocator;
}
struct GameFrameRecord;

// The item parameter tables. Delete when the real one lands.
class Item2ParamContainer {
public:
    // Loading states StepLoad answers.
    static constexpr zk_int32 kNotRequested = 0;
    static constexpr zk_int32 kLoaded = 1;

    Item2ParamContainer();
    ~Item2ParamContainer();
    Item2ParamContainer(const Item2ParamContainer&) = delete;
    Item2ParamContainer& operator=(const Item2ParamContainer&) = delete;

    // Always succeeds.
    bool Setup();
    void RequestFiles();
    // One loading step: kLoaded once the files were requested (a stand-in has none to wait for).
    zk_int32 StepLoad(const GameFrameRecord& context);
    bool AreFilesRequested() const { return m_requested; }

    // The item parameter table: rows carry a special-effect id at byte 4 and a byte at byte 78.
    // A table is kept only when its image checks and every row holds at least kItemRowSize bytes;
    // otherwise the container holds none. The bytes stay the caller's.
    static constexpr zk_size_t kItemRowSize = 80;
    bool SetItemTable(const void* data, zk_size_t size);
    const ParamTable& GetItemTable() const { return m_itemTable; }

private:
    bool m_requested = false;
    ParamTable m_itemTable;
};

// The player's item inventory. Delete when the real one lands.
class ItemInventoryHolder {
public:
    static constexpr zk_size_t kInventoryBlockSize = 0x400;
    static constexpr zk_size_t kListContainerSize = 0x80;

    ItemInventoryHolder();
    ~ItemInventoryHolder();
    ItemInventoryHolder(const ItemInventoryHolder&) = delete;
    ItemInventoryHolder& operator=(const ItemInventoryHolder&) = delete;

    // Takes the inventory block and the list container from the allocator: 1, or 0 (holding
    // nothing) when either allocation fails.
    zk_int32 Initialize(ZKKR::ZKAllocator* allocator, Item2ParamContainer* params);
    void ResetContents();
    // 1: the contents were reloaded.
    zk_int32 ReloadContents();
    void Update(const GameFrameRecord& frame);
    // Frees the inventory block and the list container to the allocator.
    void Finalize();
    bool IsInitialized() const { return m_inventoryBlock != nullptr; }
    Item2ParamContainer* GetItemParams() const { return m_params; }
    // The flask operation: takes the flask value of the flask-control effect (recorded).
    void ApplyFlaskValue(zk_int32 value) { flaskValues.push_back(value); }
    std::vector<zk_int32> flaskValues;
    // How many of the item the inventory holds in the category (3 the carried items); 0 for an
    // id below 1. The stand-in answers from items, which tests fill.
    struct HeldItem {
        zk_int32 itemId = 0;
        zk_int32 category = 3;
        zk_int32 count = 0;
    };
    zk_int32 FindItemByCategory(zk_int32 itemId, zk_int32 category) const {
        if (itemId < 1) return 0;
        for (const HeldItem& item : items)
            if (item.itemId == itemId && item.category == category) return item.count;
        return 0;
    }
    std::vector<HeldItem> items;
    // The value of the current entry (0 with none) and the inventory's two entry tests of a value;
    // the stand-in passes the values tests list.
    zk_int32 GetCurrentValue() const { return currentValue; }
    bool TestValueA(zk_int32 value) const { return Lists(valuesPassingA, value); }
    bool TestValueB(zk_int32 value) const { return Lists(valuesPassingB, value); }
    zk_int32 currentValue = 0;
    std::vector<zk_int32> valuesPassingA;
    std::vector<zk_int32> valuesPassingB;

private:
    static bool Lists(const std::vector<zk_int32>& values, zk_int32 value) {
        for (zk_int32 listed : values)
            if (listed == value) return true;
        return false;
    }
    ZKKR::ZKAllocator* m_allocator = nullptr;
    Item2ParamContainer* m_params = nullptr;
    void* m_inventoryBlock = nullptr;
    void* m_listContainer = nullptr;
};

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

// The player's game data: the three local-player values, the summary block, two stat arrays and
// the stat factor; the progression values (souls, hollow level, vows, criminal values, kills); of
// the inventory the equipment slots (as one batch), the items with their
// categories and durability, the items added and the effect ids of equipped items; the player's
// selections and item checks.
class PlayerGameData {
public:
    static constexpr zk_int32 kStatCount = 16;
    static constexpr zk_int32 kEquipSlotCount = 64;
    static constexpr zk_int32 kSummarySize = 64;

    struct EquipEntry {
        zk_int32 id = 0;
        zk_int32 count = 0;
        zk_uint8 kind = 255;
        zk_float32 value = -1.0f;
    };
    struct Item {
        zk_int32 category = 0;
        zk_int32 count = 0;
        zk_int32 durability = 0;
        zk_int32 maxDurability = 0;
    };
    struct EquipEffect {
        zk_int32 slot = 0;
        zk_int32 selector = 0;
        zk_int32 effectId = 0;
    };

    zk_int32 valueA = 0;
    zk_int32 valueB = 0;
    zk_uint8 valueC = 0;
    zk_uint8 summary[kSummarySize] = {};
    zk_int32 firstStats[kStatCount] = {};
    zk_int32 secondStats[kStatCount] = {};
    zk_float32 statFactor = 1.0f;
    // The derived values the maximum hit points and the maximum stamina take from the stats: their
    // bases are multiplied by these.
    zk_int16 hitPointValue = 0;
    zk_float32 staminaValue = 0.0f;

    // ---- Progression. Vow operations ignore indexes outside 0-9 and negative amounts.
    static constexpr zk_uint32 kMaxSouls = 999999999u;
    static constexpr zk_int32 kVowCount = 10;
    static constexpr zk_int32 kKillKinds = 20;
    static constexpr zk_uint32 kMaxKillTotal = 99999999u;

    // At most kMaxSouls; not below 0.
    void AddSouls(zk_uint32 amount);
    void SubtractSouls(zk_uint32 amount);
    zk_uint32 GetSouls() const { return souls; }
    // The hollow count stays in 0 to kMaxHollowLevel.
    static constexpr zk_int32 kMaxHollowLevel = 32;
    void SetHollowLevel(zk_int32 level);
    void AddHollowLevel(zk_int32 amount) { SetHollowLevel(hollowLevel + amount); }
    zk_int8 GetHollowLevel() const { return hollowLevel; }
    // Also marks the vow joined; an index outside 0-9 is ignored.
    void SetCurrentVow(zk_int32 vow);
    zk_int8 GetCurrentVow() const { return currentVow; }
    void SetVowRank(zk_int32 vow, zk_uint8 rank);
    zk_uint8 GetVowRank(zk_int32 vow) const;
    zk_int16 GetVowPoints(zk_int32 vow) const;
    // Points stay inside 0 to 32767.
    void SetVowPoints(zk_int32 vow, zk_int32 points);
    void AddVowPoints(zk_int32 vow, zk_int32 amount);
    void SubtractVowPoints(zk_int32 vow, zk_int32 amount);
    zk_uint8 GetCriminalState() const { return criminalState; }
    void SetCriminalState(zk_uint8 state) { criminalState = state; }
    zk_uint8 GetCriminalCount() const { return criminalCount; }
    void SetCriminalCount(zk_uint8 count) { criminalCount = count; }
    // One kill of the kind: indexes 0-19 count by kind; every kill raises the total (at most
    // kMaxKillTotal).
    void AddKill(zk_int32 kind);
    zk_uint32 GetKillCount(zk_int32 kind) const;
    zk_uint32 GetKillTotal() const { return killTotal; }
    // Whether the character looks hollow (told by the hollow look).
    void SetHollowLookShown(bool shown) { hollowLookShown = shown; }

    zk_uint32 souls = 0;
    zk_int8 hollowLevel = 0;
    zk_int8 currentVow = 0;
    zk_uint8 vowJoined[kVowCount] = {};
    zk_uint8 vowRanks[kVowCount] = {};
    zk_int16 vowPoints[kVowCount] = {};
    zk_uint8 criminalState = 0;
    zk_uint8 criminalCount = 0;
    zk_uint32 killCounts[kKillKinds] = {};
    zk_uint32 killTotal = 0;
    bool hollowLookShown = false;

    // ---- Inventory
    void BeginEquipBatch() { ++batchesBegun; }
    void EndEquipBatch() { ++batchesEnded; }
    // An entry whose count or id is below 1 is skipped.
    void SetEquipSlot(zk_int32 slot, const EquipEntry& entry);
    void ClearEquipSlot(zk_int32 slot);
    bool IsRepairableCategory(zk_int32 category) const;
    void AddItem(zk_int32 itemId) { addedItems.push_back(itemId); }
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

    EquipEntry equipSlots[kEquipSlotCount];
    std::vector<zk_int32> setSlots;
    std::vector<zk_int32> clearedSlots;
    zk_int32 batchesBegun = 0;
    zk_int32 batchesEnded = 0;
    std::vector<Item> items;
    std::vector<zk_int32> repairableCategories;
    std::vector<zk_int32> addedItems;
    std::vector<EquipEffect> equipEffects;

    // ---- Selections, as the pad reads them: the four selection values, the two item checks,
    // whether the current selection can be used, and the block of the special request.
    zk_int32 selections[4] = {0, 0, 0, 0};
    bool itemChecks[2] = {false, false};
    bool selectionUsable = false;

    // ---- What the character manager's creators give it: a status row's class value and stats
    // (recomputing the derived values), refreshes of the equipment data, inventory additions and
    // the inventory's finalisation; and the current playthrough round it answers (1 on the first
    // playthrough, 0 offline).
    static constexpr zk_int32 kBaseStatCount = 11;
    zk_int32 classValue = 0;
    zk_int16 baseStats[kBaseStatCount] = {};
    zk_int32 derivedRecomputes = 0;
    zk_int32 equipmentRefreshes = 0;
    std::vector<std::pair<zk_int32, zk_int32>> inventoryAdds;
    zk_int32 inventoryFinalizations = 0;
    zk_int32 currentRound = 0;
    void RecomputeDerivedValues() { ++derivedRecomputes; }
    void RefreshEquipment() { ++equipmentRefreshes; }
    void AddInventoryItem(zk_int32 itemId, zk_int32 count) { inventoryAdds.emplace_back(itemId, count); }
    void FinalizeInventory() { ++inventoryFinalizations; }
    zk_int32 GetCurrentRound() const { return currentRound; }
    bool requestBlock = false;

    // ---- What the player controller asks of its own game data: construction over the allocator
    // and the owner; the set-up with five pairs of attribute values and a last one (false when any
    // is outside 1-99); the 200-byte save record, written and read in place (the stand-in keeps
    // the bytes); the vitals clamp and the special-effect bonuses (counted); currency total B
    // and the counter sum with their lock bytes.
    static constexpr zk_uint32 kSaveRecordSize = 200;
    PlayerGameData() = default;
    PlayerGameData(ZKKR::ZKAllocator* allocator, CharacterCtrl* owner) : allocator(allocator), owner(owner) {}
    bool Setup(zk_int16 a0, zk_int16 a1, zk_int16 b0, zk_int16 b1, zk_int16 c0, zk_int16 c1, zk_int16 d0,
               zk_int16 d1, zk_int16 e0, zk_int16 e1, zk_int16 last);
    bool WriteSaveRecord(zk_uint8* record) const;
    bool ReadSaveRecord(const zk_uint8* record);
    void ClampVitals() { ++vitalClamps; }
    void ApplyEffectBonuses(const SpEffectView* view) {
        lastEffectView = view;
        ++effectBonusApplies;
    }
    ZKKR::ZKAllocator* allocator = nullptr;
    CharacterCtrl* owner = nullptr;
    zk_int16 setupAttributes[kBaseStatCount] = {};
    zk_int32 setups = 0;
    bool failSetup = false;
    zk_uint8 saveRecord[kSaveRecordSize] = {};
    bool failWrite = false;
    bool failRead = false;
    zk_int32 vitalClamps = 0;
    const SpEffectView* lastEffectView = nullptr;
    zk_int32 effectBonusApplies = 0;
    zk_uint32 currencyTotalB = 0;
    zk_uint8 currencyTotalBLock = 0;
    zk_int32 counterSum = 0;
    zk_uint8 counterSumLock = 0;
};

// The local player's game data (null until a test installs one).
PlayerGameData* GetLocalPlayerGameData();

void SetLocalPlayerGameData(PlayerGameData* data);

// ---- The player status holder

// What received status notices handed the player status holder: the character (null when the
// notice was not for a local player's character) and the value.
struct PlayerStatusNotice {
    const CharacterCtrl* character = nullptr;
    zk_int32 value = 0;
};

void PlayerStatusHolderReceive(const CharacterCtrl* character, zk_int32 value);

std::vector<PlayerStatusNotice>& GetPlayerStatusNotices();

// ---- The item inventory

struct ItemInventory {
    // How many of the item the local player's inventory holds in the category; 0 for an id below 1.
    static zk_int32 FindItemByCategory(zk_int32 itemId, zk_int32 category);
    // What it holds: (item id, category) entries, each counting once.
    struct Entry {
        zk_int32 itemId = 0;
        zk_int32 category = 0;
    };
    static std::vector<Entry>& Entries();
};

// The player's item inventory the game data manager holds (the stand-in's one process-wide
// inventory).
ItemInventory* GetItemInventory();

// The souls a kill of a character of the level rewards, until the player data lands: 100 a level.
zk_int32 PlayerRewardForLevel(zk_int32 level);
