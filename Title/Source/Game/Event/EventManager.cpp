/*
 * Owns the event sub-managers and the event parameter tables, and passes each step of the game's
 * life on to them in fixed orders. Initialize is undone by Clear, AcquireParams by ReleaseParams
 * and Start by Stop, while the OnMap and OnArea calls follow the maps in between. Sub-managers sit
 * in m_subs by kind, and the flag, value and timer managers have members of their own; uses test
 * for null, so a kind that was not created is skipped. The same object keeps the map entry, the
 * fog overrides and the save lock count, and writes and reads the event save block.
 */
#include "Title/Source/Game/Event/EventManager.h"

#include <cstddef>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Scene/EventClatteryItemDrop.h"
#include "Title/Source/Game/Event/Point/EventDeathSpotList.h"
#include "Title/Source/Game/Event/Scene/EventDrawCtrl.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/Scene/EventGraveCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Event/Scene/EventPositionSaveEstimator.h"
#include "Title/Source/Game/Event/Result/EventResidentActionSet.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameHeapIds.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace EventManagerDetail {

// The step that creates a sub-manager: one of the event manager's own, or the flag, value or
// timer manager.
enum CreationStep : zk_int32 { kStepFlag = -1, kStepValue = -2, kStepTimer = -3 };

// Kinds double as indices into m_subs, from 0 up, so the negative steps can share one integer list
// with them without a clash.
constexpr zk_int32 Own(EventSubManagerKind kind) { return static_cast<zk_int32>(kind); }

// The creation order; destruction runs it backwards.
constexpr zk_int32 kCreationOrder[EventManager::kSubManagerCount] = {
    Own(EventSubManagerKind::Sound),
    Own(EventSubManagerKind::KeyGuide),
    kStepFlag,
    kStepValue,
    Own(EventSubManagerKind::Talk),
    Own(EventSubManagerKind::Task),
    Own(EventSubManagerKind::Point),
    kStepTimer,
    Own(EventSubManagerKind::Window),
    Own(EventSubManagerKind::Bonfire),
    Own(EventSubManagerKind::Camera),
    Own(EventSubManagerKind::Notify),
    Own(EventSubManagerKind::WarpRequest),
    Own(EventSubManagerKind::Result),
    Own(EventSubManagerKind::DrawCtrl),
    Own(EventSubManagerKind::BossBattle),
    Own(EventSubManagerKind::PositionSaveEstimator),
    Own(EventSubManagerKind::ItemDrop),
    Own(EventSubManagerKind::DeathSpots),
    Own(EventSubManagerKind::Grave),
    Own(EventSubManagerKind::ResidentActions),
    Own(EventSubManagerKind::PacketCondition),
    Own(EventSubManagerKind::PacketResult),
    Own(EventSubManagerKind::PacketBossBattle),
    Own(EventSubManagerKind::PacketFlag),
};

// The frame update's order; the timer manager advances between the window and point managers.
constexpr EventSubManagerKind kUpdateOrderBeforeTimer[] = {EventSubManagerKind::BossBattle,
                                                           EventSubManagerKind::Window};
// A kind in neither update list gets no Update from the frame loops, as with Grave, DrawCtrl and
// the packet kinds; DeathSpots is called by Update directly. A new sub-manager that needs frame
// time has to be added to one of the lists.
constexpr EventSubManagerKind kUpdateOrderAfterTimer[] = {
    EventSubManagerKind::Point,      EventSubManagerKind::Result,      EventSubManagerKind::Task,
    EventSubManagerKind::KeyGuide,   EventSubManagerKind::Talk,        EventSubManagerKind::Sound,
    EventSubManagerKind::Camera,     EventSubManagerKind::WarpRequest, EventSubManagerKind::ResidentActions,
    EventSubManagerKind::Bonfire,    EventSubManagerKind::Notify};
// Task is left out because Start calls it first on its own. Point, KeyGuide and Talk are also
// missing: OnMapEnter and ActivateTalkAndActions set their active marks instead.
constexpr EventSubManagerKind kStartOrder[] = {
    EventSubManagerKind::Sound,    EventSubManagerKind::Window,     EventSubManagerKind::Bonfire,
    EventSubManagerKind::Camera,   EventSubManagerKind::Notify,     EventSubManagerKind::WarpRequest,
    EventSubManagerKind::Result,   EventSubManagerKind::DrawCtrl,   EventSubManagerKind::BossBattle,
    EventSubManagerKind::ResidentActions};
// This is kStartOrder backwards except for WarpRequest, which has no Stop call here and is reset
// by Clear and Reset instead.
constexpr EventSubManagerKind kStopOrder[] = {
    EventSubManagerKind::ResidentActions, EventSubManagerKind::BossBattle, EventSubManagerKind::DrawCtrl,
    EventSubManagerKind::Result,          EventSubManagerKind::Notify,     EventSubManagerKind::Camera,
    EventSubManagerKind::Bonfire,         EventSubManagerKind::Window,     EventSubManagerKind::Sound};
// An area's deactivation; the timer manager drops the map's timer between the task and point
// managers.
constexpr EventSubManagerKind kDeactivateOrderBeforeTimer[] = {
    EventSubManagerKind::DeathSpots, EventSubManagerKind::Talk, EventSubManagerKind::Task};

struct TableDescription {
    const zk_wchar* path;
    const char* name;
    // The bytes of a row the manager reads.
    zk_size_t rowSize;
};
// EventManager::Table indexes this array, so the rows have to stay in the order of that enum. The
// constructor passes names and row sizes to the tables, and AcquireParams loads by path.
constexpr TableDescription kTables[EventManager::kTableCount] = {
    {u"param:/EventCommonParam.param", "EventCommonParam", 4},
    {u"param:/EventCommonParamFloat.param", "EventCommonParamFloat", 4},
    {u"param:/NpcEventParam.param", "NpcEventParam", 0},
    {u"param:/NpcNameSwapParam.param", "NpcNameSwapParam", 8},
    {u"param:/NpcInfoParam.param", "NpcInfoParam", 48},
    {u"param:/KeyGuideParam.param", "KeyGuideParam", 28},
    {u"param:/BossBattleParam.param", "BossBattleParam", 0},
    {u"param:/ResultEventParam.param", "ResultEventParam", 0},
};
constexpr zk_size_t kNpcInfoFieldsOffset = 24;
// Six 4-byte fields from offset 24 end at 24 + 6 * 4 = 48, the row size kTables gives
// NpcInfoParam. Adding a field means raising that size as well, or GetNpcInfoField would read
// beyond the bytes the row is described with.
constexpr zk_int32 kNpcInfoFieldCount = 6;

