/*
 * Puts a question to the game by publishing its kind as the session state, then polls until an
 * answer or a cancellation arrives and turns it into go on or stop.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLOperation.h"

#include "ApplicationLibrary/SaveLoad2/Source/SLSession.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace SaveLoad2 {

zk_int32 WaitForAnswer(SLSession& session, bool waitFirst, zk_int32& answer) {
    answer = waitFirst ? static_cast<zk_int32>(kAnswerNone) : session.TakeAnswer();
    while (answer == kAnswerNone) {
        if (session.IsCancelled()) return kStepStopped;
        ZKKR::SleepMicroseconds(kAnswerPollMicroseconds);
        answer = session.TakeAnswer();
    }
    return kStepDone;
}

zk_int32 SLQuestionOperation::Run(SLSession& session) const {
    session.SetState(GetKind());
    if (session.IsCancelled()) return kStepStopped;
    zk_int32 answer = kAnswerNone;
    if (WaitForAnswer(session, m_family != kError, answer) != kStepDone) return kStepStopped;
    const zk_int32 goOn = m_family == kError ? kAnswerRetry : kAnswerYes;
    // Cancel() stores kAnswerYes to end the wait, which a confirmation would take as consent, so
    // cancellation is tested again before the answer is judged.
    if (session.IsCancelled()) return kStepStopped;
    return answer == goOn ? kStepDone : kStepStopped;
}

}  // namespace SaveLoad2
