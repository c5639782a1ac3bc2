// Point and spot lights: the spot shape, flicker, visibility against a view volume and the values
// a light converts into its frame's draw light.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "GXLightTestSupport.h"
#include "Title/Source/Graphics/Light/GXDrawPointLight.h"
#include "Title/Source/Graphics/Light/GXDrawSpotLight.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"

namespace GXLightTest {

using GXLightTestSupport::Pass;

// Half of this angle has a tangent of 1, so a frustum this wide reaches as far sideways as it is
// deep.
constexpr zk_float32 kRightAngle = 1.5707964f;

// Treats the point as a row vector, with translation in the matrix's fourth row. The result is not
// divided by w; callers do that where they need it.
Vector4 Project(const Vector4& p, const Matrix44& m) {
    Vector4 out;
    Vector4::Transform(&out, &p, &m);
    return out;
}

TEST(GXSpotLightShape, NearAtTheApexIsReplacedByAThousandthOfFar) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    GXSpotLight* spot = manager.CreateSpotLight();
    ASSERT_NE(spot, nullptr);
    EXPECT_FLOAT_EQ(spot->GetNear(), 0.01f);  // the default shape
    spot->SetShape(0.0005f, 20.0f, 0.5f, 0.5f);
    // The replacement is 20 / 1000 = 0.02.
    EXPECT_FLOAT_EQ(spot->GetNear(), 0.02f);
    // Small but accepted: 0.002 stays although it lies below a thousandth of far, so that value is
    // a substitute and not a lower limit.
    spot->SetShape(0.002f, 20.0f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(spot->GetNear(), 0.002f);
}

TEST(GXSpotLightShape, ProjectionTakesTheCornersOntoTheClipCube) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    GXSpotLight* spot = manager.CreateSpotLight();
    // The first angle spans y and the second x. Aspect is the ratio of their half-angle tangents,
    // 0.5 / 1.
    spot->SetShape(1.0f, 20.0f, kRightAngle, 0.9272952f);  // tan(B/2) = 0.5: aspect 0.5
    EXPECT_NEAR(spot->GetAspect(), 0.5f, 1e-5f);
    const Vector4* c = spot->GetCorners();
    // Far corner 7 lies at x = 20 x 0.5 and y = -20 x 1.
    EXPECT_NEAR(c[7].x, 10.0f, 1e-4f);
    EXPECT_NEAR(c[7].y, -20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c[7].z, 20.0f);
    // Near corners to depth 0, far ones to 1, x and y to the cube's faces.
    for (zk_int32 i = 0; i < 8; ++i) {
        const Vector4 clip = Project(c[i], spot->GetProjection());
        EXPECT_NEAR(std::fabs(clip.x / clip.w), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(std::fabs(clip.y / clip.w), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(clip.z / clip.w, i < 4 ? 0.0f : 1.0f, 1e-5f) << i;
    }
    // Near corner 0 (-0.5, 1, 1) to far corner 7 (10, -20, 20); the far rectangle's diagonal.
    EXPECT_NEAR(spot->GetLongestDiagonal(), std::sqrt(10.5f * 10.5f + 21.0f * 21.0f + 19.0f * 19.0f), 1e-3f);
    EXPECT_NEAR(spot->GetFarDiagonal(), std::sqrt(20.0f * 20.0f + 40.0f * 40.0f), 1e-3f);
}

TEST(GXLightFlicker, ZeroBoundsKeepTheFactorAtOne) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    GXPointLight* light = manager.CreatePointLight(Vector4{0, 0, 0, 1});
    GXLightFlicker& flicker = light->GetFlicker();
    // Values other than 1 in all three fields show that the updates overwrite factor and take
    // nothing from the middle or the ends.
    flicker.factorMid = 0.25f;
    flicker.factorEnds = 0.5f;
    flicker.factor = 0.75f;
    for (zk_int32 i = 0; i < 5; ++i) manager.Update(0.4f);
    EXPECT_EQ(flicker.factor, 1.0f);
    EXPECT_EQ(flicker.period, 0.0f);
    EXPECT_EQ(flicker.elapsed, 0.0f);
}

TEST(GXLightFlicker, PeriodsAreDrawnBetweenTheBoundsFromTheSecondUpdateOn) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    GXPointLight* light = manager.CreatePointLight(Vector4{0, 0, 0, 1});
    GXLightFlicker& flicker = light->GetFlicker();
    flicker.periodMin = 2.0f;  // the bounds may come in either order
    flicker.periodMax = 1.0f;
    light->UpdateFlicker(0.3f);
    // The first update draws no period and leaves it at 0; the second draws one.
    EXPECT_EQ(flicker.period, 0.0f);
    light->UpdateFlicker(0.3f);
    EXPECT_GE(flicker.period, 1.0f);
    EXPECT_LE(flicker.period, 2.0f);
    std::set<zk_float32> periods;
    // These steps add up to 120 seconds against periods of at most 2, which leaves room for dozens
    // of draws and so for more than ten distinct values.
    for (zk_int32 i = 0; i < 400; ++i) {
        light->UpdateFlicker(0.3f);
        ASSERT_GE(flicker.period, 1.0f);
        ASSERT_LE(flicker.period, 2.0f);
        periods.insert(flicker.period);
    }
    EXPECT_GT(periods.size(), 10u);
}

