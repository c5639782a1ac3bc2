// The dynamic-shadow collector: regions of the shadow atlas per frame, the shadow view records it
// keeps for them, the list's limit of 24 and the cube faces' guard band.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Title/Source/Graphics/Shadow/DynamicShadowCollector.h"

namespace DynamicShadowCollectorTest {

using Rect = std::tuple<LONG, LONG, LONG, LONG>;
// RECT has no comparison operators. The tuple gives equality for the checks and an ordering for
// std::set.
Rect AsTuple(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Gives each test a headless device, made current, and an unconfigured collector; a test calls
// Configure before it expects any region.
class CollectorFixture : public ::testing::Test {
protected:
    CollectorFixture() : m_collector(GetSystemHeapAllocator()) {}
    void SetUp() override {
        // The allocator has to be in place before the device is made, and the device has to be
        // current before a Configure creates the atlas target on it.
        ZKTest::UseGraphicsAllocator(GetSystemHeapAllocator());
        m_device = ZKTest::MakeDrawDevice(GetSystemHeapAllocator(), ZKTest::SmallWindowedParams());
        ASSERT_NE(m_device, nullptr);
        ZKGR::SetCurrentDrawDevice(m_device);
        m_camera.InitDefault();
    }
    void TearDown() override {
        // The collector lets go of its target while the device is still current. The device
        // follows, and the allocator it was made with is withdrawn last.
        m_collector.Release();
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(m_device);
        ZKTest::UseGraphicsAllocator(nullptr);
    }
    // Changes two fields and leaves the rest at their defaults, which give an atlas of 1024 by
    // 1024. A failed ASSERT in here leaves only this helper; the calling test runs on.
    void Configure(zk_uint32 atlasEnabled = 1, zk_uint32 mode = 0) {
        DynamicShadowConfig config;
        config.SetDefaults();
        config.atlasEnabled = atlasEnabled;
        config.shadowMapMode = mode;
        ASSERT_TRUE(m_collector.Configure(config));
    }
    // The closing 7 is the mask choice, and Point passes 9, so a view's maskChoice tells which
    // helper asked for it. The rectangle may be null when a test needs only the answer.
    GXRenderToTexture* Spot(zk_int32 sizeClass, RECT* rect = nullptr, zk_uint32 cubeFlag = 0) {
        return m_collector.RequestSpotShadow(m_camera, sizeClass, rect, cubeFlag, 7);
    }
    // rects must have room for six entries, one for each cube face.
    DynamicShadowCollector::PointShadowResult Point(zk_int32 sizeClass, RECT* rects, zk_uint32 cubeFlag = 0) {
        const Matrix44 identity = CameraIdentityMatrix();
        return m_collector.RequestPointShadow(Vector4{1, 2, 3, 1}, identity, 0.1f, 20.0f, sizeClass, rects, cubeFlag,
                                              9);
    }

    ZKGR::ZKDrawDevice* m_device = nullptr;
    DynamicShadowCollector m_collector;
    ViewParam m_camera{};
};

TEST_F(CollectorFixture, ConfigureCreatesTheAtlasTargetAndRecreatesItAtANewSize) {
    // Constructed: nothing on the device, nothing handed out.
    EXPECT_EQ(m_collector.GetShadowMapMode(), 1u);
    EXPECT_EQ(m_collector.GetAtlasEnabled(), 0u);
    EXPECT_FALSE(m_collector.GetAtlasPage().IsCreated());
    EXPECT_EQ(Spot(0), nullptr);

    Configure();
    // The same reference is read again after the second Configure: the page keeps its target
    // object and remakes what the object holds.
    GXRenderToTexture& target = m_collector.GetAtlasPage().GetTarget();
    ASSERT_TRUE(m_collector.GetAtlasPage().IsCreated());
    EXPECT_EQ(target.GetWidth(), 1024u);
    EXPECT_EQ(target.GetHeight(), 1024u);
    ASSERT_NE(target.GetColorTexture(), nullptr);
    EXPECT_EQ(ZKGR::TextureFormatToD3D(target.GetColorTexture()->GetFormat()), D3DFMT_A8R8G8B8);
    ASSERT_NE(target.GetDepthTexture(), nullptr);
    EXPECT_EQ(ZKGR::TextureFormatToD3D(target.GetDepthTexture()->GetFormat()), D3DFMT_D24X8);
    EXPECT_EQ(m_collector.GetAtlasPage().GetTree().GetLevelCount(), 6);

    // Taking the whole atlas, then configuring at double size: a new tree with every region free.
    RECT rect{};
    ASSERT_NE(m_collector.RequestSpotShadow(m_camera, 0, &rect, 0, 0), nullptr);
    DynamicShadowConfig larger;
    larger.SetDefaults();
    larger.spotRegionSize = 1024;
    larger.atlasSize = 2048;
    m_collector.Configure(larger);
    EXPECT_EQ(target.GetWidth(), 2048u);
    EXPECT_EQ(m_collector.GetAtlasPage().GetTree().GetMinimumTileSize(), 64u);
    m_collector.BeginFrame();
    // At size class 0 a spot takes 1024 by 1024, so an atlas of 2048 holds two by two of them and
    // the fifth request finds no room.
    for (int i = 0; i < 4; ++i) EXPECT_NE(Spot(0, &rect), nullptr) << i;
    EXPECT_EQ(Spot(0), nullptr);
}

TEST_F(CollectorFixture, TheListHoldsTwentyFourViewsAndAPointNeedsSixOfThem) {
    Configure();
    // 19 views plus the six of a point would make 25, one over the limit. Spots of class 3 are
    // only 64 wide, so the atlas still has plenty of room and it is the list that refuses.
    for (int i = 0; i < 19; ++i) ASSERT_NE(Spot(3), nullptr) << i;
    RECT faces[6];
    const auto point = Point(3, faces);
    EXPECT_EQ(point.target, nullptr);
    EXPECT_EQ(point.cubeTarget, nullptr);
    EXPECT_EQ(m_collector.GetShadowViewCount(), 19);
    // The refused point left no views behind, so this spot becomes the 20th; the loop below adds
    // the 21st to the 24th.
    EXPECT_NE(Spot(3), nullptr);
    for (int i = 20; i < 24; ++i) ASSERT_NE(Spot(3), nullptr) << i;
    EXPECT_EQ(Spot(3), nullptr);
    EXPECT_EQ(m_collector.GetShadowViewCount(), 24);

    m_collector.BeginFrame();
    EXPECT_EQ(m_collector.GetShadowViewCount(), 0);
    const auto again = Point(3, faces);
    EXPECT_EQ(again.target, &m_collector.GetAtlasPage().GetTarget());
    EXPECT_EQ(again.cubeTarget, nullptr);
    EXPECT_EQ(m_collector.GetShadowViewCount(), 6);
}

TEST_F(CollectorFixture, ADisabledAtlasOrAnImpossibleSizeClassHandsOutNothing) {
    Configure(0);
    // A configuration that starts out disabled does not create the atlas at all.
    EXPECT_FALSE(m_collector.GetAtlasPage().IsCreated());
    RECT faces[6];
    EXPECT_EQ(Spot(0), nullptr);
    EXPECT_EQ(Point(0, faces).target, nullptr);

    // An atlas made earlier is kept but closed while the configuration disables it.
    Configure(1);
    Configure(0);
    EXPECT_TRUE(m_collector.GetAtlasPage().IsCreated());
    EXPECT_EQ(Spot(0), nullptr);
    EXPECT_EQ(Point(0, faces).target, nullptr);

    // Enabled again, so the nulls below come from the size class and not from a closed atlas.
    Configure(1);
    EXPECT_EQ(Spot(-1), nullptr);
    // Each class halves the side, starting from 512, so class 40 would be far smaller than one
    // texel.
    EXPECT_EQ(Spot(40), nullptr);
    EXPECT_EQ(Point(-1, faces).target, nullptr);
    EXPECT_EQ(m_collector.GetShadowViewCount(), 0);
}

TEST_F(CollectorFixture, SizeClassTwoGivesSpotsOf128AndGuardedCubeFacesOf64) {
    Configure();
    RECT spot{};
    // Recognisable values show that the view takes its lens from the caller's camera, while width
    // and height come from the region.
    m_camera.fieldOfView = 0.8f;
    m_camera.nearDistance = 0.5f;
    // A spot's side is 512 halved once for each class: 512, 256, 128. A cube face gets half the
    // side of a spot of the same class, here 64.
    ASSERT_NE(Spot(2, &spot, 1), nullptr);
    EXPECT_EQ(spot.right - spot.left, 128);
    EXPECT_EQ(spot.bottom - spot.top, 128);
    const DynamicShadowView& spotView = m_collector.GetShadowViews()[0];
    EXPECT_EQ(AsTuple(spotView.clearRect), AsTuple(spot));
    EXPECT_EQ(spotView.camera.width, 128u);
    EXPECT_EQ(spotView.camera.height, 128u);
    EXPECT_EQ(spotView.camera.fieldOfView, 0.8f);
    EXPECT_EQ(spotView.camera.nearDistance, 0.5f);
    EXPECT_EQ(spotView.cubeFace, 0);
    EXPECT_EQ(spotView.target, &m_collector.GetAtlasPage().GetTarget());
    EXPECT_EQ(spotView.texture, m_collector.GetAtlasPage().GetTarget().GetColorTexture());
    EXPECT_EQ(spotView.scratchTexture, nullptr);
    EXPECT_EQ(spotView.clearFlags, 3u);
    EXPECT_EQ(spotView.maskChoice, 7);

    RECT faces[6];
    ASSERT_NE(Point(2, faces, 1).target, nullptr);
    ASSERT_EQ(m_collector.GetShadowViewCount(), 7);
    // Three texels on each side are guard, so the 90-degree face covers the inner 58 of 64 texels.
    // Half of that is 29 and the full half is 32, so the half angle has a tangent of 32/29, and
    // the whole angle is about 95.6 degrees.
    const zk_float32 guarded = 2.0f * std::atan(32.0f / 29.0f);
    std::set<Rect> regions{AsTuple(spot)};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        // View 0 is the spot, so the faces are views 1 to 6.
        const DynamicShadowView& view = m_collector.GetShadowViews()[1 + f];
        const RECT& full = view.clearRect;
        EXPECT_EQ(full.right - full.left, 64);
        EXPECT_EQ(full.bottom - full.top, 64);
        // Faces of one size on a grid of that size either coincide or lie apart, so comparing them
        // for equality is enough to find an overlap between two faces.
        EXPECT_EQ(full.left % 64, 0);
        EXPECT_EQ(full.top % 64, 0);
        // The caller gets the inner part, while the view clears the whole region: a region from 0
        // to 64 is handed out as 3 to 61.
        EXPECT_EQ(AsTuple(faces[f]), Rect(full.left + 3, full.top + 3, full.right - 3, full.bottom - 3));
        EXPECT_FLOAT_EQ(view.camera.fieldOfView, guarded);
        EXPECT_EQ(view.camera.width, 64u);
        EXPECT_EQ(view.camera.nearDistance, 0.1f);
        EXPECT_EQ(view.camera.farDistance, 20.0f);
        EXPECT_EQ(view.cubeFace, f);
        EXPECT_EQ(view.maskChoice, 9);
        EXPECT_TRUE(regions.insert(AsTuple(full)).second) << "regions overlap";
    }
}

TEST_F(CollectorFixture, CubeFaceCamerasAreTheFaceAxesTurnedByTheRotationAtTheCentre) {
    Configure();
    // A quarter turn about z: x -> y, y -> -x.
    Matrix44 rotation = CameraIdentityMatrix();
    rotation.row[0] = {0, 1, 0, 0};
    rotation.row[1] = {-1, 0, 0, 0};
    RECT faces[6];
    ASSERT_NE(m_collector.RequestPointShadow(Vector4{5, 6, 7, 1}, rotation, 0.1f, 10.0f, 0, faces, 0, 0).target,
              nullptr);
    // Face 0 looks along +X with +Y up: right = up x forward = -Z. Turned: forward +Y, up -X.
    const Matrix44& world = m_collector.GetShadowViews()[0].camera.world;
    const auto row = [](const Vector4& v) { return std::vector<zk_float32>{v.x, v.y, v.z, v.w}; };
    EXPECT_EQ(row(world.row[0]), (std::vector<zk_float32>{0, 0, -1, 0}));
    EXPECT_EQ(row(world.row[1]), (std::vector<zk_float32>{-1, 0, 0, 0}));
    EXPECT_EQ(row(world.row[2]), (std::vector<zk_float32>{0, 1, 0, 0}));
    // The rotation turns the axes only; the centre is used as given.
    EXPECT_EQ(row(world.row[3]), (std::vector<zk_float32>{5, 6, 7, 1}));

    Matrix44 m;
    // Face 2 looks along +Y with -Z up. The centre is passed with a w of 0, and the matrix still
    // gets 1 there.
    CubeFaceCameraMatrix(&m, 2, Vector4{1, 2, 3, 0});
    EXPECT_EQ(row(m.row[1]), (std::vector<zk_float32>{0, 0, -1, 0}));
    EXPECT_EQ(row(m.row[2]), (std::vector<zk_float32>{0, 1, 0, 0}));
    EXPECT_EQ(row(m.row[3]), (std::vector<zk_float32>{1, 2, 3, 1}));
    // Faces run from 0 to 5. For 6 the axis rows must come out as zeros, not as what the previous
    // call left in m.
    CubeFaceCameraMatrix(&m, 6, Vector4{1, 2, 3, 0});
    for (int r = 0; r < 3; ++r) EXPECT_EQ(row(m.row[r]), (std::vector<zk_float32>{0, 0, 0, 0})) << r;
}

TEST_F(CollectorFixture, APointFailingPartWayKeepsItsRegionsUntilTheNextFrame) {
    Configure();
    // Three 512 regions leave one quadrant: room for four of the six 256 faces.
    for (int i = 0; i < 3; ++i) ASSERT_NE(Spot(0), nullptr);
    RECT faces[6];
    EXPECT_EQ(Point(0, faces).target, nullptr);
    // Four faces found room and the fifth did not, yet no view is recorded for any of them.
    EXPECT_EQ(m_collector.GetShadowViewCount(), 3);
    EXPECT_EQ(Spot(3), nullptr) << "the failed request's faces still fill the last quadrant";

    // Starting a frame frees the regions, including those that no view refers to.
    m_collector.BeginFrame();
    EXPECT_NE(Spot(3), nullptr);
}

TEST_F(CollectorFixture, TheNextFrameGivesTheSameRequestsTheSameRegions) {
    Configure();
    const auto frame = [this] {
        m_collector.BeginFrame();
        std::vector<Rect> rects;
        RECT rect{};
        RECT faces[6];
        // The answers are not checked in here; the count of 8 after each call (1 + 6 + 1) shows
        // that all three requests were served.
        Spot(1, &rect);
        rects.push_back(AsTuple(rect));
        Point(2, faces);
        for (const RECT& face : faces) rects.push_back(AsTuple(face));
        Spot(3, &rect);
        rects.push_back(AsTuple(rect));
        return rects;
    };
    const std::vector<Rect> first = frame();
    EXPECT_EQ(m_collector.GetShadowViewCount(), 8);
    // The regions depend only on the order and sizes of the requests since BeginFrame, so a
    // repeated frame must land on the same rectangles.
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(m_collector.GetShadowViewCount(), 8);
}

TEST_F(CollectorFixture, ShadowMapModeOneClearsWhiteAndDropsTheCubeFlag) {
    struct Case {
        zk_uint32 mode;
        zk_uint32 clearColor;
        zk_uint32 cubeFlag;
    };
    // The caller passes a cube flag of 5 each time; mode 1 must store 0 in its place, while modes
    // 0 and 2 keep the 5.
    for (const Case& c : {Case{1, 0xFFFFFFFFu, 0}, Case{0, 0x000000FFu, 5}, Case{2, 0x000000FFu, 5}}) {
        SCOPED_TRACE(c.mode);
        Configure(1, c.mode);
        m_collector.BeginFrame();
        RECT faces[6];
        ASSERT_NE(Spot(1, nullptr, 5), nullptr);
        ASSERT_NE(Point(1, faces, 5).target, nullptr);
        // Covers seven views, the spot and the six faces, so both kinds of request must follow the
        // mode.
        for (zk_int32 i = 0; i < m_collector.GetShadowViewCount(); ++i) {
            EXPECT_EQ(m_collector.GetShadowViews()[i].clearColor, c.clearColor) << i;
            EXPECT_EQ(m_collector.GetShadowViews()[i].cubeFlag, c.cubeFlag) << i;
        }
    }
}

}  // namespace DynamicShadowCollectorTest
