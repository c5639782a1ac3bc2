// The dodge member of the motion sub-components: sends the dodge or step the dodge control chose
// (plain, stamina empty or failed) with its distance, load weight, direction and speed, unless a
// guard is asked for in the same frame; publishes whether a dodge state is active and feeds
// node-state slot 10 from the avoid state before the network steps. A few table writes per update;
// runs on the task worker of the character's animation.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrDodgeMotionCtrl : public ChrMotionTableMember {
public:
    enum State : zk_uint32 { kStateDodge, kStateAvoid, kStateCount };
    enum Request : zk_uint32 {
        kDodge,
        kDodgeStaminaEmpty,
        kDodgeFailed,
        kStep,
        kStepStaminaEmpty,
        kStepFailed,
        kRequestCount
    };
    enum Param : zk_uint32 {
        kDodgeDistance,
        kDodgeLoadWeight,
        kDodgeDirection,
        kDodgeSpeed,
        kStepDistance,
        kStepLoadWeight,
        kStepDirection,
        kStepSpeed,
        kParamCount
    };
    static const char* const kStatePaths[kStateCount];
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];
    // The calculator's load curves and stat factors.
    static constexpr zk_int32 kCurveStepLoad = 22;
    static constexpr zk_int32 kCurveStepDistance = 23;
    static constexpr zk_int32 kCurveDodgeLoad = 24;
    static constexpr zk_int32 kCurveDodgeDistance = 25;
    static constexpr zk_int32 kFactorDodgeSpeed = 26;
    static constexpr zk_int32 kFactorStepSpeed = 37;

    explicit ChrDodgeMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrDodgeMotionCtrl() override;

    // False only without character or network.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears the state table and forgets character and network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    const MorphemeControlParamTable& GetStateTable() const { return m_states; }

private:
    void SetDodgeParams();
    void SetStepParams();
    // The dodge vector's length; with a zero vector (or always, when forced) the move row's
    // distance less the load curve's share, times the status record's motion rates.
    zk_float32 GetDistance(ParamRowField<zk_float32> rowField, zk_int32 curve, bool takeRow) const;
    // The calculator's signed angle (degrees) from the character's facing to the vector.
    zk_float32 GetAngleTo(const Vector4& vector) const;

    MorphemeControlParamTable m_states;
};
