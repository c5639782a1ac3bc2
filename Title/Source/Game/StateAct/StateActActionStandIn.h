// Stand-in for: state-act actions
// The action of a state and its running context as the state-act controller drives them: a maker
// the object's BuildAction appends to, the action it hands over, and a context that starts, runs,
// ends, aborts and resumes it on the object. The stand-in knows two records: an animation (played
// through the object and followed through its status) and a minimum duration; the context
// finishes once neither runs. Delete when the state-act actions land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class IStateActEntity;

class StateActAction : public ZKUT::ZKNonCopyable {
public:
    // No animation id: the action plays none.
    zk_int32 animationId = -1;
    bool loop = false;
    // Seconds; negative: none.
    zk_float32 minimumDuration = -1.0f;

    // The end pass against the next action (may be null): undoes what the action keeps.
    void End(IStateActEntity& entity, const StateActAction* next) const;
    // Undoes the action on the object when no context runs it.
    void Abort(IStateActEntity& entity) const;
};

class StateActActionMaker {
public:
    explicit StateActActionMaker(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~StateActActionMaker();
    StateActActionMaker(const StateActActionMaker&) = delete;
    StateActActionMaker& operator=(const StateActActionMaker&) = delete;

    // Creates the action with room for count records; false without memory.
    bool Begin(zk_uint32 count);
    bool AppendAnimation(zk_int32 animationId, zk_uint32 mode, zk_float32 playValue);
    bool AppendMinimumDuration(zk_float32 seconds);
    // Hands the action over (null when none was begun) and forgets it.
    StateActAction* Take();

private:
    ZKKR::ZKAllocator* m_allocator;
    StateActAction* m_action = nullptr;
};

class StateActActionContext {
public:
    static constexpr zk_int32 kPhaseNotStarted = 0;
    static constexpr zk_int32 kPhaseRunning = 1;
    static constexpr zk_int32 kPhaseFinished = 2;
    static constexpr zk_int32 kNoAnimation = 0x3FFFFFFF;

    StateActActionContext(ZKKR::ZKAllocator* allocator, IStateActEntity* entity)
        : m_allocator(allocator), m_entity(entity) {}
    virtual ~StateActActionContext() {}
    virtual zk_float32 GetElapsedTime() const { return m_elapsed; }

    // Applies the action (the previous action and context, both may be null, decide what plays
    // on); false when it was started before.
    bool Start(const StateActAction& action, const StateActAction* previous, const StateActActionContext* previousContext);
    void Update(zk_float32 frameTime);
    void Abort();
    void Resume(const StateActAction& action);

    zk_int32 GetPhase() const { return m_phase; }
    zk_int32 GetAnimationHandle() const { return m_animation; }
    bool IsAnimationStopped() const { return m_stopped; }
    // The looping animation looped in the last update.
    bool HasLooped() const { return m_looped; }
    // Time / length of the animation (0 without one).
    zk_float32 GetProgress() const { return m_progress; }

private:
    ZKKR::ZKAllocator* m_allocator;
    IStateActEntity* m_entity;
    const StateActAction* m_action = nullptr;
    zk_float32 m_elapsed = 0.0f;
    bool m_aborted = false;
    zk_int32 m_phase = kPhaseNotStarted;
    zk_int32 m_animation = kNoAnimation;
    bool m_stopped = false;
    bool m_looped = false;
    zk_float32 m_time = 0.0f;
    zk_float32 m_progress = 0.0f;
};
