// The root of the event system. The game manager makes one per play and drives it through the
// play's states; it creates every event sub-manager in a fixed order (destroying them in the
// reverse one), holds the nine event parameter tables (the flag list table through the flag
// manager), remembers where the player enters the next map, keeps the fog override stack, the
// save and script locks and the event part of the save data, and fans each game-manager step out
// to its sub-managers in fixed orders. It has no logic of its own beyond that ordering; the event
// service functions (EventServices.h) reach flags, values and the sub-managers through it.
//
// A missing map manager, resource manager, game data manager, online part or sub-manager (whose
// allocation failed) makes the step that needs it do nothing. Main thread only; Update is O(sub-
// managers) plus theirs.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class CharacterCtrlBase;
class EventFlagManager;
class EventTimerManager;
class EventValueManager;
class GameEntity;
struct HitDamageResult;
struct MapAreaCtrl;
struct MapEntryRequest;
#define ZK_EVENT_SUB_MANAGER_DECLARE(kind, type, getter) class type;
ZK_EVENT_SUB_MANAGERS(ZK_EVENT_SUB_MANAGER_DECLARE)
#undef ZK_EVENT_SUB_MANAGER_DECLARE

// Where the player enters the next map: the packed map id, the mode (0 at a bonfire, 1 at an
// event point, 2 at the map's default place) and the value (the bonfire's entity id for mode 0,
// the event point id for mode 1).
struct EventMapEntry {
    zk_int32 mapId = 0;
    zk_int32 mode = 0;
    zk_int32 value = 0;
};

// The entry a new event manager (and a save without one) starts from: the default place of
// "m10_02_00_00" (mode 2, value 0).
void MakeDefaultArrivalRecord(EventMapEntry& record);

// What LoadEvents made of a block.
enum class EventLoadResult : zk_int32 {
    kLoaded = 0,
    // Shorter than the 8648 bytes of an event block: nothing was read.
    kShortBlock = 1,
};

class EventManager {
public:
    // The event part of the save data.
    static constexpr zk_size_t kSaveBlockSize = 8648;
    static constexpr zk_size_t kSaveMapEntriesOffset = 4580;
    static constexpr zk_size_t kSaveMapEntrySize = 316;
    static constexpr zk_int32 kSaveMapEntryCount = 3;
    static constexpr zk_size_t kSaveEntryMapIdOffset = 8600;
    static constexpr zk_size_t kSaveEntryValueOffset = 8604;
    static constexpr zk_size_t kSaveEntryModeOffset = 8608;

    static constexpr zk_int32 kFogSlotCount = 4;
    static constexpr zk_int32 kFreeFogSlot = -1;
    // The flag manager, the value manager, the timer manager and the event manager's own.
    static constexpr zk_int32 kSubManagerCount = 3 + kEventSubManagerKindCount;

    // The eight tables the manager holds, in the order it loads them.
    enum Table : zk_int32 {
        kEventCommonParam = 0,
        kEventCommonParamFloat,
        kNpcEventParam,
        kNpcNameSwapParam,
        kNpcInfoParam,
        kKeyGuideParam,
        kBossBattleParam,
        kResultEventParam,
        kTableCount
    };
    static const zk_wchar* GetTablePath(Table table);
    // The bytes of a row the manager reads (0: none at fixed offsets).
    static zk_size_t GetTableRowSize(Table table);
    static constexpr const zk_wchar* kFlagListPath = u"param:/EventFlagListParam.param";
    // The flag manager reads the first word of each of its rows.
    static constexpr zk_size_t kFlagListRowSize = 4;

    // Every sub-manager on the allocator (the game manager's event allocator), made by the
    // factory (null: the plain ones); the map entry "m10_02_00_00", mode 2, value 0; every fog
    // slot free.
    explicit EventManager(ZKKR::ZKAllocator* allocator, const EventSubManagerFactory* factory = nullptr);
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;
    // The sub-managers in the reverse order of their creation, then any table still held.
    virtual ~EventManager();

    // ---- Life cycle, in the order the game manager calls it.
    // Each time a game is started or loaded.
    void Initialize();
    // The eight tables and the flag list table through the resource manager, on heap 28; nothing
    // without one.
    void AcquireParams(AppResourceManagerBase* resources);
    void OnMapEnter();
    // Once the map has loaded, before play.
    void OnMapReady();
    void Start();
    // The first frame of play.
    void ActivateTalkAndActions();
    // Once per frame while playing and while maps load.
    void Update(zk_float32 frameTime);
    void Stop();
    void OnMapClosing();
    void OnMapLeave();
    // Right after OnMapLeave.
    void SuspendGuidesAndPoints();
    // When the world is torn down.
    void Clear();
    void ReleaseParams();
    // The world's reset: the elapsed time, the locks and the special-entry marks cleared, then the
    // task, flag, value, point and bonfire managers, the warp request, the packet controllers and
    // the item-drop watcher emptied as leaving the map empties them, without freeing them.
    void Reset();

