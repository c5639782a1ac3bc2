/*
 * Lends out one static root window, its system taken afresh from the installed answers.
 */
#include "Title/Source/Game/Input/GuiStandIn.h"

namespace GuiStandIn {
GuiStandInAnswers*& Answers() {
    static GuiStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace GuiStandIn

void SetGuiStandInAnswers(GuiStandInAnswers* answers) { GuiStandIn::Answers() = answers; }

GuiRootWindow* GetGuiRootWindow() {
    static GuiRootWindow root;
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    // Rewritten on each call, so a pointer returned earlier sees the new system too.
    root.system = answers != nullptr ? answers->System() : nullptr;
    return answers == nullptr || answers->HasGui() ? &root : nullptr;
}
