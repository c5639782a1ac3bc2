// A tiny face model in memory for tests and benchmarks: control data whose linear controls are
// unit directions (control i of a list over n coefficients is e(i mod n)) and whose statistics
// have, for every group and kind, attribute directions e0 and e0 + e1 (so the Gram matrix is not
// the identity), offsets 40 and 0, the orthonormal pair e0, e1, the identity as matrix and a mean
// of 0.5 in every coefficient from 2 on.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct FaceGenCtlData;

namespace ZKTest {

constexpr zk_uint32 kTinyLinearControls[4] = {60, 30, 36, 0};
constexpr float kTinyAttribute0Offset = 40.0f;
constexpr float kTinyMean = 0.5f;

void FillTinyFaceGenCtlData(FaceGenCtlData& data);

}  // namespace ZKTest
