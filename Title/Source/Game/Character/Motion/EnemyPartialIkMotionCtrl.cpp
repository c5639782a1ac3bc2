/*
 * Drives the network's look-at, uneven-terrain and foot IK parameters through one table, m_params,
 * which is both written and read back. Bind resolves the names, and Update then addresses them by
 * Param index. The network supplies its initial look target and each foot's animated position; the
 * look-at control, the status records and the move IK supply the rest. Update does nothing before
 * a Bind or after an Unbind.
 */
#include "Title/Source/Game/Character/Motion/EnemyPartialIkMotionCtrl.h"

#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/EnemyLookAtCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

// The position of a name is its Param value, so the order must match the enum. For example
// kFootAnimPos + 2 is 21, the entry for TwoBoneFootIk_AnimPos_3.
const char* const EnemyPartialIkMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|LookAtTarget",
    "ControlParameters|UnevenTerrain_BlendWeight",
    "ControlParameters|UnevenTerrain_Hips",
    "ControlParameters|TwoBoneFootIk_Pos_1",
    "ControlParameters|TwoBoneFootIk_Pos_2",
    "ControlParameters|TwoBoneFootIk_Pos_3",
    "ControlParameters|TwoBoneFootIk_Pos_4",
    "ControlParameters|TwoBoneFootIk_Pos_5",
    "ControlParameters|TwoBoneFootIk_Pos_6",
    "ControlParameters|TwoBoneFootIk_Pos_7",
    "ControlParameters|TwoBoneFootIk_Pos_8",
    "ControlParameters|TwoBoneFootIk_Weight_1",
    "ControlParameters|TwoBoneFootIk_Weight_2",
    "ControlParameters|TwoBoneFootIk_Weight_3",
    "ControlParameters|TwoBoneFootIk_Weight_4",
    "ControlParameters|TwoBoneFootIk_Weight_5",
    "ControlParameters|TwoBoneFootIk_Weight_6",
    "ControlParameters|TwoBoneFootIk_Weight_7",
    "ControlParameters|TwoBoneFootIk_Weight_8",
    "ControlParameters|TwoBoneFootIk_AnimPos_1",
    "ControlParameters|TwoBoneFootIk_AnimPos_2",
    "ControlParameters|TwoBoneFootIk_AnimPos_3",
    "ControlParameters|TwoBoneFootIk_AnimPos_4",
    "ControlParameters|TwoBoneFootIk_AnimPos_5",
    "ControlParameters|TwoBoneFootIk_AnimPos_6",
    "ControlParameters|TwoBoneFootIk_AnimPos_7",
    "ControlParameters|TwoBoneFootIk_AnimPos_8",
    "ControlParameters|LookAtWeight",
};

// The size is 1 + 2 * 8 = 17: the look target, eight foot targets and eight animated positions.
// The weights are single floats and so are left out.
const char* const EnemyPartialIkMotionCtrl::kVectorParamNames[1 + 2 * kFootCount] = {
    "ControlParameters|LookAtTarget",
    "ControlParameters|TwoBoneFootIk_Pos_1",
    "ControlParameters|TwoBoneFootIk_Pos_2",
    "ControlParameters|TwoBoneFootIk_Pos_3",
    "ControlParameters|TwoBoneFootIk_Pos_4",
    "ControlParameters|TwoBoneFootIk_Pos_5",
    "ControlParameters|TwoBoneFootIk_Pos_6",
    "ControlParameters|TwoBoneFootIk_Pos_7",
    "ControlParameters|TwoBoneFootIk_Pos_8",
    "ControlParameters|TwoBoneFootIk_AnimPos_1",
    "ControlParameters|TwoBoneFootIk_AnimPos_2",
    "ControlParameters|TwoBoneFootIk_AnimPos_3",
    "ControlParameters|TwoBoneFootIk_AnimPos_4",
    "ControlParameters|TwoBoneFootIk_AnimPos_5",
    "ControlParameters|TwoBoneFootIk_AnimPos_6",
    "ControlParameters|TwoBoneFootIk_AnimPos_7",
    "ControlParameters|TwoBoneFootIk_AnimPos_8",
};

EnemyPartialIkMotionCtrl::EnemyPartialIkMotionCtrl(ZKKR::ZKAllocator* allocator) : m_params(allocator) {}