constexpr zk_int32 kDefaultEntryMode = 2;
// The map change the map entry asks for: request kinds by mode, reason 1, load mode 3.
constexpr zk_int32 kEntryKindBonfire = 3;
constexpr zk_int32 kEntryKindPoint = 4;
constexpr zk_int32 kEntryKindDefault = 2;
constexpr zk_int32 kEntryReason = 1;
constexpr zk_uint8 kEntryLoadMode = 3;

// The fog override is the environment parameter of this name.
constexpr const zk_wchar* kFogParameter = u"フォグ";

// Entering this map at this event point moves the player's return positions there.
constexpr zk_int32 kReturnPointMapId = MapWorldHooks::MakeMapId(20, 21, 0, 0);
constexpr zk_int32 kReturnPointId = 1700000;

MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

// The stored words are little-endian and unsigned; the cast brings negatives back, so a map id of
// -1 saved as 0xFFFFFFFF reads as -1 again.
zk_int32 ReadInt(const zk_uint8* at) { return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(at)); }
void WriteInt(zk_uint8* at, zk_int32 value) { ZKUT::StoreLittleEndian32(at, static_cast<zk_uint32>(value)); }

}  // namespace EventManagerDetail

// ---- Construction

const zk_wchar* EventManager::GetTablePath(Table table) {
    return table >= 0 && table < kTableCount ? EventManagerDetail::kTables[table].path : u"";
}

zk_size_t EventManager::GetTableRowSize(Table table) {
    return table >= 0 && table < kTableCount ? EventManagerDetail::kTables[table].rowSize : 0;
}

void MakeDefaultArrivalRecord(EventMapEntry& record) {
    record.mapId = kDefaultEntryMapId;
    record.mode = EventManagerDetail::kDefaultEntryMode;
    record.value = 0;
}

// Creates the sub-managers in kCreationOrder, taking the three negative steps itself and leaving
// the rest to the factory. The factory is kept by pointer and used again in the destructor, so one
// passed in has to outlive this object.
EventManager::EventManager(ZKKR::ZKAllocator* allocator, const EventSubManagerFactory* factory)
    : m_allocator(allocator), m_factory(factory) {
    using namespace EventManagerDetail;
    static const EventSubManagerFactory kPlainFactory;
    if (m_factory == nullptr) m_factory = &kPlainFactory;
    for (zk_int32 i = 0; i < kTableCount; ++i)
        m_tables[i].Describe("EventManager", kTables[i].name, kTables[i].rowSize);
    for (zk_int32 step : kCreationOrder) {
        switch (step) {
            case kStepFlag:
                m_flagManager = NewGameObject<EventFlagManager>(m_allocator, "EventFlagManager", m_allocator);
                break;
            case kStepValue:
                m_valueManager = NewGameObject<EventValueManager>(m_allocator, "EventValueManager", m_allocator);
                break;
            case kStepTimer:
                m_timerManager = NewGameObject<EventTimerManager>(m_allocator, "EventTimerManager", m_allocator);
                break;
            default:
                CreateSubManager(static_cast<EventSubManagerKind>(step));
                break;
        }
    }
    MakeDefaultArrivalRecord(m_mapEntry);
    for (zk_int32& slot : m_fogSlots) slot = kFreeFogSlot;
}

// Walks kCreationOrder from the end, so a manager goes before those created ahead of it. Objects
// from the factory have to return to the factory, while the flag, value and timer managers go back
// to m_allocator. The tables are released last, when no sub-manager is left to read them.
EventManager::~EventManager() {
    using namespace EventManagerDetail;
    for (zk_int32 i = kSubManagerCount - 1; i >= 0; --i) {
        switch (kCreationOrder[i]) {
            case kStepFlag:
                DeleteGameObject(m_allocator, m_flagManager);
                break;
            case kStepValue:
                DeleteGameObject(m_allocator, m_valueManager);
                break;
            case kStepTimer:
                DeleteGameObject(m_allocator, m_timerManager);
                break;
            default:
                DestroySubManager(static_cast<EventSubManagerKind>(kCreationOrder[i]));
                break;
        }
    }
    for (CheckedParamTable& table : m_tables) table.Release();
}

void EventManager::CreateSubManager(EventSubManagerKind kind) {
    m_subs[static_cast<zk_int32>(kind)] = m_factory->Create(kind, m_allocator);
}

void EventManager::DestroySubManager(EventSubManagerKind kind) {
    EventSubManager*& manager = m_subs[static_cast<zk_int32>(kind)];
    if (manager == nullptr) return;
    m_factory->Destroy(manager, m_allocator);
    manager = nullptr;
}

EventSubManager* EventManager::GetSubManager(EventSubManagerKind kind) const {
    const zk_int32 index = static_cast<zk_int32>(kind);
    return index >= 0 && index < kEventSubManagerKindCount ? m_subs[index] : nullptr;
}

// The factory's contract makes each kind's object one of the kind's class.
#define ZK_EVENT_SUB_MANAGER_GETTER(kind, type, getter)                                       \
    type* EventManager::getter() const {                                                      \
        return static_cast<type*>(m_subs[static_cast<zk_int32>(EventSubManagerKind::kind)]); \
    }
