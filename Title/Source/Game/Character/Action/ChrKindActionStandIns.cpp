#include "Title/Source/Game/Character/Action/ChrKindActionStandIns.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/Character/Action/BossEnemyGeneratorCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/ChrActionSfxCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrJumpCtrl.h"
#include "Title/Source/Game/World/GameManager.h"

bool EnemyActionCtrl::Initialize() {
    const bool made = ChrSfxQueueActionCtrl::Initialize();
    if (GetCharacter()) {
        m_jumpCtrl.Initialize(GetCharacter());
        if (!m_eventActionCtrl.Initialize(GetCharacter())) return false;
    }
    return made;
}

void EnemyActionCtrl::Update(const GameFrameRecord& frame) {
    ChrSfxQueueActionCtrl::Update(frame);
    m_jumpCtrl.Update(frame.frameTime);
    if (!GetCharacter()) return;
    m_eventActionCtrl.Update(frame.frameTime);
}

void EnemyActionCtrl::Finalize() {
    m_eventActionCtrl.Finalize();
    m_jumpCtrl.Finalize();
    ChrSfxQueueActionCtrl::Finalize();
}

void EnemyActionCtrl::OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) {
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

bool BossAddIsFinished(const CharacterCtrlBase*) {
    return false;
}

zk_int32 BossGenerateParamId(const CharacterCtrl* boss) {
    return boss != nullptr ? boss->GetParamId() : -1;
}

void ChrActionStartKnockBack(CharacterCtrl*, const Vector4&) {}

void ChrActionSetDeathMask(CharacterCtrl*, zk_int32) {}
