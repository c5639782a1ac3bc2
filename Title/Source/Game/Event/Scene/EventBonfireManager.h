// The bonfire manager: one record per bonfire of the known maps (lit mark and rest level in a state
// byte, a copy of it that a guest fills from the host, and the mask of the map indices the bonfire
// was used from), the rest at a bonfire with its four menu actions (the last a warp), the warp
// lists of the menu, the bonfire part of the event save block and the image a joining peer gets.
// The table is built from the map manager's bonfire table and is sorted by id, so look-ups bisect.
//
// Unknown ids, a missing table, component, front end or online part make the step that needs them
// a no-op. Saved blocks and join images are outside input: they are checked before anything is
// taken (ids ascending, levels 0-127) and rejected whole otherwise. Main thread only; look-ups are
// O(log bonfires), the lists and the save O(bonfires).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Event/EventSubManager.h"

class MapObjBonfireComponent;

// What LoadBonfires and ApplyBonfireImage made of their input.
enum class EventBonfireLoadResult : zk_int32 {
    kLoaded = 0,
    // No block (or one too short), or no table to apply an image to: nothing changed.
    kNothingToLoad = 1,
    // Ids not ascending or a level above 127: the whole input was ignored.
    kBadOrder = 2,
    kBadLevel = 3,
};

// A bonfire of the table: id, the own and the guest state byte (bit 0 lit, bits 1-7 the rest
// level), its parameter row (the map manager's, null when the row is too short) and map mask.
struct EventBonfireRecord {
    zk_uint16 id = 0;
    zk_uint8 ownState = 0;
    zk_uint8 guestState = 0;
    const zk_uint8* row = nullptr;
    zk_uint64 mapMask = 0;
};

// An entry of the menu's warp group list, and of the warp list of one group.
struct EventWarpGroupEntry {
    zk_int32 groupId = 0;
    zk_uint8 lit = 0;
    zk_uint8 order = 0;
};
struct EventWarpEntry {
    zk_uint16 bonfireId = 0;
    zk_uint8 lit = 0;
    zk_uint8 shownLevel = 0;
    zk_uint8 order = 0;
};

class EventBonfireManager : public EventSubManager {
public:
    static constexpr zk_uint16 kNoIndex = 0xFFFF;
    static constexpr zk_int32 kMaxLevel = 99;
    static constexpr zk_int32 kMapIndexCount = 42;
    // Set by every rest; while set, every bonfire is listed for warps.
    static constexpr zk_uint32 kRestFlag = 106020;
    static constexpr zk_uint32 kListAllFlag = 201700;
    static constexpr zk_size_t kMaxWarpGroups = 96;
    static constexpr zk_size_t kMaxWarpEntries = 32;
    // The bonfire part of the event save block.
    static constexpr zk_size_t kSaveIdsOffset = 5528;
    static constexpr zk_size_t kSaveLitOffset = 6040;
    static constexpr zk_size_t kSaveLevelOffset = 6296;
    static constexpr zk_size_t kSaveMaskOffset = 6552;
    static constexpr zk_int32 kSaveCount = 256;
    static constexpr zk_size_t kSaveEnd = kSaveMaskOffset + 8 * kSaveCount;
    // A join image entry: +0 id (16-bit), +2 level, +4 lit bit, the rest 0.
    static constexpr zk_size_t kImageEntrySize = 8;
    // The parameter row fields read, and the bytes a row must have.
    static constexpr zk_size_t kRowMap = 0, kRowGroup = 4, kRowCameraLow = 16, kRowCameraHigh = 20,
                               kRowAction2Value = 28, kRowMark32 = 32, kRowMark33 = 33, kRowMark34 = 34,
                               kRowOrder = 35, kRowFlag = 36, kRowBoundA = 40, kRowBoundB = 44, kRowSize = 48;
    // Rest states, action sub-states.
    enum RestState : zk_int32 { kIdle = 0, kSittingDown = 1, kResting = 2, kStandingUp = 3 };
    enum ActionStep : zk_int32 { kNoStep = 0, kStarting = 1, kEffect = 2, kFinishing = 3 };

    EventBonfireManager();
    ~EventBonfireManager() override;

