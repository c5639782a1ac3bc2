#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"

#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Game/Character/ChrManagerStandIns.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"

namespace ChrStandIns {

ChrStandInControl& Control() {
    static ChrStandInControl control;
    return control;
}

}  // namespace ChrStandIns

ChrStandInControl& GetChrStandInControl() { return ChrStandIns::Control(); }
void ResetChrStandInControl() {
    ChrStandIns::Control() = ChrStandInControl();
    GetChrStandInTables().Clear();
}

bool ChrStandInSetupFails(const char* name) {
    for (const std::string& failing : ChrStandIns::Control().failingSetups)
        if (failing == name) return true;
    return false;
}

void ChrStandInLog(const char* who, const char* hook) { GameCallLog::Add(who, hook); }

namespace ChrStandIns {

zk_int32& RegistrationsOut() {
    static zk_int32 out = 0;
    return out;
}

zk_uint32& NextRegistration() {
    static zk_uint32 next = 1;
    return next;
}

}  // namespace ChrStandIns

zk_uint32 AcquireChrPhysicsRegistration() {
    ++ChrStandIns::RegistrationsOut();
    ChrStandInLog("ChrPhysicsService", "Acquire");
    return ChrStandIns::NextRegistration()++;
}

void ReleaseChrPhysicsRegistration(zk_uint32 registration) {
    if (registration == 0) return;
    --ChrStandIns::RegistrationsOut();
    ChrStandInLog("ChrPhysicsService", "Release");
}

zk_int32 GetChrPhysicsRegistrationsOut() { return ChrStandIns::RegistrationsOut(); }

// ---- Model control

CharacterModelCtrlStandIn::~CharacterModelCtrlStandIn() { ChrStandInLog("CharacterModelCtrlStandIn", "Destroy"); }

bool CharacterModelCtrlStandIn::Initialize(AppFlverModelData* modelData, const Matrix44& placement) {
    worldMatrix = placement;
    ChrStandInLog("CharacterModelCtrlStandIn", "Initialize");
    if (ChrStandInSetupFails("CharacterModelCtrlStandIn")) return false;
    if (modelData && modelData->GetFlver(0)) return CharacterModelCtrl::Initialize(modelData, placement);
    return true;
}
void CharacterModelCtrlStandIn::ReleaseRenderItem() {
    // The release's own step is not a call of the character's.
    if (!m_releasing) ChrStandInLog("CharacterModelCtrlStandIn", "ReleaseRenderItem");
    CharacterModelCtrl::ReleaseRenderItem();
}
void CharacterModelCtrlStandIn::Release() {
    ChrStandInLog("CharacterModelCtrlStandIn", "Release");
    m_releasing = true;
    CharacterModelCtrl::Release();
    m_releasing = false;
}
void CharacterModelCtrlStandIn::Update(const zk_float32* frameTime) {
    GameCallLog::Add("CharacterModelCtrlStandIn", "Update", frameTime ? *frameTime : 0.0f);
    CharacterModelCtrl::Update(frameTime);
}
void CharacterModelCtrlStandIn::UpdateTransform(const GameFrameRecord& frame) {
    GameCallLog::Add("CharacterModelCtrlStandIn", "UpdateTransform", frame.frameTime);
}

zk_int32 CharacterModelCtrlStandIn::StartFade(zk_float32 duration, zk_int32 out, zk_uint8 hideWhenFaded) {
    fadeOut = out;
    fadeDuration = duration;
    ++fadeCount;
    GameCallLog::AddValue("CharacterModelCtrlStandIn", "StartFade", out);
    return CharacterModelCtrl::StartFade(duration, out, hideWhenFaded);
}

