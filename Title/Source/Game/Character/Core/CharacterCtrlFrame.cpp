// The character's per-frame operations, its time scaling and its vitals. Each operation scales the
// frame time once and hands the scaled copy to its components in a fixed order; a missing
// component is skipped.
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrActionSubRecord.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFootEffectCtrl.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrGravityCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"
#include "Title/Source/Game/Sound/CharacterSoundSlotCtrl.h"
#include "Title/Source/Game/Sound/EffectRequestList.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

// Each pass below takes the raw frame record, makes its own scaled copy through ScaleFrame and
// drives the components that exist; the caller's record stays unchanged. The scale is the product
// of m_timeScale and the timer's scale, so a frame time of 0.02 with scales 0.5 and 0.5 becomes
// 0.005. UpdateControl advances that timer, and the later passes reuse the scale it left. The
// passes share the status, target and request records: one step writes or reads them and a later
// one clears them, so the order inside a pass matters as much as the calls themselves.
GameFrameRecord CharacterCtrl::ScaleFrame(const GameFrameRecord& frame) const {
    GameFrameRecord scaled = frame;
    scaled.frameTime = frame.frameTime * m_timeScale * m_timeScaleTimer.GetScale();
    return scaled;
}

zk_int32 CharacterCtrl::UpdateControl(const GameFrameRecord& frame) {
    // The timer runs on the raw frame time, so the slowdown it causes does not stretch its own
    // duration. It must come before ScaleFrame, which reads the scale this call may just have
    // changed.
    m_timeScaleTimer.Update(frame.frameTime);
    const GameFrameRecord scaled = ScaleFrame(frame);
    // Looks for a finished model load on every control update, ahead of the model controller's
    // update, so a model that has just arrived is already in place for it.
    TakeLoadedModel();
    if (m_modelCtrl) m_modelCtrl->Update(&scaled.frameTime);
    if (m_physicsCtrl) m_physicsCtrl->PreUpdate(scaled.frameTime);
    if (m_gravityCtrl) m_gravityCtrl->Update();
    if (m_operator) m_operator->Update(scaled);
    if (m_hpChecks) m_hpCtrl.UpdateLastStandFlag();
    if (m_lockTargetCtrl) m_lockTargetCtrl->Update(scaled);
    // The previous frame's requests go just before the action update. Placed after it, this would
    // also wipe whatever that update had put in the record.
    if (m_statusRecord) m_statusRecord->ClearFrameRequests();
    if (m_actionCtrl) m_actionCtrl->Update(scaled);
    m_phantomAppearance.Update(scaled.frameTime);
    if (m_statusRecord) {
        m_statusRecord->EndFrame();
        m_statusRecord->ClearNodeSummaries();
    }
    if (m_attackDamageCtrl) m_attackDamageCtrl->ProcessEndRequests();
    return 0;
}

void CharacterCtrl::UpdateMotion(const GameFrameRecord& frame, NMP::TempMemoryAllocator* animationAllocator) {
    if (m_motionCtrl) m_motionCtrl->Update(ScaleFrame(frame).frameTime, animationAllocator);
}

bool CharacterCtrl::StepMotion(const GameFrameRecord& frame) {
    // Without a motion controller there is nothing left to step, so the answer is true, in line
    // with IsMotionStepDone.
    return m_motionCtrl ? m_motionCtrl->ContinueUpdate(ScaleFrame(frame).frameTime) : true;
}

void CharacterCtrl::ApplyMotion(const GameFrameRecord& frame) {
    if (m_motionCtrl) m_motionCtrl->ApplyPose(ScaleFrame(frame).frameTime);
}

bool CharacterCtrl::IsMotionStepDone() const {
    return m_motionCtrl == nullptr || m_motionCtrl->IsUpdateDone();
}

zk_float32 CharacterCtrl::GetMotionNetworkMemory() const {
    return m_motionCtrl ? m_motionCtrl->GetNetworkMemoryUsed() : 0.0f;
}

bool CharacterCtrl::GetMotionNetworkFlag() const {
    return m_motionCtrl != nullptr && m_motionCtrl->GetInitialiseFlag();
}

