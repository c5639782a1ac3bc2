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


bool FeManagerStandIn::IsAnyDialogBusy() const {
    // The stand-in is only ever the base of the real manager, whose NPC and bonfire menus are real.
    const FeManager* manager = static_cast<const FeManager*>(this);
    return !IsCommonOperatorIdle() || manager->IsNpcMenuOpen() || talkMenuOpen ||
           manager->IsBonfireMenuOpen() ||
           manager->IsAdoptionItemShown() || menuOperatorBusy;
}

bool FeManagerStandIn::IsCommonOperatorIdle() const {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    // The event windows' questions, messages and dialogs are the common selection window.
    if (!static_cast<const FeManager*>(this)->IsCommonSelectWindowClosed(0)) return false;
    return answers == nullptr || answers->IsCommonOperatorIdle();
}
bool FeManagerStandIn::IsFrontendBusy() const {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    return answers != nullptr && answers->IsFrontendBusy();
}