    // ---- Table and state
    // One record per row of the map manager's bonfire table whose map the map manager knows.
    void Initialize();
    void Clear();
    // The world's reset: any rest ends as Stop ends it; the table stays.
    void Reset();
    void OnMapEnter(bool guest) { m_guest = guest ? 1 : 0; }
    void Start() override { SetActive(true); }
    // Ends any rest at once: input, summon locks and the AI released, every state and mark cleared.
    void Stop() override;
    void Update(zk_float32 frameTime) override;

    zk_uint16 FindIndex(zk_int32 bonfireId) const;
    bool IsLitAt(zk_uint16 index) const;
    zk_int32 GetLevelAt(zk_uint16 index) const;
    zk_int32 GetBonfireMapAt(zk_uint16 index) const;
    const EventBonfireRecord* FindRecord(zk_int32 bonfireId) const;
    EventBonfireRecord* FindRecord(zk_int32 bonfireId);
    bool Exists(zk_int32 bonfireId) const { return FindRecord(bonfireId) != nullptr; }
    bool IsLit(zk_int32 bonfireId) const;
    // With announce, the window manager shows message 13.
    void MarkLit(zk_int32 bonfireId, bool announce);
    zk_int32 CountLit() const;
    const zk_uint8* GetRow(zk_int32 bonfireId) const;
    // The map id of the bonfire's row, -1 for an unknown bonfire.
    zk_int32 GetBonfireMap(zk_int32 bonfireId) const { return GetBonfireMapAt(FindIndex(bonfireId)); }
    bool UsedFromMap(zk_int32 mapIndex, zk_int32 bonfireId) const;
    void ClearMapBit(zk_int32 mapIndex);
    zk_int32 MaxLevel(const EventBonfireRecord& record) const;
    bool IsBelowMaxLevel(zk_int32 bonfireId) const;
    bool CheckFlagAndLevel(zk_int32 bonfireId) const;
    bool RowMark32(zk_int32 bonfireId) const;
    bool RowMark33(zk_int32 bonfireId) const;
    bool RowMark34(zk_int32 bonfireId) const;
    zk_int32 LevelWithRound(zk_int32 bonfireId) const;
    // The state byte in use: the guest copy while the guest mark is set.
    zk_uint8 GetStateInUse(const EventBonfireRecord& record) const {
        return m_guest != 0 ? record.guestState : record.ownState;
    }
    zk_int32 GetRecordCount() const { return static_cast<zk_int32>(m_records.size()); }
    const EventBonfireRecord& GetRecordAt(zk_int32 index) const { return m_records[static_cast<zk_size_t>(index)]; }

    // ---- The bonfire components of the loaded maps (each map object adds its own at set-up and
    // removes it at teardown), linked through the components, the last added first.
    void AddComponent(MapObjBonfireComponent* component);
    void RemoveComponent(MapObjBonfireComponent* component);
    // The first listed component of the bonfire id.
    MapObjBonfireComponent* FindComponent(zk_int32 bonfireId) const;
    zk_int32 GetComponentCount() const { return m_componentCount; }
    // The head of the list (null when empty); each component links the next.
    MapObjBonfireComponent* GetFirstComponent() const { return m_components; }
    // The nearest bonfire with a component: limits[0] the greatest distance, limits[1] the
    // greatest height difference; -1 when none.
    zk_int32 FindNearestBonfire(const Vector4& position, const zk_float32 (&limits)[2]) const;
    // The distance FindNearestBonfire measures: sqrt(dx² + dz² + 1).
    static zk_float32 MeasureDistance(const Vector4& from, const Vector4& to);

    // ---- Warp lists, sorted by order.
    void BuildWarpGroupList(std::vector<EventWarpGroupEntry>& list) const;
    void BuildWarpList(std::vector<EventWarpEntry>& list, zk_int32 groupId) const;

