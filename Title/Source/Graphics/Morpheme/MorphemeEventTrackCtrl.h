// Turns the events a character's network sampled in its last update into action objects that the
// character code supplies: an instant event makes an action that runs once and is destroyed in the
// same frame, an event with a duration makes an action that lives, told each frame whether its
// event began, continues or ended, until the event is gone. Main thread only, after the update
// pass. Update is O(events x actions).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace MR {
struct AttribDataSampledEvents;
}
class MorphemeEventTrackCtrl;
class MorphemeMotionCtrl;

// What an action is told each time it runs. An event with a duration gives the weight of the
// source that plays it and the share of the event still to come (1 at its start, towards 0 at its
// end; both 0 on the update it ended); instant events of one update give their summed weights and
// 1.
struct MorphemeEventTrackExecuteParams {
    zk_float32 firstValue = 0.0f;
    zk_float32 secondValue = 0.0f;
    zk_uint8 begin = 0;  // the event began this frame
    zk_uint8 end = 0;    // the event ended this frame (the action is destroyed next)
};

// One event's action. The keys are the words of the event that made it; the control matches later
// events to it by key A and key B.
class MorphemeEventTrackAction {
public:
    MorphemeEventTrackAction() = default;
    MorphemeEventTrackAction(const MorphemeEventTrackAction&) = delete;
    MorphemeEventTrackAction& operator=(const MorphemeEventTrackAction&) = delete;
    virtual ~MorphemeEventTrackAction() {}
    // Nothing by default.
    virtual void Execute(const MorphemeEventTrackExecuteParams* params) { (void)params; }

    zk_int32 GetKeyA() const { return m_keyA; }
    zk_int32 GetUserData() const { return m_userData; }
    zk_int32 GetKeyB() const { return m_keyB; }

private:
    friend class MorphemeEventTrackCtrl;

    zk_int32 m_keyA = -1;
    zk_int32 m_userData = -1;
    zk_int32 m_keyB = -1;
    MorphemeEventTrackAction* m_next = nullptr;  // the owning control's list of active actions
};

// Made by the character code: creates and destroys the actions of one control.
class MorphemeEventTrackHandler {
public:
    virtual ~MorphemeEventTrackHandler() {}
    // An action for an event of the track with user data keyA (what kind of track it is) and id
    // keyB, or null to skip the event this frame. The action reads the event's own user data
    // (GetUserData) when it runs.
    virtual MorphemeEventTrackAction* CreateAction(MorphemeEventTrackCtrl* control, zk_int32 keyA,
                                                   zk_int32 keyB) = 0;
    virtual void DestroyAction(MorphemeEventTrackAction* action) = 0;
};

class MorphemeEventTrackCtrl {
public:
    explicit MorphemeEventTrackCtrl(ZKKR::ZKAllocator* allocator);
    MorphemeEventTrackCtrl(const MorphemeEventTrackCtrl&) = delete;
    MorphemeEventTrackCtrl& operator=(const MorphemeEventTrackCtrl&) = delete;
    // Clear.
    virtual ~MorphemeEventTrackCtrl();

    // Clears, then reads its events from the owner's network. Always true.
    bool Bind(MorphemeMotionCtrl* owner);
    // An owned handler is destroyed (to the heap its memory came from) by Clear.
    void SetHandler(MorphemeEventTrackHandler* handler, bool owned);
    MorphemeEventTrackHandler* GetHandler() const { return m_handler; }
    // Hands every active action to the handler's DestroyAction, destroys an owned handler and
    // forgets both.
    void Clear();

    // Processes the owner's network's sampled events of its last update; nothing without an owner,
    // a network or the root's sampled-events attribute. The instant events of an update are acted
    // on once: when the network has not updated since the last call (a skipped update keeps the
    // last buffer), only the events with a duration are processed, and they go on.
    void Update();
    // Processes one update's sampled events; nothing without a handler.
    void ProcessEvents(const MR::AttribDataSampledEvents& events);

    MorphemeMotionCtrl* GetOwner() const { return m_owner; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // The active (duration) actions, newest first.
    MorphemeEventTrackAction* GetFirstActiveAction() const { return m_activeActions; }
    static MorphemeEventTrackAction* GetNextActiveAction(const MorphemeEventTrackAction* action) {
        return action != nullptr ? action->m_next : nullptr;
    }

private:
    // One action's state during ProcessEvents.
    struct Entry {
        MorphemeEventTrackAction* action;
        MorphemeEventTrackExecuteParams params;
        zk_uint8 seen;
    };
    MorphemeEventTrackAction* CreateAction(zk_uint32 word0, zk_uint32 word1, zk_uint32 word2);

    ZKKR::ZKAllocator* m_allocator;
    MorphemeMotionCtrl* m_owner = nullptr;
    MorphemeEventTrackHandler* m_handler = nullptr;
    zk_uint8 m_handlerOwned = 0;
    MorphemeEventTrackAction* m_activeActions = nullptr;
    // The owner's update count when Update last processed its events.
    zk_uint32 m_processedUpdate = 0;
};
