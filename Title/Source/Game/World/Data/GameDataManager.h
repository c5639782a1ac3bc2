// The game manager's owner of the player's game-data records: the item parameter container
// (embedded), the item inventory, the player status record, the game-options record, the
// save-slot summary table and the temporary player data. Every record lives on the allocator given
// at construction; each operation belongs to one state of the game manager's start-up, frame or
// shutdown, and does nothing for a record that was not created (or whose allocation failed).
//
// Main thread only. Operations cost one record construction or destruction at most; Update is the
// inventory's frame update and the progress record's sample of the map's player placement.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
struct GameFrameRecord;
class Item2ParamContainer;
class AppResourceManagerBase;
struct ResourceLoadCount;
class ItemInventory2;
class PlayerStatusRecord;
class GameOptionsRecord;
class GameDataPlayerTempData;
class SaveSlotSummaryTable;
struct MapPlayerPlacement;

class GameDataManager {
public:
    explicit GameDataManager(ZKKR::ZKAllocator* allocator);
    virtual ~GameDataManager();
    GameDataManager(const GameDataManager&) = delete;
    GameDataManager& operator=(const GameDataManager&) = delete;

    // Sets the item parameter container up, then creates the player status record, the options
    // record and the save-slot summary table with their defaults (a record already there is
    // replaced). A failed allocation leaves that record absent. Answers true.
    bool Setup();
    // Asks the game's resource manager for the ten item tables (none without one).
    void LoadItemParams(AppResourceManagerBase* resources);
    // How many item tables are held and how many of those loaded.
    ResourceLoadCount GetItemParamLoadCount() const;
    // Creates the item inventory (replacing the one already there) and answers the
    // inventory's initialisation: 1, or 0 when an allocation failed.
    zk_int32 CreateInventory();
    // Resets the inventory and runs its play-start refresh, then creates the temporary player data
    // (absent on failure).
    void CreateTempData();
    // The progress record's next sample restarts its position history.
    void MarkStatusDirty();
    // The inventory's frame update, then the sample of the game manager's map manager's player
    // placement.
    void Update(const GameFrameRecord& frame);
    // The progress record samples the placement (while all of its first state word's sampling
    // bits are set); counted in GetProgressSampleCount.
    void SamplePlacement(const MapPlayerPlacement& placement);
    zk_uint32 GetProgressSampleCount() const { return m_progressSamples; }
    // Destroys the temporary player data, then resets the inventory and answers 1 (0 without an
    // inventory that could reset).
    zk_int32 ReleaseTempData();
    // Finalises and frees the item inventory.
    void ReleaseInventory();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    ItemInventory2* GetItemInventory() const { return m_itemInventory; }
    Item2ParamContainer& GetItemParams() { return *m_itemParams; }
    const Item2ParamContainer& GetItemParams() const { return *m_itemParams; }
    PlayerStatusRecord* GetPlayerStatus() const { return m_playerStatus; }
    GameOptionsRecord* GetOptions() const { return m_options; }
    GameDataPlayerTempData* GetTempData() const { return m_tempData; }
    SaveSlotSummaryTable* GetSaveSlotSummaries() const { return m_saveSlotSummaries; }
    // The player data's two 8-bit counters that the scripts and the player status raise, keyed
    // by flask property (0 the flask's number of uses, 1 its amount of effect): the levels of
    // the flask the inventory holds, saved in its record. Without an inventory, without a flask,
    // or for any other key a counter reads 0 and takes nothing.
    zk_uint8 GetPlayerCounter(zk_int32 key) const;
    void SetPlayerCounter(zk_int32 key, zk_uint8 value);
    // The options' key-assignment byte the pad table is set up with; 0 without the options record.
    zk_uint8 GetOptionByte() const;
    // Which variant of the hit effects the game shows: 1 and 2 offset the effect ids by 1000 and
    // 2000 where the effect table has those rows; 0 (the default) and any other value by nothing.
    zk_int32 GetEffectVariant() const { return m_effectVariant; }
    void SetEffectVariant(zk_int32 variant) { m_effectVariant = variant; }

private:
    template <class T>
    void DeleteRecord(T*& record);

    ZKKR::ZKAllocator* m_allocator;
    ItemInventory2* m_itemInventory = nullptr;
    // Made with the manager and kept for its whole life; its tables go with the manager.
    std::unique_ptr<Item2ParamContainer> m_itemParams;
    zk_int32 m_effectVariant = 0;
    PlayerStatusRecord* m_playerStatus = nullptr;
    zk_uint32 m_progressSamples = 0;
    GameOptionsRecord* m_options = nullptr;
    GameDataPlayerTempData* m_tempData = nullptr;
    SaveSlotSummaryTable* m_saveSlotSummaries = nullptr;
};
