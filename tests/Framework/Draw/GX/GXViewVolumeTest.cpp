/*
 * Checks culling tests against a camera's view volume and against the light volume built from it.
 * Both answer 0 for outside, 1 for crossing and 2 for inside. A view record fills the camera
 * volume, and the light volume is then built from that volume, a direction and an extrusion
 * distance. The cases concentrate on boundaries, where the two volumes treat touching spheres
 * differently, and on volumes that were never filled.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Framework/Source/Draw/GX/GXLightViewVolume.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"

namespace GXViewVolumeTestDetail {

// A camera at the origin looking along +z: near 1, far 100, the volume's default field of view.
GXViewRecord CameraRecord(zk_uint32 height = 720) {
    // Fields not assigned below keep their value-initialised state, so a test can take this record
    // and change only what it is about.
    GXViewRecord view{};
    view.world = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    view.fieldOfView = GXViewVolume::kDefaultFieldOfView;
    view.nearDistance = 1.0f;
    view.farDistance = 100.0f;
    view.width = 1280;
    view.height = height;
    view.lodMultiplier = 1.0f;
    return view;
}

GXViewVolume BuiltVolume() {
    GXViewVolume volume;
    volume.SetFromViewParam(CameraRecord());
    return volume;
}

// Until it is set from a view, a volume accepts nothing, not even a sphere of radius 1000 around
// the origin.
TEST(GXViewVolume, DefaultVolumeRejectsEverything) {
    const GXViewVolume volume;
    for (const Vector4& p : {Vector4{0, 0, 0, 1}, Vector4{0, 0, 10, 1}, Vector4{-1e30f, 5, 1e30f, 1}}) {
        EXPECT_EQ(volume.TestPoint(p), 0);
        EXPECT_EQ(volume.TestSphere(Vector4{p.x, p.y, p.z, 1000.0f}), 0);
        EXPECT_EQ(volume.TestBox(Vector4{p.x - 1, p.y - 1, p.z - 1, 1}, Vector4{p.x + 1, p.y + 1, p.z + 1, 1}), 0);
    }
}

TEST(GXViewVolume, ClassifiesPointsSpheresAndBoxes) {
    const GXViewVolume volume = BuiltVolume();
    EXPECT_EQ(volume.TestPoint(Vector4{0, 0, 50, 1}), 2);
    EXPECT_EQ(volume.TestPoint(Vector4{0, 0, -5, 1}), 0);
    EXPECT_EQ(volume.TestPoint(Vector4{60, 0, 50, 1}), 0);
    EXPECT_EQ(volume.TestSphere(Vector4{0, 0, 50, 1}), 2);
    // The centre lies on the far plane at z = 100, so a radius of 5 reaches to both sides.
    EXPECT_EQ(volume.TestSphere(Vector4{0, 0, 100, 5}), 1);
    EXPECT_EQ(volume.TestBox(Vector4{-1, -1, 10, 1}, Vector4{1, 1, 12, 1}), 2);
    EXPECT_EQ(volume.TestBox(Vector4{-1, -1, 90, 1}, Vector4{1, 1, 120, 1}), 1);
    EXPECT_EQ(volume.TestBox(Vector4{-1, -1, 200, 1}, Vector4{1, 1, 220, 1}), 0);
    // The last row of the matrix holds the translation, which puts the box around z = 30.
    const Matrix44 axes{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 30, 1}}};
    EXPECT_EQ(volume.TestOrientedBox(GXOrientedBox{Vector4{1, 1, 1, 0}, axes}), 2);
    // The box spans the far corners.
    EXPECT_NEAR(volume.GetBoxMaximum().z, 100.0f, 1e-3f);
    EXPECT_NEAR(volume.GetBoxMinimum().z, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(volume.GetDepthVector().z, 1.0f);
}

TEST(GXViewVolume, PointSetsClassifyPlaneByPlane) {
    const GXViewVolume volume = BuiltVolume();
    const Vector4 inside[2] = {{0, 0, 10, 1}, {1, 1, 20, 1}};
    // One point is inside and the other, at z = 200, lies beyond the far plane, so the set
    // crosses.
    const Vector4 straddling[2] = {{0, 0, 10, 1}, {0, 0, 200, 1}};
    const Vector4 behind[2] = {{0, 0, -10, 1}, {1, 1, -20, 1}};
    EXPECT_EQ(volume.TestPointSet(GXTestPointSet(inside, 2)), 2);
    EXPECT_EQ(volume.TestPointSet(GXTestPointSet(straddling, 2)), 1);
    EXPECT_EQ(volume.TestPointSet(GXTestPointSet(behind, 2)), 0);
    GXTestPointSet moved(behind, 2);
    // Moves the points by 40 along z, from -10 and -20 to 30 and 20, so a set that was behind the
    // camera is now fully inside.
    moved.SetMatrix(Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 40, 1}}});
    EXPECT_EQ(volume.TestPointSet(moved), 2);
    // A set without points classifies as 0.
    EXPECT_EQ(GXTestPointSet().ClassifyPlane(Vector4{0, 0, 1, 0}), 0);
}

TEST(GXViewVolume, SphereTouchingAPlaneIsOutsideForViewsAndCrossingForLights) {
    const GXViewVolume view = BuiltVolume();
    // Distance 0.5 in front of the near plane (z = 1).
    EXPECT_EQ(view.TestSphere(Vector4{0, 0, 0.5f, 0.5f}), 0);
    // At a distance of 0.5, a radius of exactly 0.5 only touches and counts as outside. A slightly
    // larger one crosses.
    EXPECT_EQ(view.TestSphere(Vector4{0, 0, 0.5f, 0.5001f}), 1);
    GXLightViewVolume light;
    light.Build(view, Vector4{0, 0, -1, 0}, 10.0f, 1.0f);
    // Distance 0.5 beyond the far face, which does not face the light and keeps its plane.
    EXPECT_EQ(light.TestSphere(Vector4{0, 0, 100.5f, 0.5f}), 1);
    // The centre is 1.5 beyond the far plane, more than the radius, so the light volume rejects it
    // as well.
    EXPECT_EQ(light.TestSphere(Vector4{0, 0, 101.5f, 0.5f}), 0);
}

TEST(GXViewVolume, LevelOfDetailScaleFollowsViewHeight) {
    // The expected scale is 720 / height, but not above 1: 1080 gives 1 / 1.5, while 600 stays at
    // 1 and not 1.2.
    struct Case {
        zk_uint32 height;
        zk_float32 scale;
    } cases[] = {{1080, 1.0f / 1.5f}, {600, 1.0f}, {720, 1.0f}};
    for (const Case& c : cases) {
        GXViewVolume volume;
        volume.SetFromViewParam(CameraRecord(c.height));
        EXPECT_FLOAT_EQ(volume.GetLodScale(), c.scale) << c.height;
        EXPECT_FLOAT_EQ(volume.GetLodDepthVector().z, c.scale) << c.height;
    }
    GXViewRecord overridden = CameraRecord();
    // The override replaces the scale taken from the height and is still multiplied: 3 * 0.5 =
    // 1.5. The limit of 1 does not apply to it.
    overridden.lodOverride = 3.0f;
    overridden.lodMultiplier = 0.5f;
    GXViewVolume volume;
    volume.SetFromViewParam(overridden);
    EXPECT_FLOAT_EQ(volume.GetLodScale(), 1.5f);
}

TEST(GXLightViewVolume, PointOnTheBoxFacePassesThePreTest) {
    GXLightViewVolume light;
    EXPECT_EQ(light.Build(BuiltVolume(), Vector4{0, 0, -1, 0}, 10.0f, 1.0f), 10u);
    const zk_float32 front = light.GetBoxMinimum().z;
    // The light is towards -z, so the box grows by the distance of 10 on that side, from the near
    // plane at 1 to -9.
    EXPECT_FLOAT_EQ(front, 1.0f - 10.0f);
    EXPECT_EQ(light.TestPoint(Vector4{0, 0, front, 1}), 2);
    // The face itself belongs to the box, but the next smaller float is already outside.
    EXPECT_EQ(light.TestPoint(Vector4{0, 0, std::nextafter(front, -1e9f), 1}), 0);
    EXPECT_EQ(light.TestBox(Vector4{-1, -1, 20, 1}, Vector4{1, 1, 22, 1}), 2);
    EXPECT_EQ(light.TestBox(Vector4{-1, -1, -30, 1}, Vector4{1, 1, -20, 1}), 0);
}

TEST(GXLightViewVolume, NeverMoreThanTwelvePlanes) {
    const GXViewVolume view = BuiltVolume();
    GXLightViewVolume light;
    // A light volume that was never built has no planes and accepts everything, the opposite of a
    // default GXViewVolume.
    EXPECT_EQ(light.GetPlaneCount(), 0u);
    EXPECT_EQ(light.TestSphere(Vector4{0, 0, 0, 1}), 2);
    for (int i = 0; i < 64; ++i) {
        const zk_float32 a = 0.1f * static_cast<zk_float32>(i), b = 0.37f * static_cast<zk_float32>(i);
        // A unit vector for any a and b. The 64 steps turn it about once around the y axis while
        // its height swings up and down.
        const Vector4 toLight{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b), 0};
        // The same object is built again for each direction, so planes left from the last build
        // would show in the count.
        const zk_uint32 count = light.Build(view, toLight, 50.0f, 1.0f);
        EXPECT_GE(count, 6u);
        EXPECT_LE(count, 12u);
        // A point inside the view must stay inside the light volume, whatever the direction.
        EXPECT_EQ(light.TestPoint(Vector4{0, 0, 50, 1}), 2) << i;
    }
    // Parallel to the top and bottom faces: the degenerate edges between them give no plane.
    EXPECT_LE(light.Build(view, Vector4{1, 0, 0, 0}, 50.0f, 1.0f), 12u);
}

}  // namespace GXViewVolumeTestDetail
