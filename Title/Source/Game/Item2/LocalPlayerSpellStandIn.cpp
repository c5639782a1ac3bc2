/*
 * Holds one process-wide pointer to the spell answers; the setter replaces it, the getter returns
 * it, and it stays null until one is set.
 */
#include "Title/Source/Game/Item2/LocalPlayerSpellStandIn.h"

namespace LocalPlayerSpellStandIn {
const LocalPlayerSpellAnswers*& Answers() {
    static const LocalPlayerSpellAnswers* answers = nullptr;
    return answers;
}
}  // namespace LocalPlayerSpellStandIn

void SetLocalPlayerSpellAnswers(const LocalPlayerSpellAnswers* answers) {
    LocalPlayerSpellStandIn::Answers() = answers;
}
const LocalPlayerSpellAnswers* GetLocalPlayerSpellAnswers() {
    return LocalPlayerSpellStandIn::Answers();
}
