// The event script controller of a task bound to an event point: its camera noise, pad rumble and
// sound commands act at the point, its distance query measures from it; every other id goes on
// to the unowned controller.
//
// Contract: main thread only. The point belongs to the map's point area, which outlives the task.
#pragma once

#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"

class MapGeneralLocation;

class EventOrvanePointCtrl : public EventOrvaneCtrl {
public:
    explicit EventOrvanePointCtrl(ZKKR::ZKAllocator* allocator);

    // Init, then the point is kept; fails (Stop, false) without a point.
    bool InitWithTarget(OrvaneData* data, const MapGeneralLocation* point, EventTaskCtrl* task);

    void ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override;
    void EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                       Orvane::OrvaneMachine* machine) override;
    // The point's world matrix.
    void GetMatrix(Matrix44* out) const override;

    const MapGeneralLocation* GetPoint() const { return m_point; }

private:
    const MapGeneralLocation* m_point = nullptr;
};
