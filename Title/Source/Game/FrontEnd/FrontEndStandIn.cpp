#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"

#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Manager/AppScene.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FrontEndStandIn {
const FrontEndStandInAnswers*& Answers() {
    static const FrontEndStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace FrontEndStandIn

void SetFrontEndStandInAnswers(const FrontEndStandInAnswers* answers) { FrontEndStandIn::Answers() = answers; }


void FeManagerStandIn::SetTitleMode(zk_int32 mode) {
    LogValue("SetTitleMode", mode);
    if (mode == 1) m_playAsked = false;
}

void FeManagerStandIn::Update(zk_float32 dt) {
    Log("Update", dt);
    if (m_bonfireMenuToLeave) {
        m_bonfireMenuToLeave = false;
        if (bonfireMenuOpen) {
            CloseBonfireMenu();
            GameWorld* game = GetGameWorld();
            if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
                saves->RequestSave(SaveRequestCode::MenuClosed);
        }
    }
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    if (m_playAsked || (answers != nullptr && !answers->StartsPlay())) return;
    GameWorld* manager = GetGameWorld();
    if (!manager || manager->GetPhase() != 1) return;
    m_playAsked = true;
    Log("StartPlay");
    manager->RequestStartHere(manager->GetStartValue());
}

bool FeManagerStandIn::IsNowLoadingClosed() const {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    return answers == nullptr || answers->IsNowLoadingClosed();
}
bool FeManagerStandIn::IsCommonOperatorIdle() const {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    if (questionOpen || messageDialogOpen || itemDialogOpen) return false;
    return answers == nullptr || answers->IsCommonOperatorIdle();
}
bool FeManagerStandIn::IsFrontendBusy() const {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    return answers != nullptr && answers->IsFrontendBusy();
}
