// A spot light: a frustum along the local +z axis of its world matrix, opened by a vertical angle
// A and a horizontal angle B between a near and a far distance, and its flicker. Changing the
// shape recomputes the projection, corners and diagonals at once (O(1)).
#pragma once

#include "Framework/Source/Draw/GX/GXTestVolume.h"
#include "Title/Source/Graphics/Light/GXLightBase.h"

class alignas(16) GXSpotLight : public GXLightBase {
public:
    GXSpotLight();
    GXSpotLight(const GXSpotLight&) = delete;
    GXSpotLight& operator=(const GXSpotLight&) = delete;

    zk_int32 TestVolume(const GXTestVolume& volume) const override;
    void UpdateFlicker(zk_float32 dt) override;
    GXDrawLightBase* CreateDrawLight(const GXLightPassContext& context) const override;

    void SetMatrix(const Matrix44& matrix);
    // A near distance of 0.001001 or less becomes far × 0.001.
    void SetShape(zk_float32 nearDistance, zk_float32 farDistance, zk_float32 angleA, zk_float32 angleB);

    const Matrix44& GetMatrix() const { return worldMatrix; }
    const Matrix44& GetProjection() const { return projection; }
    zk_float32 GetNear() const { return nearDistance; }
    zk_float32 GetFar() const { return farDistance; }
    zk_float32 GetAngleA() const { return angleA; }
    zk_float32 GetAngleB() const { return angleB; }
    zk_float32 GetAspect() const { return aspect; }
    zk_float32 GetLongestDiagonal() const { return longestDiagonal; }
    zk_float32 GetFarDiagonal() const { return farDiagonal; }
    const GXTestPointSet& GetPointSet() const { return pointSet; }
    const Vector4* GetCorners() const { return corners; }
    GXLightFlicker& GetFlicker() { return flicker; }
    const GXLightFlicker& GetFlicker() const { return flicker; }

private:
    Matrix44 worldMatrix;
    Matrix44 projection;
    zk_float32 nearDistance = 0.01f;
    zk_float32 farDistance = 1.0f;
    zk_float32 angleA = 0.5235988f;
    zk_float32 angleB = 0.5235988f;
    zk_float32 aspect = 1.0f;
    zk_float32 longestDiagonal = 0.0f;
    zk_float32 farDiagonal = 0.0f;
    GXLightFlicker flicker;
    GXTestPointSet pointSet;
    Vector4 corners[8];
};
