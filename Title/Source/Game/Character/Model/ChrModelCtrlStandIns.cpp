/*
 * Wraps the real model controller so that its steps are logged and its model, pose and draw data
 * can be replaced by scripted pointers. Most life-cycle calls write a log entry and then go on to
 * the base class. The getters prefer the scripted pointer and otherwise use the base's own model,
 * but only once that has model data. The dummy polygon queries all go through GetModel, so they
 * follow the same choice.
 */
#include "Title/Source/Game/Character/Model/ChrModelCtrlStandIns.h"

#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

// ---- Model control

namespace ChrModelCtrlStandInsDetail {
// Returns a reference to the static pointer itself, which lets the setter assign through it.
ChrModelCtrlStandInRecorder*& Recorder() {
    static ChrModelCtrlStandInRecorder* recorder = nullptr;
    return recorder;
}
}  // namespace ChrModelCtrlStandInsDetail

void SetChrModelCtrlStandInRecorder(ChrModelCtrlStandInRecorder* recorder) {
    // Only the pointer is kept, so the recorder must be replaced or set to null before it is
    // destroyed; later fades and destructions would still call it.
    ChrModelCtrlStandInsDetail::Recorder() = recorder;
}

CharacterModelCtrlStandIn::~CharacterModelCtrlStandIn() {
    if (ChrModelCtrlStandInRecorder* recorder = ChrModelCtrlStandInsDetail::Recorder()) recorder->OnDestroyed(this);
    ChrStandInLog("CharacterModelCtrlStandIn", "Destroy");
}

bool CharacterModelCtrlStandIn::Initialize(AppFlverModelData* modelData, const Matrix44& placement) {
    // Stored before the failure check, so the placement is kept even when set-up returns false.
    worldMatrix = placement;
    ChrStandInLog("CharacterModelCtrlStandIn", "Initialize");
    if (ChrStandInSetupFails("CharacterModelCtrlStandIn")) return false;
    // The base set-up runs only when a first model is present; data without one takes the plain
    // success below.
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
    // Raised only around the base release, so that a render item release made from inside it is
    // not logged as a separate call.
    m_releasing = true;
    CharacterModelCtrl::Release();
    m_releasing = false;
}

void CharacterModelCtrlStandIn::Update(const zk_float32* frameTime) {
    // A null frame time is logged as 0, but the base still receives the null pointer.
    GameCallLog::Add("CharacterModelCtrlStandIn", "Update", frameTime ? *frameTime : 0.0f);
    CharacterModelCtrl::Update(frameTime);
}

// Only logs the step; neither the world matrix nor the visible flag changes here.
void CharacterModelCtrlStandIn::UpdateTransform(const GameFrameRecord& frame) {
    GameCallLog::Add("CharacterModelCtrlStandIn", "UpdateTransform", frame.frameTime);
}

zk_int32 CharacterModelCtrlStandIn::StartFade(zk_float32 duration, zk_int32 out, zk_uint8 hideWhenFaded) {
    // The recorder is told before the base starts the fade, and it is not given the hide setting.
    if (ChrModelCtrlStandInRecorder* recorder = ChrModelCtrlStandInsDetail::Recorder())
        recorder->OnStartFade(this, duration, out);
    GameCallLog::AddValue("CharacterModelCtrlStandIn", "StartFade", out);
    return CharacterModelCtrl::StartFade(duration, out, hideWhenFaded);
}

ModelCtrl* CharacterModelCtrlStandIn::GetModel() const {
    if (model) return model;
    // The qualified call is needed because this class's GetModel hides the base's. The base
    // returns a reference, so its address is never null and the model data has to decide.
    AppFlverModelCtrl& own = const_cast<CharacterModelCtrlStandIn*>(this)->CharacterModelCtrl::GetModel();
    return own.GetModelData() ? &own : nullptr;
}

ModelBonePose* CharacterModelCtrlStandIn::GetPoseBuffer() const {
    if (poseBuffer) return poseBuffer;
    AppFlverModelCtrl& own = const_cast<CharacterModelCtrlStandIn*>(this)->CharacterModelCtrl::GetModel();
    return own.GetModelData() ? &own.GetPose() : nullptr;
}

const AppFlverModelCtrl* CharacterModelCtrlStandIn::GetDrawModel() const {
    // Chosen separately from the scripted model: setting only that one leaves this getter on the
    // controller's own model.
    if (drawModel) return drawModel;
    const AppFlverModelCtrl& own = CharacterModelCtrl::GetModel();
    return own.GetModelData() ? &own : nullptr;
}

bool CharacterModelCtrlStandIn::FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) {
    ModelCtrl* object = GetModel();
    if (!object) return false;
    // Searching into a local query keeps the caller's query unchanged on a miss.
    DummyPolyMatrixQuery found;
    object->FindDummyPoly(found, id, reference);
    if (found.IsEmpty()) return false;
    query = found;
    return true;
}

bool CharacterModelCtrlStandIn::GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference) {
    ModelCtrl* object = GetModel();
    // Negative entries are refused before the unsigned cast, which would turn -1 into 4294967295.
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
    // Nothing is returned, so a missing model or collector looks the same to the caller as an id
    // without dummy polygons.
    if (object && collector) object->CollectDummyPolys(id, collector, reference);
}
