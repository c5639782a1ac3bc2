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
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

// ---- Level of detail

namespace ChrModelStandInsLodDetail {
ChrModelLodStandInRecorder*& Recorder() {
    static ChrModelLodStandInRecorder* recorder = nullptr;
    return recorder;
}
}  // namespace ChrModelStandInsLodDetail

void SetChrModelLodStandInRecorder(ChrModelLodStandInRecorder* recorder) {
    ChrModelStandInsLodDetail::Recorder() = recorder;
}

ChrModelLodCtrl::~ChrModelLodCtrl() {
    if (ChrModelLodStandInRecorder* recorder = ChrModelStandInsLodDetail::Recorder()) recorder->OnDestroyed(this);
}

void ChrModelLodCtrl::Setup(CharacterCtrlBase* owner, const Vector4& centre, void* mapManager) {
    m_centre = centre;
    if (ChrModelLodStandInRecorder* recorder = ChrModelStandInsLodDetail::Recorder())
        recorder->OnSetup(this, owner, centre, mapManager);
}

void ChrModelLodCtrl::Update(zk_float32 dt, const Matrix44& matrix, zk_int32 level) {
    if (ChrModelLodStandInRecorder* recorder = ChrModelStandInsLodDetail::Recorder())
        recorder->OnUpdate(this, dt, matrix, level);
}

void ChrModelLodCtrl::SetBounds(const SGBox& box) {
    if (ChrModelLodStandInRecorder* recorder = ChrModelStandInsLodDetail::Recorder()) recorder->OnSetBounds(this, box);
}

void ChrModelLodCtrl::Clear() {
    if (ChrModelLodStandInRecorder* recorder = ChrModelStandInsLodDetail::Recorder()) recorder->OnClear(this);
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

void ChrModelClearLightByte(CharacterCtrl*) {}
