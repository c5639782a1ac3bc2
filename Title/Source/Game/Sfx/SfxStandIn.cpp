#include "Title/Source/Game/Sfx/SfxStandIn.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

#include <string>
#include <unordered_map>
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
// The slot controllers' records, by controller.
std::unordered_map<const SfxSlotCtrl*, SfxSlotCtrlRecord>& SlotRecords() {
    static std::unordered_map<const SfxSlotCtrl*, SfxSlotCtrlRecord> records;
    return records;
}
}  // namespace SfxStandIn

SfxSlotCtrlRecord& GetSfxSlotCtrlRecord(const SfxSlotCtrl* slots) { return SfxStandIn::SlotRecords()[slots]; }

void SetSfxStandInAnswers(const SfxStandInAnswers* answers) { SfxStandIn::Answers() = answers; }

// A test's answers can only hold the effects back; the system decides when they are ready.
bool RaveloSfxSystem::IsReady() const {
    const SfxStandInAnswers* answers = SfxStandIn::Answers();
    return SfxSystem::IsReady() && (answers == nullptr || answers->IsReady());
}

// ---- Effects

SfxSlotCtrl::~SfxSlotCtrl() {
    ChrStandInLog(m_name, "Destroy");
    SfxStandIn::SlotRecords().erase(this);
}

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
    if (slotId == -1) return;
    SfxSlotCtrlRecord& record = GetSfxSlotCtrlRecord(this);
    std::vector<SfxSlotCtrlRecord::LiveSfx>& liveEffects = record.liveEffects;
    record.endedSlots.emplace_back(slotId, fadeValue);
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
    SfxSlotCtrlRecord& record = GetSfxSlotCtrlRecord(this);
    record.createdEffects.push_back(effectId);
    GameCallLog::AddValue(m_name, "CreateSlotSfx", effectId);
    const zk_int32 handle = static_cast<zk_int32>(record.createdEffects.size());
    record.liveEffects.push_back({handle, slotId, effectId, dummyPolyId});
    return handle;
}

void SfxSlotCtrl::EndSfxByHandleId(zk_int32 handle, zk_float32 fadeValue) {
    if (handle == -1) return;
    SfxSlotCtrlRecord& record = GetSfxSlotCtrlRecord(this);
    record.endedHandles.emplace_back(handle, fadeValue);
    GameCallLog::AddValue(m_name, "EndSfxByHandleId", handle);
    std::vector<SfxSlotCtrlRecord::LiveSfx>& liveEffects = record.liveEffects;
    for (auto it = liveEffects.begin(); it != liveEffects.end(); ++it) {
        if (it->handle == handle) {
            liveEffects.erase(it);
            return;
        }
    }
}

void SfxSlotCtrl::DeleteSfxByHandleId(zk_int32 handle) {
    if (handle == -1) return;
    GameCallLog::AddValue(m_name, "DeleteSfxByHandleId", handle);
    std::vector<SfxSlotCtrlRecord::LiveSfx>& liveEffects = GetSfxSlotCtrlRecord(this).liveEffects;
    for (auto it = liveEffects.begin(); it != liveEffects.end(); ++it) {
        if (it->handle == handle) {
            liveEffects.erase(it);
            return;
        }
    }
}

void SfxSlotCtrl::StopSlotSfx(zk_int32 slotId) {
    GameCallLog::AddValue(m_name, "StopSlotSfx", slotId);
    std::vector<SfxSlotCtrlRecord::LiveSfx>& liveEffects = GetSfxSlotCtrlRecord(this).liveEffects;
    for (auto it = liveEffects.begin(); it != liveEffects.end();) {
        if (it->slotId == slotId)
            it = liveEffects.erase(it);
        else
            ++it;
    }
}

const SfxSlotCtrlRecord::LiveSfx* SfxSlotCtrlRecord::FindLive(zk_int32 slotId, zk_int32 effectId) const {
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
void PlayKillerEffects(CharacterCtrl*, zk_int32, zk_int32) {}
}  // namespace SfxDeaths

bool SfxSlotCtrl::IsSlotLive(zk_int32 slotId) const {
    for (const SfxSlotCtrlRecord::LiveSfx& live : GetSfxSlotCtrlRecord(this).liveEffects)
        if (live.slotId == slotId) return true;
    return false;
}

zk_int32 SfxSlotCtrl::FindSlotEffect(zk_int32 slotId) const {
    for (const SfxSlotCtrlRecord::LiveSfx& live : GetSfxSlotCtrlRecord(this).liveEffects)
        if (live.slotId == slotId) return live.handle;
    return -1;
}

// Each records one live effect of the slot at the dummy polygon (the stand-in knows no model).
bool SfxSlotCtrl::CreateSlotSfxAtDummyPolys(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPolyId) {
    GameCallLog::AddValue(m_name, "CreateSlotSfxAtDummyPolys", effectId);
    return CreateSlotSfx(slotId, effectId, dummyPolyId) >= 0;
}

bool SfxSlotCtrl::CreateSlotSfxAtDummyPoly(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPolyId,
                                           const Matrix44& local) {
    (void)local;
    GameCallLog::AddValue(m_name, "CreateSlotSfxAtDummyPoly", effectId);
    return CreateSlotSfx(slotId, effectId, dummyPolyId) >= 0;
}

void SfxSlotCtrl::DeleteSlotSfx(zk_int32 slotId) {
    if (slotId == -1) return;
    GameCallLog::AddValue(m_name, "DeleteSlotSfx", slotId);
    std::vector<SfxSlotCtrlRecord::LiveSfx>& liveEffects = GetSfxSlotCtrlRecord(this).liveEffects;
    for (auto it = liveEffects.begin(); it != liveEffects.end();) {
        if (it->slotId == slotId)
            it = liveEffects.erase(it);
        else
            ++it;
    }
}

bool SfxAllowsCharacterBookkeeping(CharacterCtrl*) {
    return true;
}

void SfxNoteCharacterSlotEffect(CharacterCtrl*, zk_int32) {}

SfxPointLight* RaveloSfxSystem::CreateSfxPointLight() {
    m_lights->pointLights.emplace_back();
    return &m_lights->pointLights.back();
}

SfxSpotLight* RaveloSfxSystem::CreateSfxSpotLight() {
    m_lights->spotLights.emplace_back();
    return &m_lights->spotLights.back();
}

std::deque<SfxPointLight>& RaveloSfxSystem::GetPointLights() { return m_lights->pointLights; }

std::deque<SfxSpotLight>& RaveloSfxSystem::GetSpotLights() { return m_lights->spotLights; }

void RaveloSfxSystem::ReleaseLight(SfxSpotLight* light) {
    if (light == nullptr) return;
    light->released = true;
    if (light->references > 0) --light->references;
}

void RaveloSfxSystem::ReleaseLight(SfxPointLight* light) {
    if (light == nullptr) return;
    light->released = true;
    if (light->references > 0) --light->references;
}
