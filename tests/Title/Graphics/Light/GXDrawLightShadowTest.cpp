// Draw lights asking the dynamic-shadow collector for atlas regions, and what they hand the light
// renderer's setter with and without a shadow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FilterTestSupport.h"
#include "GXLightTestSupport.h"
#include "Title/Source/Graphics/Light/GXDrawPointLight.h"
#include "Title/Source/Graphics/Light/GXDrawSpotLight.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Shadow/DynamicShadowCollector.h"

namespace GXDrawLightShadowTest {

using GXLightTestSupport::Pass;
using GXLightTestSupport::RecordingSetter;

// The sampler calls that both kinds of shadowed draw light make between their shadow constants and
// the texture. The tests compare whole call lists, so a changed order fails just as a changed
// value does.
const std::vector<std::string> kShadowSampler = {"sampler 4=2", "sampler 5=2", "sampler 6=0", "sampler 0=2",
                                                 "sampler 1=2"};

// A configured collector over a 1024 atlas (spot regions 512 >> class, cube faces 256 >> class) and
// shadow-casting lights in front of the camera.
class DrawLightShadow : public ZKTest::HeadlessDeviceTest {
protected:
    // A fatal failure in the base SetUp ends only that function, so it is checked here before the
    // inherited allocator is used. The three pointers then stay null, and TearDown, which still
    // runs, deletes nulls without effect.
    void SetUp() override {
        ZKTest::HeadlessDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        collector = new DynamicShadowCollector(&m_allocator);
        manager = new GXLightManager(&m_allocator);
        pass = new Pass();
    }
    // Deletes before the base TearDown, because the collector and the manager were built on the
    // base fixture's allocator.
    void TearDown() override {
        delete pass;
        delete manager;
        delete collector;
        ZKTest::HeadlessDeviceTest::TearDown();
    }
    // Begins a frame as well, so a test can allocate straight away. A second call in the same test
    // switches the mode and starts afresh.
    void Configure(zk_uint32 mode) {
        DynamicShadowConfig config;
        config.SetDefaults();
        config.shadowMapMode = mode;
        ASSERT_TRUE(collector->Configure(config));
        collector->BeginFrame();
    }
    // The shadow flag and mask choice are set before CreateDrawLight, since the draw light takes
    // its values from the light at that moment. The strength keeps its default, which a later test
    // reads back as 1.
    GXDrawSpotLight* Spot(zk_uint8 maskChoice = 0) {
        GXSpotLight* light = manager->CreateSpotLight();
        light->SetShape(1.0f, 10.0f, 0.5f, 0.5f);
        light->castsShadow = 1;
        light->shadowMaskChoice = maskChoice;
        return static_cast<GXDrawSpotLight*>(light->CreateDrawLight(pass->context));
    }
    GXDrawPointLight* Point() {
        GXPointLight* light = manager->CreatePointLight(Vector4{0, 0, 10, 4});
        light->castsShadow = 1;
        // A strength other than 1 can be recognised later in depthConstants.w.
        light->shadowStrength = 0.75f;
        return static_cast<GXDrawPointLight*>(light->CreateDrawLight(pass->context));
    }

