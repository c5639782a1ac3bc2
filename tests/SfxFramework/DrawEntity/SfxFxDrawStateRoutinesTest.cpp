// The draw-state routines the custom draw entities share: blend presets and the blend of each
// mode in and out of the additive group, the distance attenuation, the depth range of a
// projection, the quad frame and corners, and the program table.
#include <gtest/gtest.h>

#include <vector>

#include "SfxFramework/DrawEntity/SfxFxDrawEntityTestSupport.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"

namespace SfxFxDrawStateRoutinesTestDetail {

namespace R = SfxFxDrawStateRoutines;
using SfxFxDrawEntityTestSupport::RecordingContext;
using States = std::vector<std::pair<zk_int32, zk_uint32>>;

// The context in the inputs wins over the entity's own. Only when the entity's own one is chosen
// does it receive the draw context of the inputs.
TEST(SfxFxDrawStateRoutines, EntitiesDrawWithTheReplayingDrawsShaderContextElseTheirOwn) {
    RecordingContext device;
    SfxFxDefaultShaderContext own(nullptr, nullptr);
    SfxFxDefaultShaderContext replay(nullptr, nullptr);
    R::DrawInputs inputs;
    inputs.context = &device;
    EXPECT_EQ(R::PrepareShaderContext(inputs, &own), &own);
    EXPECT_EQ(own.GetDrawContext(), &device);
    inputs.shaderContext = &replay;
    // A new context is needed here, because `own` already holds the device from the first call and
    // could not show that the losing context is left alone.
    SfxFxDefaultShaderContext untouched(nullptr, nullptr);
    EXPECT_EQ(R::PrepareShaderContext(inputs, &untouched), &replay);
    EXPECT_EQ(untouched.GetDrawContext(), nullptr);
    inputs.shaderContext = nullptr;
    // With neither context the result is null, so a caller has to check for it before drawing.
    EXPECT_EQ(R::PrepareShaderContext(inputs, nullptr), nullptr);
}

TEST(SfxFxDrawStateRoutines, PresetsTurnSeparateAlphaOnWithTheirFactors) {
    struct Case {
        // Pointing at the preset lets one check run over all three routines.
        void (*preset)(IDrawContext*);
        zk_uint32 src, dest, srcAlpha, destAlpha;
    };
    const Case cases[] = {{R::SetBlendAlphaPreset, 4, 5, 0, 5},
                          {R::SetBlendAddPreset, 4, 1, 0, 1},
                          {R::SetBlendReplacePreset, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        RecordingContext context;
        c.preset(&context);
        // The whole sequence is compared, so an extra, missing or reordered write fails, not just
        // a wrong value. The additional parentheses keep the commas inside the braces from
        // splitting the macro's arguments.
        EXPECT_EQ(context.renderStates, (States{{25, 1}, {26, 1}, {27, 0}, {33, 0}, {29, c.src}, {30, c.dest},
                                                {31, c.srcAlpha}, {32, c.destAlpha}}));
    }
}

TEST(SfxFxDrawStateRoutines, BlendOfEachModeInAndOutOfTheAdditiveGroup) {
    // mode, in the additive group: expected source, destination, operation (-1: blending off), s.
    struct Case {
        zk_int32 mode;
        bool additiveGroup;
        // Signed and 64 bits wide to match LastState, where -1 means the state was not written at
        // all and cannot be confused with a 32-bit value.
        zk_int64 src, dest, op, alphaDest;
        zk_float32 s;
    };
    // Inside the group the factors are those of the three presets, and the alpha destination
    // follows the colour destination. Outside it the alpha destination is not written, mode 5
    // changes the operation to 2, and mode 1 turns blending off and leaves the factors unset. The
    // last column is 1 for modes 0 and 4 in both halves.
    const Case cases[] = {
        {0, true, 4, 1, 0, 1, 1.0f},   {4, true, 4, 1, 0, 1, 1.0f},   {2, true, 4, 5, 0, 5, 0.0f},
        {3, true, 4, 1, 0, 1, 0.0f},   {5, true, 4, 1, 0, 1, 0.0f},   {1, true, 1, 0, 0, 0, 0.0f},
        {0, false, 4, 1, 0, -1, 1.0f}, {4, false, 4, 1, 0, -1, 1.0f}, {2, false, 4, 5, 0, -1, 0.0f},
        {3, false, 4, 1, 0, -1, 0.0f}, {5, false, 4, 1, 2, -1, 0.0f}, {1, false, -1, -1, -1, -1, 0.0f},
    };
    // Just a recognisable address: the recording context stores the pointer and does not read
    // through it.
    auto* scene = reinterpret_cast<ZKGR::ZKTextureBase*>(0x40);
    for (const Case& c : cases) {
        RecordingContext context;
        // The draw counts as additive when its group id equals the additive id passed after it: 44
        // against 44 is inside, 40 against 44 outside.
        R::SetupBlend(&context, c.mode, c.additiveGroup ? 44 : 40, 44, scene);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " additive group " << c.additiveGroup);
        // This state has to come before the blend states, hence the check on the first entry
        // rather than on the last value.
        EXPECT_EQ(context.renderStates.front(), (std::pair<zk_int32, zk_uint32>{66, 1}));
        EXPECT_EQ(context.textures[2], scene);
        EXPECT_EQ(context.LastState(25), c.src < 0 ? 0 : 1);
        EXPECT_EQ(context.LastState(29), c.src);
        EXPECT_EQ(context.LastState(30), c.dest);
        EXPECT_EQ(context.LastState(27), c.op);
        EXPECT_EQ(context.LastState(32), c.alphaDest);
        EXPECT_EQ(context.pixelRegisters[216].x, c.s);
    }
}

TEST(SfxFxDrawStateRoutines, DistanceAttenuation) {
    const Vector4 centre{0, 0, 0, 1};
    // The centre is the origin and the other point lies on the x axis, so the squared distance is
    // simply d². P and S bound the near fade, Q and T the far one, and -1 leaves a bound out.
    auto at = [&](zk_float32 d, zk_float32 p, zk_float32 q, zk_float32 s, zk_float32 t) {
        return R::DistanceAttenuation(centre, Vector4{d, 0, 0, 1}, p, q, s, t);
    };
    EXPECT_FLOAT_EQ(at(100.0f, -1, -1, -1, -1), 1.0f);
    // Far: d² above Q² fades over T² - Q², or at once over 1 without a far end.
    EXPECT_FLOAT_EQ(at(3.0f, -1, 2, -1, 4), 1.0f - 5.0f / 12.0f);
    // Here d² = 4 equals Q² and is not above it, so no fade starts. In the next line d² = 9 gives
    // 1 - (9 - 4) / 1 = -4, which is clamped to 0.
    EXPECT_FLOAT_EQ(at(2.0f, -1, 2, -1, 4), 1.0f);
    EXPECT_FLOAT_EQ(at(3.0f, -1, 2, -1, -1), 0.0f);
    // Near: P is compared unsquared with d² (kept as authored) while the ramp uses squares.
    EXPECT_FLOAT_EQ(at(2.0f, 5, -1, -1, -1), 3.0f / 24.0f);
    // Here d² = 4 is not below P = 4, so the result is 1. With P = 5 above, 4 is below 5 and the
    // ramp gives (4 - 1) / (25 - 1) = 3/24.
    EXPECT_FLOAT_EQ(at(2.0f, 4, -1, -1, -1), 1.0f);
    // Nearer than the near end: d² = 1 is below P = 3, and (1 - 4) / (9 - 4) is negative, so it is
    // clamped to 0.
    EXPECT_FLOAT_EQ(at(1.0f, 3, -1, 2, -1), 0.0f);
    // A near range whose start is its end gives 0, never a division by zero.
    EXPECT_FLOAT_EQ(at(0.5f, 1, -1, 1, -1), 0.0f);
    RecordingContext context;
    // With all four bounds left out the distance of 7 has no effect, and the full factor 1 goes to
    // the x lane.
    R::SetDistanceAttenuation(&context, centre, Vector4{7, 0, 0, 1}, -1, -1, -1, -1);
    EXPECT_EQ(context.pixelRegisters[213].x, 1.0f);
    EXPECT_EQ(context.pixelRegisters[213].y, 0.0f);
}

TEST(SfxFxDrawStateRoutines, DepthRangeOfAProjectionAndItsConstants) {
    // A round trip: the near and far distances put into the projection must come back out of it.
    // The tolerances amount to a few parts in ten thousand of each distance.
    const Matrix44 projection = MakePerspectiveProjection(1.0f, 1.5f, 0.5f, 200.0f);
    zk_float32 n = 0, f = 0;
    R::CameraDepthRange(projection, &n, &f);
    EXPECT_NEAR(n, 0.5f, 1e-4f);
    EXPECT_NEAR(f, 200.0f, 0.1f);
    // The identity is no perspective projection. Both outputs still hold 0.5 and 200 from the call
    // before, so the zeros show that they are overwritten.
    R::CameraDepthRange(Matrix44::Identity(), &n, &f);
    EXPECT_EQ(n, 0.0f);
    EXPECT_EQ(f, 0.0f);
    RecordingContext context;
    R::SetDepthConstants(&context, 2.0f, 10.0f);
    // Both shader stages get the same vector: near times far (2 * 10 = 20), far minus near (8),
    // far, near.
    for (const Vector4& v : {context.vertexRegisters[0], context.pixelRegisters[0]}) {
        EXPECT_EQ(v.x, 20.0f);
        EXPECT_EQ(v.y, 8.0f);
        EXPECT_EQ(v.z, 10.0f);
        EXPECT_EQ(v.w, 2.0f);
    }
}

TEST(SfxFxDrawStateRoutines, FramesAndCorners) {
    Matrix34 instance{};
    // The instance keeps its axes in columns and its translation in the last lane: local x points
    // along world y, local y along world -x, and the origin is (5, 6, 7).
    instance.row[0] = {0, -1, 0, 5};
    instance.row[1] = {1, 0, 0, 6};
    instance.row[2] = {0, 0, 1, 7};
    Matrix44 camera = Matrix44::Identity();
    // The camera keeps its axes in rows instead, with right along world -z. Its translation of 9
    // differs from the instance's, so a frame placed at the wrong origin would show.
    camera.row[0] = {0, 0, -1, 0};
    camera.row[2] = {1, 0, 0, 0};
    camera.row[3] = {9, 9, 9, 1};
    // Mode 1: the camera's right axis carries local x, at the instance's translation.
    const Matrix34 billboard = R::BuildFrame(1, instance, camera);
    const Vector4 p = R::Apply(billboard, 1, 0, 0);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.z, 6.0f);
    // Mode 0 ignores both matrices, so y stays 2. Mode 2 below uses the instance alone: local x
    // adds 1 to the translation's y, 6 + 1 = 7.
    const Matrix34 identity = R::BuildFrame(0, instance, camera);
    EXPECT_FLOAT_EQ(R::Apply(identity, 1, 2, 3).y, 2.0f);
    const Matrix34 own = R::BuildFrame(2, instance, camera);
    EXPECT_FLOAT_EQ(R::Apply(own, 1, 0, 0).y, 7.0f);
    // Mode 4 keeps the instance's y axis (world -x) and faces the camera with the rest.
    const Matrix34 upright = R::BuildFrame(4, instance, camera);
    // Local y maps to world -x, so the point is (5 - 1, 6, 7).
    const Vector4 up = R::Apply(upright, 0, 1, 0);
    EXPECT_FLOAT_EQ(up.x, 4.0f);
    EXPECT_FLOAT_EQ(up.y, 6.0f);
    Vector4 corners[4];
    // Width 4 and height 2 around the origin: corner 0 is at (-2, 1) and corner 3 diagonally
    // opposite at (2, -1).
    R::BuildCorners(identity, 4.0f, 2.0f, false, corners);
    EXPECT_FLOAT_EQ(corners[0].x, -2.0f);
    EXPECT_FLOAT_EQ(corners[0].y, 1.0f);
    EXPECT_FLOAT_EQ(corners[3].x, 2.0f);
    EXPECT_FLOAT_EQ(corners[3].y, -1.0f);
    // The flag moves the quad so that it starts at the origin in x, running from 0 to 4 instead of
    // from -2 to 2.
    R::BuildCorners(identity, 4.0f, 2.0f, true, corners);
    EXPECT_FLOAT_EQ(corners[0].x, 0.0f);
    EXPECT_FLOAT_EQ(corners[1].x, 4.0f);
    Vector4 box[2];
    // Entry 0 is the minimum and entry 1 the maximum, taken from the shifted corners.
    R::BoundingBox(corners, 4, box);
    EXPECT_FLOAT_EQ(box[0].y, -1.0f);
    EXPECT_FLOAT_EQ(box[1].x, 4.0f);
}

