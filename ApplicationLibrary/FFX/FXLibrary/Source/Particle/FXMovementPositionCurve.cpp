/*
 * Samples the curve at the instance's age and overwrites the local position, so no error
 * accumulates from one update to the next. CastParam picks the evaluator by the parameter's real
 * type.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementPositionCurve.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"

namespace FFX {

void FXMovementPositionCurve::Update(PosQuat* placement, const Matrix34&, FXEffectInstance* instance) {
    if (m_position == nullptr) return;
    const FXTick t = instance->totalTick - m_startTime;
    Vector4 value;
    if (const auto* position = CastParam<FXPosSequenceParam>(m_position)) {
        position->GetValue(&value, instance, t);
    } else if (const auto* colour = CastParam<FXRGBASequenceParam>(m_position)) {
        colour->GetValue(&value, instance, t);
    } else {
        return;
    }
    // Only x, y and z are replaced, so a colour curve's fourth channel never reaches the
    // placement.
    placement->position = {value.x, value.y, value.z, placement->position.w};
}

}  // namespace FFX
