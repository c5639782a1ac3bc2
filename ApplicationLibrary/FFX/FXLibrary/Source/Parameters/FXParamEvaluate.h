// Evaluation of compiled parameter records: one time, four times at once, or an upper bound over
// all times. Dispatch is one indexed call through a 29-entry table per form; nothing allocates and
// the record is only read. Records must be valid (written by a builder or accepted by the stored
// block check): the code is not checked here.
#pragma once

#include <xmmintrin.h>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

namespace FFX {

constexpr zk_uint32 kParamTypeCount = 29;

// Scalar: (time, record, runtime values, random state) -> value; the random state is advanced
// once by the random-scale codes only.
typedef zk_float32 (*FXParamEvaluator)(zk_float32 time, const FXParamRecord* record, const zk_float32* runtimeValues,
                                       zk_uint32* randomState);
// Four lanes: (four times, record, runtime values, four random states) -> four values.
typedef __m128 (*FXParamEvaluator4)(__m128 times, const FXParamRecord* record, const zk_float32* runtimeValues,
                                    zk_uint32* randomStates);
// Upper bound over all times: (record, runtime values) -> value.
typedef zk_float32 (*FXParamMaximum)(const FXParamRecord* record, const zk_float32* runtimeValues);

extern const FXParamEvaluator FXParamEvaluators[kParamTypeCount];
extern const FXParamEvaluator4 FXParamEvaluators4[kParamTypeCount];
extern const FXParamMaximum FXParamMaximums[kParamTypeCount];

inline zk_float32 FXEvaluateParam(const FXParamRecord* record, zk_float32 time, const zk_float32* runtimeValues,
                                  zk_uint32* randomState) {
    return FXParamEvaluators[record->type](time, record, runtimeValues, randomState);
}
inline __m128 FXEvaluateParam4(const FXParamRecord* record, __m128 times, const zk_float32* runtimeValues,
                               zk_uint32* randomStates) {
    return FXParamEvaluators4[record->type](times, record, runtimeValues, randomStates);
}
inline zk_float32 FXGetParamMaximum(const FXParamRecord* record, const zk_float32* runtimeValues) {
    return FXParamMaximums[record->type](record, runtimeValues);
}

// One xorshift step of state; the fraction in [0, 1) in steps of 2^-23 from its low 23 bits.
zk_float32 FXRandomFraction(zk_uint32* state);

}  // namespace FFX