TEST(SfxFxDrawStateRoutines, ProgramTableOfTheQuadEntities) {
    using F = R::Feather;
    // (feather, overlay, pixel) -> blink program; the flicker's table is the same ten lower.
    struct Case {
        F feather;
        bool overlay, pixel;
        zk_int32 program;
    };
    // With feather off only the pixel variant is listed, so ten of the twelve combinations are
    // covered.
    const Case cases[] = {{R::kFeatherOff, false, true, 109},   {R::kFeatherOff, true, true, 112},
                          {R::kFeatherOn, false, false, 110},   {R::kFeatherOn, false, true, 115},
                          {R::kFeatherOn, true, false, 113},    {R::kFeatherOn, true, true, 117},
                          {R::kFeatherVolume, false, false, 111}, {R::kFeatherVolume, false, true, 116},
                          {R::kFeatherVolume, true, false, 114},  {R::kFeatherVolume, true, true, 118}};
    for (const Case& c : cases) {
        EXPECT_EQ(R::SelectQuadProgram(109, c.feather, c.overlay, c.pixel), c.program);
        // The first argument is a base to which the choice adds an offset: feather on with pixel
        // adds 6, giving 109 + 6 = 115 and 99 + 6 = 105.
        EXPECT_EQ(R::SelectQuadProgram(99, c.feather, c.overlay, c.pixel), c.program - 10);
    }
    // With the first flag false the second has no say; with both set the volume variant is chosen.
    EXPECT_EQ(R::FeatherOf(false, true), R::kFeatherOff);
    EXPECT_EQ(R::FeatherOf(true, true), R::kFeatherVolume);
    RecordingContext context;
    R::SetFeatherConstant(&context, -0.5f);
    // The x lane marks a negative feather value, while y carries the value itself, as the second
    // call shows with 3.
    EXPECT_EQ(context.vertexRegisters[241].x, 1.0f);
    R::SetFeatherConstant(&context, 3.0f);
    EXPECT_EQ(context.vertexRegisters[241].x, 0.0f);
    EXPECT_EQ(context.vertexRegisters[241].y, 3.0f);
}

}  // namespace SfxFxDrawStateRoutinesTestDetail
