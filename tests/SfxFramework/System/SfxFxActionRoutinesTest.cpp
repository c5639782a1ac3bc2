// The framework's action 36: a random offset and rotation relative to the node's placement, and
// its place in the library's action table while a system runs.
#include <gtest/gtest.h>

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "SfxFramework/Source/System/SfxFxActionRoutines.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace SfxFxActionRoutinesTestLocal {

constexpr zk_float32 kHalf = 0.70710678f;

PosQuat Identity() {
    PosQuat p;
    p.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    p.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return p;
}

void ExpectVector(const Vector4& v, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
    EXPECT_NEAR(v.w, w, 1e-5f);
}

TEST(SfxActionRoutines, RandomPlacementOffsetsInTheNodesFrameAndTurnsByTheAngles) {
    const zk_float32 none[6] = {0, 0, 0, 0, 0, 0};
    // Centre values only: x is mirrored, the angle about y is 90 degrees.
    const zk_float32 centre[12] = {1, 2, 3, 0, 90, 0, 0, 0, 0, 0, 0, 0};
    PosQuat out = SfxFxActionRoutines::RandomPlacement(Identity(), centre, none);
    ExpectVector(out.position, -1.0f, 2.0f, 3.0f, 1.0f);
    ExpectVector(out.rotation, 0.0f, kHalf, 0.0f, kHalf);

    // A node turned 90 degrees about z moves along its own axes: its x is the world's y.
    PosQuat turned = Identity();
    turned.rotation = Vector4{0.0f, 0.0f, kHalf, kHalf};
    const zk_float32 back[12] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out = SfxFxActionRoutines::RandomPlacement(turned, back, none);
    ExpectVector(out.position, 0.0f, 1.0f, 0.0f, 1.0f);
    ExpectVector(out.rotation, 0.0f, 0.0f, kHalf, kHalf);

    // Draws in order z, y, x, angle z, y, x; the spread about y counts as its magnitude.
    const zk_float32 spread[12] = {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, -90, 0};
    const zk_float32 ones[6] = {1, 0, 0, 0, 1, 0};
    out = SfxFxActionRoutines::RandomPlacement(Identity(), spread, ones);
    ExpectVector(out.position, 0.0f, 0.0f, 5.0f, 1.0f);
    ExpectVector(out.rotation, 0.0f, kHalf, 0.0f, kHalf);

    // Angles about x and z together compose as y, then x, then z.
    const zk_float32 xz[12] = {0, 0, 0, 90, 0, 90, 0, 0, 0, 0, 0, 0};
    out = SfxFxActionRoutines::RandomPlacement(Identity(), xz, none);
    ExpectVector(out.rotation, 0.5f, -0.5f, 0.5f, 0.5f);
}

using SfxActionRoutineSystemTest = SfxSystemTestSupport::SystemTest;

TEST_F(SfxActionRoutineSystemTest, TheRoutineReplacesTheLibrarysWhileTheSystemRuns) {
    const FFX::FXActionHandlerFunc library = FFX::GetBasicActionHandler(36);
    StepToRunning();
    EXPECT_EQ(FFX::GetBasicActionHandler(36), &SfxFxActionRoutines::PlaceAtRandomOffset);
    effects.Clear();
    system->Finalize();
    EXPECT_EQ(FFX::GetBasicActionHandler(36), library);
}

}  // namespace SfxFxActionRoutinesTestLocal
