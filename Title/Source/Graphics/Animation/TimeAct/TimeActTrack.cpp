/*
 * Turns one time step into OnEvent calls, copying each matching event into a TimeActEventInfo for
 * the derived class.
 */
#include "Title/Source/Graphics/Animation/TimeAct/TimeActTrack.h"

#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

TimeActTrack::TimeActTrack(const TimeActTrackRecord* track)
    : m_track(track), m_trackType(track != nullptr ? track->type : -1) {}

void TimeActTrack::Update(float from, float to) {
    // A fresh iterator searches from the first event on each call, so an event that spans several
    // steps is reported in each of them.
    TimeActEventIterator it;
    while (TimeActData::NextEventInRange(m_track, from, to, &it) != nullptr) {
        TimeActEventInfo info;
        info.event = it.event;
        info.type = it.type;
        info.parameters = it.parameters;
        info.parameterBytes = it.parameterBytes;
        info.from = it.from;
        info.to = it.to;
        info.start = TimeActData::GetEventStart(it.event);
        info.end = TimeActData::GetEventEnd(it.event);
        info.entered = it.entered ? 1 : 0;
        info.left = it.left ? 1 : 0;
        OnEvent(info);
    }
}