ModelCtrl* CharacterModelCtrlStandIn::GetModel() const {
    if (model) return model;
    AppFlverModelCtrl& own = const_cast<CharacterModelCtrlStandIn*>(this)->CharacterModelCtrl::GetModel();
    return own.GetModelData() ? &own : nullptr;
}
ModelBonePose* CharacterModelCtrlStandIn::GetPoseBuffer() const {
    if (poseBuffer) return poseBuffer;
    AppFlverModelCtrl& own = const_cast<CharacterModelCtrlStandIn*>(this)->CharacterModelCtrl::GetModel();
    return own.GetModelData() ? &own.GetPose() : nullptr;
}
const AppFlverModelCtrl* CharacterModelCtrlStandIn::GetDrawModel() const {
    if (drawModel) return drawModel;
    const AppFlverModelCtrl& own = CharacterModelCtrl::GetModel();
    return own.GetModelData() ? &own : nullptr;
}

bool CharacterModelCtrlStandIn::FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) {
    ModelCtrl* object = GetModel();
    if (!object) return false;
    DummyPolyMatrixQuery found;
    object->FindDummyPoly(found, id, reference);
    if (found.IsEmpty()) return false;
    query = found;
    return true;
}

bool CharacterModelCtrlStandIn::GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference) {
    ModelCtrl* object = GetModel();
    if (!object || entry < 0) return false;
    DummyPolyMatrixQuery found;
    object->GetDummyPoly(found, static_cast<zk_uint32>(entry), reference);
    if (found.IsEmpty()) return false;
    query = found;
    return true;
}

void CharacterModelCtrlStandIn::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector,
                                           const Matrix44& reference) {
    ModelCtrl* object = GetModel();
    if (object && collector) object->CollectDummyPolys(id, collector, reference);
}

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

ChrFullBodySfxCtrl::~ChrFullBodySfxCtrl() { ChrStandInLog("ChrFullBodySfxCtrl", "Destroy"); }
bool ChrFullBodySfxCtrl::Setup(CharacterCtrlBase* character) {
    (void)character;
    ChrStandInLog("ChrFullBodySfxCtrl", "Setup");
    return !ChrStandInSetupFails("ChrFullBodySfxCtrl");
}
void ChrFullBodySfxCtrl::SetupEffect(zk_int32 id) {
    effectId = id;
    GameCallLog::AddValue("ChrFullBodySfxCtrl", "SetupEffect", id);
}
void ChrFullBodySfxCtrl::Stop() { ChrStandInLog("ChrFullBodySfxCtrl", "Stop"); }
void ChrFullBodySfxCtrl::Update(const GameFrameRecord& frame) { GameCallLog::Add("ChrFullBodySfxCtrl", "Update", frame.frameTime); }
void ChrFullBodySfxCtrl::StartKind(zk_int32 kind, zk_int32 id) {
    startedEffects.push_back(id);
    startedKinds.push_back(kind);
    GameCallLog::AddValue("ChrFullBodySfxCtrl", "StartKind", id);
}
void ChrFullBodySfxCtrl::StopKind(zk_int32 kind) {
    stoppedKinds.push_back(kind);
    GameCallLog::AddValue("ChrFullBodySfxCtrl", "StopKind", kind);
}

ChrWepSfxCtrl::~ChrWepSfxCtrl() { ChrStandInLog("ChrWepSfxCtrl", "Destroy"); }
bool ChrWepSfxCtrl::Setup(CharacterCtrl* character) {
    (void)character;
    ChrStandInLog("ChrWepSfxCtrl", "Setup");
    return !ChrStandInSetupFails("ChrWepSfxCtrl");
}
void ChrWepSfxCtrl::Stop() { ChrStandInLog("ChrWepSfxCtrl", "Stop"); }
void ChrWepSfxCtrl::Update(const GameFrameRecord& frame) { GameCallLog::Add("ChrWepSfxCtrl", "Update", frame.frameTime); }
void ChrWepSfxCtrl::StartWeaponSfx(zk_int32 hand, zk_int32 side, zk_int32 effectId,
                                   const ChrWepSfxRequest& request) {
    started.push_back({hand, side, effectId, request});
    GameCallLog::AddValue("ChrWepSfxCtrl", "StartWeaponSfx", effectId);
}
void ChrWepSfxCtrl::StopWeaponSfx(zk_int32 side) {
    stoppedSides.push_back(side);
    GameCallLog::AddValue("ChrWepSfxCtrl", "StopWeaponSfx", side);
}

