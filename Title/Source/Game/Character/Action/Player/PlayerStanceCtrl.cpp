/*
 * Moves the player's stance in one of two ways, chosen afresh in every Update. With the operator
 * mode flag set, target requests and motion state drive it one step at a time; otherwise the
 * manipulator names the stance outright, and stances can be skipped. Both ways end in SetStance,
 * which settles holds, status flags and weapon display from the old and new stance, then mirrors
 * the result to the status record and the utility services. Initialise must succeed first, because
 * Update does nothing without a character.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerStanceCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrHandRoutines.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"

namespace PlayerStanceCtrlDetail {
constexpr zk_int32 kBasicMovementSlot = 0;
// Both bits (2 and 8) must be set together to count: a node state holding only 0x2 passes this
// test, one holding 0xA does not.
constexpr zk_uint8 kTransitionBits = 0xA;
constexpr zk_uint8 kStartUpInBattle = 1;
}  // namespace PlayerStanceCtrlDetail

bool PlayerStanceCtrl::Initialise(CharacterCtrl* character) {
    // The hold is bound before the character is stored, so after a failed bind on a fresh object
    // m_character stays null and Update and SetStance do nothing.
    if (!m_hold.Bind(character)) return false;
    m_character = character;
    m_stance = 0;
    const ChrStatusRecord* status = character->GetStatusRecord();
    if (status && status->startUpKind == PlayerStanceCtrlDetail::kStartUpInBattle) m_stance = 2;
    return true;
}

// Works as exit actions of the old stance followed by entry actions of the new one. Any pair of
// stances may arrive here, since the remote path can jump, so neither half may assume the local
// order 0, 1, 2, 3, 0.
void PlayerStanceCtrl::SetStance(zk_int32 stance) {
    if (!m_character || stance == m_stance || stance < 0 || stance >= kStanceCount) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    ChrActionUtilityServices* services = GetChrActionUtilityServices();
    const zk_int32 previous = m_stance;
    if (previous == 0) {
        m_hold.HoldCounter96();
        m_hold.HoldAll();
        if (status) status->SetStatusFlag(ChrStatusFlag::BonfireLit, true);
    } else if (previous == 2) {
        // The flag raised on leaving stance 0 lasts through stances 1 and 2 and drops here, so on
        // the local path it is already clear in stance 3.
        if (status) status->SetStatusFlag(ChrStatusFlag::BonfireLit, false);
    }
    if (stance == 0) {
        // Released in the reverse order of the holds taken on leaving stance 0.
        m_hold.ReleaseAll();
        m_hold.ReleaseCounter96();
        // Needed for a direct step from 1 to 0, which never passes the branch for leaving stance
        // 2.
        if (status) status->SetStatusFlag(ChrStatusFlag::BonfireLit, false);
    } else if (stance == 2) {
        SetHandWeaponDisplay(m_character, kBattleHandState);
        // Stepping from 1 to 2 sets this flag; a remote jump from 0 to 2 shows the weapons but
        // leaves the flag alone.
        if (previous != 0 && status) status->SetStatusFlag(ChrStatusFlag::Bonfire, true);
    }
    m_stance = stance;
    if (status) status->stanceWord = stance;
    if (services) services->SendStance(m_character, stance);
}

// Gate for the step from 1 to 2, asked again each update until it holds. A missing motion record
// refuses, while a missing action control, position fix or status record merely skips its own
// test. The character must be bound; Update sees to that.
bool PlayerStanceCtrl::CanTakeBattleStance() const {
    namespace D = PlayerStanceCtrlDetail;
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const ChrPositionFixCtrl* fix = action ? action->GetPositionFixCtrl() : nullptr;
    if (fix && fix->GetState() == ChrPositionFixCtrl::kStateMoving) return false;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status && (status->GetStatusFlag(ChrStatusFlag::StanceChangeLeft) ||
                   status->GetStatusFlag(ChrStatusFlag::StanceChangeRight)))
        return false;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (!motion) return false;
    const zk_uint8 state = motion->GetNodeState(D::kBasicMovementSlot);
    if (!ChrMotionStateRecord::IsActive(state) || (state & D::kTransitionBits) == D::kTransitionBits)
        return false;
    // Motion words B7 and B8: held while the events that keep the weapon down run.
    return motion->wordsB[6] == 0 && motion->wordsB[7] == 0;
}

// Asks for a facing towards the target, or for the present facing when there is no target. Matrix
// row 3 is used as the position and row 2 as the forward axis. The height difference is dropped:
// from (2, 0, 3) to a target at (5, 1, 7) the direction is (3, 0, 4).
void PlayerStanceCtrl::RequestTurnToTarget() {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrTargetRecord* target = m_character->GetTargetRecord();
    if (!status) return;
    const Vector4& own = m_character->GetWorldMatrix().row[3];
    Vector4 direction = m_character->GetWorldMatrix().row[2];
    const CharacterCtrlBase* other = target ? target->handle.GetCharacter() : nullptr;
    if (other) {
        const Vector4& at = static_cast<const CharacterCtrl*>(other)->GetWorldMatrix().row[3];
        // A target straight above or below leaves the character facing as it does.
        if (at.x != own.x || at.z != own.z) direction = {at.x - own.x, 0.0f, at.z - own.z, 0.0f};
    }
    // The status record takes the facing as a turn about the vertical axis.
    status->RequestForcedOrientation(FacingToQuaternion(direction), 0);
}

void PlayerStanceCtrl::UpdateLocal() {
    namespace D = PlayerStanceCtrlDetail;
    ChrTargetRecord* target = m_character->GetTargetRecord();
    const zk_uint32 requests = target ? target->requestFlags : 0;
    ChrActionUtilityServices* services = GetChrActionUtilityServices();
    // At most one step is taken per update: a raise request moves 0 to 1, and the test for stance
    // 2 waits for the next update.
    switch (m_stance) {
        case 0:
            if (requests & ChrTargetRecord::kRequestStanceRaise) {
                SwitchHandWeapons(m_character, kBattleHandState);
                SetStance(1);
            }
            break;
        case 1:
            if (CanTakeBattleStance()) SetStance(2);
            break;
        case 2:
            if (requests & ChrTargetRecord::kRequestStanceBattle) SetStance(3);
            break;
        default: {
            const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
            // Stance 3 lasts until the basic movement slot is active again; only then is the
            // normal weapon display restored and the hold released.
            if (motion && ChrMotionStateRecord::IsActive(motion->GetNodeState(D::kBasicMovementSlot))) {
                RestoreHandWeaponDisplay(m_character);
                SetStance(0);
            }
            break;
        }
    }
    // Reads the stance after the switch, so turning starts in the very update that leaves stance 0
    // and is no longer asked for in the one that returns to it.
    if (m_stance < 1) return;
    RequestTurnToTarget();
    if (target && (target->requestFlags & ChrTargetRecord::kRequestStanceValue) && services)
        services->SendStance(m_character, target->stanceValue);
}

void PlayerStanceCtrl::UpdateRemote() {
    const ChrManipulator* manipulator = GetCharacterManipulator(m_character);
    ChrActionUtilityServices* services = GetChrActionUtilityServices();
    if (!manipulator || !services) return;
    const zk_int32 value = services->GetManipulatorValue(m_character);
    // The two bits are independent and share one value: the first changes the stance, the second
    // only records the value in the target record.
    if (manipulator->TestBit3(kManipulatorSetStance)) SetStance(value);
    if (manipulator->TestBit3(kManipulatorTellStance)) {
        if (ChrTargetRecord* target = m_character->GetTargetRecord()) {
            // Or-ed in so that other pending requests in the word survive.
            target->requestFlags |= ChrTargetRecord::kRequestStanceValue;
            target->stanceValue = value;
        }
    }
}

void PlayerStanceCtrl::Update() {
    if (!m_character) return;
    if (m_character->GetOperatorModeFlag()) {
        UpdateLocal();
    } else {
        UpdateRemote();
    }
}