TEST(GXLightFlicker, FactorRunsFromTheEndsToTheMiddleAndBack) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    GXPointLight* light = manager.CreatePointLight(Vector4{0, 0, 0, 1});
    GXLightFlicker& flicker = light->GetFlicker();
    // Equal bounds leave a single possible period, which makes the factors below predictable.
    flicker.periodMin = flicker.periodMax = 2.0f;
    flicker.factorMid = 0.2f;
    flicker.factorEnds = 1.0f;
    // Elapsed 0 (no period yet), 0 (period drawn), 0.5, 1.0 (half), 1.5.
    const zk_float32 expected[] = {1.0f, 1.0f, 0.6f, 0.2f, 0.6f};
    for (zk_float32 factor : expected) {
        light->UpdateFlicker(0.5f);
        EXPECT_NEAR(flicker.factor, factor, 1e-6f);
    }
}

TEST(GXLightFlicker, LightsSeededFromTheirAddressesFlickerApart) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    // Both lights are alive together, so their addresses, and with them their seeds, differ.
    GXPointLight* a = manager.CreatePointLight(Vector4{0, 0, 0, 1});
    GXPointLight* b = manager.CreatePointLight(Vector4{0, 0, 0, 1});
    for (GXPointLight* light : {a, b}) {
        light->GetFlicker().periodMin = 1.0f;
        light->GetFlicker().periodMax = 3.0f;
    }
    // Two updates are needed, because the first one leaves the period at 0.
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_NE(a->GetFlicker().period, b->GetFlicker().period);
}

TEST(GXLightVisibility, LightsAreClassifiedAgainstTheViewVolume) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    Pass pass;
    struct Case {
        Vector4 point;
        zk_int32 expected;
    };
    // The result is 2 for wholly inside, 1 for crossing the boundary and 0 for outside. The last
    // sphere spans z from -0.5 to 1.5, so it is partly in view.
    const Case points[] = {{{0, 0, 10, 1}, 2}, {{0, 0, -10, 1}, 0}, {{0, 0, 0.5f, 1}, 1}};
    for (const Case& c : points)
        EXPECT_EQ(manager.CreatePointLight(c.point)->TestVolume(pass.volume), c.expected) << c.point.z;

    GXSpotLight* spot = manager.CreateSpotLight();
    spot->SetShape(1.0f, 2.0f, 0.5f, 0.5f);
    // Moves the spot to z = 5, so its frustum spans 6 to 7, wholly in view. At z = -20 below it
    // spans -19 to -18, behind the viewer.
    Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}};
    spot->SetMatrix(world);
    EXPECT_EQ(spot->TestVolume(pass.volume), 2);
    world.row[3] = Vector4{0, 0, -20, 1};
    spot->SetMatrix(world);
    EXPECT_EQ(spot->TestVolume(pass.volume), 0);
}

