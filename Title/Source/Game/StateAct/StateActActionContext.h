// The running instance of one state's action on one object: its start applies the action's
// records to the object (comparing with the action of the state being left, so that what both
// share plays on), its update follows the animation, the fades and the minimum duration until none
// runs, and its abort and resume take the object's lasting effects away and back while the
// object's model streams out and in.
//
// Everything reaches the object through IStateActEntity. An aborted context only counts time; it
// never touches the object until it resumes. Start and resume cost one object call per record;
// an update at most three calls.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class IStateActEntity;
class StateActAction;

class StateActActionContext {
public:
    static constexpr zk_int32 kPhaseNotStarted = 0;
    static constexpr zk_int32 kPhaseRunning = 1;
    static constexpr zk_int32 kPhaseFinished = 2;
    static constexpr zk_int32 kNoAnimation = 0x3FFFFFFF;
    // Animation frames per second of the random start frame.
    static constexpr zk_float32 kFramesPerSecond = 30.0f;

    StateActActionContext(ZKKR::ZKAllocator* allocator, IStateActEntity* entity)
        : m_allocator(allocator), m_entity(entity) {}
    virtual ~StateActActionContext() {}
    virtual zk_float32 GetElapsedTime() const { return m_elapsed; }

    // Applies the action, in record order animation, pose, effects, fade, protection, push,
    // bullet, minimum duration, sounds, touch, location, key guides. previous is the action of
    // the state being left and previousContext the context that ran it (both may be null): an
    // animation, keep effect, keep bullet or keep sound they share plays on. The action must
    // outlive the context. False when the context was started before.
    bool Start(const StateActAction& action, const StateActAction* previous,
               const StateActActionContext* previousContext);
    // One frame of dt seconds; the phase becomes finished once the animation, the fades and the
    // minimum duration have all run out. Nothing outside the running phase.
    void Update(zk_float32 frameTime);
    // Stops the animation and takes the action's lasting effects off the object; the context then
    // only counts time.
    void Abort();
    // Puts the action's lasting parts back on the object (animation from its progress, pose, keep
    // effects, keep bullet, minimum duration, keep sounds, location, key guides) and runs again
    // from an elapsed time of zero.
    void Resume(const StateActAction& action);

    zk_int32 GetPhase() const { return m_phase; }
    bool IsAborted() const { return m_aborted; }
    zk_int32 GetAnimationHandle() const { return m_animation; }
    bool IsAnimationStopped() const { return m_stopped; }
    // The looping animation looped in the last update.
    bool HasLooped() const { return m_looped; }
    // Time / length of the animation (0 for a zero length).
    zk_float32 GetProgress() const;
    zk_float32 GetAnimationTime() const { return m_time; }
    zk_float32 GetAnimationLength() const { return m_length; }
    zk_float32 GetAnimationRate() const { return m_rate; }
    zk_float32 GetMinimumDuration() const { return m_minimumDuration; }
    // The fade's value of a channel as last applied (1 without a fade).
    zk_float32 GetFadeValue(zk_int32 channel) const;

private:
    void StartAnimation(const StateActAction& action, const StateActAction* previous,
                        const StateActActionContext* previousContext);
    void PlayAnimation(zk_int32 id, bool loop, zk_float32 startRatio, zk_float32 playValue);
    void StartFade(const StateActAction& action);
    void ApplyFade();
    void StartLocation(const StateActAction& action);
    void StartKeyGuides(const StateActAction& action);
    void StartMinimumDuration(const StateActAction& action);

    ZKKR::ZKAllocator* m_allocator;
    IStateActEntity* m_entity;
    // The action started or resumed (not owned).
    const StateActAction* m_action = nullptr;
    zk_float32 m_elapsed = 0.0f;
    bool m_aborted = false;
    zk_int32 m_phase = kPhaseNotStarted;

    // Animation slot.
    zk_int32 m_animation = kNoAnimation;
    bool m_loop = false;
    bool m_stopped = false;
    bool m_looped = false;
    zk_float32 m_time = 0.0f;
    zk_float32 m_length = 0.0f;
    zk_float32 m_rate = 1.0f;

    // Fade slot: per channel its direction (1 in, -1 out, 0 untouched), duration and remaining
    // time. The direction is kept apart from the duration so that a zero-length fade out still
    // ends at 0.
    bool m_hasFade = false;
    bool m_perChannel = false;
    zk_int8 m_fadeDirection[4] = {0, 0, 0, 0};
    zk_float32 m_fadeDuration[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_fadeRemaining[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_fadeValue[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    zk_float32 m_minimumDuration = -1.0f;
};
