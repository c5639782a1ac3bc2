/*
 * Records calls to the weapon effect control instead of showing effects. Every hook writes a log
 * entry, and the start and stop requests also go into lists that grow in call order.
 */
#include "Title/Source/Game/Character/Model/ChrSfxCtrlStandIns.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/World/GameStandIn.h"

ChrWepSfxCtrl::~ChrWepSfxCtrl() { ChrStandInLog("ChrWepSfxCtrl", "Destroy"); }

bool ChrWepSfxCtrl::Setup(CharacterCtrl* character) {
    (void)character;
    ChrStandInLog("ChrWepSfxCtrl", "Setup");
    // The call is logged before the result is decided, so a failing set-up leaves an entry too.
    return !ChrStandInSetupFails("ChrWepSfxCtrl");
}

void ChrWepSfxCtrl::Stop() { ChrStandInLog("ChrWepSfxCtrl", "Stop"); }

void ChrWepSfxCtrl::Update(const GameFrameRecord& frame) { GameCallLog::Add("ChrWepSfxCtrl", "Update", frame.frameTime); }

void ChrWepSfxCtrl::StartWeaponSfx(zk_int32 hand, zk_int32 side, zk_int32 effectId,
                                   const ChrWepSfxRequest& request) {
    // The whole request is copied here, while the log entry carries just the effect id.
    started.push_back({hand, side, effectId, request});
    GameCallLog::AddValue("ChrWepSfxCtrl", "StartWeaponSfx", effectId);
}

void ChrWepSfxCtrl::StopWeaponSfx(zk_int32 side) {
    // Only direct calls add a side; StartWeaponSfx adds none for an effect it replaces.
    stoppedSides.push_back(side);
    GameCallLog::AddValue("ChrWepSfxCtrl", "StopWeaponSfx", side);
}