// ---- Small records, triggers, vitals

ChrActionSubRecord::~ChrActionSubRecord() { ChrStandInLog(m_name, "Destroy"); }
bool ChrActionSubRecord::Bind(CharacterCtrl* owner) {
    character = owner;
    ChrStandInLog(m_name, "Bind");
    return !ChrStandInSetupFails(m_name);
}
bool ChrActionSubRecord::Setup() {
    ChrStandInLog(m_name, "Setup");
    return !ChrStandInSetupFails(m_name);
}
void ChrActionSubRecord::Finalize() { ChrStandInLog(m_name, "Finalize"); }
void ChrActionSubRecord::Update(const GameFrameRecord& frame) { GameCallLog::Add(m_name, "Update", frame.frameTime); }

ChrVitalsRecord::~ChrVitalsRecord() { ChrStandInLog("ChrVitalsRecord", "Destroy"); }
bool ChrVitalsRecord::Bind(CharacterCtrl* owner, zk_uint8 vitalsLevel) {
    character = owner;
    level = vitalsLevel;
    ChrStandInLog("ChrVitalsRecord", "Bind");
    return !ChrStandInSetupFails("ChrVitalsRecord");
}

zk_int32 ChrVitalsRecord::ComputeMaximum() const {
    if (computedMaximum >= 0) return computedMaximum;
    const void* row = character ? character->GetMainRow() : nullptr;
    zk_float32 base = 0.0f;
    if (row) __builtin_memcpy(&base, static_cast<const zk_uint8*>(row) + 44, sizeof(base));
    // Levels 1 and 2 scale the maximum up; any other level leaves it.
    const zk_float32 scale = level == 1 ? 1.5f : level == 2 ? 2.0f : 1.0f;
    const zk_float32 scaled = base * scale;
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 2147483520.0f ? 2147483520 : static_cast<zk_int32>(scaled);
}

void ChrVitalsRecord::Rescale(zk_uint8 oldLevel, zk_uint8 newLevel) {
    GameCallLog::AddValue("ChrVitalsRecord", "Rescale", static_cast<zk_int64>(oldLevel) * 10 + newLevel);
    level = newLevel;
}

zk_float32 ChrVitalsRecord::GetPercentage() const {
    const zk_int32 maximum = character ? character->GetVitalLimit() : 0;
    if (maximum <= 0) return 0.0f;
    return static_cast<zk_float32>(static_cast<double>(character->GetVitalValue()) / maximum * 100.0);
}

zk_int32 ChrVitalsRecord::Recover(zk_int32 amount) {
    GameCallLog::AddValue("ChrVitalsRecord", "Recover", amount);
    return character ? character->GetVitalValue() : 0;
}

// ---- Appearance, sounds

ChrAsmCtrl::~ChrAsmCtrl() = default;

bool ChrAsmCtrl::Initialize(const InitRecord& record) {
    initRecord = record;
    if (ChrStandInSetupFails("ChrAsmCtrl")) return false;
    initialized = true;
    return true;
}
void ChrAsmCtrl::PreDestroy() { ChrStandInLog("ChrAsmCtrl", "PreDestroy"); }
void ChrAsmCtrl::Finalize() { ChrStandInLog("ChrAsmCtrl", "Finalize"); }
void ChrAsmCtrl::UpdateAfterMotion(const GameFrameRecord& frame) { GameCallLog::Add("ChrAsmCtrl", "UpdateAfterMotion", frame.frameTime); }
void ChrAsmCtrl::UpdateMovement(const GameFrameRecord& frame) { GameCallLog::Add("ChrAsmCtrl", "UpdateMovement", frame.frameTime); }
void ChrAsmCtrl::UpdateEffects(const GameFrameRecord& frame) { GameCallLog::Add("ChrAsmCtrl", "UpdateEffects", frame.frameTime); }
void ChrAsmCtrl::UpdateTransform(const GameFrameRecord& frame) { GameCallLog::Add("ChrAsmCtrl", "UpdateTransform", frame.frameTime); }
void ChrAsmCtrl::LateUpdate(const GameFrameRecord& frame) {
    GameCallLog::Add("ChrAsmCtrl", "LateUpdate", frame.frameTime);
}
void ChrAsmCtrl::EndFrameUpdate(const GameFrameRecord& frame) {
    GameCallLog::Add("ChrAsmCtrl", "EndFrameUpdate", frame.frameTime);
}
void ChrAsmCtrl::EquipmentPass(IDrawContext* context) {
    (void)context;
    GameCallLog::Add("ChrAsmCtrl", "EquipmentPass");
}
void ChrAsmCtrl::Notify(zk_int32 value) { GameCallLog::AddValue("ChrAsmCtrl", "Notify", value); }

