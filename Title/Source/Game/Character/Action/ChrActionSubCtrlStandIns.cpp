#include "Title/Source/Game/Character/Action/ChrActionSubCtrlStandIns.h"

#include "Title/Source/Game/Ai/AiManagerStandIn.h"
#include "Title/Source/Game/Demo/DemoStandIn.h"
#include "Title/Source/Game/FaceGen/FaceGenStandIn.h"
#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Navigation/NavigationStandIn.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameDataStandIns.h"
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

void ChrWetCtrl::SetWetness(zk_uint8 value) {
    wetness = value;
}
