#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"

#include "Title/Source/Game/Character/Action/ChrKindActionStandIns.h"
#include "Title/Source/Game/Character/Action/EnemyActionCtrl.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Physics/PXClothWorld.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/Character/Action/BossEnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulatorMaking.h"
#include "Title/Source/Game/Character/Input/ChrPadManipulator.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/PadKeyAssignTable.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrItemCtrl.h"
#include "Title/Source/Game/Character/Action/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"
#include "Title/Source/Game/Character/Action/ChrRopeCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Motion/ChrMorphemeKindStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Character/Action/PlayerStanceCtrl.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/GameObjectCreation.h"

namespace CharacterOperatorStandInsDetail {

ChrManipulatorStandInRecorder*& Recorder() {
    static ChrManipulatorStandInRecorder* recorder = nullptr;
    return recorder;
}

}  // namespace CharacterOperatorStandInsDetail

void SetChrManipulatorStandInRecorder(ChrManipulatorStandInRecorder* recorder) {
    CharacterOperatorStandInsDetail::Recorder() = recorder;
}

ChrManipulatorStandInRecorder* GetChrManipulatorStandInRecorder() { return CharacterOperatorStandInsDetail::Recorder(); }

ChrNetAiManipulator::~ChrNetAiManipulator() {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnDestroyed(this);
}

void ChrNetAiManipulator::Update(const GameFrameRecord& frame) {
    (void)frame;
    ClearBits();
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnUpdate(this);
}

void ChrNetAiManipulator::ReceiveNetworkState(const ChrNetActionRecord& record) {
    (void)record;
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnNetworkState(this);
}

void ChrNetAiManipulator::ReceiveShortActionPacket(const void* data, zk_uint32 size) {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder())
        recorder->OnShortActionPacket(this, data, size);
}

void ChrNetAiManipulator::ReceiveAttackRecord(const void* record) {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder())
        recorder->OnAttackRecord(this, record);
}

ChrNullOperator::~ChrNullOperator() {
    GameCallLog::Add("ChrNullOperator", "Destroy");
}

void ChrNullOperator::ShutdownManipulators() {
    GameCallLog::Add("ChrNullOperator", "ShutdownManipulators");
    CharacterOperator::ShutdownManipulators();
}

void ChrNullOperator::ReleaseManipulators() {
    GameCallLog::Add("ChrNullOperator", "ReleaseManipulators");
    CharacterOperator::ReleaseManipulators();
}

bool ChrNullOperator::Initialize(zk_uint8* result) {
    GameCallLog::Add("ChrNullOperator", "Initialize");
    return ChrPlainOperatorStandIn::Initialize(result);
}

bool ChrPlainOperatorStandIn::Initialize(zk_uint8* result) {
    (void)result;
    if (GetManipulator() != nullptr) return GetManipulator()->IsAttached();
    ChrManipulator* manipulator =
        MakeAttachedManipulator<ChrManipulator>(GetOwner(), "ChrManipulator");
    if (manipulator == nullptr) return false;
    SetManipulator(manipulator);
    return true;
}

void EnemyOperator::MakeCompanions(CharacterCtrl* character, ChrInitInfo& info) {
    if (character == nullptr) return;
    ZKKR::ZKAllocator* heap = character->GetAllocator();
    info.actionCtrl = NewGameObject<EnemyActionCtrl>(heap, "EnemyActionCtrl", character);
    info.morphemeCtrl =
        NewGameObject<EnemyMorphemeCtrl>(heap, "EnemyMorphemeCtrl", heap, nullptr, 0u, nullptr, 0u);
}
