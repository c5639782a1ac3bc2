// The decal manager: handles and eviction, lifetimes, what a pass records and replays, the shader
// variant a decal draws with, and the shader binder it loads its programs from.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/DecalArchiveWriter.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Resource/ResourceObjectTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"
#include "Framework/Source/Draw/GX/GXDecalManager.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"

namespace GXDecalManagerTestDetail {
using namespace GXDrawPassTestSupport;

// The application side of the manager: answers the shader binder it was given and records the
// paths asked for.
class TestDecalManager : public GXDecalManager {
public:
    // Gives the base null for its only argument; the tests that need a renderer or a device pass
    // them to Initialize.
    TestDecalManager() : GXDecalManager(nullptr) {}
    // Adds a reference for the caller with each request, which the manager gives back when its
    // polling ends. Without a binder it answers null but still notes the path.
    MemoryResourceObject* RequestShaderBinder(const char* path) override {
        requested.push_back(path);
        if (binder != nullptr) binder->AddReference();
        return binder;
    }
    std::vector<std::string> requested;
    // Not owned: this class neither takes a reference for the pointer nor drops one. A test that
    // reads the binder after polling must hold its own reference.
    MemoryResourceObject* binder = nullptr;
};

// Records each decal drawn at replay as (pass kind, pass texture).
class RecordingRenderer : public GXDeferredDecalRenderer {
public:
    void DrawDecal(GXDecalManager*, GXDrawExecContext* context, zk_uint32 passKind, GXDeferredDecal* decal,
                   zk_uintptr passTexture) override {
        // Pass and sub-key come from the replay context, whereas kind and texture come as
        // arguments, so a test can check the two sources separately.
        drawn.push_back({context->pass, context->subKey, passKind, passTexture, decal});
    }
    struct Draw {
        zk_uint32 pass, subKey, kind;
        zk_uintptr texture;
        GXDeferredDecal* decal;
    };
    std::vector<Draw> drawn;
};

// A box with half extents of 1 whose position is in the last matrix row, so z moves it along the
// view axis.
GXOrientedBox BoxAt(zk_float32 z) {
    return GXOrientedBox{{1, 1, 1, 0}, Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, z, 1}}}};
}

// An identity camera at the origin that looks along positive z: a box at 10 is in view and one at
// -10 is behind it. The distances from 0.1 to 1000 leave room for the boxes at 10 and 20.
GXViewRecord CameraAtOrigin() {
    GXViewRecord view{};
    view.world = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    view.fieldOfView = 0.75f;
    view.nearDistance = 0.1f;
    view.farDistance = 1000.0f;
    view.width = 1280;
    view.height = 720;
    return view;
}