// Defines one typed getter for each entry of ZK_EVENT_SUB_MANAGERS. The static_cast checks nothing
// at run time, so the type listed for a kind has to match the class the factory builds for it; an
// empty slot comes out as null.
ZK_EVENT_SUB_MANAGERS(ZK_EVENT_SUB_MANAGER_GETTER)
#undef ZK_EVENT_SUB_MANAGER_GETTER

zk_int32 EventManager::CountSubManagers() const {
    zk_int32 count = (m_flagManager != nullptr) + (m_valueManager != nullptr) + (m_timerManager != nullptr);
    for (const EventSubManager* manager : m_subs) count += manager != nullptr;
    return count;
}

zk_int32 EventManager::GetBonfireRestLevel(zk_int32 bonfireId) const {
    const EventBonfireManager* bonfires = GetBonfireManager();
    return bonfires != nullptr ? bonfires->GetLevelAt(bonfires->FindIndex(bonfireId)) : 0;
}

// ---- Life cycle

void EventManager::Initialize() {
    m_elapsedTime = 0.0f;
    m_scriptHoldCount = 0;
    m_saveLockCount = 0;
    m_pendingSpecialEntry = 0;
    m_specialEntry = 0;
    // Clear undoes these calls in exactly the opposite order, ending with the tasks that are
    // enabled first here. A step added to one list belongs at the mirrored place in the other.
    if (EventTaskManager* tasks = GetTaskManager()) tasks->Enable();
    if (m_flagManager != nullptr) m_flagManager->Create();
    if (m_valueManager != nullptr) m_valueManager->Create();
    if (EventPointManager* points = GetPointManager()) points->Initialize();
    if (EventBonfireManager* bonfires = GetBonfireManager()) bonfires->Initialize();
    if (EventWarpRequest* warp = GetWarpRequest()) warp->Initialize();
    if (EventPacketConditionCtrl* packets = GetPacketConditionCtrl()) packets->Register();
    if (EventPacketResultCtrl* packets = GetPacketResultCtrl()) packets->Register();
    if (EventPacketBossBattleCtrl* packets = GetPacketBossBattleCtrl()) packets->Register();
    if (EventPacketFlagCtrl* packets = GetPacketFlagCtrl()) packets->Register();
    if (EventClatteryItemDrop* drops = GetItemDropWatcher()) drops->Setup();
}

void EventManager::AcquireParams(AppResourceManagerBase* resources) {
    using namespace EventManagerDetail;
    if (resources == nullptr) return;
    ZKKR::ZKAllocator* heap = GetHeapAllocator(GameHeapIds::kRegulation);
    for (zk_int32 i = 0; i < kTableCount; ++i)
        m_tables[i].Hold(resources->GetParamFileResourceObject(kTables[i].path, heap, 0));
    // The flag list is loaded with the other tables but held by the flag manager, which is why
    // ReleaseParams has to release it separately.
    if (m_flagManager != nullptr) m_flagManager->HoldTable(resources->GetParamFileResourceObject(kFlagListPath, heap, 0));
}

void EventManager::OnMapEnter() {
    // The pending mark counts for one entry: it moves to m_specialEntry and is cleared at once, so
    // the entry after this one starts without it unless it is set again. OnMapLeave clears the
    // current mark.
    m_specialEntry = m_pendingSpecialEntry;
    m_pendingSpecialEntry = 0;
    if (EventPositionSaveEstimator* estimator = GetPositionSaveEstimator()) estimator->Clear();
    if (EventKeyGuideManager* guides = GetKeyGuideManager()) {
        guides->Reset();
        guides->SetActive(true);
    }
    if (m_flagManager != nullptr) m_flagManager->OnMapEnter();
    if (m_valueManager != nullptr) m_valueManager->OnMapEnter();
    if (EventBonfireManager* bonfires = GetBonfireManager()) bonfires->OnMapEnter(EventFlagManager::IsOnlineGuest());
    if (EventPointManager* points = GetPointManager()) points->SetActive(true);
    if (m_timerManager != nullptr) m_timerManager->OnMapEnter();
    if (EventTalkManager* talk = GetTalkManager()) talk->Reset();
    if (EventResultManager* results = GetResultManager()) results->ClearRequests();
    // Both counts start from zero on a new map, so a hold that a script of the last map did not
    // give back cannot carry over.
    m_scriptHoldCount = 0;
    m_saveLockCount = 0;
}

void EventManager::OnMapReady() {
    if (EventGraveCtrl* graves = GetGraveCtrl()) graves->Create(m_tables[kNpcInfoParam].View());
    // The new map starts with its own fog: the old overrides are forgotten, not reverted.
    for (zk_int32& slot : m_fogSlots) slot = kFreeFogSlot;
    if (EventClatteryItemDrop* drops = GetItemDropWatcher()) drops->RefreshFlag();
}

void EventManager::Start() {
    using namespace EventManagerDetail;
    // Tasks start ahead of the sub-managers in kStartOrder, and Stop ends them after kStopOrder,
    // so the listed managers start and stop while tasks are started.
    if (EventTaskManager* tasks = GetTaskManager()) tasks->Start();
    for (EventSubManagerKind kind : kStartOrder)
        if (EventSubManager* manager = GetSubManager(kind)) manager->Start();
}

void EventManager::ActivateTalkAndActions() {
    if (EventResidentActionSet* actions = GetResidentActions()) actions->SetActive(true);
    // Talk is not in kStartOrder, so its active mark is raised here; Update passes over a manager
    // while that mark is off.
    if (EventTalkManager* talk = GetTalkManager()) talk->SetActive(true);
}

