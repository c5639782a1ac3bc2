#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"

#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"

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
    press = input != nullptr && input->IsPressed(kActionPress);
    hold = input != nullptr && input->IsHeld(kActionPress);
    secondPress = input != nullptr && input->IsPressed(kActionSecondPress);
    confirmation = false;
    if (!press) return;
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr;
    if (guides == nullptr) return;
    const EventKeyGuideManager::Slot* entry = guides->GetShownPrompt();
    if (entry == nullptr || guides->IsSuppressed(entry)) return;
    values.value = entry->kind;
    values.target = entry->entity;
    confirmation = true;
}
