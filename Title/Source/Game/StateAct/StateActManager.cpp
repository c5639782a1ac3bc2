/*
 * Owns the state-act controllers, grouped by map block, and the graph cache behind them, and
 * passes controller events on to the listeners. RegisterEntity finds or creates the block, gets
 * the graph from the cache and has the block create the controller; Update then steps the blocks
 * that are built. Start must succeed before entities can register. The phase decides when things
 * may be released: Shutdown acts in the running phase alone, so a world change has to be walked
 * back first.
 */
#include "Title/Source/Game/StateAct/StateActManager.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/StateAct/StateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActEventListener.h"
#include "Title/Source/Game/StateAct/StateActGraph.h"
#include "Title/Source/Game/World/GameWorld.h"

// ---- StateActServices

StateActServices::~StateActServices() {}

bool StateActServices::HasMapManager() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetMapManager() != nullptr;
}

// A missing link anywhere between the game world and the area counts as not built, so Update
// passes the block over for that frame instead of failing.
bool StateActServices::IsBlockBuilt(zk_int32 mapId) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    MapWorld* world = maps != nullptr ? maps->GetWorld() : nullptr;
    const MapAreaCtrlOwner* area = world != nullptr ? world->FindArea(mapId, nullptr) : nullptr;
    // The block's objects are built from step 12 on.
    return area != nullptr && area->buildStep > 11;
}

bool StateActServices::ReadEventFlag(zk_uint32 flagId, bool* value) {
    const EventFlagManager* flags = EventFlagManager::GetCurrent();
    // *value is not written on this path, so callers must check the result before using it.
    if (flags == nullptr) return false;
    *value = flags->GetFlag(flagId);
    return true;
}

bool StateActServices::IsGuest() {
    return NetGetGameManagerFlag();
}

bool StateActServices::HasSession() {
    GameWorld* game = GetGameWorld();
    NetBasicManager* basic = game != nullptr ? game->GetNetBasicManager() : nullptr;
    return basic != nullptr && NetAnyRemoteConnected();
}

// ---- StateActManager

StateActManager::StateActManager(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_blocks(allocator),
      m_changeAllocator(allocator),
      m_changes(allocator),
      m_services(&m_defaultServices),
      m_judge(&m_defaultJudge) {
    m_blocks.TryReserveElements(kBlockReserve);
    m_changes.TryReserveElements(kChangeReserve);
}

StateActManager::~StateActManager() {
    // Shutdown does nothing outside phase 1, so an unfinished world change is undone step by step:
    // 3 becomes 2, then 2 becomes 1 with the change list cleared. Without this the blocks and
    // graphs would not be released.
    if (m_phase == kPhaseUnloading) m_phase = kPhaseChanging;
    if (m_phase == kPhaseChanging) {
        ClearChanges();
        m_phase = kPhaseRunning;
    }
    if (m_phase == kPhaseRunning) Shutdown();
}

bool StateActManager::Start() {
    if (m_phase != kPhaseNone) return false;
    m_phase = kPhaseRunning;
    m_graphs = new (m_allocator) StateActGraphManager(m_allocator);
    m_nullCtrl = new (m_allocator) NullStateActCtrl(m_allocator);
    // Either object may exist without the other here, or the null controller may exist but be
    // invalid. ReleaseAll removes whatever was made and resets both pointers, so Start can be
    // tried again.
    if (m_graphs == nullptr || m_nullCtrl == nullptr || !m_nullCtrl->IsValid()) {
        ReleaseAll();
        m_phase = kPhaseNone;
        return false;
    }
    return true;
}

void StateActManager::ReleaseAll() {
    ZKKR::DeleteObject(m_nullCtrl, m_allocator);
    m_nullCtrl = nullptr;
    // Controllers hold references on their graphs, so the blocks go before the graph manager. In
    // the reverse order the cache's release would not be the last one, and graphs would outlive
    // the manager that made them.
    for (BlockEntry& entry : m_blocks) ZKKR::DeleteObject(entry.ctrls, m_allocator);
    m_blocks.clear();
    ZKKR::DeleteObject(m_graphs, m_allocator);
    m_graphs = nullptr;
}

void StateActManager::Shutdown() {
    if (m_phase != kPhaseRunning) return;
    ReleaseAll();
    m_phase = kPhaseNone;
}

void StateActManager::Leave() {
    // A full world change runs through phases 1, 2, 3, 2, 1 by Leave, BeginUnload, SyncCounter and
    // Prepare. A call made in another phase is ignored, so a repeated Leave changes nothing.
    if (m_phase == kPhaseRunning) m_phase = kPhaseChanging;
}

void StateActManager::BeginUnload() {
    if (m_phase == kPhaseChanging) m_phase = kPhaseUnloading;
}

void StateActManager::SyncCounter() {
    if (m_phase == kPhaseUnloading) m_phase = kPhaseChanging;
}

void StateActManager::Prepare() {
    if (m_phase != kPhaseChanging) return;
    ClearChanges();
    m_phase = kPhaseRunning;
}

StateActCtrlManager* StateActManager::FindBlock(zk_int32 mapId) const {
    for (const BlockEntry& entry : m_blocks)
        if (entry.mapId == mapId) return entry.ctrls;
    return nullptr;
}

bool StateActManager::RegisterEntity(zk_int32 mapId, IStateActEntity* entity) {
    if (m_graphs == nullptr || entity == nullptr) return false;
    StateActCtrlManager* block = FindBlock(mapId);
    if (block == nullptr) {
        // The first entity of a map id brings its block into being. Looking the id up beforehand
        // keeps one entry per map id, which FindBlock and UnregisterBlock rely on when they stop
        // at the first match.
        block = new (m_allocator) StateActCtrlManager(m_allocator, this);
        if (block == nullptr) return false;
        block->Start();
        if (!m_blocks.TryPushBack(BlockEntry{mapId, block})) {
            ZKKR::DeleteObject(block, m_allocator);
            return false;
        }
    }
    // A block created above stays listed even if the graph or the controller then fails, and later
    // registrations for the same map id reuse it. A graph left without a controller holds just the
    // cache's reference and goes on the next update.
    StateActGraph* graph = m_graphs->GetGraph(entity);
    if (graph == nullptr) return false;
    return block->CreateCtrl(entity, graph) != nullptr;
}

bool StateActManager::UnregisterEntity(zk_int32 mapId, IStateActEntity* entity) {
    StateActCtrlManager* block = FindBlock(mapId);
    return block != nullptr && block->DestroyCtrl(entity);
}

void StateActManager::UnregisterBlock(zk_int32 mapId) {
    for (zk_size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].mapId != mapId) continue;
        ZKKR::DeleteObject(m_blocks[i].ctrls, m_allocator);
        // The last entry fills the gap, so removal does not shift the rest but does change the
        // order: removing A from A, B, C leaves C, B. Indices given to GetBlock are therefore not
        // stable across this call.
        m_blocks[i] = m_blocks[m_blocks.size() - 1];
        m_blocks.pop_back();
        return;
    }
}

