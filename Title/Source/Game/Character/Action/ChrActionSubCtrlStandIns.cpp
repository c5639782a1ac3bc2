/*
 * Records each hook call in the call log under the sub-controller's name, so tests can check order
 * and arguments. Setup stores the owner before it answers, so a set-up listed as failing still
 * shows the character it got.
 */
#include "Title/Source/Game/Character/Action/ChrActionSubCtrlStandIns.h"

#include "Title/Source/Game/World/GameStandIn.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

ChrActionSubCtrl::~ChrActionSubCtrl() = default;

bool ChrActionSubCtrl::Setup(CharacterCtrl* owner) {
    Log("Setup");
    character = owner;
    return !ChrStandInSetupFails(m_name);
}

void ChrActionSubCtrl::Finalize() {
    Log("Finalize");
}

void ChrActionSubCtrl::Update(const GameFrameRecord& frame) {
    GameCallLog::Add(m_name, "Update", frame.frameTime);
    ++updateCount;
}

void ChrActionSubCtrl::Log(const char* hook) const {
    ChrStandInLog(m_name, hook);
}
