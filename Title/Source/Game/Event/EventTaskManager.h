// The event task manager: one event script task per row of each loaded map's task table, started,
// stepped and restarted for the event scripts. Until tasks are built it keeps its enabled mark
// (set when the event manager initialises, cleared when it is cleared), which is its active mark,
// and its running mark (set at play start, cleared at play stop); it holds no task, so every look-up
// answers none.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/Event/EventTaskCtrl.h"

class CharacterCtrlBase;

class EventTaskManager : public EventSubManager {
public:
    void Enable() { SetActive(true); }
    void Start() override { m_running = 1; }
    void Stop() override { m_running = 0; }
    bool IsRunning() const { return m_running != 0; }

    // The map's task area comes and goes with the map's areas (none is built).
    void AddArea(zk_int32 mapId) { (void)mapId; }
    void OnAreaDeactivated(zk_int32 mapId) override { (void)mapId; }
    void OnCharacterCreated(CharacterCtrlBase* character) { (void)character; }
    void OnCharacterRemoved(CharacterCtrlBase* character) { (void)character; }
    void OnBonfireUsed(zk_int32 bonfireId) { (void)bonfireId; }
    // Every task stops and waits ready again.
    void StopAll() {}
    // Deletes every task of both area lists; the manager is disabled.
    void Clear() { SetActive(false); }
    // The task of the id in the map's area, or null.
    EventTaskCtrl* FindTask(zk_int32 mapId, zk_int32 taskId) const {
        (void)mapId;
        (void)taskId;
        return nullptr;
    }

private:
    zk_uint8 m_running = 0;
};
