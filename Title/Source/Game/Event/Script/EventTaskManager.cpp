/*
 * Groups event tasks by map and passes game events on to them. The manager owns the areas: a new
 * one waits in m_pending until its map is loaded, then Build turns its table rows into tasks and
 * it moves to m_active, where Update ticks it. Bonfire, point and character events mostly change a
 * task's state or presence, and the task's next Tick acts on that. m_kindlingReset links the
 * bonfire handling with the area's Update: while it is set, only tasks of restart kind 4 are
 * ticked.
 */
#include "Title/Source/Game/Event/Script/EventTaskManager.h"

#include <algorithm>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskObjCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Game/World/GameWorld.h"

// Holds a reference on each script resource for the area's lifetime, matched by the Unref calls in
// the destructor.
EventTaskAreaCtrl::EventTaskAreaCtrl(ZKKR::ZKAllocator* allocator, zk_int32 mapKey,
                                     const EventTaskAreaResources& resources)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()),
      m_mapKey(mapKey),
      m_table(resources.table),
      m_scriptA(resources.scriptA),
      m_scriptB(resources.scriptB) {
    if (m_scriptA != nullptr) m_scriptA->AddRef();
    if (m_scriptB != nullptr) m_scriptB->AddRef();
}

EventTaskAreaCtrl::~EventTaskAreaCtrl() {
    // Tasks go first, since their scripts run on the resources released below.
    Clear();
    if (m_scriptA != nullptr) m_scriptA->Unref();
    if (m_scriptB != nullptr) m_scriptB->Unref();
}

// All or nothing: an empty table, a bad row or a failed allocation leaves no tasks and returns
// false. SetMapIndex must have been called before, because each definition copies m_mapIndex.
bool EventTaskAreaCtrl::Build() {
    Clear();
    const zk_uint16 rows = m_table.GetRowCount();
    if (rows == 0) return false;
    m_tasks.reserve(rows);
    // A kindling made while the map was away is still pending for it: its kind-4 tasks restart as
    // the kindling would have restarted them. Never in another player's world.
    const GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventBonfireManager* bonfires =
        events != nullptr && !EventFlagManager::IsOnlineGuest() ? events->GetBonfireManager() : nullptr;
    // Remembers the last lookup, so neighbouring rows with the same bonfire ask only once. The
    // masked ids lie in 0 to 65535, so -1 matches none and the first kind-4 row does its own
    // lookup.
    zk_int32 lastBonfire = -1;
    bool lastPending = false;
    for (zk_int32 i = 0; i < rows; ++i) {
        const ParamRowView row = m_table.GetRow(i);
        const zk_uint8* bytes = static_cast<const zk_uint8*>(row.data);
        // Checked before any field is read: the row must have kRowSize bytes left in the table,
        // and its kind must be one CreateController handles.
        if (row.IsEmpty() || m_table.BytesFrom(bytes) < kRowSize || bytes[kRowKind] > EventTaskCtrl::kKindPoint) {
            Clear();
            return false;
        }
        EventTaskCtrl::Definition definition;
        definition.mapId = m_mapKey;
        definition.mapIndex = m_mapIndex;
        definition.taskId = static_cast<zk_int32>(row.id);
        // Wraps past 255: row 256 gets index 0, the same as row 0.
        definition.index = static_cast<zk_uint8>(i);
        definition.scriptStart = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + kRowScriptStart));
        definition.targetId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + kRowTargetId));
        definition.linkedId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + kRowLinkedId));
        definition.source = bytes[kRowSource];
        definition.restartKind = bytes[kRowRestartKind];
        definition.kind = bytes[kRowKind];
        definition.flags = bytes[kRowFlags];
        // A condition packet names its task by one byte: a task past index 255 would be taken
        // for another by every peer, so it keeps its results to itself.
        if (i > 0xFF) definition.flags &= static_cast<zk_uint8>(~EventTaskCtrl::kFlagSynchronised);
        // An object's task joins its object's trigger chain as it is made.
        EventTaskCtrl* task = definition.kind == EventTaskCtrl::kKindObject
                                  ? new (std::nothrow) EventTaskObjCtrl(definition, this)
                                  : new (std::nothrow) EventTaskCtrl(definition, this);
        // A task without a holder counts as a failed build. The delete covers both cases, as
        // deleting null does nothing.
        if (task == nullptr || task->GetConditions() == nullptr) {
            delete task;
            Clear();
            return false;
        }
        m_tasks.push_back(task);
        // A new task starts out unusable, a state EnterPoint and Restart leave alone, so it must
        // become ready before either is tried below.
        task->StopTask();
        // A point whose region the player entered before this area was built: its tasks take the
        // met region condition as they would have taken the entering.
        if (definition.kind == EventTaskCtrl::kKindPoint && events != nullptr &&
            events->AreRegionConditionsMet(m_mapKey, definition.targetId)) {
            EnterPoint(task);
            events->CountMetRegionReads(1);
        }
        if (definition.restartKind != 4) continue;
        const zk_int32 bonfireId = static_cast<zk_int32>(static_cast<zk_uint32>(definition.linkedId) & 0xFFFFu);
        if (bonfireId != lastBonfire) {
            lastBonfire = bonfireId;
            lastPending = bonfires != nullptr && bonfires->UsedFromMap(m_mapIndex, bonfireId);
        }
        if (!lastPending) continue;
        RestartForKindling(task);
        // Makes the first Update after the build tick the kind-4 tasks ahead of the others.
        m_kindlingReset = 1;
    }
    return true;
}

