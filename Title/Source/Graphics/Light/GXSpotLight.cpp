/*
 * Keeps a spot light's frustum as two angles, two distances and a world matrix, and builds a draw
 * light from them for a pass. SetShape derives the projection, the eight local corners and the
 * diagonals, while SetMatrix only places the result in the world. CreateDrawLight relies on those
 * derived values being current, so shape changes have to go through SetShape. It combines them
 * with the pass's view and eye to get the depth range, shader constants, frustum transform and
 * shadow view.
 */
#include "Title/Source/Graphics/Light/GXSpotLight.h"

#include <cmath>
#include <new>

#include "Title/Source/Graphics/Light/GXDrawSpotLight.h"
#include "Title/Source/Graphics/Light/GXLightMath.h"

namespace {

constexpr Matrix44 kSpotIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

zk_float32 SpotDistanceSq(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x;
    const zk_float32 dy = a.y - b.y;
    const zk_float32 dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

GXSpotLight::GXSpotLight() : GXLightBase(kTypeSpot), worldMatrix(kSpotIdentity), projection(kSpotIdentity) {
    flicker.Init(this);
    pointSet.Set(corners, 8);
    pointSet.SetMatrix(worldMatrix);
    // Run with the default distances and angles, so the projection, corners and diagonals are
    // filled before the light is first used.
    SetShape(nearDistance, farDistance, angleA, angleB);
}

zk_int32 GXSpotLight::TestVolume(const GXTestVolume& volume) const { return volume.TestPointSet(pointSet); }

void GXSpotLight::UpdateFlicker(zk_float32 dt) { flicker.Update(dt); }

// The point set needs the same matrix: TestVolume culls with the set, while CreateDrawLight uses
// worldMatrix. Changing one alone would test the light in a different place from where it is
// drawn.
void GXSpotLight::SetMatrix(const Matrix44& matrix) {
    worldMatrix = matrix;
    pointSet.SetMatrix(matrix);
}

void GXSpotLight::SetShape(zk_float32 nearValue, zk_float32 farValue, zk_float32 a, zk_float32 b) {
    // A near plane at the apex would make the projection's depth useless.
    if (nearValue <= 0.001001f) nearValue = farValue * 0.001f;
    // Stores the near distance after the correction above: a near of 0 with a far of 20 is kept as
    // 0.02.
    nearDistance = nearValue;
    farDistance = farValue;
    angleA = a;
    angleB = b;

    const zk_float32 tanA = std::tan(a * 0.5f);
    // Both are full angles in radians, a vertical and b horizontal, so the aspect is a ratio of
    // half-angle tangents. Each must lie between 0 and pi.
    aspect = std::tan(b * 0.5f) / tanA;
    const zk_float32 c = std::cos(a * 0.5f) / std::sin(a * 0.5f);
    // Maps near to 0 and far to 1 after the divide by w, which row 2 sets to z: at far, q * (far -
    // near) / far = 1. Near and far must differ.
    const zk_float32 q = farValue / (farValue - nearValue);
    projection.row[0] = Vector4{c / aspect, 0.0f, 0.0f, 0.0f};
    projection.row[1] = Vector4{0.0f, c, 0.0f, 0.0f};
    projection.row[2] = Vector4{0.0f, 0.0f, q, 1.0f};
    projection.row[3] = Vector4{0.0f, 0.0f, -q * nearValue, 0.0f};

    // Half extents of the near rectangle; the far ones below grow in proportion to distance from
    // the apex.
    const zk_float32 h = nearValue * tanA;
    const zk_float32 w = h * aspect;
    const zk_float32 hf = farValue * tanA;
    const zk_float32 wf = hf * aspect;
    // The order is left then right, top before bottom, near before far. The diagonal pairs below
    // depend on it.
    corners[0] = Vector4{-w, h, nearValue, 1.0f};
    corners[1] = Vector4{w, h, nearValue, 1.0f};
    corners[2] = Vector4{-w, -h, nearValue, 1.0f};
    corners[3] = Vector4{w, -h, nearValue, 1.0f};
    corners[4] = Vector4{-wf, hf, farValue, 1.0f};
    corners[5] = Vector4{wf, hf, farValue, 1.0f};
    corners[6] = Vector4{-wf, -hf, farValue, 1.0f};
    corners[7] = Vector4{wf, -hf, farValue, 1.0f};

    zk_float32 longest = 0.0f;
    for (zk_int32 i = 0; i < 4; ++i) {
        // Pairs 3-4, 2-5, 1-6 and 0-7 are opposite corners through the frustum's middle, so the
        // longest is its full diagonal.
        const zk_float32 d = SpotDistanceSq(corners[3 - i], corners[4 + i]);
        if (d > longest) longest = d;
    }
    longestDiagonal = std::sqrt(longest);
    // Corners 4 and 7 are opposite on the far plane. With both angles at 90 degrees and far 10,
    // they are (-10, 10) and (10, -10), about 28.28 apart.
    farDiagonal = std::sqrt(SpotDistanceSq(corners[4], corners[7]));
}

GXDrawLightBase* GXSpotLight::CreateDrawLight(const GXLightPassContext& context) const {
    if (context.allocator == nullptr) return nullptr;
    void* block = context.allocator->AllocateAligned(sizeof(GXDrawSpotLight), 16);
    if (block == nullptr) return nullptr;
    GXDrawSpotLight* draw = new (block) GXDrawSpotLight();

    Vector4 first;
    Vector4 second;
    GXLightMath::ConvertColors(*this, flicker.factor, &first, &second);

    // Vectors are rows, so the left matrix applies first: light space to world, then world to
    // view.
    const Matrix44 worldView = worldMatrix.Multiply(&context.viewMatrix);
    // Starting from the opposite extremes lets the first corner set both ends of the range.
    zk_float32 nearDepth = 3.4028235e38f;
    zk_float32 farDepth = -3.4028235e38f;
    for (zk_int32 i = 0; i < 8; ++i) {
        const zk_float32 z = GXVolumeMath::TransformPoint(corners[i], worldView).z;
        if (z < nearDepth) nearDepth = z;
        if (z > farDepth) farDepth = z;
        draw->corners[i] = corners[i];
    }
    // The range goes into the spot's own fields; the base's nearDepth and farDepth keep their
    // defaults.
    draw->spotNearDepth = nearDepth;
    draw->spotFarDepth = farDepth;
    draw->sortKey = GXLightMath::SortKey(sizePriority, longestDiagonal, nearDepth);
    const zk_float32 distance = nearDepth > 0.1f ? nearDepth : 0.1f;
    // Measured against the far plane's diagonal, whereas the sort key uses the whole frustum's.
    // With scale 1, near depth 10 and a far diagonal of 20, this is 0.5.
    draw->lod = context.lodScale * distance / farDiagonal;

    FillDrawShadow(draw, GXDrawLightBase::kKindSpot);
    draw->hasShadow = GXLightMath::WantsShadow(*this, context.shadowQuality);

    const zk_float32 tanA = std::tan(angleA * 0.5f);
    const zk_float32 tanB = std::tan(angleB * 0.5f);
    // Half the far plane's wider side: with far 10 and a wider angle of 90 degrees it is 10.
    draw->farRadius = farDistance * (tanA > tanB ? tanA : tanB);

    const Vector4& position = worldMatrix.row[3];
    const Vector4& eye = context.eyePosition;
    // The slot order is what GetConstants and WriteShaderParams pass on: position and range, two
    // colours, then four clip columns.
    draw->constants[0] = Vector4{position.x - eye.x, position.y - eye.y, position.z - eye.z, farDistance};
    draw->constants[1] = first;
    draw->constants[2] = second;
    // Camera-relative position → world → light view → light clip; its columns are dotted with
    // the relative position in the shader.
    Matrix44 toWorld = kSpotIdentity;
    // Adds the eye position back, undoing the subtraction that made positions camera-relative.
    toWorld.row[3] = Vector4{eye.x, eye.y, eye.z, 1.0f};
    const Matrix44 lightView = Matrix44::Inverse(&worldMatrix);
    const Matrix44 toClip = toWorld.Multiply(&lightView).Multiply(&projection);
    for (zk_int32 column = 0; column < 4; ++column) {
        const zk_float32* r0 = &toClip.row[0].x;
        const zk_float32* r1 = &toClip.row[1].x;
        const zk_float32* r2 = &toClip.row[2].x;
        const zk_float32* r3 = &toClip.row[3].x;
        // Gathers one column across the four rows, so the dot product with (x, y, z, 1) gives one
        // clip component. Sending rows instead would transpose the transform.
        draw->constants[3 + column] = Vector4{r0[column], r1[column], r2[column], r3[column]};
    }
    // The unit cube's depth -1..1 to 0..1, then back through the projection onto the frustum.
    const Matrix44 depthToUnit{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0.5f, 1}}};
    const Matrix44 unproject = Matrix44::Inverse(&projection);
    // Cube depth -1 becomes 0 and lands on the near plane, and 1 stays 1 and lands on the far
    // plane. The inverse projection leaves a w other than 1, so the result needs a divide by w.
    draw->lightTransform = depthToUnit.Multiply(&unproject).Multiply(&worldView);

    // Uses the draw light's own corners, copied in the loop above, with the world-view matrix; the
    // light's own set carries only the world matrix.
    draw->pointSet.Set(draw->corners, 8);
    draw->pointSet.SetMatrix(worldView);

    ViewParam& shadow = draw->shadowView;
    shadow.world = worldMatrix;
    shadow.focusPoint = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // The vertical angle goes with the aspect set below, which together restore the horizontal
    // angle. The view is filled whether or not hasShadow is set, and AllocateShadow hands it to
    // the collector.
    shadow.fieldOfView = angleA;
    shadow.nearDistance = nearDistance;
    shadow.farDistance = farDistance;
    shadow.width = 256;
    shadow.height = 256;
    shadow.aspect = aspect;
    shadow.lodOverride = 0.0f;
    shadow.lodMultiplier = 1.0f;
    shadow.halfTexel = 0;
    shadow.trailing = 0.0f;
    return draw;
}