void EventManager::Update(zk_float32 frameTime) {
    using namespace EventManagerDetail;
    m_elapsedTime = static_cast<zk_float32>(static_cast<zk_float64>(m_elapsedTime) + frameTime);
    UpdateSummonLock();
    if (EventDeathSpotList* spots = GetDeathSpotList()) spots->UpdateDeathSpots(frameTime);
    for (EventSubManagerKind kind : kUpdateOrderBeforeTimer) {
        EventSubManager* manager = GetSubManager(kind);
        if (manager != nullptr && manager->IsActive()) manager->Update(frameTime);
    }
    // Timers advance before points, results and tasks, so whatever those look up in the same frame
    // already includes this frame's time.
    if (m_timerManager != nullptr && m_timerManager->IsActive()) m_timerManager->Update(frameTime);
    for (EventSubManagerKind kind : kUpdateOrderAfterTimer) {
        EventSubManager* manager = GetSubManager(kind);
        if (manager != nullptr && manager->IsActive()) manager->Update(frameTime);
    }
}

// While the game is in play online, the summon manager's two hold counters are raised once while
// the player's area does not permit multiplayer, and lowered again when it does.
void EventManager::UpdateSummonLock() {
    GameWorld* game = GetGameWorld();
    // These returns leave a raised lock in place. m_summonLock still records it, so a later frame
    // or Clear can lower the counters.
    if (game == nullptr || !game->IsInGame() || !NetIsOnlineSetUp()) return;
    NetSummonManager* summons = NetGetSummonManager();
    MapManager* maps = game->GetMapManager();
    if (summons == nullptr || maps == nullptr) return;
    const bool locked = !maps->IsMultiplayArea();
    // Acts only when the state changes, so raises and lowers stay in balance: 100 frames in a
    // closed area raise the counters once, on the first, and the first frame back in an open area
    // lowers them once.
    if (locked == (m_summonLock != 0)) return;
    m_summonLock = locked ? 1 : 0;
    if (locked) {
        summons->RaiseSummonBlock();
        summons->RaiseSecondBlock();
    } else {
        summons->LowerSummonBlock();
        summons->LowerSecondBlock();
    }
}

void EventManager::Stop() {
    using namespace EventManagerDetail;
    for (EventSubManagerKind kind : kStopOrder)
        if (EventSubManager* manager = GetSubManager(kind)) manager->Stop();
    if (EventTaskManager* tasks = GetTaskManager()) tasks->Stop();
}

void EventManager::OnMapClosing() {
    // Each PopFog frees the highest used slot, so the loop ends after as many passes as overrides
    // are held. They are reverted with time 0 here, whereas OnMapReady just forgets the slots. The
    // test names slots 0 to 3, so it has to change along with kFogSlotCount.
    while (m_fogSlots[0] != kFreeFogSlot || m_fogSlots[1] != kFreeFogSlot || m_fogSlots[2] != kFreeFogSlot ||
           m_fogSlots[3] != kFreeFogSlot)
        PopFog(0.0f);
    if (EventGraveCtrl* graves = GetGraveCtrl()) graves->Destroy();
}

void EventManager::OnMapLeave() {
    if (EventResultManager* results = GetResultManager()) results->ClearRequests();
    if (EventTalkManager* talk = GetTalkManager()) talk->Clear();
    if (m_timerManager != nullptr) m_timerManager->OnMapLeave();
    if (m_valueManager != nullptr) m_valueManager->OnMapLeave();
    if (m_flagManager != nullptr) m_flagManager->OnMapLeave();
    // Saving is allowed again whatever the lock count says, and the count goes to 0 with it.
    // Clearing the count alone would leave the mark off, since UnlockSave returns early at 0.
    SetSaveAllowed(true);
    m_specialEntry = 0;
    m_saveLockCount = 0;
}

// Undoes the SetActive calls of OnMapEnter. With the marks off, Update skips both managers, so
// they get no further frame after the guides and inside checks are dropped.
void EventManager::SuspendGuidesAndPoints() {
    if (EventKeyGuideManager* guides = GetKeyGuideManager()) {
        guides->SetActive(false);
        guides->DropGuides();
    }
    if (EventPointManager* points = GetPointManager()) {
        points->SetActive(false);
        points->DropInsideChecks();
    }
}

void EventManager::Clear() {
    // The raised counters live in the summon manager, not here, so they are lowered before this
    // object forgets them. With no summon manager left there is nothing to lower, and just the
    // mark is cleared.
    if (m_summonLock != 0) {
        if (NetSummonManager* summons = NetGetSummonManager()) {
            summons->LowerSummonBlock();
            summons->LowerSecondBlock();
        }
        m_summonLock = 0;
    }
    if (EventClatteryItemDrop* drops = GetItemDropWatcher()) drops->StopWatching();
    if (EventPacketFlagCtrl* packets = GetPacketFlagCtrl()) packets->Unregister();
    if (EventPacketBossBattleCtrl* packets = GetPacketBossBattleCtrl()) packets->Unregister();
    if (EventPacketResultCtrl* packets = GetPacketResultCtrl()) packets->Unregister();
    if (EventPacketConditionCtrl* packets = GetPacketConditionCtrl()) packets->Unregister();
    if (EventWarpRequest* warp = GetWarpRequest()) warp->Reset();
    if (EventBonfireManager* bonfires = GetBonfireManager()) bonfires->Clear();
    if (EventPointManager* points = GetPointManager()) points->Clear();
    if (m_valueManager != nullptr) m_valueManager->Destroy();
    if (m_flagManager != nullptr) m_flagManager->Destroy();
    if (EventTaskManager* tasks = GetTaskManager()) tasks->Clear();
}

void EventManager::ReleaseParams() {
    if (m_flagManager != nullptr) m_flagManager->ReleaseTable();
    for (CheckedParamTable& table : m_tables) table.Release();
}

