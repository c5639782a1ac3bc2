/*
 * Plays an action's animation and counts its minimum duration on one object until both have run
 * out. The maker creates the action on the first append and gives up its ownership in Take. The
 * context only points at that action, so the action must stay alive while the context is updated
 * or aborted. Start works once; Update then follows the animation status frame by frame.
 */
#include "Title/Source/Game/StateAct/StateActActionStandIn.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/StateAct/IStateActEntity.h"

void StateActAction::End(IStateActEntity& entity, const StateActAction* next) const {
    (void)next;
    entity.SetProtected(false);
}

void StateActAction::Abort(IStateActEntity& entity) const { entity.SetProtected(false); }

// Frees an action that was begun but not taken; Take leaves null here.
StateActActionMaker::~StateActActionMaker() { ZKKR::DeleteObject(m_action, m_allocator); }

bool StateActActionMaker::Begin(zk_uint32 count) {
    (void)count;
    // A second append adds to the same action instead of replacing it.
    if (m_action != nullptr) return true;
    m_action = new (m_allocator) StateActAction();
    return m_action != nullptr;
}

bool StateActActionMaker::AppendAnimation(zk_int32 animationId, zk_uint32 mode, zk_float32 playValue) {
    (void)playValue;
    if (!Begin(5)) return false;
    m_action->animationId = animationId;
    // Only the lowest bit counts: mode 3 loops, mode 2 does not.
    m_action->loop = (mode & 1u) != 0;
    return true;
}

bool StateActActionMaker::AppendMinimumDuration(zk_float32 seconds) {
    if (!Begin(5)) return false;
    m_action->minimumDuration = seconds;
    return true;
}

StateActAction* StateActActionMaker::Take() {
    StateActAction* action = m_action;
    m_action = nullptr;
    return action;
}

bool StateActActionContext::Start(const StateActAction& action, const StateActAction* previous,
                                  const StateActActionContext* previousContext) {
    (void)previous;
    (void)previousContext;
    if (m_phase != kPhaseNotStarted) return false;
    m_action = &action;
    if (action.animationId >= 0) m_animation = m_entity->PlayAnimation(action.animationId, action.loop, 0.0f, 0.0f, 0);
    m_phase = kPhaseRunning;
    return true;
}

void StateActActionContext::Update(zk_float32 frameTime) {
    m_looped = false;
    if (m_phase != kPhaseRunning || m_action == nullptr) return;
    bool running = false;
    if (m_animation != kNoAnimation && !m_aborted) {
        StateActAnimationStatus status;
        m_entity->GetAnimationStatus(&status, m_animation);
        // Time that falls marks a loop: 0.9 in the last update and 0.1 now.
        m_looped = m_action->loop && status.time < m_time;
        m_time = status.time;
        m_stopped = status.stopped;
        m_progress = status.length > 0.0f ? status.time / status.length : 0.0f;
        if (status.finished)
            m_animation = kNoAnimation;
        else
            running = true;
    }
    // Compared before this frame is added. With a duration of 0.5 and frames of 0.25, the updates
    // at 0, 0.25 and 0.5 keep running and the fourth, at 0.75, finishes.
    if (m_action->minimumDuration >= 0.0f && m_action->minimumDuration >= m_elapsed) running = true;
    m_elapsed += frameTime;
    if (!running) m_phase = kPhaseFinished;
}

void StateActActionContext::Abort() {
    m_aborted = true;
    if (m_animation != kNoAnimation) m_entity->StopAnimation(m_animation);
    if (m_action != nullptr) m_action->Abort(*m_entity);
}

void StateActActionContext::Resume(const StateActAction& action) {
    m_aborted = false;
    m_elapsed = 0.0f;
    m_action = &action;
    m_phase = kPhaseRunning;
}
