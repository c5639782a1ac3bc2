// What a test steers of the event points and hit notices stand-in: it answers in its place while
// registered, which the first GetEventStandInControl does; ResetEventStandInControl empties what it
// kept.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/EventStandIn.h"

struct EventStandInControl final : EventStandInAnswers {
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
inline void ResetEventStandInControl() { (void)GetEventStandInControl(); }