TEST(GXDecalManager, HandlesCarrySerialAndSlotAndThe33rdEvictsTheOldest) {
    TestDecalManager manager;
    manager.Initialize(nullptr);
    std::vector<zk_int32> handles;
    // A handle is serial * 65536 + slot. The first is 65537, for serial 1 and slot 1, and the 32nd
    // creation wraps round to slot 0.
    for (int i = 0; i < 32; ++i) handles.push_back(manager.CreateDecal(BoxAt(10), nullptr, nullptr));
    EXPECT_EQ(handles[0], 1 * 65536 + 1);   // the cursor starts past slot 0
    EXPECT_EQ(handles[30], 1 * 65536 + 31);
    EXPECT_EQ(handles[31], 1 * 65536 + 0);  // wraps to slot 0
    ASSERT_EQ(manager.GetDecalCount(), 32u);

    // With the 32 slots full, this call reuses slot 1 and raises its serial to 2, giving 131073.
    // The old handle 65537 names the same slot but no longer matches.
    const zk_int32 next = manager.CreateDecal(BoxAt(10), nullptr, nullptr);
    EXPECT_EQ(next, 2 * 65536 + 1);  // slot of the first-created decal, next serial
    EXPECT_EQ(manager.GetDecalCount(), 32u);
    // GetDecal goes by age and not by slot: after the eviction index 0 is the second decal created
    // and index 31 is the newest.
    EXPECT_EQ(manager.GetDecal(0)->GetHandle(), handles[1]);
    EXPECT_EQ(manager.GetDecal(31)->GetHandle(), next);

    const zk_uint32 before = manager.GetDecalCount();
    // In turn: an evicted handle whose slot now has another serial, a negative one, slot 40 beyond
    // the 32, and a used slot with a serial it never had. A refused handle must leave the count
    // alone.
    for (zk_int32 stale : {handles[0], -1, 1 * 65536 + 40, 7 * 65536 + 2}) {
        EXPECT_FALSE(manager.RemoveDecal(stale)) << stale;
    }
    EXPECT_EQ(manager.GetDecalCount(), before);
    EXPECT_TRUE(manager.RemoveDecal(next));
    // A handle works for one removal; the second finds no match, although the slot number is still
    // in range.
    EXPECT_FALSE(manager.RemoveDecal(next));
    EXPECT_EQ(manager.GetDecalCount(), 31u);
    manager.Clear();
    EXPECT_EQ(manager.GetDecalCount(), 0u);
    EXPECT_FALSE(manager.RemoveDecal(handles[5]));
}

TEST(GXDecalManager, LifetimesExpireWhenElapsedTimePassesThem) {
    struct Case {
        // A decal goes when its elapsed time is greater than its lifetime. With 3.0, steps of 1.5
        // and 1.5 reach exactly 3.0 and it stays, while 1.5 and 1.6 take it past. A lifetime of 0
        // survives a zero step, and -1 survives even 1e9 seconds.
        zk_float32 lifetime;
        std::vector<zk_float32> steps;
        bool alive;
    } cases[] = {
        {-1.0f, {1000.0f, 1e9f}, true},
        {0.0f, {0.0f}, true},
        {0.0f, {0.001f}, false},
        {3.0f, {1.5f, 1.5f}, true},  // equal is not past
        {3.0f, {1.5f, 1.6f}, false},
    };
    for (const Case& c : cases) {
        TestDecalManager manager;
        GXDecalParams params;
        params.lifetime = c.lifetime;
        const zk_int32 handle = manager.CreateDecal(BoxAt(10), &params, nullptr);
        for (zk_float32 dt : c.steps) manager.Update(dt);
        EXPECT_EQ(manager.FindDecal(handle) != nullptr, c.alive) << c.lifetime;
        EXPECT_EQ(manager.GetDecalCount(), c.alive ? 1u : 0u);
    }
    // A default decal lives three seconds.
    TestDecalManager manager;
    manager.CreateDecal(BoxAt(10), nullptr, nullptr);
    // 2.9 is still below three seconds; the further 0.2 brings the total to 3.1 and removes the
    // decal.
    manager.Update(2.9f);
    EXPECT_EQ(manager.GetDecalCount(), 1u);
    manager.Update(0.2f);
    EXPECT_EQ(manager.GetDecalCount(), 0u);
}