    // ---- Notifications of the map area loader, the game manager and the characters.
    void OnAreaLoaded(zk_int32 mapId);
    void OnAreaActivated(zk_int32 mapId, const MapAreaCtrl* area);
    void OnAreaDeactivated(zk_int32 mapId);
    // The map's attack-hit registrations that do not persist go.
    void OnAreaUnloaded(zk_int32 mapId);
    void OnMapUnloaded(zk_int32 mapId);
    void BeginNextPlaythrough();
    void OnBonfireRest();
    void OnBonfireUsed(zk_int32 bonfireId);
    void OnCharacterKilled(CharacterCtrlBase* victim, CharacterCtrlBase* killer);
    void OnCharacterCreated(CharacterCtrlBase* character);
    void OnCharacterRemoved(CharacterCtrlBase* character);
    // The character's event classes changed (it became the local player, say): the inside checks
    // take its new classes.
    void OnCharacterClassesChanged(CharacterCtrlBase* character);
    // The game manager's broadcast: the event camera releases its camera parameter request.
    void OnBroadcast(zk_int32 context, zk_int32 mapId);
    // The point manager's update, while it is active.
    void UpdatePoints(zk_float32 frameTime);

    // ---- Map entry.
    // Stores the triple; entering "m20_21_00_00" at event point 1700000 also moves the player
    // data's five return positions there when the point is known.
    void SetMapEntry(zk_int32 mapId, zk_int32 mode, zk_int32 value);
    const EventMapEntry& GetMapEntry() const { return m_mapEntry; }
    // Fills the game manager's map change request from the map entry when the map manager is
    // missing or knows the map; otherwise leaves it as it is.
    void GetMapEntryRequest(MapEntryRequest& request) const;
    // A request filled by GetMapEntryRequest, handed to the game manager's map change; answers
    // whether the game manager took it.
    bool RequestMapEntry() const;

    // ---- The player location checker's event test (its permission bit 4): true when an event
    // forbids placing things at the player's location. No event condition forbids it.
    bool LocationTest() const { return false; }

    // ---- Fog overrides: up to four, reverted topmost first.
    void PushFog(zk_int32 fogId, zk_float32 time);
    void PopFog(zk_float32 time);
    zk_int32 GetFogSlot(zk_int32 slot) const;

    // ---- Locks.
    // The save lock: saving is allowed again once every LockSave had its UnlockSave.
    void LockSave();
    void UnlockSave();
    void ResetSaveLock();
    zk_int32 GetSaveLockCount() const { return m_saveLockCount; }
    // Held by event scripts while they must not be interrupted: arriving players wait, and no
    // interaction with a map object may be broken off.
    void RaiseScriptHold() { ++m_scriptHoldCount; }
    void LowerScriptHold() { --m_scriptHoldCount; }
    zk_int32 GetScriptHoldCount() const { return m_scriptHoldCount; }
    bool IsScriptHeld() const { return m_scriptHoldCount > 0; }
    // White doors keep the player's position out of the save while they are engaged (index 0
    // only; the counter stays within 0-255).
    void RaisePositionSaveBlock(zk_int32 index);
    void LowerPositionSaveBlock(zk_int32 index);
    bool IsPositionSaveBlocked() const;
    // The summon lock: set while the player's present area does not permit multiplayer.
    bool IsSummonLocked() const { return m_summonLock != 0; }
    // The warp request's mark for the next map entry, and the mark that entry took over.
    void SetPendingSpecialEntry() { m_pendingSpecialEntry = 1; }
    bool IsSpecialEntry() const { return m_specialEntry != 0; }

    // ---- The event part of the save data: block holds kSaveBlockSize bytes, zero-filled here
    // first. A load takes the map entry from the block; with keepAreas only the global parts are
    // read and the three map entries are ignored.
    void SaveEvents(zk_uint8 (&block)[kSaveBlockSize]) const;
    EventLoadResult LoadEvents(const zk_uint8* block, zk_size_t size, bool keepAreas);
    // The map ids of the map manager's three loaded-map records, -1 where it has fewer (all -1
    // without a map manager).
    static void GetLoadedMapIds(zk_int32 (&mapIds)[kSaveMapEntryCount]);