void StateActManager::Update(zk_float32 frameTime) {
    // The test is on the graph manager, not the phase, so blocks are still updated in phases 2 and
    // 3 as long as a map manager exists.
    if (m_graphs == nullptr || !m_services->HasMapManager()) return;
    m_graphs->ReleaseUnused();
    for (zk_size_t i = 0; i < m_blocks.size(); ++i) {
        // The entry is copied and the size read again on each pass, so a block registered during a
        // controller update may grow the array without leaving this loop on a stale reference.
        const BlockEntry entry = m_blocks[i];
        if (m_services->IsBlockBuilt(entry.mapId)) entry.ctrls->Update(frameTime);
    }
}

bool StateActManager::AddListener(StateActEventListener* listener) {
    if (listener == nullptr || m_listeners.size() >= kMaxListeners) return false;
    // A listener held twice would hear each event twice, and RemoveListener, which erases one
    // entry, would leave the other behind.
    for (StateActEventListener* held : m_listeners)
        if (held == listener) return false;
    m_listeners.push_back(listener);
    return true;
}

void StateActManager::RemoveListener(StateActEventListener* listener) {
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (*it != listener) continue;
        m_listeners.erase(it);
        return;
    }
}

void StateActManager::RecordChange(IStateActEntity* entity, zk_uint8 state) {
    // Repeats are not merged: recording the same entity and state twice adds two entries. The
    // entity is held as a plain pointer until the list is cleared.
    m_changes.TryPushBack(Change{entity, state});
}

void StateActManager::ClearChanges() {
    m_changes.clear();
}

void StateActManager::SetServices(StateActServices* services) {
    // Falling back to the built-in object keeps m_services non-null, which GetServices depends on
    // when it dereferences it. A replacement must outlive its use here, or be taken out first by
    // passing null.
    m_services = services != nullptr ? services : &m_defaultServices;
}

void StateActManager::SetJudgeRunner(StateActJudgeRunner* runner) {
    m_judge = runner != nullptr ? runner : &m_defaultJudge;
}

void StateActManager::NotifyState(IStateActEntity* entity, zk_uint8 state) {
    // Listeners are called in the order they were added. The size is read on each pass, so one
    // added from inside a callback hears this event as well.
    for (zk_uint32 i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnStateNotified(entity, state);
}

void StateActManager::NotifyMarkedEntered(IStateActEntity* entity) {
    for (zk_uint32 i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnMarkedStateEntered(entity);
}

void StateActManager::NotifyMarkedLeft(IStateActEntity* entity) {
    for (zk_uint32 i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnMarkedStateLeft(entity);
}

void StateActManager::NotifyDecided(const StateActDecisionRecord& record) {
    for (zk_uint32 i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnStateDecided(record);
}

void StateActManager::NotifyRequested(const StateActDecisionRecord& record) {
    for (zk_uint32 i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnStateRequested(record);
}

void StateActManager::NotifyShared(const StateActSharedRecord& record) {
    for (zk_uint32 i = 0; i < m_listeners.size(); ++i) m_listeners[i]->OnStateShared(record);
}