// The elapsed time, both locks and both special-entry marks are cleared; each member is emptied as
// leaving a map empties it, keeping its buffers.
void EventManager::Reset() {
    // m_summonLock is not cleared: it says that the summon manager's counters are raised, and
    // losing it without lowering them would leave them raised.
    m_elapsedTime = 0.0f;
    m_scriptHoldCount = 0;
    m_saveLockCount = 0;
    m_pendingSpecialEntry = 0;
    m_specialEntry = 0;
    // Tasks stop first, so they are not left running while the flags, values and points they could
    // use are emptied.
    if (EventTaskManager* tasks = GetTaskManager()) tasks->StopAll();
    if (m_flagManager != nullptr) m_flagManager->OnMapLeave();
    if (m_valueManager != nullptr) m_valueManager->OnMapLeave();
    if (EventPointManager* points = GetPointManager()) points->DropInsideChecks();
    if (EventBonfireManager* bonfires = GetBonfireManager()) bonfires->Reset();
    if (EventWarpRequest* warp = GetWarpRequest()) warp->Reset();
    if (EventPacketConditionCtrl* packets = GetPacketConditionCtrl()) packets->Reset();
    if (EventPacketResultCtrl* packets = GetPacketResultCtrl()) packets->Reset();
    if (EventPacketBossBattleCtrl* packets = GetPacketBossBattleCtrl()) packets->Reset();
    if (EventPacketFlagCtrl* packets = GetPacketFlagCtrl()) packets->Reset();
    if (EventClatteryItemDrop* drops = GetItemDropWatcher()) drops->Reset();
}

// ---- Notifications

void EventManager::OnAreaLoaded(zk_int32 mapId) {
    if (m_flagManager != nullptr) m_flagManager->OnAreaLoaded(mapId);
    if (m_valueManager != nullptr) m_valueManager->OnAreaLoaded(mapId);
}

void EventManager::OnAreaActivated(zk_int32 mapId, const MapAreaCtrl* area) {
    // Points and the timer are told of the area before its scripts are handed to the task manager,
    // so both know the map by the time tasks are added.
    if (EventPointManager* points = GetPointManager()) points->OnAreaActivated(mapId, area);
    if (m_timerManager != nullptr) m_timerManager->OnAreaActivated(mapId);
    if (EventTaskManager* tasks = GetTaskManager()) {
        // The area's task table and its two scripts: A the talk script, B the event script (a
        // task row's source 0, the usual one, runs the event script).
        EventTaskAreaResources resources;
        if (area != nullptr) {
            const MapAreaEventRecord record = area->GetEventRecord();
            if (record.eventParam != nullptr) resources.table = *record.eventParam;
            resources.scriptA = static_cast<OrvaneData*>(const_cast<void*>(record.talkScript));
            resources.scriptB = static_cast<OrvaneData*>(const_cast<void*>(record.eventScript));
        }
        // The map is added even when area is null or its record has no table; it then goes in with
        // empty resources, so activation and deactivation stay paired.
        tasks->AddArea(mapId, resources);
    }
    // The area's talk table (NpcTalkParam), whose rows the talks of its scripts read.
    if (EventTalkManager* talk = GetTalkManager()) {
        const ParamTable* talks = area != nullptr ? area->GetEventRecord().npcTalkParam : nullptr;
        talk->AddMap(mapId, talks != nullptr ? *talks : ParamTable());
    }
}

void EventManager::OnAreaDeactivated(zk_int32 mapId) {
    using namespace EventManagerDetail;
    // Runs opposite to OnAreaActivated: talks and tasks let go of the map before its timer and its
    // points do.
    for (EventSubManagerKind kind : kDeactivateOrderBeforeTimer)
        if (EventSubManager* manager = GetSubManager(kind)) manager->OnAreaDeactivated(mapId);
    if (m_timerManager != nullptr) m_timerManager->OnAreaDeactivated(mapId);
    if (EventPointManager* points = GetPointManager()) points->OnAreaDeactivated(mapId);
}

void EventManager::OnAreaUnloaded(zk_int32 mapId) {
    // The hit registrations are found by map index, not by map id, so this call has to come while
    // the map manager still lists the area. Without a map manager the index is -1 and nothing is
    // removed.
    const MapManager* maps = EventManagerDetail::Maps();
    const zk_int32 mapIndex = maps != nullptr ? maps->FindAreaIndex(mapId) : -1;
    // A map the map manager no longer knows has no index its registrations could be found by.
    if (mapIndex >= 0 && mapIndex < kMapBlockCount) RemoveAreaHitRegistrations(mapIndex);
}

void EventManager::OnMapUnloaded(zk_int32 mapId) {
    if (m_flagManager != nullptr) m_flagManager->OnMapUnloaded(mapId);
    if (m_valueManager != nullptr) m_valueManager->OnMapUnloaded(mapId);
}

void EventManager::BeginNextPlaythrough() {
    if (EventBonfireManager* bonfires = GetBonfireManager()) bonfires->BeginNextPlaythrough();
    if (m_flagManager != nullptr) m_flagManager->BeginNextPlaythrough();
    // The values are given the flag manager after its own change, so they see the flags as the new
    // playthrough has them; without a flag manager they are left alone.
    if (m_valueManager != nullptr && m_flagManager != nullptr) m_valueManager->BeginNextPlaythrough(*m_flagManager);
    if (m_timerManager != nullptr) m_timerManager->ResetAllTimers();
}

void EventManager::OnBonfireRest() {
    if (EventDeathSpotList* spots = GetDeathSpotList()) spots->ClearDeathSpots();
    if (m_flagManager != nullptr) m_flagManager->ClearRestFlags();
    if (EventTaskManager* tasks = GetTaskManager()) tasks->StopAll();
}

void EventManager::OnBonfireUsed(zk_int32 bonfireId) {
    if (EventDeathSpotList* spots = GetDeathSpotList()) spots->ClearDeathSpots();
    if (EventTaskManager* tasks = GetTaskManager()) tasks->OnBonfireUsed(bonfireId);
}

void EventManager::OnCharacterKilled(CharacterCtrlBase* victim, CharacterCtrlBase* killer) {
    if (EventResultManager* results = GetResultManager()) results->OnCharacterDead(victim, killer);
    if (EventBossBattleManager* battles = GetBossBattleManager()) battles->OnCharacterKilled(victim, killer);
}

void EventManager::OnCharacterCreated(CharacterCtrlBase* character) {
    if (EventPointManager* points = GetPointManager()) points->RegisterCharacter(character);
    if (EventTaskManager* tasks = GetTaskManager()) tasks->OnCharacterCreated(character);
}

