/*
 * Turns a character's status, motion, equipment and look-target records into the network's IK
 * parameters each frame. Bind resolves the names into m_params, Update writes through that table,
 * and Unbind clears it. The look target also travels the other way: Update may seed it from the
 * network before writing it back, so those steps have to keep their order. The attack and item
 * rotations are written only while their state holds, whereas their blend weights are written on
 * each full pass.
 */
#include "Title/Source/Game/Character/Motion/ChrPartialIkMotionCtrl.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrPartialIkMotionCtrlDetail {
// These three index status->requestCounters; Update only asks whether the counter is nonzero.
constexpr zk_int32 kCounterItemUse = 20;
constexpr zk_int32 kCounterHipAdjustSource = 43;
constexpr zk_int32 kCounterItemAim = 97;
}  // namespace ChrPartialIkMotionCtrlDetail

// The order must follow the Param enum, because Update addresses the table by enum value:
// kAtkAdustBlendWeight is 9 and so needs the tenth string.
const char* const ChrPartialIkMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|LookAtTarget",
    "ControlParameters|UnevenTerrain_BlendWeight",
    "ControlParameters|UnevenTerrain_Hips",
    "ControlParameters|FootLock_IK",
    "ControlParameters|TwoHandIKTarget",
    "ControlParameters|TwoHandIKBlendWeight",
    "ControlParameters|AimTarget",
    "ControlParameters|LookAtWeight",
    "ControlParameters|AtkAdjustHipsRotation",
    "ControlParameters|AtkAdustBlendWeight",
    "ControlParameters|AtkAdjustHipsBlendWeightSlope",
    "ControlParameters|AtkAdjustHipsPositionSlope",
    "ControlParameters|GuardAimBlendWeight",
    "ControlParameters|ItemUseAdjustHipsRotation",
    "ControlParameters|ItemUseAdustBlendWeight",
    "ControlParameters|BlendWeight_Stabilize_L",
    "ControlParameters|BlendWeight_Stabilize_R",
    "ControlParameters|BlendWeight_SpineSpiral",
};

// The entries Update writes with SetVector or SetWorldVector; the others it writes itself take a
// float.
const char* const ChrPartialIkMotionCtrl::kVectorParamNames[6] = {
    "ControlParameters|LookAtTarget",
    "ControlParameters|TwoHandIKTarget",
    "ControlParameters|AimTarget",
    "ControlParameters|AtkAdjustHipsRotation",
    "ControlParameters|AtkAdjustHipsPositionSlope",
    "ControlParameters|ItemUseAdjustHipsRotation",
};

ChrPartialIkMotionCtrl::ChrPartialIkMotionCtrl(ZKKR::ZKAllocator* allocator) : m_params(allocator) {}

ChrPartialIkMotionCtrl::~ChrPartialIkMotionCtrl() {
    m_params.Release();
}

bool ChrPartialIkMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (character == nullptr || network == nullptr) return false;
    m_character = character;
    // The table's result is not passed on, so a network lacking some of these names still binds
    // and Update runs with those entries invalid.
    m_params.Bind(network, kParamNames, kParamCount);
    return true;
}

void ChrPartialIkMotionCtrl::Unbind() {
    m_params.Clear();
}

// Update calls this after the hips slope values and before the foot lock; an override writes
// through the table it is handed.
void ChrPartialIkMotionCtrl::UpdateUnevenTerrain(MorphemeControlParamTable* params) {
    (void)params;
}

bool ChrPartialIkMotionCtrl::IsTwoHandIkActive() const {
    using ChrMotionReads::IsActive;
    if (!EquipQueries::IsKindTwoOrThree(ChrMotionReads::GetEffectiveStance(m_character))) return false;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (motion == nullptr || status == nullptr) return false;
    // A hit-back skips the movement and action tests, but still has to pass the block words at the
    // end.
    if (!IsActive(motion->GetNodeState(kNodeSlotHitBack))) {
        const bool moving =
            IsActive(motion->GetNodeState(kNodeSlotBasicMovement)) ||
            IsActive(motion->GetNodeState(kNodeSlotDodge)) || IsActive(motion->GetNodeState(kNodeSlotStep)) ||
            IsActive(motion->GetNodeState(kNodeSlotJump)) || IsActive(motion->GetNodeState(kNodeSlotFalling));
        if (!moving) return false;
        // A step during some other action stops here, while the same step with the attack slot
        // active goes on.
        if (motion->IsActionInProgress() && !IsActive(motion->GetNodeState(kNodeSlotAttack))) return false;
    }
    if (motion->TwoHandBlockWord(0) != 0) return false;
    // The first word blocks outright; the second gives way only when the guard word and guardSide
    // are both nonzero. With the second word 1 and the guard word 1, guardSide 0 gives false and
    // guardSide 1 gives true.
    return motion->TwoHandBlockWord(1) == 0 || (motion->TwoHandGuardWord() != 0 && status->guardSide != 0);
}

void ChrPartialIkMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrPartialIkMotionCtrlDetail;
    using ChrMotionReads::kDegreesPerRadian;
    (void)stepTime;
    if (m_character == nullptr) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    // All three records are required before the first write, so a frame that lacks one leaves the
    // parameters untouched.
    if (status == nullptr || motion == nullptr || attributes == nullptr) return;
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    // Without an action control only the look-at and aim steps drop out; the rest of the update
    // still runs.
    ChrLookTargetRecord* look = action != nullptr ? action->GetLookTarget() : nullptr;

    // A look target not yet set starts where the network looks now.
    if (look != nullptr && m_params.IsValid(kLookAtTarget) && look->IsZero()) {
        // This has to come before the writes below, which would otherwise send the zero point to
        // the network. Zero doubles as the unset mark, so a target lying exactly at the origin is
        // seeded again.
        look->point = m_params.GetWorldVector(kLookAtTarget);
    }
    m_params.SetFloat(kLookAtWeight, ChrMotionReads::HasLockOnTarget(m_character) ? 1.0f : 0.0f);
    // The gate is the weight entry, so a network without LookAtWeight receives neither target. The
    // point is sent even when the lock-on weight is 0. The aim target takes the same point, but
    // needs the LookAtTarget entry as well.
    if (look != nullptr && m_params.IsValid(kLookAtWeight)) {
        m_params.SetWorldVector(kLookAtTarget, look->point);
        if (m_params.IsValid(kLookAtTarget)) m_params.SetWorldVector(kAimTarget, look->point);
    }
    if (m_character->GetEquipData() != nullptr) {
        m_params.SetFloat(kTwoHandIkBlendWeight, IsTwoHandIkActive() ? 1.0f : 0.0f);
    }
    if (EquipQueries::IsKindTwoOrThree(ChrMotionReads::GetEffectiveStance(m_character))) {
        // Follows the stance alone, so the target stays current in frames where the state or a
        // block holds the IK weight at 0.
        m_params.SetVector(kTwoHandIkTarget, status->twoHandIkTarget);
    }
    const bool attacking = motion->attackActiveWord != 0;
    if (attacking) {
        // Both sources are in radians but turn opposite ways: a hipsAngle of 0.5 gives about 28.65
        // degrees, a hipsYaw of 0.5 about -28.65.
        const zk_float32 angle = status->requestCounters[kCounterHipAdjustSource] != 0
                                     ? attributes->hipsAngle * kDegreesPerRadian
                                     : status->hipsYaw * -kDegreesPerRadian;
        // The angle goes into both x and w, unlike the item rotation below, which fills x alone.
        m_params.SetVector(kAtkAdjustHipsRotation, {angle, 0.0f, 0.0f, angle});
    }
    m_params.SetFloat(kAtkAdustBlendWeight, attacking ? 1.0f : 0.0f);
    const bool usingItem = status->requestCounters[kCounterItemUse] != 0;
    if (usingItem) {
        const bool aiming = status->requestCounters[kCounterItemAim] != 0;
        // Using an item without aiming writes a zero rotation, so the angle of an earlier aim does
        // not linger. With aiming, a hipsYaw of 0.2 gives x of about -11.46.
        const Vector4 rotation = aiming ? Vector4{status->hipsYaw * -kDegreesPerRadian, 0.0f, 0.0f, 0.0f}
                                        : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        m_params.SetVector(kItemUseAdjustHipsRotation, rotation);
    }
    m_params.SetFloat(kItemUseAdustBlendWeight, usingItem ? 1.0f : 0.0f);
    m_params.SetFloat(kAtkAdjustHipsBlendWeightSlope, status->hipsBlendSlope);
    m_params.SetVector(kAtkAdjustHipsPositionSlope, status->hipsPositionSlope);
    UpdateUnevenTerrain(&m_params);
    m_params.SetFloat(kFootLockIk, status->footLockWeight);
    // The inverse of the attack blend weight: attacking sends 1 there and 0 here.
    m_params.SetFloat(kGuardAimBlendWeight, attacking ? 0.0f : 1.0f);
    m_params.SetFloat(kBlendWeightStabilizeL, status->stabiliseWeights[0]);
    m_params.SetFloat(kBlendWeightStabilizeR, status->stabiliseWeights[1]);
    m_params.SetFloat(kBlendWeightSpineSpiral, status->spineSpiralWeight);
}
