// An event task owned by a map object (task kind 1): at construction it finds its map object by
// the row's target id in its map and joins the chain of tasks that the object's event trigger
// tells when the object's data arrives or goes; its destructor leaves the chain.
//
// Contract: main thread only; construction and destruction are O(tasks on the object).
#pragma once

#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class MapEntity;
class MapObjEventTriggerComponent;

class EventTaskObjCtrl : public EventTaskCtrl {
public:
    explicit EventTaskObjCtrl(const Definition& definition = Definition(), EventTaskAreaCtrl* area = nullptr);
    ~EventTaskObjCtrl() override;

    // The map object: by its handle, else through the trigger that holds the task; null when it
    // was not found or has gone.
    const GameEntityHandle& GetEntityHandle() const { return m_entity; }
    MapEntity* GetEntity() const;

    // The next task waiting on the same object, and the trigger whose chain holds this task (null
    // while none does): the trigger keeps both, so a task that goes first leaves the chain and
    // one whose object goes first is let go.
    EventTaskObjCtrl* nextTaskObjCtrl = nullptr;
    MapObjEventTriggerComponent* trigger = nullptr;

private:
    GameEntityHandle m_entity;
};
