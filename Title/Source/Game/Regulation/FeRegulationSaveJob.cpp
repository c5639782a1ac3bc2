#include "Title/Source/Game/Regulation/FeRegulationSaveJob.h"

#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"
#include "Title/Source/Game/Save/SaveDataStandIn.h"

void FeRegulationSaveJob::Start() {
    const FeCentralObject* central = GetFeCentralObject();
    RegulationSaveService* save = GetRegulationSaveService();
    if ((central != nullptr && central->titleFlag) || save == nullptr || !save->RequestRegulationWrite()) End(kFailed);
}

void FeRegulationSaveJob::Step() {
    if (IsEnded()) return;
    RegulationSaveService* save = GetRegulationSaveService();
    const zk_int32 status = save != nullptr ? save->PollRegulationWrite() : -1;
    if (status == 1) return;
    if (status == 0) {
        if (m_regulation != nullptr) m_regulation->RecordSavedVersion();
        End(kFinished);
        return;
    }
    if (FeCentralObject* central = GetFeCentralObject()) central->errorCode = status;
    End(kFailed);
}
