/*
 * Runs one event script per task, driven by a state byte. Restart and Finish only record a request
 * in that byte; Tick carries it out on a later call by creating, stepping or destroying the script
 * controller. Start builds the controller through CreateScript and CreateController and keeps it
 * in m_script, and StopScript is where that controller is torn down again. The condition holder
 * lives as long as the task: it gates the script's steps, supplies the newest generation for the
 * run sequence and is reset with each stopped script.
 */
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"

#include <new>

#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneChrCtrl.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventOrvaneObjCtrl.h"
#include "Title/Source/Game/Event/Script/EventOrvanePointCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"

// The state begins as unusable, which Tick, Restart and Finish all ignore, so a new task does
// nothing until StopTask or SetState moves it on.
EventTaskCtrl::EventTaskCtrl(const Definition& definition, EventTaskAreaCtrl* area)
    : m_definition(definition), m_area(area) {
    // Example: flags 0x1 on an object task (kind 1) gives 1, while the same flags on a character
    // task (kind 2) give 0.
    const bool ownKind = definition.kind != kKindCharacter && definition.kind != kKindPoint;
    m_synchronised = ownKind && (definition.flags & kFlagSynchronised) != 0 ? 1 : 0;
    m_conditions = new (std::nothrow) EventConditionHolder(this);
}

EventTaskCtrl::~EventTaskCtrl() {
    // Must come before the delete, because StopScript still calls Reset on the holder.
    StopScript();
    delete m_conditions;
}

void EventTaskCtrl::Restart() {
    // A running task is left alone here, so it has to pass through Finish first to be restarted.
    if (m_state == kStateStopped || m_state == kStateReady || m_state == kStateStopRequested ||
        m_state == kStateRestartRequested)
        m_state = kStateRestartRequested;
}

void EventTaskCtrl::Finish() {
    // A pending restart is overwritten as well: 6 becomes 5, and the task then ends stopped
    // instead of starting again.
    if (m_state == kStateReady || m_state == kStateRunning || m_state == kStateStopRequested ||
        m_state == kStateRestartRequested)
        m_state = kStateStopRequested;
}

void EventTaskCtrl::FinishAndRestart() {
    // The order matters for a running task: Finish takes 4 to 5 and Restart takes 5 to 6. The
    // other way round, Restart would ignore 4 and the task would end in 5.
    Finish();
    Restart();
}

// Acts at once instead of through a request, and from any state, so it also brings an unusable or
// held task back to ready.
void EventTaskCtrl::StopTask() {
    StopScript();
    m_state = kStateReady;
}

void EventTaskCtrl::StopScript() {
    EventOrvaneCtrl* script = m_script;
    if (script == nullptr) return;
    // Cleared before End and Stop run, so a nested StopScript call finds null and returns instead
    // of deleting the controller twice.
    m_script = nullptr;
    script->End();
    script->Stop();
    delete script;
    if (m_conditions != nullptr) m_conditions->Reset();
}

bool EventTaskCtrl::CanStart() const {
    if (m_definition.kind == kKindCharacter || m_definition.kind == kKindPoint) return m_present != 0;
    return true;
}

// A source other than 0 or 1 yields null, which makes Start fail and Tick mark the task unusable.
OrvaneData* EventTaskCtrl::GetScriptResource() const {
    if (m_area == nullptr) return nullptr;
    if (m_definition.source == 0) return m_area->GetScriptB();
    if (m_definition.source == 1) return m_area->GetScriptA();
    return nullptr;
}

void EventTaskCtrl::OnTargetAppeared() {
    if (m_script != nullptr) m_script->RefreshKeyGuide();
}

void EventTaskCtrl::OnTargetGone() {
    if (m_script != nullptr) m_script->SuspendKeyGuide();
}

namespace EventTaskCtrlScripts {
// The point type of the event-trigger locations, the only points a point task runs at.
constexpr zk_uint8 kEventTriggerPointType = 3;

EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

}  // namespace EventTaskCtrlScripts