void EventTaskAreaCtrl::Clear() {
    for (EventTaskCtrl* task : m_tasks) delete task;
    m_tasks.clear();
}

EventTaskCtrl* EventTaskAreaCtrl::GetTask(zk_int32 index) const {
    return index >= 0 && index < GetTaskCount() ? m_tasks[index] : nullptr;
}

// During a reset, tasks of other restart kinds wait until no ticked kind-4 task is left running.
// Example: frame 1 starts a kind-4 script and raises the flag again; in frame 2 the script ends,
// Finish moves the state to 5 and the flag stays down; in frame 3 all kinds are ticked again.
void EventTaskAreaCtrl::Update(zk_float32 dt, const Blocking& blocking) {
    // The flag is read and lowered before the loop because the loop raises it again for each
    // kind-4 task still running.
    const bool reset = m_kindlingReset != 0;
    m_kindlingReset = 0;
    for (EventTaskCtrl* task : m_tasks) {
        const zk_uint8 flags = task->GetDefinition().flags;
        if (blocking.blocked && (flags & EventTaskCtrl::kFlagRunsWhileBlocked) == 0) continue;
        if (blocking.cutScene && (flags & EventTaskCtrl::kFlagRunsInCutScene) == 0) continue;
        if (reset && task->GetDefinition().restartKind != 4) continue;
        task->Tick(dt);
        if (reset && task->GetState() == EventTaskCtrl::kStateRunning) m_kindlingReset = 1;
    }
    // Every kind-4 task has restarted for the kindling: it is no longer pending for this map, and
    // the next build of the map's tasks must not restart them again.
    if (!reset || m_kindlingReset != 0) return;
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr)
        bonfires->ClearMapBit(m_mapIndex);
}

// A binary search, so it relies on the table's rows being in ascending order of id, compared as
// unsigned: an id of -1 sorts last. Build keeps the row order. For an id that is not there,
// lower_bound stops at the next larger one, hence the equality test.
EventTaskCtrl* EventTaskAreaCtrl::FindTask(zk_int32 id) const {
    const auto found = std::lower_bound(m_tasks.begin(), m_tasks.end(), id, [](const EventTaskCtrl* task, zk_int32 key) {
        return static_cast<zk_uint32>(task->GetTaskId()) < static_cast<zk_uint32>(key);
    });
    return found != m_tasks.end() && (*found)->GetTaskId() == id ? *found : nullptr;
}

void EventTaskAreaCtrl::OnConditionPacket(zk_uint8 kind, const zk_uint8* payload, zk_size_t size) {
    // The size is checked before payload[0] is read; longer payloads are accepted.
    if (payload == nullptr || size < EventConditionHolder::kPayloadSize) return;
    // The index is the sender's word: only a task of this table may take it, and only one whose
    // results are shared; any other runs for this machine alone and no peer may steer it.
    EventTaskCtrl* task = payload[0] < m_table.GetRowCount() ? GetTask(payload[0]) : nullptr;
    if (task == nullptr || !task->IsSynchronised() || task->GetConditions() == nullptr) return;
    task->GetConditions()->OnConditionPacket(kind, payload, size);
}

