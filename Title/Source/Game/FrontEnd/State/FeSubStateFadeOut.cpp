/*
 * Starts a fade on entry and polls the services until it has ended, then sets the flag that the
 * registered transition compares with true. That flag also tells OnLeave whether the fade was cut
 * short.
 */
#include "Title/Source/Game/FrontEnd/State/FeSubStateFadeOut.h"

FeSubStateFadeOut::FeSubStateFadeOut(zk_int32 number, zk_int32 target, zk_float32 fadeSeconds,
                                     FeFlowServices* services)
    : FeSubStateBase(number),
      m_target(target),
      m_fadeTime(fadeSeconds),
      m_services(&FeFlowServices::Resolve(services)) {}

void FeSubStateFadeOut::OnEnter() {
    m_services->StartFadeToOne(m_fadeTime, 1);
    m_done = false;
}

void FeSubStateFadeOut::Update(zk_float32 elapsed) {
    (void)elapsed;
    // The flag latches: a fade started later by other code does not clear it, only the next entry
    // does.
    if (!m_done && !m_services->IsFading()) m_done = true;
}

void FeSubStateFadeOut::OnLeave() {
    // Left before the fade completed: the screen comes back at once.
    if (!m_done) m_services->StartFadeToZero(0.0f, 1);
}

void FeSubStateFadeOut::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<bool>::Register(list, allocator, m_target, &m_done, true);
}
