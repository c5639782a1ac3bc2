// The instance movement that sets the instance's local position to a vector curve's value over
// the time since its creation, keeping the rotation. Lives in place in extension B; O(1) per
// update (one curve evaluation).
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

namespace FFX {

class FXParam;

class FXMovementPositionCurve : public FXMatrixFollower {
public:
    // position: a resolved position or colour sequence; anything else (or null) moves nothing.
    FXMovementPositionCurve(const FXParam* position, FXTick creationTime)
        : m_position(position), m_startTime(creationTime) {}
    void Update(PosQuat* placement, const Matrix34& parentWorld, FXEffectInstance* instance) override;

    const FXParam* GetPositionParam() const { return m_position; }
    FXTick GetStartTime() const { return m_startTime; }

private:
    const FXParam* m_position;
    FXTick m_startTime;
};

// Keeps what the follow action read; the follow behaviour itself is not implemented, so every
// update leaves the instance where it is.
class FXMovementFollow : public FXMatrixFollower {
public:
    FXMovementFollow(const FXParam* first, const Vector4& initialVelocity, const FXParam* second,
                     zk_float32 setting, FXTick creationTime, bool flag)
        : m_initialVelocity(initialVelocity),
          m_first(first),
          m_second(second),
          m_setting(setting),
          m_previousTime(creationTime),
          m_startTime(creationTime),
          m_flag(flag ? 1 : 0) {}
    void Update(PosQuat*, const Matrix34&, FXEffectInstance*) override {}

    const FXParam* GetFirst() const { return m_first; }
    const Vector4& GetInitialVelocity() const { return m_initialVelocity; }
    const FXParam* GetSecond() const { return m_second; }
    zk_float32 GetSetting() const { return m_setting; }
    FXTick GetStartTime() const { return m_startTime; }
    bool GetFlag() const { return m_flag != 0; }

private:
    Vector4 m_initialVelocity;
    const FXParam* m_first;
    const FXParam* m_second;
    zk_float32 m_setting;
    FXTick m_previousTime;
    FXTick m_startTime;
    zk_uint8 m_flag;
};

}  // namespace FFX