    // ---- Parameter tables: null, 0 or 0.0 when the table is not loaded or has no such row.
    // The first word of the row at the index (its position in the table, not its id).
    zk_int32 GetEventCommonInt(zk_int32 index) const;
    zk_float32 GetEventCommonFloat(zk_int32 index) const;
    const void* FindNpcEventRow(zk_int32 id) const;
    const void* FindNpcNameSwapRow(zk_int32 id) const;
    const void* FindNpcInfoRow(zk_int32 id) const;
    // Field 0-5: the six words after the row's first 24 bytes; 0 for other fields.
    zk_int32 GetNpcInfoField(zk_int32 id, zk_int32 field) const;
    const void* FindKeyGuideRow(zk_int32 id) const;
    const void* FindBossBattleRow(zk_int32 id) const;
    ParamTable GetBossBattleTable() const;
    const void* FindResultEventRow(zk_int32 id) const;
    const CheckedParamTable& GetTable(Table table) const { return m_tables[table]; }

    // ---- The sub-managers (null when their allocation failed).
    EventFlagManager* GetFlagManager() const { return m_flagManager; }
    EventValueManager* GetValueManager() const { return m_valueManager; }
    EventTimerManager* GetTimerManager() const { return m_timerManager; }
#define ZK_EVENT_SUB_MANAGER_GETTER(kind, type, getter) type* getter() const;
    ZK_EVENT_SUB_MANAGERS(ZK_EVENT_SUB_MANAGER_GETTER)
#undef ZK_EVENT_SUB_MANAGER_GETTER
    EventSubManager* GetSubManager(EventSubManagerKind kind) const;
    // How many of the kSubManagerCount sub-managers exist.
    zk_int32 CountSubManagers() const;
    // The rest level of the bonfire (0 when the bonfire table does not know it).
    zk_int32 GetBonfireRestLevel(zk_int32 bonfireId) const;
    // The sum of the frame times since the last Initialize.
    zk_float32 GetElapsedTime() const { return m_elapsedTime; }

