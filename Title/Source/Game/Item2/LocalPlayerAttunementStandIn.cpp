// Stand-in for: player game data — the local player's attunement value
#include "Title/Source/Game/Item2/LocalPlayerAttunementStandIn.h"

namespace LocalPlayerAttunementStandIn {
const LocalPlayerAttunementAnswers*& Answers() {
    static const LocalPlayerAttunementAnswers* answers = nullptr;
    return answers;
}
}  // namespace LocalPlayerAttunementStandIn

void SetLocalPlayerAttunementAnswers(const LocalPlayerAttunementAnswers* answers) {
    LocalPlayerAttunementStandIn::Answers() = answers;
}
const LocalPlayerAttunementAnswers* GetLocalPlayerAttunementAnswers() {
    return LocalPlayerAttunementStandIn::Answers();
}