// Kinds 1 to 3 drop their script at once and become ready: 1 and 2 then start by themselves on a
// later Tick, while 3 waits for a Restart. Kind 4 reacts only to its own bonfire, and kind 0
// carries on untouched.
void EventTaskAreaCtrl::OnBonfireUsed(zk_int32 bonfireId) {
    for (EventTaskCtrl* task : m_tasks) {
        const zk_uint8 kind = task->GetDefinition().restartKind;
        if (kind >= 1 && kind <= 3) {
            task->StopTask();
        } else if (kind == 4 && IsLinkedBonfire(task->GetDefinition().linkedId, bonfireId)) {
            RestartForKindling(task);
        }
    }
    // Set even if no task matched; the next Update then finds no kind-4 task running and lowers it
    // again.
    m_kindlingReset = 1;
}

// Uses StopScript, not StopTask, so a stopped or unusable task keeps its state.
void EventTaskAreaCtrl::RestartForKindling(EventTaskCtrl* task) {
    task->StopScript();
    // A task that was running has no script left: it waits ready instead of showing "running"
    // for ever (which would hold the area in its kindling reset), and restarts.
    if (task->GetState() == EventTaskCtrl::kStateRunning) task->SetState(EventTaskCtrl::kStateReady);
    // If the owner is absent, no restart is requested. A kind-4 task left ready does not start on
    // its own, so it waits for a later Restart, such as the one EnterPoint makes.
    if (task->CanStart()) task->Restart();
}

// Example: a linked id of 0x040103E8 is cut to 0x03E8, which is 1000, and so matches bonfire 1000.
bool EventTaskAreaCtrl::IsLinkedBonfire(zk_int32 linkedId, zk_int32 bonfireId) {
    // Bonfire ids have 16 bits; the row's upper bytes of the linked id are its source and
    // restart kind, so only the low half names the bonfire.
    return (static_cast<zk_uint32>(linkedId) & 0xFFFFu) == (static_cast<zk_uint32>(bonfireId) & 0xFFFFu);
}

// Several tasks may share a point, and each is told. The result is their number, 0 if none
// matched.
zk_int32 EventTaskAreaCtrl::OnPointEntered(zk_int32 pointId) {
    zk_int32 told = 0;
    for (EventTaskCtrl* task : m_tasks) {
        if (task->GetDefinition().kind != EventTaskCtrl::kKindPoint || task->GetDefinition().targetId != pointId) continue;
        EnterPoint(task);
        ++told;
    }
    return told;
}

// A running script is not interrupted by entering again. Presence is set whatever the state,
// because CanStart reads it when Tick carries out the restart.
void EventTaskAreaCtrl::EnterPoint(EventTaskCtrl* task) {
    const zk_uint8 state = task->GetState();
    if (state != EventTaskCtrl::kStateUnusable && state != EventTaskCtrl::kStateRunning &&
        state != EventTaskCtrl::kStateRestartRequested)
        task->Restart();
    task->SetPresent(true);
}

// Only presence is dropped: a script already running goes on to its end, but no new start succeeds
// until the point is entered again.
void EventTaskAreaCtrl::OnPointLeft(zk_int32 pointId) {
    for (EventTaskCtrl* task : m_tasks)
        if (task->GetDefinition().kind == EventTaskCtrl::kKindPoint && task->GetDefinition().targetId == pointId)
            task->SetPresent(false);
}

void EventTaskAreaCtrl::OnCharacterAppeared(zk_int32 generatorId) {
    for (EventTaskCtrl* task : m_tasks) {
        if (task->GetDefinition().kind != EventTaskCtrl::kKindCharacter || task->GetDefinition().targetId != generatorId)
            continue;
        // Done before StopTask, which may destroy this script.
        if (EventOrvaneCtrl* script = task->GetScript()) script->RefreshKeyGuide();
        task->SetPresent(true);
        const zk_uint8 state = task->GetState();
        // Ready again, the task can start a fresh script bound to the character that has just
        // appeared. A requested restart is left alone, as it leads to a new script anyway.
        if (state == EventTaskCtrl::kStateStopped || state == EventTaskCtrl::kStateRunning ||
            state == EventTaskCtrl::kStateStopRequested)
            task->StopTask();
    }
}

