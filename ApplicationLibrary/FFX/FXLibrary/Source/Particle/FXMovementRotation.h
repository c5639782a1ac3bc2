// The instance movement that turns the instance's local rotation by three rates (radians per
// tick about z, x and y) each update and leaves its position alone. With three constant rate
// curves it keeps the rates themselves and evaluates nothing per update. Lives in place in
// extension B (alone, or behind an acceleration in a pair); O(1) per update.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

namespace FFX {

class FXFloatSequenceParam;
struct FXExtensionRecord;

class FXMovementRotation : public FXMatrixFollower {
public:
    // The record's curves P, Q, R are the Z, X and Y rates with their scales; flag bit 0 turns
    // the increment in front of the rotation rather than behind it. Starts at the instance's
    // clock; absent curves count as constant 0.
    FXMovementRotation(const FXEffectInstance* instance, const FXExtensionRecord& record);
    void Update(PosQuat* placement, const Matrix34& parentWorld, FXEffectInstance* instance) override;

    bool HasPrecomputedRates() const { return m_precomputed != 0; }
    // Z, X, Y: the curves (null with precomputed rates) and the scales, or the precomputed rates.
    const FXFloatSequenceParam* GetRateParam(zk_int32 i) const { return m_params[i]; }
    zk_float32 GetRate(zk_int32 i) const { return m_values[i]; }
    FXTick GetStartTime() const { return m_startTime; }
    zk_int32 GetFlags() const { return m_flags; }

private:
    FXTick m_previousTime;
    FXTick m_startTime;
    const FXFloatSequenceParam* m_params[3] = {nullptr, nullptr, nullptr};
    zk_float32 m_values[3] = {0.0f, 0.0f, 0.0f};
    zk_int32 m_flags;
    zk_uint8 m_precomputed = 0;
};

}  // namespace FFX
