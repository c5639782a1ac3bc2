// Watches the summon signs near the local player: when the player lingers at the nearest one for
// the wait time, a preview-start event; when the player steps to another sign, walks off, can no
// longer interact or the sign goes, a preview-end event. A preview whose end was asked for
// (RequestEnd) raises no new start while the player stays at that sign. States: 0 idle, 1
// waiting, 2 previewing, 3 ending.
//
// Contract: main thread only; Update is O(watched types), the events wait until TakeEvents.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SignManager;

class SignPreviewCtrl : public ZKUT::ZKNonCopyable {
public:
    enum State : zk_int32 { kIdle = 0, kWaiting = 1, kPreviewing = 2, kEnding = 3 };
    enum EventKind : zk_int32 { kEventStart = 0, kEventEnd = 1 };
    static constexpr zk_size_t kWatchedTypeCount = 6;

    struct Event {
        zk_int32 kind = kEventStart;
        zk_uint32 handle = 0;
    };

    SignPreviewCtrl(ZKKR::ZKAllocator* allocator, zk_float32 waitSeconds, const zk_int32 (&types)[kWatchedTypeCount]);

    // One frame: the candidate among the watched types' nearest signs (none while the player
    // cannot interact), then the state's step.
    void Update(zk_float32 frameTime, SignManager& signs);
    // The state's step with the frame's candidate (0: none).
    void Step(zk_float32 frameTime, zk_uint32 candidate);
    // The preview of that sign ends now (state 2 only); no new start while it stays the candidate.
    void RequestEnd(zk_uint32 handle);
    // Appends the pending events in order and empties the control's list.
    void TakeEvents(std::vector<Event>* out);

    // The nearest candidate sign of the watched types; 0 when there is none.
    zk_uint32 FindCandidate(SignManager& signs) const;

    State GetState() const { return m_state; }
    zk_uint32 GetCurrent() const { return m_current; }
    zk_float32 GetElapsed() const { return m_elapsed; }
    zk_float32 GetWaitTime() const { return m_waitTime; }

private:
    void Push(EventKind kind, zk_uint32 handle) { m_events.push_back(Event{kind, handle}); }
    void Restart(zk_uint32 handle, State state);

    ZKKR::ZKAllocator* m_allocator;
    zk_float32 m_waitTime;
    zk_int32 m_types[kWatchedTypeCount];
    std::vector<Event> m_events;
    State m_state = kIdle;
    zk_float32 m_elapsed = 0.0f;
    zk_uint32 m_current = 0;
};