TEST(GXDrawPointLightValues, ColoursPositionDepthsAndKind) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    Pass pass;
    // The eye moves but the view matrix does not, which separates the two: relativePosition.z
    // becomes 10 + 1 = 11 while viewCentre.z stays 10.
    pass.context.eyePosition = Vector4{0, 0, -1, 1};
    GXPointLight* light = manager.CreatePointLight(Vector4{1, 2, 10, 2});
    light->color1 = Vector4{0.5f, 1.0f, 0.5f, 0.5f};
    light->color2 = Vector4{1.0f, 0.5f, 0.0f, 1.0f};
    light->colorWeight = 3.0f;
    light->pointParam = 1.5f;
    // Set by hand, since creating a draw light reads the factor without advancing the flicker.
    light->GetFlicker().factor = 0.5f;
    auto* draw = static_cast<GXDrawPointLight*>(light->CreateDrawLight(pass.context));
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->GetKind(), GXDrawLightBase::kKindPoint);
    // Squared, times alpha and flicker; the fourth lanes carry the weight (and its luminance share).
    EXPECT_FLOAT_EQ(draw->color1.x, 0.0625f);
    EXPECT_FLOAT_EQ(draw->color1.y, 0.25f);
    EXPECT_FLOAT_EQ(draw->color1.w, 3.0f);
    EXPECT_FLOAT_EQ(draw->color2.y, 0.125f);
    // The luminance uses the converted colour, red 0.5 and green 0.125. Blue is 0, so its share
    // drops out.
    EXPECT_FLOAT_EQ(draw->color2.w, 3.0f * (0.29891f * 0.5f + 0.58661f * 0.125f));
    EXPECT_FLOAT_EQ(draw->relativePosition.z, 11.0f);
    EXPECT_FLOAT_EQ(draw->relativePosition.w, 0.25f);
    EXPECT_FLOAT_EQ(draw->viewCentre.z, 10.0f);
    EXPECT_FLOAT_EQ(draw->GetRadius(), 2.0f);
    // The centre's view depth less and plus the radius: 10 - 2 and 10 + 2.
    EXPECT_FLOAT_EQ(draw->nearDepth, 8.0f);
    EXPECT_FLOAT_EQ(draw->farDepth, 12.0f);
    EXPECT_EQ(draw->GetSortKey(), 50);  // 100 x 4 / 8
    EXPECT_FLOAT_EQ(draw->lod, 2.0f);   // 8 / 4
    EXPECT_FLOAT_EQ(draw->pointParam, 1.5f);
    EXPECT_EQ(draw->hasShadow, 0);
}

TEST(GXDrawPointLightValues, NearDepthBelowATenthCountsAsATenth) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    Pass pass;
    struct Case {
        zk_float32 z;
        zk_int32 sortKey;
        zk_float32 lod;
    };
    // Near depth 0.05, -0.5 (the eye inside the light) and 4.
    const Case cases[] = {{1.05f, 2000, 0.05f}, {0.5f, 2000, 0.05f}, {5.0f, 50, 2.0f}};
    for (const Case& c : cases) {
        GXDrawLightBase* draw = manager.CreatePointLight(Vector4{0, 0, c.z, 1})->CreateDrawLight(pass.context);
        EXPECT_EQ(draw->GetSortKey(), c.sortKey) << c.z;
        EXPECT_FLOAT_EQ(static_cast<GXDrawPointLight*>(draw)->lod, c.lod) << c.z;
    }
}

TEST(GXDrawLightShadowFlag, ShadowQualityZeroKeepsOnlyPriorityShadows) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    Pass pass;
    struct Case {
        zk_uint8 casts;
        zk_float32 strength;
        zk_uint8 priority;
        zk_int32 quality;
        zk_uint8 expected;
    };
    // A shadow needs the casting flag, a strength above 0, and either a nonzero quality or
    // priority. Priority gets past quality 0 in the third case, but not past zero strength or a
    // cleared flag in the last two.
    const Case cases[] = {{1, 1.0f, 0, 2, 1}, {1, 1.0f, 0, 0, 0}, {1, 1.0f, 1, 0, 1},
                          {1, 0.0f, 1, 2, 0}, {0, 1.0f, 1, 2, 0}};
    for (const Case& c : cases) {
        pass.context.shadowQuality = c.quality;
        for (GXLightBase* light : {static_cast<GXLightBase*>(manager.CreatePointLight(Vector4{0, 0, 5, 1})),
                                   static_cast<GXLightBase*>(manager.CreateSpotLight())}) {
            light->castsShadow = c.casts;
            light->shadowStrength = c.strength;
            light->shadowPriority = c.priority;
            GXDrawLightBase* draw = light->CreateDrawLight(pass.context);
            // The flag is a member of the two derived types, so the light's type decides the cast.
            const zk_uint8 has = light->GetLightType() == GXLightBase::kTypePoint
                                     ? static_cast<GXDrawPointLight*>(draw)->hasShadow
                                     : static_cast<GXDrawSpotLight*>(draw)->hasShadow;
            // The byte fields are converted to int because they would otherwise print as
            // characters.
            EXPECT_EQ(has, c.expected) << int(c.casts) << c.strength << int(c.priority) << c.quality;
            // Priority is carried over even when the light ends up without a shadow.
            EXPECT_EQ(draw->shadowPriority, c.priority);
        }
    }
}