TEST(GXDecalManager, RecordsTwoPassesWithANormalTextureOneWithoutAndNothingOutOfView) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    const GXViewRecord view = CameraAtOrigin();
    GXDrawCommandList list;
    // The view given here is what decides which decals are in sight when they are recorded.
    list.Begin(&buffer, 0, 1, &view);

    // Only a raw pointer is kept here, to read the recorded draws; the renderer has to outlive the
    // replay.
    auto* renderer = new RecordingRenderer();
    TestDecalManager manager;
    manager.Initialize(renderer);
    // A decal with a normal texture is recorded in pass 5 as kind 0 and in pass 9 as kind 1. One
    // without is recorded in pass 9 alone, as kind 2.
    manager.SetPasses(5, 9);
    // A made-up address that serves as a non-null marker. It must not be dereferenced on this
    // path.
    auto* normal = reinterpret_cast<ZKGR::ZKTextureBase*>(zk_uintptr(0x10));
    GXDecalParams bumped;
    bumped.normalTexture = normal;
    manager.CreateDecal(BoxAt(10), &bumped, nullptr);   // sub-key 1
    manager.CreateDecal(BoxAt(-10), &bumped, nullptr);  // behind the camera: sub-key 2, nothing
    manager.CreateDecal(BoxAt(20), nullptr, nullptr);   // sub-key 3
    // A pass texture is a pointer: it reaches the renderer whole, not cut to a record word.
    const zk_uintptr passTexture = zk_uintptr(0x123456789A0ull);
    manager.Record(&list, passTexture);
    // Keys are flushed before the merge, and the runner reads the merged entries, so recording,
    // FlushKeys, Merge and Run have to stay in this order.
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());

    LoggingContext context;
    GXDrawExecContext exec(&context);
    GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
    runner.Run(&exec);
    // Two draws for the first decal, none for the one behind the camera and one for the third. The
    // culled decal still uses up sub-key 2, so the third keeps 3.
    ASSERT_EQ(renderer->drawn.size(), 3u);
    const zk_uint32 expected[3][3] = {{5, 1, 0}, {9, 1, 1}, {9, 3, 2}};  // pass, sub-key, kind
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(renderer->drawn[i].pass, expected[i][0]) << i;
        EXPECT_EQ(renderer->drawn[i].subKey, expected[i][1]) << i;
        EXPECT_EQ(renderer->drawn[i].kind, expected[i][2]) << i;
        EXPECT_EQ(renderer->drawn[i].texture, passTexture);
    }
    // Index 2 is the third decal, because a culled decal stays in the manager and is merely not
    // recorded.
    EXPECT_EQ(renderer->drawn[2].decal, manager.GetDecal(2));

    // A disabled manager records nothing.
    Frame second;
    GXDrawCommandBuffer secondBuffer(&second.manager, &second.linear);
    GXDrawCommandList secondList;
    secondList.Begin(&secondBuffer, 0, 1, &view);
    manager.SetEnabled(false);
    manager.Record(&secondList, 77);
    secondBuffer.FlushKeys();
    ASSERT_TRUE(second.manager.Merge());
    EXPECT_EQ(second.manager.GetMergedCount(), 1u);  // Begin's own entry
}

TEST(GXDecalManager, EveryNewPassTextureOfALongRunReachesTheRenderer) {
    // Render targets made again (resizes, lost devices) bring new pass textures for as long as
    // the game runs; decals go on drawing with the one each frame recorded.
    auto* renderer = new RecordingRenderer();
    TestDecalManager manager;
    manager.Initialize(renderer);
    manager.SetPasses(5, 9);
    manager.CreateDecal(BoxAt(10), nullptr, nullptr);
    const GXViewRecord view = CameraAtOrigin();
    // The texture changes every second frame, so three times kMaxPassTextures frames bring about
    // one and a half times as many different textures as that limit. Anything that kept a place
    // for each texture for good would run out before the end.
    const zk_uint32 frames = 3 * GXDecalManager::kMaxPassTextures;
    for (zk_uint32 i = 0; i < frames; ++i) {
        // Each round has its own frame and buffers, so the manager is the only recording side
        // object that carries state from one frame to the next.
        Frame frame(64 * 1024);
        GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
        GXDrawCommandList list;
        list.Begin(&buffer, 0, 1, &view);
        // Two frames in a row share a texture, then a new one comes.
        const zk_uintptr passTexture = zk_uintptr(0x7F0000001000ull) + (i / 2) * 0x1000;
        manager.Record(&list, passTexture);
        buffer.FlushKeys();
        ASSERT_TRUE(frame.manager.Merge());
        LoggingContext context;
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
        // One decal without a normal texture gives exactly one draw a frame, so a frame that lost
        // its draw shows up at once.
        ASSERT_EQ(renderer->drawn.size(), i + 1) << "frame " << i;
        EXPECT_EQ(renderer->drawn.back().texture, passTexture) << "frame " << i;
    }
}