// Lets the action, motion and physics components react to the finished animation, then applies the
// requests held in the target and request records, and clears those records last. Clearing any
// earlier would drop requests before they were read.
zk_int32 CharacterCtrl::UpdateAfterMotion(const GameFrameRecord& frame) {
    const GameFrameRecord scaled = ScaleFrame(frame);
    if (m_actionCtrl) m_actionCtrl->UpdateAfterMotion(scaled);
    if (m_motionCtrl) m_motionCtrl->PostUpdate(scaled.frameTime);
    if (m_physicsCtrl) m_physicsCtrl->PrePhysics(scaled.frameTime);
    // UpdateMovement updates the step record a second time, again with the whole scaled frame
    // time.
    if (m_stepRecord) m_stepRecord->Update(scaled);
    // At zero hit points a character that is not dying yet and has no death request pending asks
    // for its own death.
    if (m_hpChecks) m_hpCtrl.CheckDeath();
    if (m_appearance) m_appearance->Update(scaled.frameTime);
    if (m_targetRecord && m_modelCtrl) {
        const zk_uint32 requests = m_targetRecord->requestFlags;
        // The stored scale counts only while its request bit is set, so an old value left in the
        // record does nothing. The two bits are tested separately and both can apply in one call.
        if (requests & ChrTargetRecord::kRequestModelScale) m_modelCtrl->SetScale(m_targetRecord->modelScale);
        if (requests & ChrTargetRecord::kRequestModelSecondValue)
            m_modelCtrl->SetSecondValue(m_targetRecord->modelSecondValue);
    }
    // Only the first request record supplies values here, though every record in the array is
    // cleared at the end.
    ChrRequestRecord* request = m_requestRecords[0];
    if (request && m_attackDamageCtrl && (request->flags & ChrRequestRecord::kFlagDamageValue))
        m_attackDamageCtrl->SetHandSelector(static_cast<zk_uint8>(request->value));
    // No flag guards this value: while the first record exists, its targetValue goes to every
    // non-null target on each call.
    if (request) {
        for (TargetCharacterCtrl* target : m_targets)
            if (target) target->SetTargetValue(request->targetValue);
    }
    if (m_setupRecord) m_setupRecord->Update(scaled);
    if (m_statusRecord) m_statusRecord->EndPostAnimation();
    if (m_targetRecord) m_targetRecord->ClearFrameRequests();
    for (ChrRequestRecord* record : m_requestRecords)
        if (record) record->Clear();
    return 0;
}

// Takes up the result of the physics step that PrePhysics prepared in UpdateAfterMotion. The
// motion controller and the assembled pose follow PostPhysics, and the cloth is simulated after
// the pose; UpdateTransform later finishes it with FinishCloth.
void CharacterCtrl::UpdateMovement(const GameFrameRecord& frame) {
    const GameFrameRecord scaled = ScaleFrame(frame);
    if (m_physicsCtrl) m_physicsCtrl->PostPhysics(scaled.frameTime);
    if (m_motionCtrl) m_motionCtrl->AfterPhysics(scaled.frameTime);
    if (m_appearance) m_appearance->UpdatePose(scaled.frameTime);
    if (m_physicsCtrl) m_physicsCtrl->SimulateCloth(scaled.frameTime);
    if (m_footEffectCtrl) m_footEffectCtrl->UpdateSteps(scaled.frameTime);
    if (m_stepRecord) m_stepRecord->Update(scaled);
}

void CharacterCtrl::UpdateEffects(const GameFrameRecord& frame) {
    const GameFrameRecord scaled = ScaleFrame(frame);
    if (m_spEffectSlotWatcher) m_spEffectSlotWatcher->Update();
    // The reset precedes the special-effect update, so values which that update writes survive
    // until the next call. In the opposite order they would be lost at once.
    if (m_statusRecord) m_statusRecord->ResetEffectValues();
    if (m_spEffectCtrl) m_spEffectCtrl->Update(scaled);
    if (m_statusAbnormalities) m_statusAbnormalities->Update(&m_spEffectOwner, scaled.frameTime);
    m_buildUpCtrl.Update(scaled.frameTime);
    if (m_effectRecords[0]) m_effectRecords[0]->Update(scaled);
    if (m_actionCtrl) m_actionCtrl->UpdateEffects(scaled);
    if (m_cullingGroupCtrl) {
        // Entries 3 and 7 follow the status record's two pairs of culling masks.
        const zk_int32* words = m_statusRecord ? m_statusRecord->cullingWords : nullptr;
        // Each pair of words is merged into one mask: words 1, 4, 0, 8 give 5 for the first entry
        // and 8 for the second. Without a status record both masks become 0, so no earlier mask
        // lingers.
        m_cullingGroupCtrl->SetMask(ChrCullingGroupCtrl::kStatusEntryA,
                                    words ? static_cast<zk_uint32>(words[0] | words[1]) : 0u);
        m_cullingGroupCtrl->SetMask(ChrCullingGroupCtrl::kStatusEntryB,
                                    words ? static_cast<zk_uint32>(words[2] | words[3]) : 0u);
        // Runs after both masks are set, so the controller works with this frame's values.
        m_cullingGroupCtrl->Update();
    }
    if (m_footEffectCtrl) m_footEffectCtrl->UpdateEmission();
    if (m_attackDamageCtrl) m_attackDamageCtrl->Update();
    if (m_appearance) m_appearance->UpdateEffectSlots(scaled.frameTime);
    m_brightness.Update(scaled.frameTime);
    if (m_soundListA) m_soundListA->Update();
    if (m_soundSlotCtrl) m_soundSlotCtrl->Update();
    if (m_soundListB) m_soundListB->Update();
    if (m_sfxSlotCtrl) m_sfxSlotCtrl->Update(scaled.frameTime);
    if (m_horizontalSfxSlotCtrl) m_horizontalSfxSlotCtrl->Update(scaled.frameTime);
    if (m_fullBodySfxCtrl) m_fullBodySfxCtrl->Update(scaled.frameTime);
    if (m_wepSfxCtrl) m_wepSfxCtrl->Update(scaled.frameTime);
    if (m_operator) m_operator->PostUpdate(scaled);
}

