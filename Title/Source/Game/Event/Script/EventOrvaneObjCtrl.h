// The event script controller of a task bound to a map object: the map entity and its map-object
// component (its state-act component, else its reaction component) found at Init. Its own
// commands and queries act on the entity and its components; every other id goes on to the
// unowned controller, but for a few ids the object layer takes and drops.
//
// Contract: main thread only. The entity belongs to the task's map area, which outlives the task
// and so the controller.
#pragma once

#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"

class MapEntity;
class MapEntityComponent;

class EventOrvaneObjCtrl : public EventOrvaneCtrl {
public:
    explicit EventOrvaneObjCtrl(ZKKR::ZKAllocator* allocator);

    // Init, then the entity is kept; fails (Stop, false) without an entity or without a
    // map-object component.
    bool InitWithTarget(OrvaneData* data, MapEntity* entity, EventTaskCtrl* task);
    // The entity and its component are forgotten first.
    bool Stop() override;

    void ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override;
    void EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                       Orvane::OrvaneMachine* machine) override;

    // The entity's level check (index -1).
    bool IsTargetActive() const override;
    GameEntity* GetTargetEntity() const override;
    // A key guide that is set up is placed anew at the entity; a placed one is hidden.
    void RefreshKeyGuide() override;
    void SuspendKeyGuide() override;
    void GetMatrix(Matrix44* out) const override;
    // -1: the entity's world matrix; other negative ids: true, nothing written; else the
    // model's dummy polygon of the id.
    bool GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const override;

    MapEntity* GetEntity() const { return m_entity; }
    bool HasComponent() const { return m_hasComponent; }

protected:
    // A command the object layer does not take, to the unowned controller.
    virtual void PassCommandOn(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine);

private:
    bool ExecuteBoundCommand(zk_int32 id, Orvane::OrvaneEvent& event);
    bool EvaluateBoundQuery(zk_int32 id, const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& out);

    MapEntity* m_entity = nullptr;
    bool m_hasComponent = false;
};