CharacterSoundList::~CharacterSoundList() { ChrStandInLog(m_name, "Destroy"); }
void CharacterSoundList::SetCount(zk_int32 value) { count = value; }
void CharacterSoundList::Update(const GameFrameRecord& frame) { GameCallLog::Add(m_name, "Update", frame.frameTime); }
void CharacterSoundList::Stop() { ChrStandInLog(m_name, "Stop"); }

// ---- Status abnormalities and special effects

ChrStatusAbnormalities::~ChrStatusAbnormalities() = default;

void ChrStatusAbnormalities::Release(ChrStatusAbnormalities* abnormalities) {
    if (!abnormalities) return;
    if (--abnormalities->referenceCount > 0) return;
    // Shared ones may come from whoever made the creation record: without a recorded heap the
    // heap that owns the address takes it back.
    ZKKR::ZKAllocator* heap = abnormalities->allocator ? abnormalities->allocator
                                                       : ZKKR::GetAllocatorOf(dynamic_cast<void*>(abnormalities));
    ChrStandInLog("ChrStatusAbnormalities", "Destroy");
    if (heap) DeleteGameObject(heap, abnormalities);
}

void ChrStatusAbnormalities::Update(const GameFrameRecord& frame, SpEffectOwner* owner) {
    (void)owner;
    GameCallLog::Add("ChrStatusAbnormalities", "Update", frame.frameTime);
}

void ChrStatusAbnormalities::AddState(zk_int32 kind, zk_float32 time, zk_int32 sfxId, zk_uint8 sfxPoint,
                                      const SpEffectSlotInit& init, zk_uint32 wordA, zk_uint32 wordB) {
    (void)init;
    AddedState state;
    state.kind = kind;
    state.time = time;
    state.sfxId = sfxId;
    state.sfxPoint = sfxPoint;
    state.words[0] = wordA;
    state.words[1] = wordB;
    addedStates.push_back(state);
}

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

ChrSpEffectSlotWatcher::~ChrSpEffectSlotWatcher() { ChrStandInLog("ChrSpEffectSlotWatcher", "Destroy"); }
bool ChrSpEffectSlotWatcher::Setup(ZKKR::ZKAllocator* allocator, ChrSpEffectCtrl* control) {
    (void)allocator;
    (void)control;
    ChrStandInLog("ChrSpEffectSlotWatcher", "Setup");
    return !ChrStandInSetupFails("ChrSpEffectSlotWatcher");
}
void ChrSpEffectSlotWatcher::Update(const GameFrameRecord& frame) {
    GameCallLog::Add("ChrSpEffectSlotWatcher", "Update", frame.frameTime);
}
void ChrSpEffectSlotWatcher::Shutdown() { ChrStandInLog("ChrSpEffectSlotWatcher", "Shutdown"); }

ZKRF::ZKRuntimeClass* MapCubeEnvUpdateComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapCubeEnvUpdateComponent>();
}

void RegisterCharacterStandIns() {
    ZKRF::NameClass<MapCubeEnvUpdateComponent>(ZKRF_NAMES("MapCubeEnvUpdateComponent"));
    ZKRF::LinkBaseClass<MapCubeEnvUpdateComponent, GameEntityComponent>();
}
