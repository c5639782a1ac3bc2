// The walk member of the motion sub-components: speed, side speed, banking and turning from the
// action control's move velocity and turn rate by the control mode (normal, side walk, radio
// control), the walk towards a position fix, the slope under the physical proxy's velocity, the
// ground's pitch and roll, the status record's walk parameters, the node summaries of the basic
// move, and the idle, turn and quick-stop requests. Runs on the task worker of the character's
// animation.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrWalkMotionCtrl : public ChrMotionTableMember {
public:
    enum State : zk_uint32 {
        kStateBasicMove,
        kStateIdleToMove,
        kStateMove,
        kStateMoveToIdle,
        kStateIdle,
        kStateIdleTurn,
        kStateMoveTurn,
        kStateCount
    };
    enum Request : zk_uint32 { kIdle, kTurn, kAttackTurn, kQuickStop, kRequestCount };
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
        kIsBattleWalk,
        kIsLockOn,
        kRadioControlMode,
        kIsMoving,
        kDashBlendWeight,
        kSlopeAngle,
        kSlopeWeight,
        kSlopePitch,
        kSlopeRoll,
        kPitchAnim,
        kPitchAnimSpeed,
        kRollAnim,
        kRollAnimSpeed,
        kParamCount
    };
    static const char* const kStatePaths[kStateCount];
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];

    explicit ChrWalkMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrWalkMotionCtrl() override;

    // False only without character or network; the last action state starts at 3.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears the state table.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    // The slope parameter of a velocity: its signed angle above the horizontal over 45 degrees,
    // clamped to [-1, 1]; 0 when it or its horizontal part has no length.
    static zk_float32 GetSlopeAngle(const Vector4& velocity);

    zk_int32 GetLastActionState() const { return m_lastActionState; }

private:
    // Steps 1 to 3: turning and moving; answers whether the position fix walks.
    void UpdateMove(bool* positionFixWalks);
    // The calculator's signed angle from the character's facing to the vector, in degrees.
    zk_float32 GetAngleTo(const Vector4& vector) const;

    MorphemeControlParamTable m_states;
    zk_int32 m_lastActionState = 3;
};
