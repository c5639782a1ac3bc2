/*
 * Runs a derived class's work behind a message window and publishes the result through one field
 * that the transitions watch. Begin either decides the result at once or answers a negative value,
 * which opens the window and starts polling. After the minimum time and the end of the work the
 * window closes, and Finish then supplies the result.
 */
#include "Title/Source/Game/FrontEnd/State/FeSubStateProcessWindow.h"

FeSubStateProcessWindowBase::FeSubStateProcessWindowBase(zk_int32 number, const zk_wchar* message,
                                                         zk_float32 minimumSeconds, FeFlowServices* services)
    : FeSubStateBase(number),
      m_minimumTime(minimumSeconds),
      m_message(message),
      m_services(&FeFlowServices::Resolve(services)) {}

void FeSubStateProcessWindowBase::OnEnter() {
    m_result = Begin();
    if (m_result < 0) {
        FeFlowWindow::OpenMessage(m_services->GetFrontEnd(), m_message, 0, 1);
        m_elapsed = 0.0f;
        m_processState = kRunning;
    } else {
        // Finish is not called on this path; Begin's answer stands as the result.
        m_processState = kDone;
    }
}

void FeSubStateProcessWindowBase::Update(zk_float32 elapsed) {
    switch (m_processState) {
        case kRunning:
            m_elapsed += elapsed;
            // The time is tested first, so IsRunning is not called until the minimum has passed.
            // Work must not depend on that call to make progress.
            if (m_elapsed < m_minimumTime || IsRunning()) return;
            FeFlowWindow::Close(m_services->GetFrontEnd());
            m_processState = kClosing;
            break;
        case kClosing:
            if (FeFlowWindow::IsCloseDone(m_services->GetFrontEnd())) {
                m_result = Finish();
                m_processState = kDone;
            }
            break;
        default:
            break;
    }
}

void FeSubStateProcessWindowBase::OnLeave() {
    // Leaving while running or closing skips Finish, so the result stays negative. In kClosing the
    // window has already been told to close.
    if (m_processState == kRunning) FeFlowWindow::Close(m_services->GetFrontEnd());
    m_processState = kIdle;
}

void FeSubStateProcessWindowBase::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    RegisterResultTransitions(list, allocator, &m_result);
}

void FeSubStateProcessWindowSimple::RegisterResultTransitions(FeTransitionList& list,
                                                              ZKKR::ZKAllocator* allocator,
                                                              const zk_int32* result) {
    // A result other than 0 or 1 matches neither transition.
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_targetOnZero, result, 0);
    FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_targetOnOne, result, 1);
}