void EventManager::OnCharacterClassesChanged(CharacterCtrlBase* character) {
    if (EventPointManager* points = GetPointManager()) points->UpdateCharacterClasses(character);
}

void EventManager::OnCharacterRemoved(CharacterCtrlBase* character) {
    // Opposite order to OnCharacterCreated: the tasks hear of the removal while the point manager
    // still has the character registered.
    if (EventTaskManager* tasks = GetTaskManager()) tasks->OnCharacterRemoved(character);
    if (EventPointManager* points = GetPointManager()) points->UnregisterCharacter(character);
}

void EventManager::OnBroadcast(zk_int32 context, zk_int32 mapId) {
    (void)context;
    (void)mapId;
    if (EventCameraManager* camera = GetCameraManager()) camera->ReleaseCameraParam();
}

void EventManager::UpdatePoints(zk_float32 frameTime) {
    // Updates the points alone, without moving timers or tasks on, under the same active test as
    // Update. A frame that calls both updates the points twice.
    EventPointManager* points = GetPointManager();
    if (points != nullptr && points->IsActive()) points->Update(frameTime);
}

// ---- Map entry

void EventManager::SetMapEntry(zk_int32 mapId, zk_int32 mode, zk_int32 value) {
    using namespace EventManagerDetail;
    GameWorld* game = GetGameWorld();
    PlayerGameData* player = game != nullptr && game->GetGameDataManager() != nullptr ? GetLocalPlayerGameData() : nullptr;
    // Mode 1, this map and this point all have to match; other entries leave the return positions
    // alone. The player's data is asked for only once a game data manager exists. If the point has
    // no transform the positions stay as they were, but the entry below is stored either way.
    if (mode == 1 && value == kReturnPointId && mapId == kReturnPointMapId && player != nullptr) {
        Matrix44 point;
        if (GetEventPointTransform(&point, mapId, value)) player->SetReturnPositions(mapId, point);
    }
    m_mapEntry.mapId = mapId;
    m_mapEntry.mode = mode;
    m_mapEntry.value = value;
}

void EventManager::GetMapEntryRequest(MapEntryRequest& request) const {
    using namespace EventManagerDetail;
    const MapManager* maps = Maps();
    // An unknown area leaves the request as the caller filled it. With no map manager the check is
    // skipped and the request is still filled in.
    if (maps != nullptr && maps->FindAreaIndex(m_mapEntry.mapId) < 0) return;
    switch (m_mapEntry.mode) {
        case 0:
        case 1:
            // The stored mode and the request kind use different numbers: mode 0 becomes kind 3,
            // mode 1 becomes 4 and mode 2, below, becomes 2.
            request.placementKind = m_mapEntry.mode == 0 ? kEntryKindBonfire : kEntryKindPoint;
            request.SetPointId(m_mapEntry.value);
            break;
        case 2:
            // The default place has no target: a point id left by an earlier entry must not
            // follow the request into the map.
            request.placementKind = kEntryKindDefault;
            request.SetPointId(0);
            break;
        // LoadEvents stores the mode it reads without a range check, so any other number ends here
        // with the request untouched.
        default:
            return;
    }
    request.transitionType = kEntryReason;
    request.mapId = m_mapEntry.mapId;
    request.areaByte = kEntryLoadMode;
}

bool EventManager::RequestMapEntry() const {
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return false;
    MapEntryRequest request;
    // GetMapEntryRequest can return without writing anything, so the -1 marks go in first and
    // RequestReload then receives those. cameraMode is not written there and stays -1 in either
    // case.
    request.placementKind = -1;
    request.transitionType = -1;
    request.mapId = -1;
    request.cameraMode = -1;
    GetMapEntryRequest(request);
    return game->RequestReload(request, false);
}

// ---- Fog overrides

void EventManager::PushFog(zk_int32 fogId, zk_float32 time) {
    using namespace EventManagerDetail;
    // Takes the lowest free slot; when all are in use the call does nothing. fogId must differ
    // from kFreeFogSlot, since a slot holding that number would count as free and its override
    // would not be popped.
    for (zk_int32& slot : m_fogSlots) {
        if (slot != kFreeFogSlot) continue;
        if (MapManager* maps = Maps()) maps->ApplyEnvironmentParam(kFogParameter, fogId, time);
        slot = fogId;
        return;
    }
}

void EventManager::PopFog(zk_float32 time) {
    using namespace EventManagerDetail;
    // The search goes down from the top, so the newest override is reverted first: after pushing
    // fog 10 and then fog 20, slots 0 and 1 hold 10 and 20, and the first pop frees slot 1. The
    // revert names just the parameter, so there must be one revert for each apply.
    for (zk_int32 i = kFogSlotCount - 1; i >= 0; --i) {
        if (m_fogSlots[i] == kFreeFogSlot) continue;
        if (MapManager* maps = Maps()) maps->RevertEnvironmentParam(kFogParameter, time);
        m_fogSlots[i] = kFreeFogSlot;
        return;
    }
}

zk_int32 EventManager::GetFogSlot(zk_int32 slot) const {
    return slot >= 0 && slot < kFogSlotCount ? m_fogSlots[slot] : kFreeFogSlot;
}

// ---- Locks

void EventManager::SetSaveAllowed(bool allowed) const {
    GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr) saves->SetAllowMark(allowed);
}

void EventManager::LockSave() {
    ++m_saveLockCount;
    SetSaveAllowed(false);
}

void EventManager::UnlockSave() {
    // Locks nest. After two LockSave calls the first unlock takes the count from 2 to 1 and saving
    // stays off; the second reaches 0 and allows it. An unlock too many is ignored, so the count
    // cannot go below 0 and swallow a later lock.
    if (m_saveLockCount <= 0) return;
    if (--m_saveLockCount == 0) SetSaveAllowed(true);
}