TEST(GXDecalManager, VariantFollowsTheNormalTextureAndParallaxScale) {
    struct Case {
        // Without a normal texture the variant is 0 whatever the parallax scale. With one it is 1
        // up to and including a magnitude of 0.0001 and 2 above that; the sign does not count, so
        // -0.0002 gives 2.
        bool normal;
        zk_float32 parallax;
        zk_uint32 variant;
    } cases[] = {{false, 0.0f, 0}, {false, 0.5f, 0}, {true, 0.0f, 1}, {true, 0.00005f, 1},
                 {true, 0.0001f, 1}, {true, 0.0002f, 2}, {true, -0.0002f, 2}};
    for (const Case& c : cases) {
        TestDecalManager manager;
        GXDecalParams params;
        params.normalTexture = c.normal ? reinterpret_cast<ZKGR::ZKTextureBase*>(zk_uintptr(0x10)) : nullptr;
        params.parallaxScale = c.parallax;
        manager.CreateDecal(BoxAt(10), &params, nullptr);
        EXPECT_EQ(GXDecalManager::SelectVariant(*manager.GetDecal(0)), c.variant) << c.normal << " " << c.parallax;
    }
}

TEST(GXDecalManager, RandomRotationTurnsThePlacementAboutItsOwnYAxis) {
    TestDecalManager manager;
    // Passed by address, since the parameter is optional and the other calls give null for it.
    const bool turn = true;
    manager.CreateDecal(BoxAt(10), nullptr, &turn);
    const Matrix44& m = manager.GetDecal(0)->GetPlacement().matrix;
    EXPECT_FLOAT_EQ(m.row[1].y, 1.0f);
    // The angle is random, so only what holds for any turn about y is checked: the y axis is
    // unchanged and the x axis keeps length 1 within the xz plane.
    EXPECT_FLOAT_EQ(m.row[0].x * m.row[0].x + m.row[0].z * m.row[0].z, 1.0f);
    EXPECT_FLOAT_EQ(m.row[3].z, 10.0f);  // the centre stays
}

class DecalShaderTest : public ::testing::Test {
protected:
    void SetUp() override { ResourceObjectTestSupport::RegisterTestClasses(); }
    // Builds a binder from bytes and puts it in the wanted load state. It takes no reference
    // itself, so the caller decides who holds one. The state is set after OnFileRead, so the
    // caller's choice has the last word.
    MemoryResourceObject* MakeBinder(const ZKTest::Bytes& bytes, ResourceLoadState state) {
        auto* binder = new (ZKKR::GetFallbackHeap())
            MemoryResourceObject(u"title:/shader/Decal.bnd", nullptr, ZKKR::GetFallbackHeap());
        EXPECT_TRUE(binder->OnFileRead(const_cast<zk_uint8*>(bytes.data()), zk_uint32(bytes.size())));
        binder->SetLoadState(state);
        return binder;
    }
};

