#include "Title/Source/Game/Save/SaveDataStandIn.h"

namespace SaveDataStandIn {
const SaveDataStandInAnswers*& Answers() {
    static const SaveDataStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace SaveDataStandIn

void SetSaveDataStandInAnswers(const SaveDataStandInAnswers* answers) { SaveDataStandIn::Answers() = answers; }

bool SaveLoadSystem::IsBusy() const {
    const SaveDataStandInAnswers* answers = SaveDataStandIn::Answers();
    return answers != nullptr && answers->IsBusy();
}
bool SaveLoadSystem::HasPendingWrite() const {
    const SaveDataStandInAnswers* answers = SaveDataStandIn::Answers();
    return answers != nullptr && answers->HasPendingWrite();
}
bool SaveLoadSystem::HasRequestPending() const {
    const SaveDataStandInAnswers* answers = SaveDataStandIn::Answers();
    return answers != nullptr && answers->HasRequestPending();
}
bool SaveLoadSystem::AreBothEnabled() const {
    const SaveDataStandInAnswers* answers = SaveDataStandIn::Answers();
    return answers == nullptr || answers->AreBothEnabled();
}
