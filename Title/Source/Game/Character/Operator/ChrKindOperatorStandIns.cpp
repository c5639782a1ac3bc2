#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"

#include "Title/Source/Game/Character/Action/ChrKindActionStandIns.h"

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

// Made on the character's allocator and attached; null (nothing left) when either fails.
template <class T>
T* MakeAttached(CharacterCtrl* owner, const char* name) {
    if (owner == nullptr) return nullptr;
    ZKKR::ZKAllocator* allocator = owner->GetAllocator();
    T* manipulator = NewGameObject<T>(allocator, name, allocator);
    if (manipulator == nullptr) return nullptr;
    if (!manipulator->Attach(owner)) {
        manipulator->Detach();
        DeleteGameObject(allocator, manipulator);
        return nullptr;
    }
    return manipulator;
}

}  // namespace CharacterOperatorStandInsDetail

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

PlayerNetworkManipulator::~PlayerNetworkManipulator() {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnDestroyed(this);
}

void PlayerNetworkManipulator::ReceiveNetworkData(const void* data) {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder())
        recorder->OnNetworkData(this, data);
}

void PlayerNetworkManipulator::ReceiveActionPacket(const void* data, zk_uint32 size) {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder())
        recorder->OnActionPacket(this, data, size);
}

PlayerAiManipulator::~PlayerAiManipulator() {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnDestroyed(this);
}

void PlayerAiManipulator::Activate() {
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnActivate(this);
}

void PlayerAiManipulator::Update(const GameFrameRecord& frame) {
    (void)frame;
    ClearBits();
    if (ChrManipulatorStandInRecorder* recorder = GetChrManipulatorStandInRecorder()) recorder->OnUpdate(this);
}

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
        CharacterOperatorStandInsDetail::MakeAttached<ChrManipulator>(GetOwner(), "ChrManipulator");
    if (manipulator == nullptr) return false;
    SetManipulator(manipulator);
    return true;
}

bool PlayerOperator::Initialize(zk_uint8* result) {
    (void)result;
    if (GetManipulator() != nullptr) return GetManipulator()->IsAttached();
    CharacterCtrl* owner = GetOwner();
    if (owner == nullptr) return false;
    ZKKR::ZKAllocator* allocator = owner->GetAllocator();
    ChrPadManipulator* pad = NewGameObject<ChrPadManipulator>(allocator, "ChrPadManipulator", allocator);
    if (pad == nullptr) return false;
    static const PadKeyAssignSet unassigned = [] {
        PadKeyAssignSet keys;
        keys.Reset();
        return keys;
    }();
    GameManager* game = GetGameManager();
    const PadKeyAssignTable* keys = game ? game->GetPadKeyAssignTable() : nullptr;
    const PadKeyAssignSet* set = keys ? keys->GetSet(0) : nullptr;
    ChrPadAttachRecord record;
    record.character = owner;
    record.keyMap = set ? set : &unassigned;
    record.padIndex = 0;
    if (!pad->Attach(record)) {
        pad->Detach();
        DeleteGameObject(allocator, pad);
        return false;
    }
    SetManipulator(pad);
    return true;
}

PlayerRemoteOperator::PlayerRemoteOperator(CharacterCtrl* owner) : CharacterOperator(owner) {
    SetModeFlags(false, true);
}

PlayerRemoteOperator::~PlayerRemoteOperator() {
    PlayerRemoteOperator::ReleaseManipulators();
}

bool PlayerRemoteOperator::Initialize(zk_uint8* result) {
    namespace D = CharacterOperatorStandInsDetail;
    if (m_remote == nullptr) {
        CharacterCtrl* owner = GetOwner();
        const bool ghost = owner != nullptr && ChrType::GetRole(owner->GetChrType()) == kChrTypeRoleGhost;
        m_remote = ghost ? static_cast<ChrNetworkManipulator*>(
                               D::MakeAttached<PlayerGhostManipulator>(owner, "PlayerGhostManipulator"))
                         : D::MakeAttached<PlayerNetworkManipulator>(owner, "PlayerNetworkManipulator");
        if (m_remote == nullptr) return false;
        SetManipulator(m_remote);
    }
    return CharacterOperator::Initialize(result);
}

void PlayerRemoteOperator::ReleaseManipulators() {
    m_remote = nullptr;
    CharacterOperator::ReleaseManipulators();
}

PlayerAiOperator::PlayerAiOperator(CharacterCtrl* owner, bool hasSetupRecord)
    : CharacterOperator(owner), m_hasSetupRecord(hasSetupRecord) {}

PlayerAiOperator::~PlayerAiOperator() {
    PlayerAiOperator::ReleaseManipulators();
}

bool PlayerAiOperator::Initialize(zk_uint8* result) {
    namespace D = CharacterOperatorStandInsDetail;
    if (m_ai == nullptr) {
        m_ai = D::MakeAttached<PlayerAiManipulator>(GetOwner(), "PlayerAiManipulator");
        if (m_ai == nullptr) return false;
    }
    if (m_network == nullptr) {
        m_network = D::MakeAttached<PlayerNetworkManipulator>(GetOwner(), "PlayerNetworkManipulator");
        if (m_network == nullptr) return false;
    }
    // The enemy id the online layer knows the character by: its network id's low 16 bits.
    const zk_uint16 enemyId = static_cast<zk_uint16>(NetCharacterToId(GetOwner()));
    if (!m_hasSetupRecord || IsEnemyOwnedHere(enemyId)) {
        SetControlMode(1);
    } else if (IsEnemyOwnedHereWithHandOver(enemyId)) {
        SetControlMode(2);
    } else {
        SetControlMode(0);
    }
    return CharacterOperator::Initialize(result);
}

void PlayerAiOperator::ShutdownManipulators() {
    if (m_ai) m_ai->Activate();
    if (m_network) m_network->Activate();
    SetManipulator(nullptr);
}

void PlayerAiOperator::ReleaseManipulators() {
    PlayerAiOperator::ShutdownManipulators();
    ReleaseManipulator(m_ai);
    ReleaseManipulator(m_network);
    CharacterOperator::ReleaseManipulators();
}

void EnemyOperator::MakeCompanions(CharacterCtrl* character, ChrInitInfo& info) {
    if (character == nullptr) return;
    ZKKR::ZKAllocator* heap = character->GetAllocator();
    info.actionCtrl = NewGameObject<EnemyActionCtrl>(heap, "EnemyActionCtrl", character);
    info.morphemeCtrl =
        NewGameObject<EnemyMorphemeCtrl>(heap, "EnemyMorphemeCtrl", heap, nullptr, 0u, nullptr, 0u);
}
