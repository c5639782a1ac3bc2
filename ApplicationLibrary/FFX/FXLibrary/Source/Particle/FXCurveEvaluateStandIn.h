// Stand-in for: particle library curve evaluation
// The curve record through which parameters hand a value curve to the particle system, and its
// evaluation for one input or four lanes, until the particle library's evaluator tables land.
// Only the constant (type 24: one float) and zero (type 28) curves are evaluated; a null record
// and every other type evaluate to 0. Delete when the particle library lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

struct FXCurveRecord {
    zk_uint32 type = 28;
    const zk_float32* data = nullptr;
};

constexpr zk_uint32 kCurveTypeConstant = 24;
constexpr zk_uint32 kCurveTypeZero = 28;

// The curve at input (values: the evaluated value array), times scale.
zk_float32 FXEvaluateCurve(const FXCurveRecord* record, zk_float32 input, const zk_float32* values, zk_float32 scale);
// The curve at four inputs with four per-particle inputs.
void FXEvaluateCurve4(const FXCurveRecord* record, const zk_float32* inputs, const zk_float32* values,
                      const zk_float32* perParticle, zk_float32* out);

}  // namespace FFX
