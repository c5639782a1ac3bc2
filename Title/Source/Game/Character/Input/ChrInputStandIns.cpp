/*
 * Keeps one process-wide pointer to a test's answers and asks it for the AI heap on each call,
 * giving null while none is installed.
 */
#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"

namespace ChrInputStandInsDetail {

ChrInputStandInAnswers*& Answers() {
    static ChrInputStandInAnswers* answers = nullptr;
    return answers;
}

}  // namespace ChrInputStandInsDetail

void SetChrInputStandInAnswers(ChrInputStandInAnswers* answers) { ChrInputStandInsDetail::Answers() = answers; }

ZKKR::ZKAllocator* ChrInputStandInAiHeap() {
    ChrInputStandInAnswers* answers = ChrInputStandInsDetail::Answers();
    return answers != nullptr ? answers->GetAiHeap() : nullptr;
}