TEST_F(DecalShaderTest, PollLoadsTheEighteenProgramsOnceTheBinderIsLoaded) {
    // The first list names files to leave out and the second names files written as something that
    // is no program. Each hits one half of a pair: the vertex program of kind 2, variant 1, and
    // the pixel program of kind 1, variant 0.
    const ZKTest::Bytes bytes = ZKTest::WriteDecalShaderBinder({"Singlepass\\Decal_DifBump.vpo"},
                                                               {"LightPrepass1\\Decal_Dif.fpo"});
    TestDecalManager manager;
    manager.binder = MakeBinder(bytes, kResourceLoadRequested);
    // The count goes to 1 here, to 2 with the request and back to 1 when polling is done. Without
    // this reference the binder could not be read after the poll.
    manager.binder->AddReference();  // the test's own
    manager.RequestShaders();
    EXPECT_EQ(manager.requested, std::vector<std::string>{"title:/shader/Decal.bnd"});
    // While the binder is only requested, the poll answers false and the manager keeps waiting.
    EXPECT_FALSE(manager.PollShaders());
    manager.binder->SetLoadState(kResourceLoadLoaded);
    EXPECT_TRUE(manager.PollShaders());
    EXPECT_TRUE(manager.AreShadersLoaded());
    EXPECT_EQ(manager.binder->GetReferenceCount(), 1u);  // the manager let go of its reference
    EXPECT_EQ(manager.CountShaderPrograms(), 16u);        // one missing, one not a program
    // A pair counts as present only when both its vertex and pixel programs are. Three kinds with
    // three variants of two programs make 18; 16 are left, and the two gaps fall into different
    // pairs.
    EXPECT_TRUE(manager.HasShaderProgram(0, 0));
    EXPECT_FALSE(manager.HasShaderProgram(2, 1));
    EXPECT_FALSE(manager.HasShaderProgram(1, 0));
    // Kinds run from 0 to 2, so 3 is out of range and answers false.
    EXPECT_FALSE(manager.HasShaderProgram(3, 0));
    manager.UnloadShaders();
    EXPECT_FALSE(manager.AreShadersLoaded());
    EXPECT_EQ(manager.CountShaderPrograms(), 0u);
    // Drops the test's own reference, after the last use of the binder.
    manager.binder->Release();
}

TEST_F(DecalShaderTest, AFailedBinderEndsThePollWithoutShadersAndJunkIsRefused) {
    TestDecalManager manager;
    EXPECT_FALSE(manager.PollShaders());  // nothing requested
    const ZKTest::Bytes junk = {'B', 'N', 'D', '4', 0, 1};
    // No reference of its own is taken here, so the binder must not be touched once the poll has
    // ended.
    manager.binder = MakeBinder(junk, kResourceLoadFailed);
    manager.RequestShaders();
    // True means that there is nothing left to wait for, not that it worked; AreShadersLoaded
    // tells the two apart.
    EXPECT_TRUE(manager.PollShaders());
    EXPECT_FALSE(manager.AreShadersLoaded());
    EXPECT_FALSE(manager.LoadShaders(junk.data(), zk_uint32(junk.size())));
    EXPECT_FALSE(manager.LoadShaders(nullptr, 0));
    EXPECT_EQ(manager.CountShaderPrograms(), 0u);
}

}  // namespace GXDecalManagerTestDetail

namespace GXDecalManagerDrawTestDetail {
using GXDecalManagerTestDetail::BoxAt;
using GXDecalManagerTestDetail::CameraAtOrigin;
using GXDecalManagerTestDetail::TestDecalManager;

// Logs the states, shaders and the box draw a decal replays.
class DrawLog : public GXDrawPassTestSupport::LoggingContext {
public:
    // The shader setters remember the last pointer and write no log line, so an empty log says
    // nothing about them.
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { pixel = shader; }
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override { vertex = shader; }
    void SetBlendMode(zk_int32 mode) override { Add("blend " + std::to_string(mode)); }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        // Keeps the first four floats sent to register 191, where the tests expect the decal's
        // colour. Other registers leave just their start and count in the log.
        if (start == 191) colour.assign(data, data + 4);
        Add("psc " + std::to_string(start) + " " + std::to_string(count));
    }
    bool DrawIndexedPrimitive(zk_int32 type, zk_int32, zk_uint32, zk_uint32 maxIndex, zk_uint32,
                              zk_uint32 count) override {
        // Logs the type, the highest index and the count; the remaining arguments are ignored. A
        // highest index of 7 fits the eight corners of a box.
        Add("drawindexed " + std::to_string(type) + " " + std::to_string(maxIndex) + " " + std::to_string(count));
        return true;
    }
    // Matches whole lines, so "rs 6=1" is not found in "rs 66=1".
    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    ZKGR::ZKPixelShader* pixel = nullptr;
    ZKGR::ZKVertexShader* vertex = nullptr;
    std::vector<zk_float32> colour;
};