EnemyPartialIkMotionCtrl::~EnemyPartialIkMotionCtrl() {
    m_params.Clear();
    m_params.Release();
}

bool EnemyPartialIkMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (character == nullptr || network == nullptr) return false;
    m_character = character;
    // The character is stored before the table binds, so Update can run even when the table
    // answers false. Its IsValid checks cover the names that did not resolve.
    return m_params.Bind(network, kParamNames, kParamCount);
}

void EnemyPartialIkMotionCtrl::Unbind() {
    m_params.Clear();
    m_character = nullptr;
}

void EnemyPartialIkMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    if (m_character == nullptr) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* flags = m_character->GetMotionStateRecord();
    if (status == nullptr || flags == nullptr) return;
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    // The cast gives null when the look-at control is of another type. The look-at weight is still
    // written then, but no target is.
    EnemyLookAtCtrl* look = action != nullptr ? dynamic_cast<EnemyLookAtCtrl*>(action->GetLookAtCtrl()) : nullptr;
    // 1. The network's initial look target becomes the resting look point.
    if (m_params.IsValid(kLookAtTarget) && look != nullptr) {
        const Vector4& resting = look->GetDefaultPoint();
        // An all-zero resting point counts as not yet set, so the seeding normally happens once.
        // If the network's own target is all zero, it is tried again on the next update.
        if (resting.x == 0.0f && resting.y == 0.0f && resting.z == 0.0f && resting.w == 0.0f) {
            // This read must come before step 2, which writes the same parameter.
            const Vector4 seed = m_params.GetWorldVector(kLookAtTarget);
            look->SetDefaultPoint(seed);
            look->SetTargetPoint(seed);
        }
    }
    // 2. The look-at target and weight.
    if (m_params.IsValid(kLookAtTarget)) {
        // The off word acts on the weight alone. The target below is still written, so it is
        // current when the weight returns to 1.
        m_params.SetFloat(kLookAtWeight, flags->lookAtOffWord != 0 ? 0.0f : 1.0f);
        if (look != nullptr) m_params.SetWorldVector(kLookAtTarget, look->GetTargetPoint());
    }
    // 3. Uneven terrain.
    if (m_params.IsValid(kUnevenTerrainBlendWeight) && m_params.IsValid(kUnevenTerrainHips)) {
        // The two off words are independent: with only terrainOffWord set, the blend weight is 0
        // while the hips keep the weight from the status record.
        m_params.SetFloat(kUnevenTerrainBlendWeight, flags->terrainOffWord != 0 ? 0.0f : status->unevenTerrainWeight);
        m_params.SetFloat(kUnevenTerrainHips, flags->hipsOffWord != 0 ? 0.0f : status->unevenTerrainHipsWeight);
    }
    // 4. The feet.
    const EnemyActionCtrlBase* enemy = EnemyActionCtrlBase::Of(m_character);
    ChrMoveIkCtrl* moveIk = enemy != nullptr ? enemy->GetMoveIkCtrl() : nullptr;
    // The feet come last, so leaving here costs none of the look-at or terrain writes.
    if (moveIk == nullptr) return;
    for (zk_uint32 n = 0; n < kFootCount; ++n) {
        const zk_int32 foot = static_cast<zk_int32>(n);
        // A release is the animation's, whether or not the network reports this foot.
        if (flags->footReleaseWords[n] != 0) moveIk->ResetFootLock(foot);
        // For n = 2 the animated position is parameter 21, the target 5 and the weight 13. Only
        // the animated position's name is tested.
        if (!m_params.IsValid(kFootAnimPos + n)) continue;
        // The lock takes in this frame's animated position before it is queried, so the choice
        // between target and zero weight below is not a frame late.
        moveIk->UpdateFootLock(foot, m_params.GetWorldVector(kFootAnimPos + n));
        if (moveIk->IsFootLocked(foot)) {
            m_params.SetWorldVector(kFootPos + n, moveIk->GetFootLockPosition(foot));
            m_params.SetFloat(kFootWeight + n, status->twoBoneFootWeight);
        } else {
            m_params.SetFloat(kFootWeight + n, 0.0f);
        }
    }
}