void EventTaskAreaCtrl::OnCharacterGone(zk_int32 generatorId) {
    for (EventTaskCtrl* task : m_tasks) {
        if (task->GetDefinition().kind != EventTaskCtrl::kKindCharacter || task->GetDefinition().targetId != generatorId)
            continue;
        // Only a request, so the script still exists below and its key guide can be held back
        // until Tick tears it down. A ready task ends up stopped this way, and OnCharacterAppeared
        // makes it ready again.
        task->Finish();
        task->SetPresent(false);
        if (EventOrvaneCtrl* script = task->GetScript()) script->SuspendKeyGuide();
    }
}

void EventTaskAreaCtrl::CollectSynchronised(std::vector<EventConditionHolder::Payload>& out) const {
    for (const EventTaskCtrl* task : m_tasks) {
        const EventConditionHolder* holder = task->GetConditions();
        if (!task->IsSynchronised() || holder == nullptr) continue;
        zk_size_t count = 0;
        for (const EventConditionHolder::Record* record = holder->GetRecords(); record != nullptr; record = record->next)
            ++count;
        const zk_size_t first = out.size();
        // Makes room for every record, then trims to the number CollectResults reports. Example:
        // with 4 entries in the list, 3 records and 2 results, the size goes to 7 and then to 6.
        out.resize(first + count);
        out.resize(first + holder->CollectResults(out.data() + first, count, task->GetIndex()));
    }
}

void EventTaskAreaCtrl::ApplyConditionList(const std::vector<EventConditionHolder::Payload>& list) {
    for (const EventConditionHolder::Payload& entry : list) {
        // Each entry is written out as packet bytes so that it passes the same checks as a
        // received packet; one that is refused does not stop the rest.
        zk_uint8 bytes[EventConditionHolder::kPayloadSize];
        entry.Write(bytes);
        OnConditionPacket(EventConditionHolder::kPacketResync, bytes, sizeof(bytes));
    }
}

void EventTaskAreaCtrl::StopAll() {
    for (EventTaskCtrl* task : m_tasks) task->StopTask();
}

EventTaskManager::~EventTaskManager() { Clear(); }

// Nothing is built here, as the map may not be loaded yet. If the allocation fails, no area is
// added.
void EventTaskManager::AddArea(zk_int32 mapKey, const EventTaskAreaResources& resources) {
    EventTaskAreaCtrl* area = new (std::nothrow) EventTaskAreaCtrl(m_allocator, mapKey, resources);
    if (area != nullptr) m_pending.push_back(area);
}

void EventTaskManager::RemoveArea(zk_int32 mapKey) {
    for (std::vector<EventTaskAreaCtrl*>* list : {&m_active, &m_pending}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [mapKey](const EventTaskAreaCtrl* area) { return area->GetMapKey() == mapKey; });
        if (found == list->end()) continue;
        EventTaskAreaCtrl* area = *found;
        // Taken out of the list before the delete, so the list never holds a pointer to a
        // destroyed area.
        list->erase(found);
        delete area;
        return;
    }
}