class DecalDrawTest : public GraphicsTestSupport::GraphicsDeviceTest {};

TEST_F(DecalDrawTest, DrawsTheBoxWithTheVariantsShadersAndCullsInsideOutWhenTheCameraIsInside) {
    TestDecalManager manager;
    // No renderer is passed, yet GetRenderer is used below: the manager then supplies its own,
    // which is the one under test.
    manager.Initialize(nullptr, Device());
    const ZKTest::Bytes shaders = ZKTest::WriteDecalShaderBinder();
    ASSERT_TRUE(manager.LoadShaders(shaders.data(), zk_uint32(shaders.size())));
    ASSERT_NE(manager.GetPixelShader(2, 2), nullptr);
    ASSERT_NE(manager.GetBoxVertexBuffer(), nullptr);
    manager.SetIntensity(0.5f);

    const GXViewRecord view = CameraAtOrigin();
    struct Case {
        const char* what;
        zk_float32 z;
        zk_float32 halfExtent;
        bool normal;
        zk_float32 parallax;
        zk_uint32 kind;
        zk_uint32 variant;
        // The camera sits at the origin, so a box centred at 0 with half extents of 5 surrounds
        // it, while one at 20 with half extents of 1 lies wholly ahead.
        bool inside;
    } cases[] = {
        {"ahead, plain", 20, 1, false, 0, 2, 0, false},
        {"around the camera", 0, 5, false, 0, 2, 0, true},
        {"ahead, bumped, first pass", 20, 1, true, 0.00005f, 0, 1, false},
        {"ahead, parallax, second pass", 20, 1, true, 0.0002f, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GXDecalParams params;
        params.normalTexture = c.normal ? reinterpret_cast<ZKGR::ZKTextureBase*>(zk_uintptr(0x10)) : nullptr;
        params.parallaxScale = c.parallax;
        // Alpha is 0x80, which is 128 of 255, and red is full, so the two channels checked below
        // show how intensity acts on each.
        params.colour = 0x80FF0000u;
        GXOrientedBox box = BoxAt(c.z);
        box.halfExtents = Vector4{c.halfExtent, c.halfExtent, c.halfExtent, 0};
        // Empties the manager so that GetDecal(0) is the decal created next and not that of the
        // case before.
        manager.Clear();
        manager.CreateDecal(box, &params, nullptr);

        DrawLog log;
        GXDrawExecContext exec(&log);
        // DrawDecal is called directly, without a replayed command list, so the view and both
        // matrices have to be set by hand first.
        exec.SetView(view);
        exec.SetMatrices(view.GetViewMatrix(), view.GetProjectionMatrix());
        EXPECT_EQ(GXDecalManager::IsCameraInside(exec, box), c.inside);
        manager.GetRenderer()->DrawDecal(&manager, &exec, c.kind, manager.GetDecal(0), 0);
        EXPECT_EQ(log.pixel, manager.GetPixelShader(c.kind, c.variant));
        EXPECT_EQ(log.vertex, manager.GetVertexShader(c.kind, c.variant));
        // From inside, the sides of the box facing the camera are its inner ones, so the cull side
        // must switch or the box would vanish. State 6 goes from 1 to 0 along with it.
        EXPECT_TRUE(log.Has(c.inside ? "rs 6=0" : "rs 6=1"));
        EXPECT_TRUE(log.Has(c.inside ? "rs 0=1" : "rs 0=2"));
        EXPECT_TRUE(log.Has("blend 1"));
        EXPECT_TRUE(log.Has("drawindexed 4 7 14"));
        EXPECT_TRUE(log.Has(c.kind == 0 ? "rs 57=7" : "rs 66=1"));
        // The state changed for the draw, 57 for kind 0 and 66 for the others, is set again as the
        // very last step, so that it does not carry over into later draws.
        EXPECT_EQ(log.log.back(), c.kind == 0 ? "rs 57=15" : "rs 66=0");
        ASSERT_EQ(log.colour.size(), 4u);
        EXPECT_FLOAT_EQ(log.colour[0], 1.0f);
        // Intensity scales alpha but leaves red at 1.0: 128 / 255 * 0.5 is about 0.251.
        EXPECT_FLOAT_EQ(log.colour[3], 128.0f / 255.0f * 0.5f);
    }

    // Without the variant's shaders nothing is drawn.
    manager.UnloadShaders();
    // The last case's decal is still in the manager and its box is drawable, so an empty log comes
    // from the unloaded shaders alone.
    DrawLog log;
    GXDrawExecContext exec(&log);
    exec.SetView(view);
    exec.SetMatrices(view.GetViewMatrix(), view.GetProjectionMatrix());
    manager.GetRenderer()->DrawDecal(&manager, &exec, 2, manager.GetDecal(0), 0);
    EXPECT_TRUE(log.log.empty());
}

TEST_F(DecalDrawTest, LoadingASecondBinderReplacesTheShadersWithoutLeakingThem) {
    // The fixture checks at its end that every shader went back to the allocator and the device.
    TestDecalManager manager;
    manager.Initialize(nullptr, Device());
    const ZKTest::Bytes all = ZKTest::WriteDecalShaderBinder();
    ASSERT_TRUE(manager.LoadShaders(all.data(), zk_uint32(all.size())));
    // Kept for comparison while the first set is loaded; it must not be used after the second good
    // load.
    ZKGR::ZKPixelShader* first = manager.GetPixelShader(0, 0);
    ASSERT_NE(first, nullptr);
    const ZKTest::Bytes fewer = ZKTest::WriteDecalShaderBinder({"LightPrepass0\\Decal_Dif.fpo"});
    const ZKTest::Bytes junk = {'B', 'N', 'D', '4', 0, 1};
    // Refused data must leave the loaded set in place, so a binder has to be recognised before the
    // old shaders are given up.
    EXPECT_FALSE(manager.LoadShaders(junk.data(), zk_uint32(junk.size())));
    EXPECT_EQ(manager.GetPixelShader(0, 0), first);  // junk changes nothing
    ASSERT_TRUE(manager.LoadShaders(fewer.data(), zk_uint32(fewer.size())));
    // The second binder lacks this one program. Null shows that the sets are swapped whole: a gap
    // in the new set is not filled from the old one, and 17 of 18 remain.
    EXPECT_EQ(manager.GetPixelShader(0, 0), nullptr);
    EXPECT_EQ(manager.CountShaderPrograms(), 17u);
}

TEST_F(DecalDrawTest, AFlatOrBrokenBoxIsKeptButDrawsNothing) {
    TestDecalManager manager;
    manager.Initialize(nullptr, Device());
    const ZKTest::Bytes shaders = ZKTest::WriteDecalShaderBinder();
    ASSERT_TRUE(manager.LoadShaders(shaders.data(), zk_uint32(shaders.size())));
    const GXViewRecord view = CameraAtOrigin();
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    struct Case {
        // One zero side is enough to stop the draw, and so is NaN, which fails every ordered
        // comparison. Sides of 1e-20 are positive, but their product of 1e-60 is too small for a
        // 32-bit float.
        Vector4 halfExtents;
        bool drawn;
    } cases[] = {
        {{1, 1, 1, 0}, true},
        {{0, 1, 1, 0}, false},
        {{1, 1, 0, 0}, false},
        {{0, 0, 0, 0}, false},
        {{1e-20f, 1e-20f, 1e-20f, 0}, false},
        {{nan, 1, 1, 0}, false},
        {{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 0}, false},  // the unset placement
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.halfExtents.x << " " << c.halfExtents.y << " " << c.halfExtents.z);
        GXOrientedBox box = BoxAt(20);
        box.halfExtents = c.halfExtents;
        manager.Clear();
        const zk_int32 handle = manager.CreateDecal(box, nullptr, nullptr);
        // An undrawable box still gets a handle and a place in the manager; it is turned away at
        // the draw and not at creation.
        ASSERT_NE(manager.FindDecal(handle), nullptr);
        DrawLog log;
        GXDrawExecContext exec(&log);
        exec.SetView(view);
        exec.SetMatrices(view.GetViewMatrix(), view.GetProjectionMatrix());
        manager.GetRenderer()->DrawDecal(&manager, &exec, 2, manager.GetDecal(0), 0);
        EXPECT_EQ(log.Has("drawindexed 4 7 14"), c.drawn);
        // Stricter than a missing draw call: the log must be empty, so the box is rejected before
        // any logged state is changed.
        if (!c.drawn) EXPECT_TRUE(log.log.empty());
    }
}

}  // namespace GXDecalManagerDrawTestDetail

