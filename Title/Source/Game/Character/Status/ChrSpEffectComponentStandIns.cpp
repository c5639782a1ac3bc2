#include "Title/Source/Game/Character/Status/ChrSpEffectComponentStandIns.h"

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
#include "Title/Source/Game/Physics/PXClothWorld.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/GameObjectCreation.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameStandIn.h"

// ---- Status abnormalities and special effects

ChrSpEffectCtrl::~ChrSpEffectCtrl() {
    SpEffectCtrl::Destroy(m_controller);
    m_controller = nullptr;
    ChrStandInLog("ChrSpEffectCtrl", "Destroy");
}

bool ChrSpEffectCtrl::Setup(ChrAsmCtrl* appearance) {
    (void)appearance;
    ChrStandInLog("ChrSpEffectCtrl", "Setup");
    if (ChrStandInSetupFails("ChrSpEffectCtrl")) return false;
    CharacterCtrl* character = owner ? owner->GetCharacter() : nullptr;
    if (!character || m_controller) return character != nullptr;
    m_controller = SpEffectCtrl::Create(character->GetAllocator(), owner);
    return m_controller != nullptr;
}

void ChrSpEffectCtrl::Shutdown() { ChrStandInLog("ChrSpEffectCtrl", "Shutdown"); }

void ChrSpEffectCtrl::Update(const GameFrameRecord& frame) {
    GameCallLog::Add("ChrSpEffectCtrl", "Update", frame.frameTime);
    if (m_controller && owner && owner->CanHaveEffects()) m_controller->Update(frame.frameTime);
}

bool ChrSpEffectCtrl::IsAbnormalStateActive(zk_int32 kind) const {
    for (zk_int32 active : activeAbnormalKinds)
        if (active == kind) return true;
    return m_controller && m_controller->IsActive(kind);
}

bool ChrSpEffectCtrl::HasSpEffect(zk_int32 effectId) const {
    for (zk_int32 carried : carriedEffects)
        if (carried == effectId) return true;
    return m_controller && m_controller->HasEffect(effectId);
}

void ChrSpEffectCtrl::ApplyCondition(zk_int32 event) {
    appliedConditions.push_back(event);
    if (m_controller) m_controller->ApplyCondition(event);
}

void ChrSpEffectCtrl::RemoveSpEffect(zk_int32 effectId) {
    removedEffects.push_back(effectId);
    if (m_controller != nullptr) m_controller->RemoveById(effectId);
}

zk_uint16 ChrSpEffectCtrl::AddSpEffect(const SpEffectRequest& request) {
    addedRequests.push_back(request);
    return m_controller ? m_controller->Add(request) : static_cast<zk_uint16>(0);
}

zk_uint16 ChrSpEffectCtrl::ApplyFromNetwork(zk_int32 effectId, zk_uint32 serial, zk_float32 key) {
    lastNetworkApply.effectId = effectId;
    lastNetworkApply.serial = serial;
    lastNetworkApply.key = key;
    ++networkApplyCount;
    return m_controller ? m_controller->ApplyFromNetwork(effectId, serial, key) : static_cast<zk_uint16>(0);
}

bool ChrSpEffectCtrl::RemoveFromNetwork(zk_int32 effectId, zk_uint32 serial) {
    return m_controller && m_controller->RemoveFromNetwork(effectId, serial);
}

void ChrSpEffectCtrl::OnReceiveHit(HitDamageResult* result, const HitDamageInfo* info) {
    (void)result;
    (void)info;
    ChrStandInLog("ChrSpEffectCtrl", "OnReceiveHit");
}

void ChrSpEffectCtrl::OnApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result) {
    (void)info;
    (void)target;
    (void)result;
    ChrStandInLog("ChrSpEffectCtrl", "OnApplyHit");
}

void ChrSpEffectCtrl::OnDeliverHit(const void* hit, const void* received) {
    (void)hit;
    (void)received;
    ChrStandInLog("ChrSpEffectCtrl", "OnDeliverHit");
}

zk_int32 ChrSpEffectCtrl::OnHitEvent(zk_int32 a, zk_int32 b) {
    (void)a;
    (void)b;
    ChrStandInLog("ChrSpEffectCtrl", "OnHitEvent");
    return hitEventResult;
}

void ChrSpEffectComponentAdd(CharacterCtrl*, zk_int32) {}

bool ChrSpEffectCtrl::WriteSaveData(zk_uint32 (&pairs)[2 * kSavePairCount]) {
    if (failSave) return false;
    for (zk_int32 i = 0; i < 2 * kSavePairCount; ++i) pairs[i] = savedPairs[i];
    return true;
}

bool ChrSpEffectCtrl::AddStoredSpEffects(const zk_uint32 (&pairs)[2 * kSavePairCount], const void* context,
                                         zk_uint32 flags) {
    ++restores;
    restoreContext = context;
    restoreFlags = flags;
    for (zk_int32 i = 0; i < 2 * kSavePairCount; ++i) restoredPairs[i] = pairs[i];
    return !failRestore;
}
