/*
 * Each update copies the character's records into animation parameters and turns request marks
 * into animation requests, in a fixed order: weapons and stances, general flags, attacks, then the
 * guard. Parameters keep their last value until written again, so many branches write only what
 * changed or what matters in the current state. Later steps deliberately overwrite earlier ones
 * within a frame, above all StartAttack, which resets the blends and staggers that the running
 * attack has just set. The only state held between updates besides the two tables is the last
 * guard side.
 */
#include "Title/Source/Game/Character/Motion/ChrAttackMotionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrAttackMotionCtrlDetail {

// Request counters this member reads.
constexpr zk_int32 kCounterForcedAttack = 17;
// Both counter constants are indices into the status record's requestCounters.
constexpr zk_int32 kCounterRotationBlend = 36;
// The weapon kind of a shooting weapon.
constexpr zk_uint8 kWeaponKindShoot = 9;

// Attack id 20510010 gives category 20 here and number 510010 in IdNumber. Each half is small
// enough for a float to hold exactly, which is not true of every whole id above 16777216. Division
// and remainder truncate towards zero, so an id of -1 gives category 0 and number -1.
zk_float32 IdCategory(zk_int32 id) {
    return static_cast<zk_float32>(id / 1000000 % 100);
}
zk_float32 IdNumber(zk_int32 id) {
    return static_cast<zk_float32>(id % 1000000);
}

}  // namespace ChrAttackMotionCtrlDetail

// The position of a name is its Request value; note that right comes before left for the stance
// changes, unlike the attacks.
const char* const ChrAttackMotionCtrl::kRequestNames[kRequestCount] = {
    "Attack_L",       "Attack_R",       "Attack_Cancel", "Guard_Cancel",
    "ChangeStance_R", "ChangeStance_L", "CatchAttack",
};

// The position of a name is its Param value, so an entry has to be added or moved in both places.
// The six stagger entries must also stay adjacent, from the hand weight to the hip rotation,
// because StartAttack clears them as one range.
const char* const ChrAttackMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|AttackID_Category",
    "ControlParameters|AttackID_Number",
    "ControlParameters|IsMoveAttackHold",
    "ControlParameters|IsAttackHold",
    "ControlParameters|Attack_SwingSpeed",
    "ControlParameters|Attack_RotationBlend",
    "ControlParameters|Attack_MoveBlend",
    "ControlParameters|AtkStaggerHandWeight",
    "ControlParameters|AtkStaggerHandID",
    "ControlParameters|AtkStaggerHandRotation_Frame",
    "ControlParameters|AtkStaggerHipsWeight",
    "ControlParameters|AtkStaggerHipID_Position",
    "ControlParameters|AtkStaggerHipID_Rotation",
    "ControlParameters|Attack_HandTilt_Frame",
    "ControlParameters|Attack_HandTilt_Weight",
    "ControlParameters|IsSwitchStance",
    "ControlParameters|IsBattleStance",
    "ControlParameters|IsPrecisionShoot",
    "ControlParameters|IsTwoHand",
    "ControlParameters|AtkUpperBodyOverwrite",
    "ControlParameters|AttackStance_R",
    "ControlParameters|AttackStance_L",
    "ControlParameters|AttackStance_LR",
    "ControlParameters|AttackStance_R_2Weapon",
    "ControlParameters|AttackStance_L_2Weapon",
    "ControlParameters|TwoHandStance",
    "ControlParameters|TwoWeaponStance",
    "ControlParameters|WeaponStorage_R",
    "ControlParameters|WeaponStorage_L",
    "ControlParameters|WeaponChangeSpeed",
    "ControlParameters|GuardStance",
    "ControlParameters|GuardID_Category",
    "ControlParameters|GuardID_Number",
    "ControlParameters|GuardSpeed",
    "ControlParameters|GuardCancelSpeedCategory",
    "ControlParameters|Attack_SizeCategory",
    "ControlParameters|CatchAttackCategory",
    "ControlParameters|CatchAttackHitCategory",
    "ControlParameters|IsFallAttack",
    "ControlParameters|IsAttackChangeHide",
    "ControlParameters|ShootCategory",
    "ControlParameters|BlendWeight_Stance",
    "ControlParameters|UpperBodyOverWrite",
};

ChrAttackMotionCtrl::ChrAttackMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator) {}

