// One event task: a row of its map's task table that runs one event script on behalf of an owner.
// The task keeps the state byte scripts and queries read and change, the run sequence its condition
// holder stamps on results, and the holder itself (created with the task, owned by it).
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class EventConditionHolder;
class EventOrvaneCtrl;
class EventTaskAreaCtrl;
class OrvaneData;

// What a task knows of its row and its map.
struct EventTaskDefinition {
    zk_int32 mapId = 0;
    zk_int32 mapIndex = -1;
    zk_int32 taskId = 0;
    zk_uint8 index = 0;
    zk_int32 scriptStart = 0;
    zk_int32 targetId = 0;
    zk_int32 linkedId = 0;
    zk_uint8 source = 0;
    zk_uint8 restartKind = 0;
    zk_uint8 kind = 0;
    zk_uint8 flags = 0;
};

class EventTaskCtrl {
public:
    // Task states.
    static constexpr zk_uint8 kStateUnusable = 0;
    static constexpr zk_uint8 kStateStopped = 1;
    static constexpr zk_uint8 kStateReady = 2;
    static constexpr zk_uint8 kStateHeld = 3;
    static constexpr zk_uint8 kStateRunning = 4;
    static constexpr zk_uint8 kStateStopRequested = 5;
    static constexpr zk_uint8 kStateRestartRequested = 6;
    // Task kinds (row byte 12).
    static constexpr zk_uint8 kKindNoOwner = 0;
    static constexpr zk_uint8 kKindObject = 1;
    static constexpr zk_uint8 kKindCharacter = 2;
    static constexpr zk_uint8 kKindPoint = 3;
    // Row flags (byte 13).
    static constexpr zk_uint8 kFlagSynchronised = 0x1;
    static constexpr zk_uint8 kFlagRunsWhileBlocked = 0x2;
    static constexpr zk_uint8 kFlagRunsInCutScene = 0x4;
    // The sequence of a task that never ran.
    static constexpr zk_uint8 kNoSequence = 0xFF;

    using Definition = EventTaskDefinition;

    // The holder is created on the default heap; without memory the task has none.
    explicit EventTaskCtrl(const Definition& definition = Definition(), EventTaskAreaCtrl* area = nullptr);
    virtual ~EventTaskCtrl();
    EventTaskCtrl(const EventTaskCtrl&) = delete;
    EventTaskCtrl& operator=(const EventTaskCtrl&) = delete;

    zk_uint8 GetState() const { return m_state; }
    void SetState(zk_uint8 state) { m_state = state; }
    // States 1, 2, 5 and 6 become 6; the others stay.
    void Restart();
    // States 2, 4, 5 and 6 become 5; the others stay.
    void Finish();
    // Finish, then Restart: 1, 2, 4, 5 and 6 end as 6; 0 and 3 stay.
    void FinishAndRestart();
    // Stops the script; the task waits ready (state 2).
    void StopTask();
    // Ends, stops and destroys a running script; the holder forgets its groups.
    void StopScript();
    // A new script (none: false) with the next run sequence.
    bool Start();
    // One frame by state: 2 starts (unless restart kind 3 or 4), 4 steps the script while its
    // conditions let it and finishes once its machine stops, 5 stops, 6 starts anew.
    void Tick(zk_float32 dt);

    // Character and point tasks start only while their owner is present.
    virtual bool CanStart() const;
    // The owner's data arrived or went: a running script offers its key guide again or holds it
    // back.
    virtual void OnTargetAppeared();
    virtual void OnTargetGone();
    // The script of the owner's kind on the row's script resource, begun at the row's script
    // start: unowned, or bound to the entry's live character, the map object or the event-trigger
    // point of the target id; null when the target is missing or any step fails.
    virtual EventOrvaneCtrl* CreateScript();
    // The controller of the task's kind, initialised on the task's target but not begun; null when
    // the target is missing or the set-up fails.
    static EventOrvaneCtrl* CreateController(EventTaskCtrl* task, OrvaneData* resource, ZKKR::ZKAllocator* allocator);
    void SetPresent(bool present) { m_present = present ? 1 : 0; }
    bool IsPresent() const { return m_present != 0; }
    EventTaskAreaCtrl* GetArea() const { return m_area; }
    // The script resource of the row's source: B for 0, A for 1, none otherwise.
    OrvaneData* GetScriptResource() const;

    const Definition& GetDefinition() const { return m_definition; }
    zk_int32 GetMapId() const { return m_definition.mapId; }
    zk_int32 GetMapIndex() const { return m_definition.mapIndex; }
    zk_int32 GetTaskId() const { return m_definition.taskId; }
    zk_uint8 GetIndex() const { return m_definition.index; }
    // Row flag bit 0, forced off for character and point tasks.
    bool IsSynchronised() const { return m_synchronised != 0; }
    zk_uint8 GetSequence() const { return m_sequence; }
    void SetSequence(zk_uint8 sequence) { m_sequence = sequence; }
    EventConditionHolder* GetConditions() const { return m_conditions; }
    EventOrvaneCtrl* GetScript() const { return m_script; }
    void SetScript(EventOrvaneCtrl* script) { m_script = script; }

private:
    Definition m_definition;
    EventTaskAreaCtrl* m_area;
    EventConditionHolder* m_conditions = nullptr;
    EventOrvaneCtrl* m_script = nullptr;
    zk_uint8 m_state = kStateUnusable;
    zk_uint8 m_sequence = kNoSequence;
    zk_uint8 m_synchronised = 0;
    zk_uint8 m_present = 0;
};
