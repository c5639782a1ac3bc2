#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

// ---- Culling

ChrCullingGroupCtrl::~ChrCullingGroupCtrl() { ChrStandInLog("ChrCullingGroupCtrl", "Destroy"); }

bool ChrCullingGroupCtrl::Setup(CharacterCtrlBase* character) {
    (void)character;
    ChrStandInLog("ChrCullingGroupCtrl", "Setup");
    return !ChrStandInSetupFails("ChrCullingGroupCtrl");
}

void ChrCullingGroupCtrl::Update(const GameFrameRecord& frame, const zk_int32 (&words)[4]) {
    (void)words;
    GameCallLog::Add("ChrCullingGroupCtrl", "Update", frame.frameTime);
}

namespace CharacterModelStandIns {

CharacterModelGame*& Installed() {
    static CharacterModelGame* installed = nullptr;
    return installed;
}

}  // namespace CharacterModelStandIns

CharacterModelGame& GetCharacterModelGame() {
    static CharacterModelGame fallback;
    CharacterModelGame* installed = CharacterModelStandIns::Installed();
    return installed ? *installed : fallback;
}

void SetCharacterModelGame(CharacterModelGame* game) {
    CharacterModelStandIns::Installed() = game;
}

void ChrModelFade(CharacterCtrl*, zk_float32, zk_int32) {}

void ChrModelClearLightByte(CharacterCtrl*) {}
