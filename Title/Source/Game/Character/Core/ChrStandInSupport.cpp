/*
 * Keeps the one oracle pointer that answers set-up questions by class name, and passes log entries
 * on to the shared call log.
 */
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ChrStandInSupport {

const ChrStandInSetupOracle*& Oracle() {
    static const ChrStandInSetupOracle* oracle = nullptr;
    return oracle;
}

}  // namespace ChrStandInSupport

void SetChrStandInSetupOracle(const ChrStandInSetupOracle* oracle) { ChrStandInSupport::Oracle() = oracle; }

bool ChrStandInSetupFails(const char* name) {
    const ChrStandInSetupOracle* oracle = ChrStandInSupport::Oracle();
    // With no oracle the test stops at the null check and answers false, so the set-up succeeds.
    return oracle != nullptr && oracle->SetupFails(name);
}

void ChrStandInLog(const char* who, const char* hook) { GameCallLog::Add(who, hook); }
