// The event task manager: one area per loaded map with a task table, one task per row of the
// table, built once the map's block has loaded and stepped every frame while the map runs. Areas
// wait on the pending list until their block loads; a failed build deletes the area.
//
// Contract: main thread only. A frame costs O(areas + tasks) plus the scripts' steps; FindTask is
// a binary search of the area's tasks (sorted by id as the rows are).
#pragma once

#include <vector>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"

class CharacterCtrlBase;

namespace ZKKR {
class ZKAllocator;
}

// What the event manager hands over with a map: its task table and its two script resources
// (counted references taken by the area).
struct EventTaskAreaResources {
    ParamTable table;
    OrvaneData* scriptA = nullptr;
    OrvaneData* scriptB = nullptr;
};

class EventTaskAreaCtrl {
public:
    // The byte offsets of a task row and its least size.
    static constexpr zk_size_t kRowScriptStart = 0;
    static constexpr zk_size_t kRowTargetId = 4;
    static constexpr zk_size_t kRowLinkedId = 8;
    static constexpr zk_size_t kRowSource = 10;
    static constexpr zk_size_t kRowRestartKind = 11;
    static constexpr zk_size_t kRowKind = 12;
    static constexpr zk_size_t kRowFlags = 13;
    static constexpr zk_size_t kRowSize = 14;
    static constexpr zk_int32 kMapIndexCount = 42;

    // What holds tasks back this frame.
    struct Blocking {
        bool blocked = false;
        bool cutScene = false;
    };

    EventTaskAreaCtrl(ZKKR::ZKAllocator* allocator, zk_int32 mapKey, const EventTaskAreaResources& resources);
    virtual ~EventTaskAreaCtrl();
    EventTaskAreaCtrl(const EventTaskAreaCtrl&) = delete;
    EventTaskAreaCtrl& operator=(const EventTaskAreaCtrl&) = delete;

    // One task per row, each stopped (ready); false for a table without rows, a row that is
    // missing, shorter than a task row or of an unknown kind, or a task without memory. Tasks past
    // index 255 (beyond a packet's task byte) are never synchronised.
    bool Build();
    // Destroys every task.
    void Clear();
    // Ticks the tasks: while blocked only those with row flag bit 1, during a cut-scene only those
    // with bit 2; with a kindling reset only restart-kind-4 tasks.
    void Update(zk_float32 dt, const Blocking& blocking);
    EventTaskCtrl* FindTask(zk_int32 id) const;
    // Packets 68-70: payload byte 0 names the task; an index at or beyond the row count, or a task
    // that is not synchronised, is ignored.
    void OnConditionPacket(zk_uint8 kind, const zk_uint8* payload, zk_size_t size);
    // Kindling: restart kinds 1-3 stop and wait ready; kind 4 linked to the bonfire (the low 16
    // bits of its linked id) stops and restarts, also when it was running. The next frames tick
    // only restart-kind-4 tasks until none of them runs.
    void OnBonfireUsed(zk_int32 bonfireId);
    void StopAll();
    // Kind-3 tasks of the point: entering restarts them (unless unusable, running or already
    // restarting) and marks the point present, answering how many there were; leaving marks it
    // absent.
    zk_int32 OnPointEntered(zk_int32 pointId);
    void OnPointLeft(zk_int32 pointId);
    // Character tasks of the generator id: appeared marks the owner present and sends a running,
    // stopping or stopped task back to ready; gone finishes the task and marks it absent.
    void OnCharacterAppeared(zk_int32 generatorId);
    void OnCharacterGone(zk_int32 generatorId);
    // Appends, for every synchronised task, its holder's results stamped with the task index.
    void CollectSynchronised(std::vector<EventConditionHolder::Payload>& out) const;
    // Each entry goes to the holder of the task it names, as packet 70 does.
    void ApplyConditionList(const std::vector<EventConditionHolder::Payload>& list);

    zk_int32 GetMapKey() const { return m_mapKey; }
    zk_int32 GetMapIndex() const { return m_mapIndex; }
    void SetMapIndex(zk_int32 mapIndex) { m_mapIndex = mapIndex; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    OrvaneData* GetScriptA() const { return m_scriptA; }
    OrvaneData* GetScriptB() const { return m_scriptB; }
    zk_int32 GetTaskCount() const { return static_cast<zk_int32>(m_tasks.size()); }
    EventTaskCtrl* GetTask(zk_int32 index) const;
    bool IsKindlingReset() const { return m_kindlingReset != 0; }

private:
    static bool IsLinkedBonfire(zk_int32 linkedId, zk_int32 bonfireId);
    // What a kindling of its bonfire does to a restart-kind-4 task.
    static void RestartForKindling(EventTaskCtrl* task);
    // What entering its point does to a kind-3 task.
    static void EnterPoint(EventTaskCtrl* task);

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_mapKey;
    zk_int32 m_mapIndex = -1;
    ParamTable m_table;
    OrvaneData* m_scriptA;
    OrvaneData* m_scriptB;
    std::vector<EventTaskCtrl*> m_tasks;
    zk_uint8 m_kindlingReset = 0;
};

class EventTaskManager : public EventSubManager {
public:
    explicit EventTaskManager(ZKKR::ZKAllocator* allocator = nullptr) : m_allocator(allocator) {}
    ~EventTaskManager() override;

    void Enable() { SetActive(true); }
    void Start() override { m_running = 1; }
    void Stop() override { m_running = 0; }
    bool IsRunning() const { return m_running != 0; }

    // A map without a task table: its area fails to build once its block loads.
    void AddArea(zk_int32 mapId) { AddArea(mapId, EventTaskAreaResources()); }
    void AddArea(zk_int32 mapKey, const EventTaskAreaResources& resources);
    void RemoveArea(zk_int32 mapKey);
    void OnAreaDeactivated(zk_int32 mapId) override { RemoveArea(mapId); }
    // Builds the pending areas whose block has loaded, then, while running, steps the areas of
    // the maps the map manager reports ready. Nothing without a local player or map manager.
    void Update(zk_float32 frameTime) override;
    // A generated character (not a ghost) of a map index: the character tasks of that area whose
    // target is its generator hear that it appeared or went.
    void OnCharacterCreated(CharacterCtrlBase* character) { NotifyCharacter(character, true); }
    void OnCharacterRemoved(CharacterCtrlBase* character) { NotifyCharacter(character, false); }
    void OnBonfireUsed(zk_int32 bonfireId);
    // From the event-trigger locations: the first active area of the map key (entering answers
    // how many of its tasks took the notice; 0 without the area).
    zk_int32 OnPointEntered(zk_int32 mapKey, zk_int32 pointId);
    void OnPointLeft(zk_int32 mapKey, zk_int32 pointId);
    // Every task stops and waits ready again.
    void StopAll();
    // Deletes every area of both lists; the manager is disabled.
    void Clear();
    EventTaskAreaCtrl* FindArea(zk_int32 mapKey) const;
    // The task of the id in the map's area, or null.
    EventTaskCtrl* FindTask(zk_int32 mapId, zk_int32 taskId) const;
    zk_int32 GetActiveAreaCount() const { return static_cast<zk_int32>(m_active.size()); }
    zk_int32 GetPendingAreaCount() const { return static_cast<zk_int32>(m_pending.size()); }

private:
    void NotifyCharacter(CharacterCtrlBase* character, bool appeared);

    ZKKR::ZKAllocator* m_allocator;
    std::vector<EventTaskAreaCtrl*> m_active;
    std::vector<EventTaskAreaCtrl*> m_pending;
    zk_uint8 m_running = 0;
};