void EventManager::ResetSaveLock() {
    // Drops all nested locks at once; unlocks that arrive afterwards find the count at 0 and do
    // nothing.
    SetSaveAllowed(true);
    m_saveLockCount = 0;
}

void EventManager::RaisePositionSaveBlock(zk_int32 index) {
    if (EventPositionSaveEstimator* estimator = GetPositionSaveEstimator()) estimator->Raise(index);
}

void EventManager::LowerPositionSaveBlock(zk_int32 index) {
    if (EventPositionSaveEstimator* estimator = GetPositionSaveEstimator()) estimator->Lower(index);
}

bool EventManager::IsPositionSaveBlocked() const {
    const EventPositionSaveEstimator* estimator = GetPositionSaveEstimator();
    return estimator != nullptr && estimator->IsBlocked();
}

// ---- Save block

void EventManager::GetLoadedMapIds(zk_int32 (&mapIds)[kSaveMapEntryCount]) {
    const MapManager* maps = EventManagerDetail::Maps();
    // Entries without a map manager are -1. SaveEvents gives this same array to the flags and
    // values, so their per-map parts can follow the order of the map ids written in the block.
    for (zk_int32 k = 0; k < kSaveMapEntryCount; ++k) mapIds[k] = maps != nullptr ? maps->GetLoadedMapId(k) : -1;
}

void EventManager::SaveEvents(zk_uint8 (&block)[kSaveBlockSize]) const {
    using namespace EventManagerDetail;
    // The block is cleared first because a missing manager, or a part that writes nothing, leaves
    // its bytes alone; they are then zeros, not leftover memory.
    for (zk_uint8& byte : block) byte = 0;
    zk_int32 mapIds[kSaveMapEntryCount];
    GetLoadedMapIds(mapIds);
    for (zk_int32 k = 0; k < kSaveMapEntryCount; ++k)
        WriteInt(block + kSaveMapEntriesOffset + kSaveMapEntrySize * k, mapIds[k]);
    if (m_flagManager != nullptr) m_flagManager->SaveFlags(block, kSaveBlockSize, mapIds);
    if (m_valueManager != nullptr) m_valueManager->SaveValues(block, kSaveBlockSize, mapIds);
    if (const EventBonfireManager* bonfires = GetBonfireManager()) bonfires->SaveBonfires(block);
    // LoadEvents reads these three words back from the same offsets, so a change here has to be
    // made in both.
    WriteInt(block + kSaveEntryMapIdOffset, m_mapEntry.mapId);
    WriteInt(block + kSaveEntryValueOffset, m_mapEntry.value);
    WriteInt(block + kSaveEntryModeOffset, m_mapEntry.mode);
    if (m_timerManager != nullptr) m_timerManager->SaveTimers(block, kSaveBlockSize);
}

EventLoadResult EventManager::LoadEvents(const zk_uint8* block, zk_size_t size, bool keepAreas) {
    using namespace EventManagerDetail;
    // A short or null block is refused before anything is changed, so the present event state
    // survives. A longer block is accepted.
    if (block == nullptr || size < kSaveBlockSize) return EventLoadResult::kShortBlock;
    if (m_flagManager != nullptr) m_flagManager->LoadFlags(block, size, keepAreas);
    if (m_valueManager != nullptr) m_valueManager->LoadValues(block, size, keepAreas);
    if (EventBonfireManager* bonfires = GetBonfireManager()) bonfires->LoadBonfires(block, size);
    m_mapEntry.mapId = ReadInt(block + kSaveEntryMapIdOffset);
    m_mapEntry.value = ReadInt(block + kSaveEntryValueOffset);
    m_mapEntry.mode = ReadInt(block + kSaveEntryModeOffset);
    if (m_timerManager != nullptr) m_timerManager->LoadTimers(block, size);
    return EventLoadResult::kLoaded;
}

// ---- Parameter tables

zk_int32 EventManager::GetEventCommonInt(zk_int32 index) const {
    // GetRow takes a row position, not a row id as the Find functions below do. A missing row
    // reads as 0, which a caller cannot tell from a stored 0.
    const ParamRowView row = m_tables[kEventCommonParam].View().GetRow(index);
    return row.IsEmpty() ? 0 : EventManagerDetail::ReadInt(static_cast<const zk_uint8*>(row.data));
}

zk_float32 EventManager::GetEventCommonFloat(zk_int32 index) const {
    const ParamRowView row = m_tables[kEventCommonParamFloat].View().GetRow(index);
    if (row.IsEmpty()) return 0.0f;
    // Builds the word from its bytes first and then copies the bits, since reading it through a
    // float pointer would depend on byte order and alignment. Bytes 00 00 80 3F give 0x3F800000,
    // which is 1.0f.
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row.data));
    zk_float32 value;
    static_assert(sizeof(value) == sizeof(bits), "a float row word is 32 bits");
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

const void* EventManager::FindNpcEventRow(zk_int32 id) const {
    return m_tables[kNpcEventParam].FindRow(static_cast<zk_uint32>(id));
}
const void* EventManager::FindNpcNameSwapRow(zk_int32 id) const {
    return m_tables[kNpcNameSwapParam].FindRow(static_cast<zk_uint32>(id));
}
const void* EventManager::FindNpcInfoRow(zk_int32 id) const {
    return m_tables[kNpcInfoParam].FindRow(static_cast<zk_uint32>(id));
}
const void* EventManager::FindKeyGuideRow(zk_int32 id) const {
    return m_tables[kKeyGuideParam].FindRow(static_cast<zk_uint32>(id));
}
const void* EventManager::FindBossBattleRow(zk_int32 id) const {
    return m_tables[kBossBattleParam].FindRow(static_cast<zk_uint32>(id));
}
ParamTable EventManager::GetBossBattleTable() const { return m_tables[kBossBattleParam].View(); }
const void* EventManager::FindResultEventRow(zk_int32 id) const {
    return m_tables[kResultEventParam].FindRow(static_cast<zk_uint32>(id));
}

