#include "Title/Source/Game/Save/SaveDataStandIn.h"

namespace SaveDataStandIn {
// Returns a reference to the pointer itself, so the setter and the queries share one slot.
const SaveDataStandInAnswers*& Answers() {
    static const SaveDataStandInAnswers* answers = nullptr;
    return answers;
}
RegulationSaveService* g_regulationSave = nullptr;
SaveDataServices* g_services = nullptr;
}  // namespace SaveDataStandIn

void SetSaveDataStandInAnswers(const SaveDataStandInAnswers* answers) { SaveDataStandIn::Answers() = answers; }

RegulationSaveService* GetRegulationSaveService() { return SaveDataStandIn::g_regulationSave; }
void SetRegulationSaveService(RegulationSaveService* service) { SaveDataStandIn::g_regulationSave = service; }
SaveDataServices* GetSaveDataServices() { return SaveDataStandIn::g_services; }
void SetSaveDataServices(SaveDataServices* services) { SaveDataStandIn::g_services = services; }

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
    // The default is the reverse of the queries above: without answers this gives true.
    return answers == nullptr || answers->AreBothEnabled();
}