// Does nothing without a map manager and a local player. Pending areas are built even while
// m_running is 0; only the ticking depends on it.
void EventTaskManager::Update(zk_float32 frameTime) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr || LocalPlayerCharacter() == nullptr) return;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        EventTaskAreaCtrl* area = *it;
        const zk_int32 mapIndex = maps->FindAreaIndex(area->GetMapKey());
        // An area that is not loaded or has no usable map index stays pending and is tried again
        // on the next Update.
        if (mapIndex < 0 || mapIndex >= EventTaskAreaCtrl::kMapIndexCount || !maps->IsAreaLoaded(area->GetMapKey())) {
            ++it;
            continue;
        }
        // erase returns the next element, so this path must not advance the iterator itself.
        it = m_pending.erase(it);
        area->SetMapIndex(mapIndex);
        // A failed build discards the area, and it is not queued again. A built one goes to the
        // front, where searches of m_active meet it first.
        if (area->Build())
            m_active.insert(m_active.begin(), area);
        else
            delete area;
    }
    if (m_running == 0) return;
    const EventTaskAreaCtrl::Blocking blocking;
    // A guest steps only the area of the map its online group is bound to.
    NetSummonManager* summons = EventFlagManager::IsOnlineGuest() ? NetGetSummonManager() : nullptr;
    zk_int32 watchedMapId = -1;
    if (summons != nullptr) summons->GetWatchedId(watchedMapId);
    for (EventTaskAreaCtrl* area : m_active) {
        const zk_int32 mapIndex = area->GetMapIndex();
        if (mapIndex < 0 || mapIndex >= EventTaskAreaCtrl::kMapIndexCount || !maps->IsMapReady(area->GetMapKey()))
            continue;
        // With no summon manager at hand, as for any player who is not a guest, this filter is off
        // and every ready map is stepped.
        if (summons != nullptr && watchedMapId != area->GetMapKey()) continue;
        area->Update(frameTime, blocking);
    }
}

// Pending areas have no tasks to tell yet; they pick the kindling up in Build through UsedFromMap.
void EventTaskManager::OnBonfireUsed(zk_int32 bonfireId) {
    for (EventTaskAreaCtrl* area : m_active) area->OnBonfireUsed(bonfireId);
}

// Also returns 0 when the map has no active area. Build makes up for such an entry later by
// testing whether the region condition is met.
zk_int32 EventTaskManager::OnPointEntered(zk_int32 mapKey, zk_int32 pointId) {
    EventTaskAreaCtrl* area = FindArea(mapKey);
    return area != nullptr ? area->OnPointEntered(pointId) : 0;
}

void EventTaskManager::OnPointLeft(zk_int32 mapKey, zk_int32 pointId) {
    if (EventTaskAreaCtrl* area = FindArea(mapKey)) area->OnPointLeft(pointId);
}

void EventTaskManager::NotifyCharacter(CharacterCtrlBase* character, bool appeared) {
    // The cast gives null for a null pointer or another character class, and both are ignored, as
    // are ghosts.
    const CharacterCtrl* generated = dynamic_cast<const CharacterCtrl*>(character);
    if (generated == nullptr || ChrType::GetRole(generated->GetChrType()) == kChrTypeRoleGhost) return;
    // The generator's origin word: map index in bits 0-7, generator id in bits 8-21.
    const zk_uint32 origin = static_cast<zk_uint32>(generated->generatorOrigin);
    // Example: an origin of 0x00012C05 gives map index 5 and generator id 0x12C, which is 300.
    const zk_int32 mapIndex = static_cast<zk_int32>(origin & 0xFFu);
    const zk_int32 generatorId = static_cast<zk_int32>((origin >> 8) & 0x3FFFu);
    for (EventTaskAreaCtrl* area : m_active) {
        if (area->GetMapIndex() != mapIndex) continue;
        appeared ? area->OnCharacterAppeared(generatorId) : area->OnCharacterGone(generatorId);
        // Stops at the first area with this map index, so one area at most is told.
        return;
    }
}

// Tasks end up ready, not stopped, so those that start by themselves will do so on the next Update
// that ticks them.
void EventTaskManager::StopAll() {
    for (EventTaskAreaCtrl* area : m_active) area->StopAll();
}

void EventTaskManager::Clear() {
    for (EventTaskAreaCtrl* area : m_active) delete area;
    for (EventTaskAreaCtrl* area : m_pending) delete area;
    m_active.clear();
    m_pending.clear();
    SetActive(false);
}

// Searches active areas only; a map still pending gives null, just like an unknown one.
EventTaskAreaCtrl* EventTaskManager::FindArea(zk_int32 mapKey) const {
    for (EventTaskAreaCtrl* area : m_active)
        if (area->GetMapKey() == mapKey) return area;
    return nullptr;
}

EventTaskCtrl* EventTaskManager::FindTask(zk_int32 mapId, zk_int32 taskId) const {
    const EventTaskAreaCtrl* area = FindArea(mapId);
    return area != nullptr ? area->FindTask(taskId) : nullptr;
}