zk_int32 EventManager::GetNpcInfoField(zk_int32 id, zk_int32 field) const {
    using namespace EventManagerDetail;
    if (field < 0 || field >= kNpcInfoFieldCount) return 0;
    const auto* row = static_cast<const zk_uint8*>(FindNpcInfoRow(id));
    // Field 2 lies at 24 + 4 * 2 = 32. An unknown id and a field out of range both answer 0.
    return row != nullptr ? ReadInt(row + kNpcInfoFieldsOffset + 4 * static_cast<zk_size_t>(field)) : 0;
}

// ---- What the other subsystems read

zk_int32 EventManager::GetEventValue(zk_int32 reference) const {
    for (const EventValueEntry& entry : eventValues)
        if (entry.reference == reference) return entry.value;
    return 0;
}

bool EventManager::QueryTalkTarget(GameEntityHandle* out) const {
    // States 0 and 3 have no target to give, and out is then left unwritten, so callers have to
    // test the result first.
    if (talkState == 0 || talkState == 3) return false;
    *out = talkTarget;
    return true;
}

void EventManager::OnDamageApplied(CharacterCtrlBase* target, const HitDamageResult* result) {
    (void)target;
    (void)result;
    GameCallLog::Add("EventManager", "OnDamageApplied");
}
void EventManager::PostCancel() { GameCallLog::Add("EventManager", "PostCancel"); }
void EventManager::PostEvent(zk_int32 eventId) { GameCallLog::AddValue("EventManager", "PostEvent", eventId); }
void EventManager::PostMapEvent(zk_uint32 mapId, zk_int32 eventId) {
    // Packs both ids into one decimal number for the log: map 7 and event 42 give 7000000042. The
    // map id is widened first; even 4294967295 * 1000000000 stays below the zk_int64 limit. The
    // two parts can be read back while eventId is between 0 and 999999999.
    GameCallLog::AddValue("EventManager", "PostMapEvent", static_cast<zk_int64>(mapId) * 1000000000 + eventId);
}

bool EventManager::GetEventPoint(zk_int32 id, zk_float32* position, zk_float32* rotation) const {
    const EventPointManager* points = GetPointManager();
    const MapGeneralLocation* location = points != nullptr ? points->FindInAnyArea(id) : nullptr;
    // The outputs are written all together or not at all, so on false they hold what the caller
    // put there. Each must have room for four floats.
    if (location == nullptr || position == nullptr || rotation == nullptr) return false;
    const Vector4 at = location->GetPosition();
    position[0] = at.x, position[1] = at.y, position[2] = at.z, position[3] = 1.0f;
    // The locations carry no turn of their own yet: the identity rotation.
    rotation[0] = 0.0f, rotation[1] = 0.0f, rotation[2] = 0.0f, rotation[3] = 1.0f;
    return true;
}

bool EventManager::GetPhantomLocation(zk_int32 mapId, zk_int32 id, zk_float32* position, zk_float32* angles) const {
    const EventPointManager* points = GetPointManager();
    // Looks the point up under the given map, where GetEventPoint searches by id alone. The turn
    // is given as three angles rather than a four-part rotation.
    const MapGeneralLocation* location = points != nullptr ? points->Evaluate(mapId, id) : nullptr;
    if (location == nullptr || position == nullptr || angles == nullptr) return false;
    const Vector4 at = location->GetPosition();
    position[0] = at.x, position[1] = at.y, position[2] = at.z, position[3] = 1.0f;
    angles[0] = 0.0f, angles[1] = 0.0f, angles[2] = 0.0f;
    return true;
}

bool EventManager::IsEventRunning(zk_int32 mapId, zk_int32 eventId) const {
    for (const RunningEvent& event : runningEvents)
        if (event.mapId == mapId && event.eventId == eventId) return true;
    return false;
}

// Answers a pointer into generatorRegions, good only while that list is unchanged; null when the
// pair of map and id is not listed.
const EventManager::GeneratorRegion* EventManager::FindGeneratorRegion(zk_int32 mapId, zk_int32 id) const {
    for (const GeneratorRegion& region : generatorRegions)
        if (region.mapId == mapId && region.id == id) return &region;
    return nullptr;
}

void EventManager::SetRegionConditions(zk_int32 mapId, zk_int32 regionId) {
    // A region is listed once however often it is set, because ClearRegionConditions removes a
    // single entry. It is listed before the tasks are told, so AreRegionConditionsMet already
    // answers true inside OnPointEntered, and the tasks hear of a repeated entry too.
    if (!AreRegionConditionsMet(mapId, regionId)) metRegions.push_back({mapId, regionId});
    if (EventTaskManager* tasks = GetTaskManager()) CountMetRegionReads(tasks->OnPointEntered(mapId, regionId));
}

void EventManager::ClearRegionConditions(zk_int32 mapId, zk_int32 regionId) {
    // The tasks are told while the region is still listed, so a check made during OnPointLeft
    // still finds it met. They are told even when the region was not listed.
    if (EventTaskManager* tasks = GetTaskManager()) tasks->OnPointLeft(mapId, regionId);
    for (zk_size_t i = 0; i < metRegions.size(); ++i)
        if (metRegions[i].mapId == mapId && metRegions[i].regionId == regionId) {
            metRegions.erase(metRegions.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

bool EventManager::AreRegionConditionsMet(zk_int32 mapId, zk_int32 regionId) const {
    for (const MetRegion& region : metRegions)
        if (region.mapId == mapId && region.regionId == regionId) return true;
    return false;
}

bool EventManager::HasGaugeEntry(zk_uint16 valueId) const {
    for (zk_uint16 entry : gaugeEntries)
        if (entry == valueId) return true;
    return false;
}

bool EventManager::EventValueChangeCheck(zk_int32 entryId) const {
    // Compares entry ids, not values, so an entry counts as changed for as long as it stays in
    // changedValueEntries.
    for (zk_int32 changed : changedValueEntries)
        if (changed == entryId) return true;
    return false;
}
