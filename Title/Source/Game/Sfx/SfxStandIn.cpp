#include "Title/Source/Game/Sfx/SfxStandIn.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace SfxStandIn {
const SfxStandInAnswers*& Answers() {
    static const SfxStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace SfxStandIn

void SetSfxStandInAnswers(const SfxStandInAnswers* answers) { SfxStandIn::Answers() = answers; }

bool RaveloSfxSystem::IsReady() const {
    const SfxStandInAnswers* answers = SfxStandIn::Answers();
    return answers == nullptr || answers->IsReady();
}

namespace SfxStandIn {
SfxSystemStandInRecord*& SystemRecord() {
    static SfxSystemStandInRecord* record = nullptr;
    return record;
}
}  // namespace SfxStandIn

void SetSfxSystemStandInRecord(SfxSystemStandInRecord* record) {
    SfxStandIn::SystemRecord() = record;
}

FFX::FXSfxInstance* RaveloSfxSystem::MakeEffect(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                                const Matrix44& transform, zk_int32 creation, zk_int32 a,
                                                zk_int32 b, zk_int32 c) {
    if (m_switchByte != 1) return nullptr;
    // A long run keeps only the latest instances: the oldest go once no handle holds them.
    while (m_createdEffects.size() >= kKeptEffects && m_createdEffects.front().linkCount == 0)
        m_createdEffects.pop_front();
    ++m_madeCount;
    if (SfxSystemStandInRecord* record = SfxStandIn::SystemRecord())
        record->RecordSfx(CreatedSfx{effectId, transform, {a, b, c}});
    m_createdEffects.emplace_back();
    FFX::FXSfxInstance& effect = m_createdEffects.back();
    effect.effectId = effectId;
    effect.creation = creation;
    effect.creationValues[0] = a;
    effect.creationValues[1] = b;
    effect.creationValues[2] = c;
    effect.transform = transform;
    if (handle) handle->Link(&effect);
    return &effect;
}

FFX::FXSfxInstance* RaveloSfxSystem::CreateSfx(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                               const Matrix44& transform, zk_int32 a, zk_int32 b,
                                               zk_int32 c) {
    return MakeEffect(handle, effectId, transform, 0, a, b, c);
}

FFX::FXSfxInstance* RaveloSfxSystem::CreateSfxAtMatrix(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                                       const Matrix44& matrix, zk_int32 a, zk_int32 b,
                                                       zk_int32 c) {
    return MakeEffect(handle, effectId, matrix, 1, a, b, c);
}


// ---- Effects

SfxSlotCtrl::~SfxSlotCtrl() { ChrStandInLog(m_name, "Destroy"); }

bool SfxSlotCtrl::Initialize(zk_int32 preallocatedNodes) {
    (void)preallocatedNodes;
    ChrStandInLog(m_name, "Initialize");
    return !ChrStandInSetupFails(m_name);
}

void SfxSlotCtrl::Clear() {
    ChrStandInLog(m_name, "Clear");
}

void SfxSlotCtrl::Stop() { ChrStandInLog(m_name, "Stop"); }

PosQuat SfxSlotCtrl::GetSlotPlacement(zk_int32 dummyId) {
    return GetModelPlacement(dummyId);
}

PosQuat SfxSlotCtrl::GetDefaultPlacement(zk_int32 index) {
    (void)index;
    return EmptyPlacement();
}

PosQuat SfxSlotCtrl::GetModelPlacement(zk_int32 dummyId) {
    (void)dummyId;
    return EmptyPlacement();
}

void SfxSlotCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    (void)id;
    (void)collector;
}

void SfxSlotCtrl::EndSlotSfx(zk_int32 slotId, zk_float32 fadeValue) {
    endedSlots.emplace_back(slotId, fadeValue);
    GameCallLog::AddValue(m_name, "EndSlotSfx", slotId);
    for (auto it = liveEffects.begin(); it != liveEffects.end();) {
        if (it->slotId == slotId)
            it = liveEffects.erase(it);
        else
            ++it;
    }
}

void SfxSlotCtrl::Update(const GameFrameRecord& frame) { GameCallLog::Add(m_name, "Update", frame.frameTime); }

zk_int32 SfxSlotCtrl::CreateSlotSfx(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPolyId) {
    createdEffects.push_back(effectId);
    GameCallLog::AddValue(m_name, "CreateSlotSfx", effectId);
    const zk_int32 handle = static_cast<zk_int32>(createdEffects.size());
    liveEffects.push_back({handle, slotId, effectId, dummyPolyId});
    return handle;
}

void SfxSlotCtrl::DeleteSfxByHandleId(zk_int32 handle) {
    GameCallLog::AddValue(m_name, "DeleteSfxByHandleId", handle);
    for (auto it = liveEffects.begin(); it != liveEffects.end(); ++it) {
        if (it->handle == handle) {
            liveEffects.erase(it);
            return;
        }
    }
}

void SfxSlotCtrl::StopSlotSfx(zk_int32 slotId) {
    GameCallLog::AddValue(m_name, "StopSlotSfx", slotId);
    for (auto it = liveEffects.begin(); it != liveEffects.end();) {
        if (it->slotId == slotId)
            it = liveEffects.erase(it);
        else
            ++it;
    }
}

const SfxSlotCtrl::LiveSfx* SfxSlotCtrl::FindLive(zk_int32 slotId, zk_int32 effectId) const {
    for (const LiveSfx& live : liveEffects)
        if (live.slotId == slotId && live.effectId == effectId) return &live;
    return nullptr;
}

namespace SfxStandIn {
SfxFootEffectAnswers*& FootEffectAnswers() {
    static SfxFootEffectAnswers* answers = nullptr;
    return answers;
}
}  // namespace SfxStandIn

void SetSfxFootEffectAnswers(SfxFootEffectAnswers* answers) {
    SfxStandIn::FootEffectAnswers() = answers;
}

zk_int32 ChrFootEffectWaterLookup(zk_int32 waterId, zk_int32 movementKind, zk_int32 depthClass) {
    const SfxFootEffectAnswers* answers = SfxStandIn::FootEffectAnswers();
    return answers != nullptr ? answers->FindWaterEffect(waterId, movementKind, depthClass) : 0;
}

void ChrCreateFootEffect(const CharacterCtrl* character, zk_int32 effectId, const Matrix44& matrix,
                         zk_int32 mode) {
    if (SfxFootEffectAnswers* answers = SfxStandIn::FootEffectAnswers())
        answers->RecordFootEffect(character, effectId, matrix, mode);
}

namespace SfxDeaths {
void StartFullBody(CharacterCtrl*, zk_int32, zk_int32) {}
void StopFullBody(CharacterCtrl*, zk_int32) {}
void PlayKillerEffects(CharacterCtrl*, zk_int32, zk_int32) {}
}  // namespace SfxDeaths

bool SfxSlotCtrl::IsSlotLive(zk_int32 slotId) const {
    for (const LiveSfx& live : liveEffects)
        if (live.slotId == slotId) return true;
    return false;
}

bool SfxAllowsCharacterBookkeeping(CharacterCtrl*) {
    return true;
}

void SfxNoteCharacterSlotEffect(CharacterCtrl*, zk_int32) {}
