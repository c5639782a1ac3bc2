// The base of the users' TimeAct tracks: one track record of one animation, told which of its
// events each time step crosses. Event types and parameters mean what the derived track says.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct TimeActTrackRecord;
struct TimeActEventRecord;

// One event crossed by a step.
struct TimeActEventInfo {
    const TimeActEventRecord* event;
    zk_int32 type;                // -1 when the event has no body
    const zk_uint8* parameters;   // null when none
    zk_uint32 parameterBytes;     // readable bytes at parameters
    float from;                   // the step
    float to;
    float start;                  // the event's own span
    float end;
    zk_uint8 entered;             // the step began the event
    zk_uint8 left;                // the step finished it
};

class TimeActTrack {
public:
    explicit TimeActTrack(const TimeActTrackRecord* track);
    virtual ~TimeActTrack() {}
    // Time jumped backwards; nothing by default.
    virtual void BeginFrame() {}
    // One crossed event; nothing by default.
    virtual void OnEvent(const TimeActEventInfo& info) { (void)info; }

    // Calls OnEvent for every event of the track that the step (from, to) crosses, in list order.
    void Update(float from, float to);

    const TimeActTrackRecord* GetTrackRecord() const { return m_track; }
    zk_int32 GetTrackType() const { return m_trackType; }

private:
    const TimeActTrackRecord* m_track;
    zk_int32 m_trackType;
};
