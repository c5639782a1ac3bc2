/*
 * Evaluates a curve record by reducing it to one number, the first float of a constant curve or 0,
 * so the input and value arrays play no part in the result.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXCurveEvaluateStandIn.h"

namespace FFX {

namespace FXCurveEvaluateStandIn {
zk_float32 Value(const FXCurveRecord* record) {
    // A constant record without data also gives 0 instead of being read through null.
    if (record == nullptr || record->type != kCurveTypeConstant || record->data == nullptr) return 0.0f;
    return record->data[0];
}
}  // namespace FXCurveEvaluateStandIn

zk_float32 FXEvaluateCurve(const FXCurveRecord* record, zk_float32, const zk_float32*, zk_float32 scale) {
    return FXCurveEvaluateStandIn::Value(record) * scale;
}

void FXEvaluateCurve4(const FXCurveRecord* record, const zk_float32*, const zk_float32*, const zk_float32*,
                      zk_float32* out) {
    const zk_float32 v = FXCurveEvaluateStandIn::Value(record);
    for (int i = 0; i < 4; ++i) out[i] = v;
}

}  // namespace FFX
