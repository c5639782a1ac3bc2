// What a test steers of the event system stand-in: it answers in its place while registered, which the
// first GetEventStandInControl does; ResetEventStandInControl gives the defaults of a world that comes up
// at once.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/EventStandIn.h"

struct EventStandInState {
    bool eventStartPointValid = false;
    // Event points and phantom locations the event manager answers (any id).
    zk_float32 eventPointPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 eventPointRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 phantomPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 phantomAngles[3] = {0.0f, 0.0f, 0.0f};
};

struct EventStandInControl final : EventStandInAnswers, EventStandInState {
    bool IsStartPointValid() const override { return eventStartPointValid; }
    void GetEventPoint(zk_float32 (&position)[4], zk_float32 (&rotation)[4]) const override {
        for (int i = 0; i < 4; ++i) {
            position[i] = eventPointPosition[i];
            rotation[i] = eventPointRotation[i];
        }
    }
    void GetPhantomLocation(zk_float32 (&position)[4], zk_float32 (&angles)[3]) const override {
        for (int i = 0; i < 4; ++i) position[i] = phantomPosition[i];
        for (int i = 0; i < 3; ++i) angles[i] = phantomAngles[i];
    }
    // The damage notices the stand-in was given, in order (kept by ResetEventStandInControl).
    std::vector<EventDamageListener::Notice> damageNotices;
    void RecordDamage(const EventDamageListener::Notice& notice) override { damageNotices.push_back(notice); }
};

inline EventStandInControl& GetEventStandInControl() {
    static EventStandInControl control;
    static const bool registered = (SetEventStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetEventStandInControl() {
    EventStandInControl& control = GetEventStandInControl();
    static_cast<EventStandInState&>(control) = EventStandInState();
}
