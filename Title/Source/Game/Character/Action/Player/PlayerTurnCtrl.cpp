/*
 * Compares the stick with the character's facing, or with the last stick direction, and writes a
 * turn request when the angle reaches a threshold. Update first ages the timer and records the
 * motion flags, then passes a chain of refusals, and only then measures the angle. SelectTurnKind
 * supplies the kind and the threshold from the parameter rows. The timer and the last direction
 * carry over between frames and make a steadily held stick ask once instead of every frame.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerTurnCtrl.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace PlayerTurnCtrlDetail {
constexpr zk_float32 kEpsilon = 1.1920929e-7f;

zk_float32 Length3(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The unsigned angle between a and b in [0, pi].
zk_float32 UnsignedAngle(const Vector4& a, const Vector4& b) {
    // The arctangent of cross length over dot product needs no unit vectors and stays accurate
    // near 0 and pi. For a = (0, 0, 1) and b = (2, 0, 0) the cross length is 2 and the dot product
    // 0, which gives pi/2.
    const Vector4 cross = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
    return std::atan2(Length3(cross), a.x * b.x + a.y * b.y + a.z * b.z);
}
}  // namespace PlayerTurnCtrlDetail

// SelectTurnKind reads fields up to these ends without a size check of its own, so a row layout
// that is too short has to fail the build.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam) >=
              PlayerCommonParamRow::kLockTurnFastSpeedRate.End());
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam) >= ChrMoveParamRow::kRunSpeedMax.End());

PlayerTurnCtrl::~PlayerTurnCtrl() {
    m_player = nullptr;
}

bool PlayerTurnCtrl::Initialize(CharacterCtrl* owner) {
    PlayerCtrl* player = PlayerCtrl::CastFrom(owner);
    // The player cast comes first, so another kind of character is refused before the base class
    // binds anything.
    if (player == nullptr || !ChrTurnCtrl::Initialize(owner)) return false;
    m_player = player;
    return true;
}

void PlayerTurnCtrl::Finalize() {
    m_player = nullptr;
    ChrTurnCtrl::Finalize();
}

// Leaves both outputs untouched when it returns false. Otherwise the special status wins over
// speed, and speed decides between slow and fast.
bool PlayerTurnCtrl::SelectTurnKind(zk_float32* threshold, zk_int32* kind, bool mode15Set) const {
    namespace Row = PlayerCommonParamRow;
    const void* row = GetPlayerCommonRow();
    if (row == nullptr || m_player == nullptr || m_player->GetOperator() == nullptr) return false;
    const zk_float32 slow = ReadRow(row, mode15Set ? Row::kLockTurnAngleSlow : Row::kTurnAngleSlow);
    const zk_float32 fast = ReadRow(row, mode15Set ? Row::kLockTurnAngleFast : Row::kTurnAngleFast);
    const zk_float32 status = ReadRow(row, mode15Set ? Row::kLockTurnAngleStatus : Row::kTurnAngleStatus);
    // The row holds a percentage: 60 becomes 0.6.
    const zk_float32 rate =
        ReadRow(row, mode15Set ? Row::kLockTurnFastSpeedRate : Row::kTurnFastSpeedRate) * 0.01f;
    const ChrStatusRecord* record = m_player->GetStatusRecord();
    if (record != nullptr && record->IsState4Or5()) {
        *kind = 3;
        *threshold = status;
        return true;
    }
    const CharacterActionCtrl* action = m_player->GetActionCtrl();
    const zk_float32 speed =
        action != nullptr ? PlayerTurnCtrlDetail::Length3(action->GetMoveVelocity()) : 0.0f;
    const void* moveRow = m_player->GetMoveRow();
    const zk_float32 reference = moveRow != nullptr ? ReadRow(moveRow, ChrMoveParamRow::kRunSpeedMax) : 0.0f;
    // With a top run speed of 5 and a rate of 0.6 the limit is 3: a speed of 3 is still slow, 3.1
    // is fast. Without a move row the limit is 0, so any movement counts as fast and standing
    // still as slow.
    if (speed > reference * rate) {
        *kind = 2;
        *threshold = fast;
    } else {
        *kind = 1;
        *threshold = slow;
    }
    return true;
}

void PlayerTurnCtrl::Update(zk_float32 frameTime) {
    using namespace PlayerTurnCtrlDetail;
    ChrTurnCtrl::Update(frameTime);
    // Aged before every early return, so the window also runs out while turns are blocked. In
    // frames of 0.04 s without stick input it goes 0.1, 0.06, 0.02, 0.
    m_reversalTimer = std::max(m_reversalTimer - frameTime, 0.0f);
    if (m_player == nullptr) return;
    ChrStatusRecord* status = m_player->GetStatusRecord();
    if (status == nullptr) return;

    // The old flags are saved before they are overwritten, since the choice below depends on a
    // state having just begun. A start that falls in a blocked frame is used up and not seen again
    // later.
    const bool wasWalkMotion = m_walkMotionFlag != 0;
    const bool wasMode15 = m_mode15Flag != 0;
    m_walkMotionFlag = status->walkMotionFlag != 0 ? 1 : 0;
    m_mode15Flag = m_movement != nullptr && m_movement->GetMovementState() == kMoveState15 ? 1 : 0;
    const bool walkMotion = m_walkMotionFlag != 0;
    const bool mode15 = m_mode15Flag != 0;

    const CharacterOperator* characterOperator = m_player->GetOperator();
    if (characterOperator == nullptr) return;
    const ChrMotionStateRecord* motion = m_player->GetMotionStateRecord();
    if (motion == nullptr || !ChrMotionStateRecord::IsActive(motion->GetNodeState(kNodeSlotBasicMovement))) return;
    if (status->turnBlockCounters[0] != 0 || status->turnBlockCounters[1] != 0) return;
    if (status->strafeByte == 2) return;
    if (status->strafeByte == 1) {
        const CharacterLockTargetCtrl* lock = m_player->GetLockTargetCtrl();
        // Strafe value 1 allows a turn only with no locked target and with move state 15 in this
        // frame or the last.
        if ((lock != nullptr && lock->GetLockedTarget() != nullptr) || (!wasMode15 && !mode15)) return;
    }

    const ChrManipulator* manipulator = characterOperator->GetManipulator();
    if (!m_player->GetOperatorModeFlag()) {
        // A remote character gets kind 1 straight from the input bit; no angle is measured and the
        // timer is not restarted.
        if (manipulator != nullptr && manipulator->TestBit3(kBitRemoteTurn)) status->turnRequestWord = 1;
        return;
    }
    if (manipulator == nullptr) return;
    const Vector4 stick = manipulator->GetVector(kVectorInput);
    const Vector4 input = {stick.x, 0.0f, stick.z, 0.0f};
    // A released stick keeps the last direction, so flicking through the centre to the other side
    // still counts as a reversal while the timer runs.
    if (Length3(input) <= kEpsilon) return;

    const Matrix44& world = m_player->GetWorldMatrix();
    const Vector4 facing = {world.row[2].x, world.row[2].y, world.row[2].z, 0.0f};
    Vector4 reference = facing;
    zk_float32 threshold = 0.0f;
    zk_int32 kind = 0;
    if (mode15 && !wasMode15 && status->mode15BlockerWord == 0) {
        if (!SelectTurnKind(&threshold, &kind, true)) return;
    } else if (walkMotion && !wasWalkMotion) {
        if (!SelectTurnKind(&threshold, &kind, false)) return;
    } else {
        if (!SelectTurnKind(&threshold, &kind, false)) return;
        if (m_reversalTimer > 0.0f) {
            // Example: a stick held at 90 degrees to the facing is measured against the facing
            // once; in the next frame it is measured against itself, gives 0 and asks nothing. A
            // swing of 120 degrees within the window passes the quarter turn and asks again.
            reference = m_lastInputDirection;
            threshold = kReversalThreshold;
        }
    }
    // An angle equal to the threshold also asks for a turn, as the test is a negated less-than.
    if (!(UnsignedAngle(reference, input) < threshold)) status->turnRequestWord = kind;
    // Restarted by every accepted stick frame, whether or not it asked for a turn.
    m_reversalTimer = kReversalWindow;
    m_lastInputDirection = input;
}