// The caller owns the returned controller. The resource is passed on unchecked; CreateScript tests
// it for null beforehand.
EventOrvaneCtrl* EventTaskCtrl::CreateController(EventTaskCtrl* task, OrvaneData* resource,
                                                 ZKKR::ZKAllocator* allocator) {
    using EventTaskCtrlScripts::Events;
    if (task == nullptr) return nullptr;
    const EventTaskDefinition& definition = task->GetDefinition();
    switch (definition.kind) {
        case EventTaskCtrl::kKindNoOwner: {
            EventOrvaneCtrl* script = new (std::nothrow) EventOrvaneCtrl(allocator);
            if (script != nullptr && !script->Init(resource, task)) {
                script->Stop();
                delete script;
                return nullptr;
            }
            return script;
        }
        case EventTaskCtrl::kKindCharacter: {
            // The index is narrowed to one byte below; without this test 256 would turn into 0 and
            // name an entry of another map.
            if (definition.mapIndex < 0 || definition.mapIndex > 255) return nullptr;
            const GameEntityHandle reference =
                GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(definition.mapIndex), definition.targetId);
            EnemyGeneratorCtrl* generator = reference.GetGeneratorEntry();
            const EnemyGeneratorChrRecord* entry = generator != nullptr ? generator->GetRecord() : nullptr;
            // A generator entry alone is not enough: its character must exist now, since the
            // script is bound to it.
            if (entry == nullptr || entry->GetCharacter() == nullptr) return nullptr;
            EventOrvaneChrCtrl* script = new (std::nothrow) EventOrvaneChrCtrl(allocator);
            if (script != nullptr && !script->InitWithTarget(resource, task, reference)) {
                delete script;
                return nullptr;
            }
            return script;
        }
        case EventTaskCtrl::kKindObject: {
            GameWorld* game = GetGameWorld();
            MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
            // The area's object of that event id, else one the map manager was handed by id (as
            // the task's own trigger link finds it).
            MapEntity* entity = FindEventEntityByLocalId(definition.mapId, definition.targetId);
            if (entity == nullptr && maps != nullptr) entity = maps->FindMapObject(definition.mapId, definition.targetId);
            if (entity == nullptr) return nullptr;
            EventOrvaneObjCtrl* script = new (std::nothrow) EventOrvaneObjCtrl(allocator);
            if (script != nullptr && !script->InitWithTarget(resource, entity, task)) {
                delete script;
                return nullptr;
            }
            return script;
        }
        case EventTaskCtrl::kKindPoint: {
            EventManager* events = Events();
            const EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
            const MapGeneralLocation* point =
                points != nullptr ? points->Evaluate(definition.mapId, definition.targetId) : nullptr;
            if (point == nullptr || point->GetKind() != EventTaskCtrlScripts::kEventTriggerPointType) return nullptr;
            EventOrvanePointCtrl* script = new (std::nothrow) EventOrvanePointCtrl(allocator);
            if (script != nullptr && !script->InitWithTarget(resource, point, task)) {
                delete script;
                return nullptr;
            }
            return script;
        }
        default:
            return nullptr;
    }
}

EventOrvaneCtrl* EventTaskCtrl::CreateScript() {
    OrvaneData* resource = GetScriptResource();
    if (resource == nullptr) return nullptr;
    EventOrvaneCtrl* script =
        CreateController(this, resource, m_area != nullptr ? m_area->GetAllocator() : nullptr);
    if (script == nullptr) return nullptr;
    // m_script is not set yet, so a failed Begin is undone here with the same End, Stop, delete
    // order that StopScript uses.
    if (!script->Begin(m_definition.scriptStart)) {
        script->End();
        script->Stop();
        delete script;
        return nullptr;
    }
    return script;
}

bool EventTaskCtrl::Start() {
    // Frees the previous controller before m_script is overwritten. If creation then fails, the
    // task has no script and keeps its old sequence.
    StopScript();
    m_script = CreateScript();
    if (m_script == nullptr) return false;
    const zk_uint8 s = m_sequence;
    zk_uint8 n = m_conditions != nullptr ? m_conditions->FindLatestGeneration(s) : kNoSequence;
    // Compares on a ring, so a wrapped number still counts as newer. With s = 5 and n = 3 the task
    // is not behind and takes 6; with s = 5 and n = 9 it is behind and adopts 9; with s = 2 and n
    // = 250 the gap of 248 means n is the older one, and it takes 3. After 254 comes 0, which
    // keeps 0xFF free for "never ran"; if neither side has a number, the first run is 0.
    const bool notBehind = s != kNoSequence && ((s >= n && s - n < 128) || (s < n && n - s >= 128));
    if (s != kNoSequence && (n == kNoSequence || notBehind))
        n = s >= 254 ? 0 : static_cast<zk_uint8>(s + 1);
    else if (n == kNoSequence)
        n = 0;
    m_sequence = n;
    if (m_conditions != nullptr) m_conditions->ResetSender();
    return true;
}

void EventTaskCtrl::Tick(zk_float32 dt) {
    switch (m_state) {
        case kStateReady:
            // These two kinds never start from ready by themselves; they need a Restart, which
            // leads to the restart branch below.
            if (m_definition.restartKind == 3 || m_definition.restartKind == 4) return;
            // A failed start leaves the task unusable, and Tick does not try again.
            if (CanStart()) m_state = Start() ? kStateRunning : kStateUnusable;
            return;
        case kStateRunning: {
            if (m_script == nullptr) return;
            EventConditionHolder* holder = m_conditions;
            // Without a holder the script steps every frame. The later tests are only called when
            // the earlier ones are false.
            const bool run = holder == nullptr || holder->EvaluateGroups() || holder->HasNews() || holder->IsDecisionSent();
            if (run) m_script->Update(dt);
            // State and script are read again because the step may have changed either. Finish
            // only requests the stop, so teardown waits for the next Tick.
            if (m_state == kStateRunning && m_script != nullptr && !m_script->IsRunning()) Finish();
            return;
        }
        case kStateStopRequested:
            StopScript();
            m_state = kStateStopped;
            return;
        case kStateRestartRequested:
            StopScript();
            // While the owner is absent the state stays at restart requested, so the start is
            // tried again each Tick.
            if (CanStart()) m_state = Start() ? kStateRunning : kStateUnusable;
            return;
        default:
            return;
    }
}
