#include "Title/Source/Game/Regulation/FeRegulationSaveJob.h"

#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeRegulationSaveJobDetail {
SaveLoadSystem* Saves() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetSaveLoadSystem() : nullptr;
}
}  // namespace FeRegulationSaveJobDetail

void FeRegulationSaveJob::Start() {
    const FeCentralObject* central = GetFeCentralObject();
    SaveLoadSystem* save = FeRegulationSaveJobDetail::Saves();
    if ((central != nullptr && central->titleFlag) || save == nullptr || !save->SaveRegulation()) End(kFailed);
}

void FeRegulationSaveJob::Step() {
    if (IsEnded()) return;
    SaveLoadSystem* save = FeRegulationSaveJobDetail::Saves();
    const zk_int32 status = save != nullptr ? save->PollSave() : -1;
    if (status == 1) return;
    if (status == 0) {
        if (m_regulation != nullptr) m_regulation->RecordSavedVersion();
        End(kFinished);
        return;
    }
    if (FeCentralObject* central = GetFeCentralObject()) central->errorCode = status;
    End(kFailed);
}
