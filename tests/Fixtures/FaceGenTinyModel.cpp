/*
 * Fills control data in place with small values that can be checked by hand: first the coefficient
 * counts and unit-direction controls of four lists, then the same statistics for each group and
 * kind. Both parts build directions through Unit, which sizes a one-row matrix and marks a single
 * coefficient.
 */
#include "Fixtures/FaceGenTinyModel.h"

#include "Title/Source/Game/FaceGen/FaceGenData.h"

namespace ZKTest {

namespace FaceGenTinyModelDetail {

void Unit(FaceGenMatrix& direction, zk_uint32 n, zk_uint32 axis) {
    direction.Resize(1, n);
    direction.values[axis % n] = 1.0f;
}

}  // namespace FaceGenTinyModelDetail

void FillTinyFaceGenCtlData(FaceGenCtlData& data) {
    using FaceGenTinyModelDetail::Unit;
    const zk_uint32 counts[4] = {50, 30, 50, 0};
    data.firstIdentifier = 1;
    data.secondIdentifier = 2;
    for (zk_uint32 list = 0; list < 4; ++list) {
        data.counts[list] = counts[list];
        data.controls[list].resize(kTinyLinearControls[list]);
        // A list with more controls than coefficients wraps round: list 0 has 60 over 50, so
        // control 50 points along axis 0 again. List 3 has no controls, so Unit never takes a
        // remainder by its count of 0.
        for (zk_uint32 i = 0; i < kTinyLinearControls[list]; ++i) Unit(data.controls[list][i].direction, counts[list], i);
    }
    FaceGenCtlStats& stats = data.stats;
    stats.loaded = 1;
    for (zk_uint32 g = 0; g < kFaceGenGroupCount; ++g) {
        FaceGenDistribution& group = stats.groups[g];
        for (FaceGenMatrix* mean : {&group.geometryMean, &group.textureMean}) {
            mean->Resize(50, 1);
            // Starting at 2 keeps the mean orthogonal to both attribute directions, which use
            // coefficients 0 and 1 only.
            for (zk_uint32 i = 2; i < 50; ++i) mean->values[i] = kTinyMean;
        }
        for (FaceGenMatrix* matrix : {&group.geometryMatrix, &group.textureMatrix}) {
            matrix->Resize(50, 50);
            for (zk_uint32 i = 0; i < 50; ++i) matrix->At(i, i) = 1.0f;
        }
        for (zk_uint32 k = 0; k < kFaceGenKindCount; ++k) {
            FaceGenAttributeControl& first = stats.attributes[g][0][k];
            FaceGenAttributeControl& second = stats.attributes[g][1][k];
            Unit(first.direction, 50, 0);
            first.offset = kTinyAttribute0Offset;
            Unit(second.direction, 50, 0);
            second.direction.values[1] = 1.0f;
            Unit(stats.orthonormal[g][k][0], 50, 0);
            Unit(stats.orthonormal[g][k][1], 50, 1);
            // The inverse of [[1, 1], [1, 2]].
            const float inverse[4] = {2.0f, -1.0f, -1.0f, 1.0f};
            for (int i = 0; i < 4; ++i) stats.inverseGram[g][k][i] = inverse[i];
        }
    }
}

}  // namespace ZKTest
