/*
 * Requests one regulation write from the save system and turns its polled status into the job's
 * result. OnBegin makes the request and OnRepeat follows it to an end. Both look the save system
 * up again through the game world, so losing it midway ends the job as failed.
 */
#include "Title/Source/Game/Regulation/FeRegulationSaveJob.h"

#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeRegulationSaveJobDetail {
SaveLoadSystem* Saves() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetSaveLoadSystem() : nullptr;
}
}  // namespace FeRegulationSaveJobDetail

FeManager* FeRegulationSaveJob::FrontEnd() const {
    if (m_frontEnd != nullptr) return m_frontEnd;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

void FeRegulationSaveJob::OnBegin(zk_float32, FeJobUpdateContext&) {
    const FeManager* frontEnd = FrontEnd();
    SaveLoadSystem* save = FeRegulationSaveJobDetail::Saves();
    // SaveRegulation is tested last, so a raised flag or a missing save system fails the job
    // before any write is requested.
    if ((frontEnd != nullptr && frontEnd->IsTitleFlowFlagRaised()) || save == nullptr || !save->SaveRegulation())
        SetResult(kFailed);
}

void FeRegulationSaveJob::OnRepeat(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    SaveLoadSystem* save = FeRegulationSaveJobDetail::Saves();
    // A missing save system counts as status -1, which takes the failure path below and reaches
    // the front end as the error code.
    const zk_int32 status = save != nullptr ? save->PollSave() : -1;
    if (status == 1) return;
    if (status == 0) {
        if (m_regulation != nullptr) m_regulation->RecordSavedVersion();
        SetResult(kFinished);
        return;
    }
    if (FeManager* frontEnd = FrontEnd()) frontEnd->SetFailureErrorCode(status);
    SetResult(kFailed);
}
