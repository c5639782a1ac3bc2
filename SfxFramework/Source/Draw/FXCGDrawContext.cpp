/*
 * Stores the state of one walk and derives the combined matrix from it. Set leaves the pair and
 * the shader context as they were, so these must be set or cleared separately.
 */
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"

namespace FX4CG {

FXCGDrawContext::FXCGDrawContext()
    : camera(Matrix44::Identity()), view(Matrix44::Identity()), projection(Matrix44::Identity()) {}

void FXCGDrawContext::Set(SfxDrawHolder* holderRecord, const Matrix44& cameraMatrix, const Matrix44& viewMatrix,
                          const Matrix44& projectionMatrix, zk_int32 wordValue, zk_int32 groupId,
                          zk_int32 extraValue) {
    holder = holderRecord;
    camera = cameraMatrix;
    view = viewMatrix;
    projection = projectionMatrix;
    word = wordValue;
    drawGroupId = groupId;
    value = extraValue;
}

Matrix44 FXCGDrawContext::GetViewProjection() const {
    Matrix44 out;
    // Multiplied afresh on every call, so the result follows the latest Set.
    view.Multiply(&out, &projection);
    return out;
}

}  // namespace FX4CG