namespace GXDecalManagerLoadTestDetail {
using GXDecalManagerTestDetail::TestDecalManager;

// Decals load on the main thread while the draw command thread may be inside a frame: the
// archive's textures and the decal programs are made under the draw system's lock, without which
// the device refuses a caller while a frame is open.
TEST(DecalLoadsDuringAFrame, MakeTheirTexturesAndProgramsUnderTheDrawLock) {
    // The test device's state is shared by the process, so it is reset before and after.
    plat::d3d9::testing::Reset();
    const zk_int32 savedMode = ZKKR::GetPanicMode();
    // Makes a panic throw, so that a refused device call reaches the catch below and is reported
    // as a failure of this test. The old mode is put back at the end.
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    DrawSystem system;
    DrawSystemCreationParams params;
    params.width = 64;
    params.height = 64;
    params.windowed = 1;
    ASSERT_TRUE(system.Initialize(params));
    TestDecalManager manager;
    manager.Initialize(nullptr, system.GetDevice());
    {
        // A frame is open and, as on the draw command thread between its calls, nobody here holds
        // the lock.
        DrawSystemLock lock(&system);
        // The lock goes at the end of this block while the scene stays open, which is the
        // situation the loads below have to cope with.
        system.BeginScene();
    }
    const ZKTest::Bytes archive = ZKTest::WriteDecalResourceBinder(
        {{"d0001.tpf", ZKTest::MakeDecalTextureContainer({ZKTest::MakeDecalImage(4, 4, 0xFF0000FFu)})}});
    const ZKTest::Bytes shaders = ZKTest::WriteDecalShaderBinder();
    {
        // The archive's textures go before the device they were made on.
        AppDecalResourceObject decals(u"gamedata:/Decal/DecalResource.dclbnd", nullptr, system.GetDevice());
        // The test holds no lock here, so OnFileRead and LoadShaders must take it themselves.
        // Catching a panic in this place still lets the scene be ended and the textures and
        // shaders be released.
        try {
            EXPECT_TRUE(decals.OnFileRead(const_cast<zk_uint8*>(archive.data()), zk_uint32(archive.size())));
            EXPECT_NE(decals.FindTexture(1), nullptr);
            EXPECT_TRUE(manager.LoadShaders(shaders.data(), zk_uint32(shaders.size())));
            EXPECT_NE(manager.GetPixelShader(2, 2), nullptr);
        } catch (const corvale2::ZKPanicException& e) {
            ADD_FAILURE() << e.what();
        }
        {
            // This thread takes the lock itself for EndScene and the releases. The scene ends
            // first, then textures and shaders go, all before Finalize takes the device away.
            DrawSystemLock lock(&system);
            system.EndScene();
            decals.ReleaseData();
            manager.UnloadShaders();
        }
    }
    system.Finalize();
    ZKKR::SetPanicMode(savedMode);
    plat::d3d9::testing::Reset();
}

}  // namespace GXDecalManagerLoadTestDetail