bool ChrAttackMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    // Side 0 means no guard, so a guard already held at the first update counts as a change and
    // its stance and speeds are written.
    m_lastGuardSide = 0;
    // The two results are kept apart so that a failed request table does not skip binding the
    // parameters.
    const bool requests = m_requests.Bind(network, kRequestNames, kRequestCount);
    const bool params = m_params.Bind(network, kParamNames, kParamCount);
    return requests && params;
}

void ChrAttackMotionCtrl::Unbind() {
    m_params.Clear();
    m_requests.Clear();
    ChrMotionTableMember::Unbind();
}

void ChrAttackMotionCtrl::StartAttack(zk_int32 attackId, zk_uint32 requestEntry) {
    using namespace ChrAttackMotionCtrlDetail;
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    m_params.SetFloat(kAttackIdCategory, IdCategory(attackId));
    m_params.SetFloat(kAttackIdNumber, IdNumber(attackId));
    if (status != nullptr) {
        const zk_uint8 upper = status->upperBodyByte;
        // Byte 0 becomes -1, byte 1 becomes 1 and other values become 0; without a status record
        // the parameter keeps its last value.
        m_params.SetFloat(kAtkUpperBodyOverwrite, upper == 0 ? -1.0f : upper == 1 ? 1.0f : 0.0f);
    }
    m_params.SetFloat(kAttackRotationBlend, 1.0f);
    m_params.SetFloat(kAttackMoveBlend, 0.0f);
    // An attack starts with no stagger left from the one before. Since UpdateAttackRequests writes
    // these entries earlier in the same update, the zeros win on the frame of a start.
    for (zk_uint32 entry = kAtkStaggerHandWeight; entry <= kAtkStaggerHipIdRotation; ++entry) {
        m_params.SetFloat(entry, 0.0f);
    }
    m_requests.Send(requestEntry, 1);
}

void ChrAttackMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    // The steps below dereference both records without checking them again, so this test has to
    // come first.
    if (m_character == nullptr || m_character->GetStatusRecord() == nullptr ||
        m_character->GetMotionStateRecord() == nullptr) {
        return;
    }
    UpdateWeapons();
    const ChrStatusRecord& status = *m_character->GetStatusRecord();
    const ChrMotionStateRecord& motion = *m_character->GetMotionStateRecord();
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const bool attacking = motion.attackActiveWord != 0;
    m_params.SetBool(kIsSwitchStance, status.switchStance);
    m_params.SetBool(kIsBattleStance, status.battleStance);
    m_params.SetBool(kIsPrecisionShoot, action != nullptr && action->IsPrecisionShooting());
    // Written every update, so it falls back to 0 once the attack ends or the weapon kind is no
    // longer the shooting one.
    m_params.SetFloat(
        kShootCategory,
        attacking && status.weaponKind == ChrAttackMotionCtrlDetail::kWeaponKindShoot ? 1.0f : 0.0f);
    UpdateAttackRequests();
    UpdateGuard();
}

void ChrAttackMotionCtrl::UpdateWeapons() {
    ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    if (calculator != nullptr) m_params.SetFloat(kWeaponChangeSpeed, calculator->GetPlayerRateA());
    EquipData* equipment = m_character->GetEquipData();
    // Returning here is also what lets UpdateStances use the equipment without a null check.
    if (equipment == nullptr) return;
    // The equipped state's weapons-changed flag of its last update covers both the weapons held
    // and the hold style, so a change sets the storage kinds and the stances once. A state record
    // taken from save data or a peer changes the hold style and the hands' current weapons but
    // reports only an equipment change: that is the stance change, which sets the stances alone.
    if (equipment->HadWeaponsChanged()) {
        const EquipWeaponMotionValues* right = equipment->GetWeaponParam(EquipData::kSelectorRight);
        const EquipWeaponMotionValues* left = equipment->GetWeaponParam(EquipData::kSelectorLeft);
        if (right != nullptr) m_params.SetFloat(kWeaponStorageR, static_cast<zk_float32>(right->storageKind));
        if (left != nullptr) m_params.SetFloat(kWeaponStorageL, static_cast<zk_float32>(left->storageKind));
        UpdateStances();
    } else if (equipment->HadEquipmentChanged()) {
        UpdateStances();
    }
}