    // ---- What the AI scripts, the enemy generators, the characters and the special effects read
    // of the event manager beyond the event system's own parts. Plain state: its owners fill it.
    static constexpr zk_int32 kMapBlockCount = 42;
    struct EventValueEntry {
        zk_int32 reference = 0;
        zk_int32 value = 0;
    };
    // A table of the event objects that generated enemies' settings name by an index byte: its
    // count, and the object at each index from 1 below the count (entry 0 names none).
    struct EventObjectTable {
        std::vector<GameEntity*> objects;
        zk_int32 GetCount() const { return static_cast<zk_int32>(objects.size()); }
        // Null for index 0 and for an index not below the count.
        GameEntity* Get(zk_int32 index) const {
            return index >= 1 && index < GetCount() ? objects[static_cast<zk_size_t>(index)] : nullptr;
        }
    };
    // The global object table, and the table of each map block slot (null for a slot outside
    // 0-41).
    EventObjectTable& GetGlobalObjects() { return globalObjects; }
    const EventObjectTable& GetGlobalObjects() const { return globalObjects; }
    EventObjectTable* GetBlockObjects(zk_int32 slot) {
        return slot >= 0 && slot < kMapBlockCount ? &blockObjects[slot] : nullptr;
    }
    const EventObjectTable* GetBlockObjects(zk_int32 slot) const {
        return slot >= 0 && slot < kMapBlockCount ? &blockObjects[slot] : nullptr;
    }
    // The AI script's event queries: the current event state's flag byte, a counter, the
    // character of the current event record and the values by reference (0 for an unknown one).
    zk_int32 GetEventValue(zk_int32 reference) const;
    zk_uint8 GetEventStateFlag() const { return eventStateFlag; }
    zk_int32 GetEventCounter() const { return eventCounter; }
    GameEntity* GetCurrentEventCharacter() const { return currentEventCharacter; }
    zk_uint8 eventStateFlag = 0;
    // Set when an NPC's event has ended; the front end's job that waits for it clears it.
    zk_uint8 npcEventEndFlag = 0;
    zk_int32 eventCounter = 0;
    GameEntity* currentEventCharacter = nullptr;
    std::vector<EventValueEntry> eventValues;
    EventObjectTable globalObjects;
    EventObjectTable blockObjects[kMapBlockCount];
    // The talk of the current talk record: its state (0 none, 3 ending) and the entity talked to;
    // the talk target query yields the entity in every other state.
    zk_int32 talkState = 0;
    GameEntityHandle talkTarget;
    bool QueryTalkTarget(GameEntityHandle* out) const;
    // A hit applied with notification, for the events that wait on damage; the event requests of
    // special effects: the cancel request, an event, and an event of a map (its id packed as four
    // bytes, high to low). Each is noted in the game call log, where its handling is waited for.
    void OnDamageApplied(CharacterCtrlBase* target, const HitDamageResult* result);
    void PostCancel();
    void PostEvent(zk_int32 eventId);
    void PostMapEvent(zk_uint32 mapId, zk_int32 eventId);
    // An event point by id (the first active area that has it) and a map's location: its
    // position (w 1) and an identity rotation (zero angles); false, outputs untouched, for none.
    bool GetEventPoint(zk_int32 id, zk_float32* position, zk_float32* rotation) const;
    bool GetPhantomLocation(zk_int32 mapId, zk_int32 id, zk_float32* position, zk_float32* angles) const;
    // Deferred-death mode: the deferral counter is above 0; the generators whose deaths wait.
    zk_int32 deferralCounter = 0;
    bool IsDeathDeferred() const { return deferralCounter > 0; }
    std::vector<zk_uint16> deferredDeaths;
    void AddDeferredDeath(zk_uint16 generatorId) { deferredDeaths.push_back(generatorId); }
    // The events running, by map.
    struct RunningEvent {
        zk_int32 mapId = -1;
        zk_int32 eventId = 0;
    };
    std::vector<RunningEvent> runningEvents;
    bool IsEventRunning(zk_int32 mapId, zk_int32 eventId) const;
    // The generator regions of the maps: whether the player is inside, which character categories
    // the region's inside check holds (2, 4, 8), a fixed state when it has one (bit 1 stands for
    // category 8, the byte for category 4), and the category-2 count with its characters.
    struct GeneratorRegion {
        zk_int32 mapId = -1;
        zk_int32 id = 0;
        bool playerInside = false;
        bool holdsCategory8 = false;
        bool holdsCategory4 = false;
        bool hasFixedState = false;
        zk_uint8 fixedStateBits = 0;
        zk_uint8 fixedStateByte = 0;
        zk_int32 category2Count = 0;
        std::vector<CharacterCtrlBase*> members;
    };
    std::vector<GeneratorRegion> generatorRegions;
    const GeneratorRegion* FindGeneratorRegion(zk_int32 mapId, zk_int32 id) const;
    // The region conditions of the areas' scripts that the event-trigger regions switch: the
    // (map id, region id) pairs marked met. Marking met tells the map's event-point tasks of that
    // region (they restart unless unusable, running or restarting, and may start while it stays
    // met); clearing tells them it is left. A task area built while its region is met takes the
    // condition as its tasks would have taken the entering. Marking met twice keeps one pair;
    // clearing a pair not met does nothing.
    struct MetRegion {
        zk_int32 mapId = -1;
        zk_int32 regionId = 0;
    };
    std::vector<MetRegion> metRegions;
    void SetRegionConditions(zk_int32 mapId, zk_int32 regionId);
    void ClearRegionConditions(zk_int32 mapId, zk_int32 regionId);
    bool AreRegionConditionsMet(zk_int32 mapId, zk_int32 regionId) const;
    // How often an event-point task took a met region condition (at its marking or when its area
    // was built), over the manager's life.
    void CountMetRegionReads(zk_int32 count) { m_metRegionsRead += count; }
    zk_int32 GetMetRegionsRead() const { return m_metRegionsRead; }
    // The area gauges: the value ids with a gauge entry, and what was added to the gauge of a map.
    std::vector<zk_uint16> gaugeEntries;
    bool HasGaugeEntry(zk_uint16 valueId) const;
    struct GaugeAdd {
        zk_int32 mapId = -1;
        zk_uint16 valueId = 0;
        zk_float32 amount = 0.0f;
    };
    std::vector<GaugeAdd> gaugeAdds;
    void AddAreaGauge(zk_int32 mapId, zk_uint16 valueId, zk_float32 amount) {
        gaugeAdds.push_back({mapId, valueId, amount});
    }
    // The display byte: while it is set, a player's vow display shows display id 8 on maps whose
    // parameter row asks for none.
    zk_uint8 displayByte = 0;
    zk_uint8 GetDisplayByte() const { return displayByte; }
    // The value entries reported changed for the block (never for a guest).
    std::vector<zk_int32> changedValueEntries;
    bool EventValueChangeCheck(zk_int32 entryId) const;

private:
    void CreateSubManager(EventSubManagerKind kind);
    void DestroySubManager(EventSubManagerKind kind);
    void UpdateSummonLock();
    void SetSaveAllowed(bool allowed) const;

    ZKKR::ZKAllocator* m_allocator;
    const EventSubManagerFactory* m_factory;
    EventSubManager* m_subs[kEventSubManagerKindCount] = {};
    EventFlagManager* m_flagManager = nullptr;
    EventValueManager* m_valueManager = nullptr;
    EventTimerManager* m_timerManager = nullptr;
    CheckedParamTable m_tables[kTableCount];

    zk_float32 m_elapsedTime = 0.0f;
    EventMapEntry m_mapEntry;
    zk_int32 m_fogSlots[kFogSlotCount];
    zk_int32 m_scriptHoldCount = 0;
    zk_int32 m_saveLockCount = 0;
    zk_int32 m_metRegionsRead = 0;
    zk_uint8 m_pendingSpecialEntry = 0;
    zk_uint8 m_specialEntry = 0;
    zk_uint8 m_summonLock = 0;
};
