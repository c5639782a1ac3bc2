#include "Title/Source/Game/Character/Action/ChrKindActionStandIns.h"

#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/ChrActionServices.h"
#include "Title/Source/Game/Character/Motion/ChrMorphemeKindStandIns.h"
#include "Title/Source/Game/World/GameManager.h"

void EnemyOperator::MakeCompanions(CharacterCtrl* character, ChrInitInfo& info) {
    if (character == nullptr) return;
    ZKKR::ZKAllocator* heap = character->GetAllocator();
    info.actionCtrl = NewGameObject<EnemyActionCtrl>(heap, "EnemyActionCtrl", character);
    info.morphemeCtrl =
        NewGameObject<EnemyMorphemeCtrl>(heap, "EnemyMorphemeCtrl", heap, nullptr, 0u, nullptr, 0u);
}

NetworkPlayerLockTargetCtrl::NetworkPlayerLockTargetCtrl(ZKKR::ZKAllocator* allocator,
                                                         const zk_uint8 (&bytes)[8], zk_int32 value)
    : CharacterLockTargetCtrl(allocator), lockOnValue(value) {
    for (zk_int32 i = 0; i < 8; ++i) lockOnBytes[i] = bytes[i];
}

bool PlayerActionCtrl::Initialize() {
    const bool made = CharacterActionCtrl::Initialize();
    if (GetCharacter()) {
        m_stanceCtrl.Initialise(GetCharacter());
        m_jumpCtrl.Initialize(GetCharacter());
        m_itemCtrl.Initialize(GetCharacter());
        m_ropeCtrl.Initialize(GetCharacter());
        if (!m_eventActionCtrl.Initialize(GetCharacter())) return false;
    }
    return made;
}

void PlayerActionCtrl::Update(const GameFrameRecord& frame) {
    CharacterActionCtrl::Update(frame);
    if (!GetCharacter()) return;
    m_stanceCtrl.Update();
    ChrActionServices::RequestManipulatorGesture(GetCharacter());
    m_jumpCtrl.Update(frame.frameTime);
    m_itemCtrl.Update(frame.frameTime);
    m_ropeCtrl.Update(frame.frameTime);
    m_eventActionCtrl.Update(frame.frameTime);
}

void PlayerActionCtrl::Finalize() {
    m_eventActionCtrl.Finalize();
    m_ropeCtrl.Finalize();
    m_itemCtrl.Finalize();
    m_jumpCtrl.Finalize();
    CharacterActionCtrl::Finalize();
}

void PlayerActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    m_itemCtrl.CancelItemUse();
    m_ropeCtrl.Reset();
    m_eventActionCtrl.ForceEnd();
    CharacterActionCtrl::OnReceiveHit(result, record);
}

bool EnemyActionCtrl::Initialize() {
    const bool made = ChrSfxQueueActionCtrl::Initialize();
    if (GetCharacter()) {
        m_jumpCtrl.Initialize(GetCharacter());
        m_ropeCtrl.Initialize(GetCharacter());
        if (!m_eventActionCtrl.Initialize(GetCharacter())) return false;
    }
    return made;
}

void EnemyActionCtrl::Update(const GameFrameRecord& frame) {
    ChrSfxQueueActionCtrl::Update(frame);
    m_jumpCtrl.Update(frame.frameTime);
    if (!GetCharacter()) return;
    m_ropeCtrl.Update(frame.frameTime);
    m_eventActionCtrl.Update(frame.frameTime);
}

void EnemyActionCtrl::Finalize() {
    m_eventActionCtrl.Finalize();
    m_ropeCtrl.Finalize();
    m_jumpCtrl.Finalize();
    ChrSfxQueueActionCtrl::Finalize();
}

void EnemyActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
    m_ropeCtrl.Reset();
    m_eventActionCtrl.ForceEnd();
    ChrSfxQueueActionCtrl::OnReceiveHit(result, record);
}

bool BossActionCtrl::Initialize() {
    const bool made = ChrSfxQueueActionCtrl::Initialize();
    m_enemyGeneratorCtrl.Initialize(GetCharacter());
    m_uniqueCtrl.Initialize(GetCharacter());
    return made;
}

void BossActionCtrl::Update(const GameFrameRecord& frame) {
    ChrSfxQueueActionCtrl::Update(frame);
    m_enemyGeneratorCtrl.Update(frame.frameTime);
}

bool ChrSfxQueueActionCtrl::Initialize() {
    const bool made = CharacterActionCtrl::Initialize();
    m_sfxCtrl.Initialise(GetCharacter());
    return made;
}

void ChrSfxQueueActionCtrl::Update(const GameFrameRecord& frame) {
    CharacterActionCtrl::Update(frame);
    m_sfxCtrl.Flush();
}