// Translates the effective stance into the grip parameters. Stances 2 and 3 put the left or the
// right weapon in both hands, 5 and 6 select the paired stance of the left or right weapon, and
// other values leave both grip parameters at 0. The sign tells the side, negative for left. A hand
// without weapon values leaves its own stance parameter as it was.
void ChrAttackMotionCtrl::UpdateStances() {
    const EquipData* equipment = m_character->GetEquipData();
    const zk_int32 stance = ChrMotionReads::GetEffectiveStance(m_character);
    const EquipWeaponMotionValues* right = equipment->GetWeaponParam(EquipData::kSelectorRight);
    const EquipWeaponMotionValues* left = equipment->GetWeaponParam(EquipData::kSelectorLeft);
    zk_float32 twoHand = 0.0f;
    zk_float32 twoWeapon = 0.0f;
    const EquipWeaponMotionValues* bothHands = nullptr;
    const EquipWeaponMotionValues* pairedLeft = nullptr;
    const EquipWeaponMotionValues* pairedRight = nullptr;
    switch (stance) {
        case 2:
            bothHands = left;
            twoHand = -1.0f;
            break;
        case 3:
            bothHands = right;
            twoHand = 1.0f;
            break;
        case 5:
            pairedLeft = left;
            twoWeapon = -2.0f;
            break;
        case 6:
            pairedRight = right;
            twoWeapon = 2.0f;
            break;
        default:
            break;
    }
    if (left != nullptr) {
        // In stance 3 the right weapon occupies both hands, so the left hand takes kNoWeaponStance
        // even when its own weapon is usable. The right hand does the same in stance 2.
        const bool usable = equipment->IsHandUsable(EquipData::kSelectorLeft) && stance != 3;
        m_params.SetFloat(kAttackStanceL,
                          static_cast<zk_float32>(usable ? left->oneHandStanceId : kNoWeaponStance));
    }
    if (right != nullptr) {
        const bool usable = equipment->IsHandUsable(EquipData::kSelectorRight) && stance != 2;
        m_params.SetFloat(kAttackStanceR,
                          static_cast<zk_float32>(usable ? right->oneHandStanceId : kNoWeaponStance));
    }
    // At most one of the three grip stances is written, since the switch sets at most one of these
    // pointers. The other two keep old values, and kTwoHandStance and kTwoWeaponStance tell which
    // grip applies.
    if (bothHands != nullptr)
        m_params.SetFloat(kAttackStanceLR, static_cast<zk_float32>(bothHands->twoHandStanceId));
    if (pairedLeft != nullptr) {
        m_params.SetFloat(kAttackStanceL2Weapon, static_cast<zk_float32>(pairedLeft->pairedStanceId));
    }
    if (pairedRight != nullptr) {
        m_params.SetFloat(kAttackStanceR2Weapon, static_cast<zk_float32>(pairedRight->pairedStanceId));
    }
    // An exact comparison is sound here because the value is one of the literals 0, -1 and 1 set
    // above.
    const bool twoHanding = twoHand != 0.0f;
    m_params.SetBool(kIsTwoHand, twoHanding);
    m_params.SetFloat(kTwoHandStance, twoHand);
    m_params.SetFloat(kTwoWeaponStance, twoWeapon);
    m_params.SetBool(kIsAttackChangeHide, left != nullptr && left->storageKind != 0 && !twoHanding);
}