    DynamicShadowCollector* collector = nullptr;
    GXLightManager* manager = nullptr;
    Pass* pass = nullptr;
};

TEST_F(DrawLightShadow, LevelOfDetailPicksTheRegionSize) {
    Configure(0);
    struct Case {
        zk_float32 lod;
        zk_uint8 maskChoice;
        zk_int32 spotSide;  // 0: no shadow
        zk_int32 faceSide;  // the cube face shrunk by the 3-pixel guard band on each side
    };
    // Spots and cubes change class at different values: 0.09 already halves the spot region to 256
    // but leaves the face at 256 - 6 = 250, and 1.9 keeps the spot at 128 while the face drops to
    // 64 - 6 = 58. Mask choice 1 gives the smallest class even at 0.05, yet does not bring back a
    // shadow at 15.5.
    const Case cases[] = {
        {0.05f, 0, 512, 250}, {0.09f, 0, 256, 250}, {0.35f, 0, 128, 122}, {1.9f, 0, 128, 58},
        {2.0f, 0, 64, 26},    {15.0f, 0, 64, 26},   {0.05f, 1, 64, 26},   {15.5f, 0, 0, 0},
        {15.5f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts the collector's count again, so the view count below covers this case alone.
        collector->BeginFrame();
        GXDrawSpotLight* spot = Spot(c.maskChoice);
        // Overwrites the value worked out at creation from the light's depth and size.
        spot->lod = c.lod;
        EXPECT_EQ(spot->AllocateShadow(pass->context, *collector), c.spotSide != 0) << c.lod;
        EXPECT_EQ(spot->shadowRect.right - spot->shadowRect.left, c.spotSide) << c.lod;
        EXPECT_EQ(spot->GetKind(), c.spotSide != 0 ? GXDrawLightBase::kKindSpotShadow : GXDrawLightBase::kKindSpot);

        GXDrawPointLight* point = Point();
        point->shadowMaskChoice = c.maskChoice;
        point->lod = c.lod;
        EXPECT_EQ(point->AllocateShadow(pass->context, *collector), c.faceSide != 0) << c.lod;
        EXPECT_EQ(point->faceRects[5].right - point->faceRects[5].left, c.faceSide) << c.lod;
        // A spot takes one view and a cube six: 7 when both fit, 0 when both are refused.
        EXPECT_EQ(collector->GetShadowViewCount(), (c.spotSide != 0 ? 1 : 0) + (c.faceSide != 0 ? 6 : 0));
    }
}

TEST_F(DrawLightShadow, NoShadowWithoutTheFlagOrWhenTheCollectorIsFull) {
    Configure(0);
    GXDrawSpotLight* unflagged = Spot();
    // Cleared on the draw light itself, because Spot() makes one that casts.
    unflagged->hasShadow = 0;
    EXPECT_FALSE(unflagged->AllocateShadow(pass->context, *collector));
    EXPECT_EQ(collector->GetShadowViewCount(), 0);
    // 24 records at most: four cube lights take them all, then a fifth does not fit.
    for (zk_int32 i = 0; i < 4; ++i) {
        GXDrawPointLight* point = Point();
        // This is the smallest class: 24 faces of 32 x 32 pixels cover a small part of the 1024
        // atlas, so it is the records that run out, at 4 x 6 = 24.
        point->lod = 2.0f;
        ASSERT_TRUE(point->AllocateShadow(pass->context, *collector));
    }
    GXDrawPointLight* late = Point();
    late->lod = 2.0f;
    EXPECT_FALSE(late->AllocateShadow(pass->context, *collector));
    // A refusal leaves a plain point light, with no atlas and no depth constants set.
    EXPECT_EQ(late->GetKind(), GXDrawLightBase::kKindPoint);
    EXPECT_EQ(late->atlasShadow, nullptr);
    EXPECT_EQ(late->depthConstants.x, 0.0f);
}

TEST_F(DrawLightShadow, ShadowedSpotHandsItsRegionAndTextureByShadowMapMode) {
    for (zk_uint32 mode : {0u, 1u}) {
        Configure(mode);
        GXDrawSpotLight* spot = Spot();
        spot->lod = 0.05f;
        ASSERT_TRUE(spot->AllocateShadow(pass->context, *collector));
        EXPECT_EQ(spot->shadowMapMode, mode);
        GXRenderToTexture& atlas = collector->GetAtlasPage().GetTarget();
        EXPECT_EQ(spot->shadow, &atlas);

        RecordingSetter setter;
        spot->WriteShaderParams(setter);
        std::vector<std::string> expected = {"constants 7", "transform", "constants 1"};
        expected.insert(expected.end(), kShadowSampler.begin(), kShadowSampler.end());
        expected.insert(expected.end(), {"texture", "rectangles 1"});
        EXPECT_EQ(setter.calls, expected);
        // The light's own seven constants take slots 0 to 6, so the shadow's single one comes
        // next.
        EXPECT_FLOAT_EQ(setter.constants[7].x, 1.0f);  // the shadow strength
        // Mode 0 samples the atlas's depth texture, mode 1 its colour texture.
        ZKGR::ZKTextureBase* wanted = mode == 0 ? static_cast<ZKGR::ZKTextureBase*>(atlas.GetDepthTexture())
                                                : static_cast<ZKGR::ZKTextureBase*>(atlas.GetColorTexture());
        ASSERT_NE(wanted, nullptr);
        EXPECT_EQ(setter.textures[0], wanted);
        ZKGR::ZKTextureBase* texture = nullptr;
        EXPECT_TRUE(spot->GetShadowTexture(&texture));
        EXPECT_EQ(texture, wanted);
        // The first region is the atlas's top-left half: a -1..1 lookup lands on 0..0.5.
        const RECT& r = spot->shadowRect;
        const Vector4& t = setter.rectangles[0];
        // For a 512 region at 0, 0 the scale is 0.25 and -0.25 and the offset 0.25 and 0.25. Y is
        // negated because texture rows run downwards: y = 1 gives 0, the top edge, and y = -1
        // gives 0.5.
        EXPECT_FLOAT_EQ(t.x, (r.right - r.left) / 1024.0f * 0.5f);
        EXPECT_FLOAT_EQ(t.y, -(r.bottom - r.top) / 1024.0f * 0.5f);
        EXPECT_FLOAT_EQ(t.z, r.left / 1024.0f + t.x);
        EXPECT_FLOAT_EQ(t.w, r.top / 1024.0f + (r.bottom - r.top) / 1024.0f * 0.5f);
    }
}

TEST_F(DrawLightShadow, PointLightWritesItsSphereAndOnceShadowedItsSixFaces) {
    Configure(0);
    GXDrawPointLight* point = Point();
    point->pointParam = 2.0f;
    RecordingSetter plain;
    point->WriteShaderParams(plain);
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"constants 3", "transform", "scalar"}));
    EXPECT_FLOAT_EQ(plain.scalar, 2.0f);
    // The transform scales by the radius, 4, and moves to the light's centre at z = 10.
    EXPECT_FLOAT_EQ(plain.transform.row[0].x, 4.0f);
    EXPECT_FLOAT_EQ(plain.transform.row[3].z, 10.0f);
    ZKGR::ZKTextureBase* texture = nullptr;
    EXPECT_FALSE(point->GetShadowTexture(&texture));

    point->lod = 0.05f;
    ASSERT_TRUE(point->AllocateShadow(pass->context, *collector));
    EXPECT_EQ(point->GetKind(), GXDrawLightBase::kKindPointShadow);
    // near = radius / 1000, far = radius.
    const zk_float32 n = 0.004f;
    const zk_float32 f = 4.0f;
    // X and y turn a depth d into x + y / d, which is 0 at d = n and 1 at d = f. Here x is about
    // 1.001 and y about -0.004.
    EXPECT_FLOAT_EQ(point->depthConstants.x, f / (f - n));
    EXPECT_FLOAT_EQ(point->depthConstants.y, -n * f / (f - n));
    EXPECT_FLOAT_EQ(point->depthConstants.w, 0.75f);
    RecordingSetter shadowed;
    point->WriteShaderParams(shadowed);
    // The plain sequence stays as it was and the shadow's calls follow it.
    std::vector<std::string> expected = {"constants 3", "transform", "scalar", "constants 1"};
    expected.insert(expected.end(), kShadowSampler.begin(), kShadowSampler.end());
    expected.insert(expected.end(), {"texture", "rectangles 6"});
    EXPECT_EQ(shadowed.calls, expected);
    EXPECT_EQ(shadowed.textures[0], collector->GetAtlasPage().GetTarget().GetDepthTexture());
    const RECT& face = point->faceRects[2];
    EXPECT_FLOAT_EQ(shadowed.rectangles[2].z, face.left / 1024.0f + (face.right - face.left) / 1024.0f * 0.5f);
    // Atlas faces keep the three plain constants; only a cube shadow adds the depth constants.
    Vector4 constants[7];
    EXPECT_EQ(point->GetConstants(constants), 3u);
}

}  // namespace GXDrawLightShadowTest
