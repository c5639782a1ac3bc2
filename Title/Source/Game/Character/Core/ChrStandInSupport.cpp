#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"

namespace ChrStandIns {

ChrStandInControl& Control() {
    static ChrStandInControl control;
    return control;
}

}  // namespace ChrStandIns

ChrStandInControl& GetChrStandInControl() { return ChrStandIns::Control(); }

void ResetChrStandInControl() {
    ChrStandIns::Control() = ChrStandInControl();
    GetChrStandInTables().Clear();
}

bool ChrStandInSetupFails(const char* name) {
    for (const std::string& failing : ChrStandIns::Control().failingSetups)
        if (failing == name) return true;
    return false;
}

void ChrStandInLog(const char* who, const char* hook) { GameCallLog::Add(who, hook); }