    void BeginNextPlaythrough();
    // The bonfire part of the event save block (EventManager::kSaveBlockSize bytes). More than 256
    // bonfires: the first 256 are saved and the rest reported once.
    void SaveBonfires(zk_uint8* block) const;
    // A block shorter than kSaveEnd bytes is nothing to load.
    EventBonfireLoadResult LoadBonfires(const zk_uint8* block, zk_size_t size);
    // Entries of kImageEntrySize bytes for a joining peer; answers how many were written.
    zk_int32 GetBonfireImage(zk_uint8* buffer, zk_int32 maxCount, zk_int32 mapId) const;
    EventBonfireLoadResult ApplyBonfireImage(const zk_uint8* entries, zk_int32 count);
    // Packet 74 to the peers; a peer's report queues result 5 with the handle.
    void ReportLit(zk_uint32 bonfireHandle) const;
    void OnLitReported(zk_uint32 bonfireHandle) const;

    // ---- Rest and actions
    bool BeginRest(zk_int32 bonfireId);
    // Action 4 takes the warp destination with it.
    void RequestAction(zk_int32 action, zk_uint16 warpDestination = 0);
    // The three requests the bonfire menus make as jobs (actions 1 to 3).
    void SetRequestFlag1() { RequestAction(1); }
    void SetRequestFlag2() { RequestAction(2); }
    void SetRequestFlag3() { RequestAction(3); }
    // What the menus wait for: no action step running, not sitting down, and no request pending.
    bool IsIdleForMenu() const {
        return m_actionStep == kNoStep && m_restState != kSittingDown && m_requested[0] == 0 && m_requested[1] == 0 &&
               m_requested[2] == 0 && m_requested[3] == 0;
    }
    zk_int32 GetRestState() const { return m_restState; }
    zk_int32 GetActionStep() const { return m_actionStep; }
    zk_int32 GetCurrentAction() const { return m_action; }
    const EventBonfireRecord* GetCurrentRecord() const { return m_current; }
    bool IsGuest() const { return m_guest != 0; }
    bool AreSummonLocksHeld() const { return m_summonLocksHeld != 0; }
    bool IsInputHeld() const { return m_inputHeld != 0; }
    bool IsAiPaused() const { return m_aiPaused != 0; }
    bool IsCameraFocusHeld() const { return m_cameraFocusHeld != 0; }
    // The rests BeginRest began since the manager was made.
    zk_int32 GetRestCount() const { return m_restCount; }
    // The bonfires MarkLit lit that were unlit, and the rests in which the local player's network
    // reached its sitting state (each rest counts once), since the manager was made.
    zk_int32 GetKindledCount() const { return m_kindledCount; }
    zk_int32 GetSatCount() const { return m_satCount; }

    // The word the AI's scripts test for non-zero.
    zk_uint32 GetWord() const { return m_word; }
    void SetWord(zk_uint32 word) { m_word = word; }

private:
    zk_uint8& StateInUse(EventBonfireRecord& record) { return m_guest != 0 ? record.guestState : record.ownState; }
    void StartRest();
    void StepAction();
    void FinishAction();
    void EndRest();
    void RaiseSummonLocks();
    void ReleaseSummonLocks();
    void HoldInputAndAi();
    void ReleaseInputAndAi();
    void ClearMarks();
    void NoteSitting();
    void PlayEffect(zk_int32 effectId, bool atDummyPoly) const;

    std::vector<EventBonfireRecord> m_records;
    MapObjBonfireComponent* m_components = nullptr;
    zk_int32 m_componentCount = 0;
    EventBonfireRecord* m_current = nullptr;
    zk_int32 m_restState = kIdle;
    zk_int32 m_actionStep = kNoStep;
    zk_int32 m_action = 0;
    zk_int32 m_restCount = 0;
    zk_int32 m_kindledCount = 0;
    zk_int32 m_satCount = 0;
    // Set once the current rest's sitting has been counted.
    zk_uint8 m_satThisRest = 0;
    zk_uint8 m_guest = 0;
    zk_float32 m_time = 0.0f;
    zk_float32 m_durations[5] = {2.9f, 2.0f, 2.0f, 2.0f, 2.0f};
    zk_uint8 m_summonLocksHeld = 0;
    zk_uint8 m_inputHeld = 0;
    zk_uint8 m_aiPaused = 0;
    zk_uint8 m_requested[4] = {0, 0, 0, 0};
    zk_uint8 m_cameraFocusHeld = 0;
    zk_uint16 m_warpDestination = 0;
    zk_uint32 m_word = 0;
    // A table too large for the save block is reported at its first save only.
    mutable zk_uint8 m_overflowReported = 0;
};