// Works in three stages whose order matters: the parameters of a running attack, then new starts
// and cancels, then the throw attack. A start therefore replaces the blends and attack id set
// before it, and a throw attack replaces the id of a start in the same frame.
void ChrAttackMotionCtrl::UpdateAttackRequests() {
    using namespace ChrAttackMotionCtrlDetail;
    ChrStatusRecord& status = *m_character->GetStatusRecord();
    const ChrMotionStateRecord& motion = *m_character->GetMotionStateRecord();
    const zk_float32 fallAttack = status.GetStatusFlag(ChrStatusFlag::Falling) ? 1.0f : 0.0f;
    if (motion.attackActiveWord != 0) {
        zk_float32 swingSpeed = 1.0f;
        // The first source takes precedence and multiplies two factors, so 1.2 and 0.5 give 0.6.
        // The second uses one factor, or 0 while the block byte is set. With neither source the
        // speed stays 1.
        if (motion.swingSpeedSourceWords[0] != 0) {
            swingSpeed = status.swingSpeedFactors[0] * status.swingSpeedFactors[1];
        } else if (motion.swingSpeedSourceWords[1] != 0) {
            swingSpeed = status.swingSpeedBlockByte != 0 ? 0.0f : status.swingSpeedFactors[2];
        }
        m_params.SetFloat(kAttackSwingSpeed, swingSpeed);
        if (status.requestCounters[kCounterRotationBlend] != 0) {
            m_params.SetFloat(kAttackRotationBlend, 1.0f);
            m_params.SetFloat(kAttackMoveBlend, 0.0f);
        } else {
            m_params.SetFloat(kAttackRotationBlend, 0.0f);
            const CharacterActionCtrl* action = m_character->GetActionCtrl();
            const Vector4 move =
                action != nullptr ? action->GetDesiredMoveVector() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
            // Only a movement above the threshold writes the move blend. Once raised to 1 it stays
            // there when the movement stops, until the rotation-blend counter or a new attack
            // start sets it back to 0.
            if (std::fabs(move.x) > ChrMotionReads::kEpsilon ||
                std::fabs(move.y) > ChrMotionReads::kEpsilon ||
                std::fabs(move.z) > ChrMotionReads::kEpsilon) {
                m_params.SetFloat(kAttackMoveBlend, 1.0f);
            }
        }
        // A weight of 0 switches the stagger off, while the id parameters below are written
        // regardless.
        m_params.SetFloat(kAtkStaggerHandWeight,
                          motion.handStaggerWord != 0 ? status.handStaggerWeight : 0.0f);
        m_params.SetFloat(kAtkStaggerHandId, static_cast<zk_float32>(status.handStaggerId));
        // The last digit of the id becomes a frame in tenths: id 37 gives 0.7.
        m_params.SetFloat(kAtkStaggerHandRotationFrame,
                          static_cast<zk_float32>(status.handStaggerId % 10) * 0.1f);
        m_params.SetFloat(kAtkStaggerHipsWeight,
                          motion.hipsStaggerWord != 0 ? status.hipsStaggerWeight : 0.0f);
        // The tens digit selects the position and the units digit the rotation: id 137 gives 30
        // here and 7 on the next write.
        m_params.SetFloat(kAtkStaggerHipIdPosition,
                          static_cast<zk_float32>(status.hipsStaggerId / 10 % 10 * 10));
        m_params.SetFloat(kAtkStaggerHipIdRotation, static_cast<zk_float32>(status.hipsStaggerId % 10));
        const zk_float32 tilt = motion.handTiltWord != 0 ? status.handTilt : 0.0f;
        // The sign of the tilt picks the frame and its size becomes the weight, so a tilt of -0.4
        // gives frame 0.5 with weight 0.4.
        m_params.SetFloat(kAttackHandTiltFrame, tilt > 0.0f ? 0.7f : tilt < 0.0f ? 0.5f : 0.0f);
        m_params.SetFloat(kAttackHandTiltWeight, std::fabs(tilt));
        // Lowered on every attacking frame; request kinds 43 and 44 raise it again further down,
        // so this write must stay ahead of the switch.
        m_params.SetBool(kIsMoveAttackHold, 0);
        m_params.SetFloat(kIsFallAttack, fallAttack);
    }
    // The stance-change and cancel bits belong to their owners, who clear them.
    if (status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft)) m_requests.Send(kChangeStanceL, 1);
    if (status.GetStatusFlag(ChrStatusFlag::StanceChangeRight)) m_requests.Send(kChangeStanceR, 1);
    // Kinds 41 and 42 start the first attack id, 45 and 46 the second, 47 and 48 the third; in
    // each pair the odd kind is the left attack and the even one the right. Kinds 43 and 44 start
    // nothing and only mark the hold.
    switch (status.attackRequestKind) {
        case 41:
            StartAttack(motion.attackIds[0], kAttackL);
            // Repeated here because the block above is skipped when no attack is active yet, as
            // can happen on the frame of a start.
            m_params.SetFloat(kIsFallAttack, fallAttack);
            break;
        case 42:
            // Set before StartAttack, which sends the request, so the size is in place when the
            // request goes out.
            m_params.SetFloat(kAttackSizeCategory, static_cast<zk_float32>(status.attackSizeValue));
            StartAttack(motion.attackIds[0], kAttackR);
            m_params.SetFloat(kIsFallAttack, fallAttack);
            break;
        case 45:
        case 46:
            StartAttack(motion.attackIds[1], status.attackRequestKind == 45 ? kAttackL : kAttackR);
            break;
        case 47:
        case 48:
            StartAttack(motion.attackIds[2], status.attackRequestKind == 47 ? kAttackL : kAttackR);
            break;
        case 43:
        case 44:
            m_params.SetBool(kIsMoveAttackHold, 1);
            break;
        default:
            break;
    }
    // Comes after the switch, so the forced attack's id replaces that of an ordinary start in the
    // same frame. It is sent again in each update while the counter is non-zero.
    if (status.requestCounters[kCounterForcedAttack] != 0) StartAttack(kForcedAttackId, kAttackR);
    if (status.GetStatusFlag(ChrStatusFlag::AttackCancel)) m_requests.Send(kAttackCancel, 1);
    if (status.GetStatusFlag(ChrStatusFlag::GuardCancel)) m_requests.Send(kGuardCancel, 1);
    // The stance weight drops to 0 only while the guard-while-moving node is active and settled.
    m_params.SetFloat(
        kBlendWeightStance,
        ChrMotionReads::IsActiveSettled(motion.GetNodeState(kNodeSlotGuardWhileMoving)) ? 0.0f : 1.0f);
    m_params.SetFloat(kUpperBodyOverWrite, static_cast<zk_float32>(status.upperBodyOverwrite));

    // A throw attack is consumed in the frame it is seen, sent or not.
    if (status.GetStatusFlag(ChrStatusFlag::ThrowAttack)) {
        // Does not go through StartAttack, so the blends, staggers and upper-body overwrite keep
        // the values they already have.
        m_params.SetFloat(kAttackIdCategory, IdCategory(motion.throwAttackId));
        m_params.SetFloat(kAttackIdNumber, IdNumber(motion.throwAttackId));
        m_params.SetFloat(kAttackSizeCategory, static_cast<zk_float32>(status.attackSizeValue));
        m_requests.Send(kAttackR, 1);
        status.SetStatusFlag(ChrStatusFlag::ThrowAttack, false);
    }
}

