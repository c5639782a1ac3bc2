/*
 * Keeps one answers pointer, shared by the setter and IsPlaying; Answers returns it by reference
 * so the setter can write it, and null means not playing.
 */
#include "Title/Source/Game/Demo/DemoStandIn.h"

namespace DemoStandIn {
const DemoStandInAnswers*& Answers() {
    static const DemoStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace DemoStandIn

void SetDemoStandInAnswers(const DemoStandInAnswers* answers) { DemoStandIn::Answers() = answers; }

bool DemoManager::IsPlaying() const {
    const DemoStandInAnswers* answers = DemoStandIn::Answers();
    return answers != nullptr && answers->IsPlaying();
}