TEST(GXDrawSpotLightValues, ConstantsTransformAndShadowView) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    Pass pass;
    // The camera stands at z = -5 looking along +z; the light at the origin looks along +z too.
    const Matrix44 view{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}};
    pass.context.viewMatrix = view;
    pass.context.eyePosition = Vector4{0, 0, -5, 1};
    // A scale other than 1 shows up as a factor of 2 in the lod below.
    pass.context.lodScale = 2.0f;
    GXSpotLight* spot = manager.CreateSpotLight();
    spot->SetShape(1.0f, 10.0f, kRightAngle, kRightAngle);
    auto* draw = static_cast<GXDrawSpotLight*>(spot->CreateDrawLight(pass.context));
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->GetKind(), GXDrawLightBase::kKindSpot);
    // The light's apex is at view depth 5, so near 1 and far 10 become 6 and 15.
    EXPECT_FLOAT_EQ(draw->GetSpotNearDepth(), 6.0f);
    EXPECT_FLOAT_EQ(draw->GetSpotFarDepth(), 15.0f);
    EXPECT_EQ(draw->nearDepth, 0.0f);  // the base's range stays unused for spots
    EXPECT_EQ(draw->farDepth, 3.4028235e38f);
    EXPECT_NEAR(draw->GetFarRadius(), 10.0f, 1e-5f);
    // The near corner (-1, 1, 1) and far corner (10, -10, 10) differ by 11, 11 and 9, and 121 +
    // 121 + 81 = 323. The key is about 299.5, cut to 299.
    EXPECT_EQ(draw->GetSortKey(), static_cast<zk_int32>(100.0f * std::sqrt(323.0f) / 6.0f));
    // 800 is the squared diagonal of the 20 x 20 far rectangle, so the lod is 12 / 28.28, about
    // 0.42.
    EXPECT_NEAR(draw->lod, 2.0f * 6.0f / std::sqrt(800.0f), 1e-5f);

    Vector4 constants[7];
    ASSERT_EQ(draw->GetConstants(constants), 7u);
    EXPECT_FLOAT_EQ(constants[0].z, 5.0f);
    EXPECT_FLOAT_EQ(constants[0].w, 10.0f);
    // A camera-relative point dotted with the four columns gives the light's clip coordinates.
    const Vector4 world{3, -4, 6, 1};
    const Vector4 relative{world.x, world.y, world.z + 5.0f, 1.0f};
    // The light stands unrotated at the origin, so its projection alone takes a world point to
    // clip space.
    const Vector4 clip = Project(world, spot->GetProjection());
    const zk_float32* expected = &clip.x;
    for (zk_int32 i = 0; i < 4; ++i) {
        // Constants 3 to 6 hold the matrix columns with the eye's offset folded into w, which lets
        // them take the relative point (3, -4, 11) and still give the clip values of (3, -4, 6).
        const Vector4& column = constants[3 + i];
        const zk_float32 dot = column.x * relative.x + column.y * relative.y + column.z * relative.z + column.w;
        EXPECT_NEAR(dot, expected[i], 1e-4f) << i;
    }
    // The unit cube's far and near corners land on the frustum's, in the pass's view space.
    const Vector4 far = Project(Vector4{1, 1, 1, 1}, draw->lightTransform);
    EXPECT_NEAR(far.x / far.w, 10.0f, 1e-3f);
    EXPECT_NEAR(far.z / far.w, 15.0f, 1e-3f);
    const Vector4 nearCorner = Project(Vector4{-1, -1, -1, 1}, draw->lightTransform);
    EXPECT_NEAR(nearCorner.y / nearCorner.w, -1.0f, 1e-4f);
    EXPECT_NEAR(nearCorner.z / nearCorner.w, 6.0f, 1e-4f);

    // The shadow view is filled in at creation, before any atlas region has been requested.
    EXPECT_EQ(draw->shadowView.width, 256u);
    EXPECT_EQ(draw->shadowView.height, 256u);
    EXPECT_FLOAT_EQ(draw->shadowView.fieldOfView, kRightAngle);
    EXPECT_FLOAT_EQ(draw->shadowView.farDistance, 10.0f);
    EXPECT_EQ(draw->pointSet.GetCount(), 8u);
}

TEST(GXDrawLightMemory, AnExhaustedFrameAllocatorGivesNoDrawLight) {
    ZKTest::CountingAllocator heap;
    GXLightManager manager(&heap);
    // The argument limits the frame's memory so far that neither draw light fits. The lights
    // themselves come from the heap, so creating them still works and the null comes from
    // CreateDrawLight.
    Pass pass(64);
    EXPECT_EQ(manager.CreatePointLight(Vector4{0, 0, 5, 1})->CreateDrawLight(pass.context), nullptr);
    EXPECT_EQ(manager.CreateSpotLight()->CreateDrawLight(pass.context), nullptr);
}

}  // namespace GXLightTest