void ChrAttackMotionCtrl::UpdateGuard() {
    using namespace ChrAttackMotionCtrlDetail;
    ChrStatusRecord& status = *m_character->GetStatusRecord();
    const ChrMotionStateRecord& motion = *m_character->GetMotionStateRecord();
    const zk_int32 side = status.guardSide;
    // The guard's stance, speed and cancel speed change only with the side; its id follows every
    // frame while a side is held.
    if (side != m_lastGuardSide) {
        // Side 1 gives 1, side 2 gives -1 and other values give 0. The attack-guard flag forces 0,
        // but it is read only when the side changes, so setting it during a held guard has no
        // effect on the stance.
        zk_float32 guardStance = side == 1 ? 1.0f : side == 2 ? -1.0f : 0.0f;
        if (status.GetStatusFlag(ChrStatusFlag::AttackGuard)) guardStance = 0.0f;
        m_params.SetFloat(kGuardStance, guardStance);
        m_params.SetFloat(kGuardSpeed, status.guardSpeed);
        m_params.SetInt(kGuardCancelSpeedCategory, status.guardCancelSpeedByte);
    }
    // On release the id parameters keep the last guard's values; only the stance and speeds are
    // rewritten, by the change to side 0.
    if (side != 0) {
        m_params.SetFloat(kGuardIdCategory, IdCategory(motion.guardId));
        m_params.SetFloat(kGuardIdNumber, IdNumber(motion.guardId));
    }
    // Must follow the comparison above, or a change of side would never be noticed.
    m_lastGuardSide = side;

    // Independent of the guard side. The flag is cleared once the request is sent, so one mark
    // gives one catch request.
    if (status.GetStatusFlag(ChrStatusFlag::CatchAttack)) {
        m_params.SetInt(kCatchAttackCategory, status.catchAttackCategory);
        m_params.SetFloat(kCatchAttackHitCategory, static_cast<zk_float32>(status.hitCategory));
        m_requests.Send(kCatchAttack, 1);
        status.SetStatusFlag(ChrStatusFlag::CatchAttack, false);
    }
}
