// Stand-in for: player data
// Stand-ins of the player's game-data records that the game data manager owns: the item parameter
// container, the item inventory holder, the player status record, the game-options record, the
// save-slot summary table and the temporary player data. Their contents and their saving belong to
// the player-data subsystem; these carry only the operations and fields the game manager and the
// game data manager use. Each hook, construction and destruction appends "<Class>.<Hook>" to the
// game call log. Delete each when the real one lands.
//
// Main thread only.
#pragma once

#include <vector>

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

private:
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