// Hands a loaded resource to the model controller once. While the data is absent or Initialize
// fails, it returns without side effects on the motion controller, and the next UpdateControl
// tries again.
void CharacterCtrl::TakeLoadedModel() {
    if (!m_modelCtrl || !m_resourceEntry || !m_resourceEntry->modelData || HasLoadedModel()) return;
    if (!m_modelCtrl->Initialize(m_resourceEntry->modelData, m_worldMatrix)) return;
    // Reached only when Initialize has just succeeded, so the skeleton is handed over together
    // with the model of the same resource entry.
    if (m_motionCtrl) m_motionCtrl->TakeSkeleton(m_resourceEntry->skeleton);
}

bool CharacterCtrl::HasLoadedModel() const {
    return m_modelCtrl && m_modelCtrl->GetModel().GetModelData() != nullptr;
}

zk_uint32 CharacterCtrl::GetPosedBoneCount() const {
    const MorphemeMotionCtrl* network = m_motionCtrl ? m_motionCtrl->GetMotionCtrl() : nullptr;
    return network ? network->GetPosedBoneCount() : 0;
}

void CharacterCtrl::UpdateTransform(const GameFrameRecord& frame) {
    const GameFrameRecord scaled = ScaleFrame(frame);
    if (m_physicsCtrl) m_physicsCtrl->FinishCloth(scaled.frameTime);
    if (m_modelCtrl) {
        // The model needs the character's current matrix before its transform update, which would
        // otherwise work from the previous one.
        m_modelCtrl->SetWorldMatrix(m_worldMatrix);
        m_modelCtrl->UpdateTransform(scaled);
    }
    if (m_appearance) m_appearance->PrepareDraw(scaled.frameTime);
    if (m_attributeRecord && m_modelCtrl)
        m_attributeRecord->visibilityByte = m_modelCtrl->IsVisible() ? 1 : 0;
}

// ---- Vitals

void CharacterCtrl::SetVitalValue(zk_int32 value) { m_hpCtrl.SetHp(value); }

// Level 0 is ignored and keeps the earlier level. Any other level is remembered even without
// m_hpChecks; only the scale mode is skipped then.
void CharacterCtrl::SetVitalsLevel(zk_uint8 level) {
    if (level == 0) return;
    if (m_hpChecks) m_hpCtrl.SetScaleMode(level);
    m_vitalsLevel = level;
}

// Healing and the recovery effect are independent: an amount of 0 can still start the effect. Both
// ids must be positive, so ids 120 and 0 create nothing and return 0. The amount is not cleared
// here.
zk_int32 CharacterCtrl::ApplyPendingRecovery() {
    if (!m_statusRecord) return 0;
    const zk_int32 amount = m_statusRecord->recoveryAmount;
    if (amount > 0 && m_hpChecks) m_hpCtrl.Heal(amount);
    const zk_int32* ids = m_statusRecord->recoveryEffectIds;
    if (ids[0] > 0 && ids[1] > 0 && m_sfxSlotCtrl) return m_sfxSlotCtrl->CreateSlotSfx(ids[0], ids[1], -1, false, 0.0f, 0);
    return 0;
}
