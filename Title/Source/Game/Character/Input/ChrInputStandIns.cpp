#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"

#include "Title/Source/Game/World/SeamlessAllocatorTable.h"

namespace ChrInputStandInsDetail {

ChrInputStandInAnswers*& Answers() {
    static ChrInputStandInAnswers* answers = nullptr;
    return answers;
}

bool SetupFails(const char* name) { return ChrInputStandInSetupFails(name); }

}  // namespace ChrInputStandInsDetail

void SetChrInputStandInAnswers(ChrInputStandInAnswers* answers) { ChrInputStandInsDetail::Answers() = answers; }

bool ChrInputStandInSetupFails(const char* className) {
    ChrInputStandInAnswers* answers = ChrInputStandInsDetail::Answers();
    return answers != nullptr && answers->FailsSetup(className);
}

ZKKR::ZKAllocator* ChrInputStandInAiHeap() {
    ChrInputStandInAnswers* answers = ChrInputStandInsDetail::Answers();
    return answers != nullptr ? answers->GetAiHeap() : nullptr;
}

// ---- Pad helpers

bool PadInputHelper::Bind(CharacterCtrl* owner) {
    character = owner;
    return owner != nullptr && !ChrInputStandInsDetail::SetupFails(m_name);
}

void PadInputHelper::Step(zk_float32 dt, const ChrLogicalInput* input) {
    (void)input;
    ++stepCount;
    lastDt = dt;
}

void PadInputDetector4::Step(zk_float32 dt, const ChrLogicalInput* input) {
    PadInputHelper::Step(dt, input);
    values = ChrTargetInfo{};
}
