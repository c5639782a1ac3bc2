// The walk member of an enemy's (or boss's) motion sub-components: forward and side speed,
// banking and its speed from the action control's move velocity and turn, the side-walk turn, the
// front direction (the move direction, the walk towards a position fix, the status record's turn),
// the radio-control, lock-on and floating switches, the slope under the physical proxy's velocity,
// the ground's pitch and roll and the status record's pitch and roll animations. It reports the
// basic move's and the idle's activity into the status record's node summaries and sends "Idle"
// (when asked, and when the move state becomes 1 from anything but 6) and "Turn". While the
// character is dead (status flag 78) it only zeroes the speeds and banking.
//
// Update costs a few dozen table writes. Bound and updated on the task worker of the character's
// animation; touches only its own character.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class EnemyWalkMotionCtrl : public ChrMotionTableMember {
public:
    enum Node : zk_uint32 {
        kNodeMove,
        kNodeIdle,
        kNodeMoveMachine,
        kNodeMoveToIdle,
        kNodeIdleTurn,
        kNodeMoveTurn,
        kNodeCount
    };
    enum Request : zk_uint32 { kIdle, kTurn, kRequestCount };
    enum Param : zk_uint32 {
        kFbSpeed,
        kLrSpeed,
        kToIdleFbSpeed,
        kToIdleLrSpeed,
        kBanking,
        kBankingSpeed,
        kSideWalkRotation,
        kFrontDirection,
        kIsSideWalk,
        kIsLockOn,
        kBladeDashSpeed,
        kRadioControlMode,
        kSlopeAngle,
        kSlopeWeight,
        kSlopePitch,
        kSlopeRoll,
        kPitchAnim,
        kPitchAnimSpeed,
        kRollAnim,
        kRollAnimSpeed,
        kFloatingFbSpeed,
        kFloatingUdSpeed,
        kFloatingBanking,
        kMoveCategory,
        kIsFloating,
        kParamCount
    };
    static const char* const kNodePaths[kNodeCount];
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];

    // The three tables live on the allocator.
    explicit EnemyWalkMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~EnemyWalkMotionCtrl() override;

    // False without character or network; names the network lacks stay unbound. The last move
    // state starts at 3, so the first frame in move state 1 sends "Idle".
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears the node table and forgets the character and the network.
    void Unbind() override;
    // The parameters, then the turn request.
    void Update(zk_float32 stepTime) override;
    void UpdateParameters();
    void UpdateTurnRequest();

    // The bank of a turn (radians): degrees of the turn clamped to a full turn (0 when within
    // 0.001 degrees), and the share of a full turn asked for (1.0 up to one).
    static void GetBanking(zk_float32 turn, zk_float32* degrees, zk_float32* speed);

    zk_int32 GetLastMoveState() const { return m_lastMoveState; }

private:
    // The calculator's facing angle of the vector, in degrees (0 without a calculator).
    zk_float32 FacingDegrees(const Vector4& vector) const;

    MorphemeControlParamTable m_nodes;
    zk_int32 m_lastMoveState = 0;
};
