// Cube-environment regions: their cube's mip levels, the priority order of the manager, the
// capture pacing of a dirty region, the follower component of a model and the regions an area's
// layout gives.
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvUpdateComponent.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

namespace MapRegionManagerTest {

// Drives a region manager and its capture queue by hand, so pacing depends on neither a clock nor
// a renderer. Each frame carries a chosen elapsed time and observer position; Update turns a dirty
// region into a queued request, and Serve plays the renderer by running that request's completion.
// The follower tests add a model whose position picks the region and whose frame stamps decide
// whether it gets marked. The last test starts at written layout bytes and follows them through
// the loaded layout into regions and back out again.
MapRegionDesc Box(zk_float32 low, zk_float32 high, zk_int32 priority, zk_uint32 edge = 64) {
    MapRegionDesc desc;
    desc.minimum = {low, low, low, 1.0f};
    desc.maximum = {high, high, high, 1.0f};
    desc.centre = {(low + high) * 0.5f, (low + high) * 0.5f, (low + high) * 0.5f, 1.0f};
    desc.edge = edge;
    desc.priority = priority;
    return desc;
}

class MapRegionManagerTest : public ::testing::Test {
protected:
    MapRegionManagerTest() { regions.SetCaptureQueue(&queue); }
    // The observer moves along x only. At the default of 0 it stands on the minimum corner of a
    // Box(0, 2), which is distance zero for the capture pacing.
    MapRegionFrame Frame(zk_float32 time, zk_float32 observedX = 0.0f) {
        MapRegionFrame frame;
        frame.frameTime = time;
        frame.observed = {observedX, 0.0f, 0.0f, 1.0f};
        frame.queue = &queue;
        return frame;
    }
    // The queue serves its oldest request: the completion runs with it.
    void Serve() {
        // A failed ASSERT leaves only this helper, so the calling test would go on after it.
        ASSERT_GT(queue.GetCount(), 0u);
        // The copy keeps the id and the completion usable after Remove has taken the entry out of
        // the queue.
        const CubeMapCaptureRequest request = *queue.GetRequest(0);
        queue.Remove(request.id);
        request.completion(request);
    }

    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    // Declared before the manager and so destroyed after it: a region that goes with a capture
    // pending still has a queue to withdraw it from.
    CubeMapCaptureQueue queue{heap};
    MapRegionManager regions{heap};
};

TEST_F(MapRegionManagerTest, CubeMipLevelsFollowTheEdgeAndAnEdgeOfZeroFails) {
    const struct {
        zk_uint32 edge;
        // The expected counts fit log2(edge) - 2 with a floor of 1: 64 is 2^6 and gives 4, 128
        // gives 5, while 4 would give 0 and still gets 1.
        zk_uint32 levels;
    } cases[] = {{8, 1}, {16, 2}, {64, 4}, {4, 1}, {1, 1}, {128, 5}};
    for (const auto& c : cases) {
        MapRegionCubeEnv* region = regions.AddCubeEnv(Box(0.0f, 1.0f, 0, c.edge));
        ASSERT_NE(region, nullptr) << c.edge;
        EXPECT_EQ(region->GetCubeState().GetMipLevels(), c.levels) << c.edge;
        EXPECT_EQ(region->GetCubeState().GetState(), 0);
    }
    EXPECT_EQ(MapCubeEnvState::kTextureFormat, 6);
    // The regions of the loop are still in the manager, so the count is compared with its value
    // before the failing call and not with zero.
    const zk_size_t before = regions.GetRegionCount();
    EXPECT_EQ(regions.AddCubeEnv(Box(0.0f, 1.0f, 0, 0)), nullptr);
    EXPECT_EQ(regions.GetRegionCount(), before);
}

TEST_F(MapRegionManagerTest, OverlappingRegionsAnswerTheHigherPriorityThenTheFirstAdded) {
    MapRegionCubeEnv* low = regions.AddCubeEnv(Box(0.0f, 10.0f, 1));
    MapRegionCubeEnv* tieFirst = regions.AddCubeEnv(Box(0.0f, 10.0f, 5));
    MapRegionCubeEnv* tieSecond = regions.AddCubeEnv(Box(0.0f, 10.0f, 5));
    // Its priority of 9 beats the others, so the queries near 5 would answer it if priority were
    // looked at without containment.
    MapRegionCubeEnv* outside = regions.AddCubeEnv(Box(20.0f, 30.0f, 9));
    ASSERT_NE(low, nullptr);
    ASSERT_NE(tieSecond, nullptr);
    // The query's w of 0 lies outside the box corners' w of 1, so a hit here also shows that w
    // takes no part in the test.
    EXPECT_EQ(regions.FindContaining({5.0f, 5.0f, 5.0f, 0.0f}), tieFirst);
    // The box's faces count as inside.
    EXPECT_EQ(regions.FindContaining({10.0f, 0.0f, 10.0f, 0.0f}), tieFirst);
    EXPECT_EQ(regions.FindContaining({25.0f, 25.0f, 25.0f, 0.0f}), outside);
    // An x of 15 falls between the boxes that end at 10 and the one that starts at 20. That y and
    // z fit the first three boxes is not enough: each axis has to match.
    EXPECT_EQ(regions.FindContaining({15.0f, 5.0f, 5.0f, 0.0f}), nullptr);

    // Taking the regions out one at a time uncovers the rest of the order: the second of the tied
    // pair comes next, and priority 1 answers only once both are gone.
    regions.Remove(tieFirst);
    EXPECT_EQ(regions.FindContaining({5.0f, 5.0f, 5.0f, 0.0f}), tieSecond);
    regions.Remove(tieSecond);
    EXPECT_EQ(regions.FindContaining({5.0f, 5.0f, 5.0f, 0.0f}), low);
    regions.Clear();
    EXPECT_EQ(regions.GetRegionCount(), 0u);
}

TEST_F(MapRegionManagerTest, ANeverCapturedRegionIsCapturedAtOnceAtAnyDistanceAndAPendingOneWaits) {
    MapRegionCubeEnv* region = regions.AddCubeEnv(Box(0.0f, 2.0f, 0));
    ASSERT_NE(region, nullptr);
    // Not dirty: no capture, however long.
    regions.Update(Frame(50.0f));
    EXPECT_EQ(queue.GetCount(), 0u);

    region->MarkDirty();
    // No time has passed and the observer is far away, so neither waiting time can be met. A
    // region without a first capture is let through regardless.
    regions.Update(Frame(0.0f, 10000.0f));
    ASSERT_EQ(queue.GetCount(), 1u);
    const CubeMapCaptureRequest* request = queue.GetRequest(0);
    EXPECT_FLOAT_EQ(request->position[0], 1.0f);  // the box centre
    EXPECT_FLOAT_EQ(request->nearDistance, 0.1f);
    EXPECT_FLOAT_EQ(request->farDistance, 100.0f);
    EXPECT_EQ(region->GetCubeState().GetPending(), request->id);
    // Queuing the request uses up the dirty mark, and the region must be marked again to ask for
    // another capture.
    EXPECT_FALSE(region->GetCubeState().IsDirty());

    // Ten frames of 100 s exceed both waiting times, which leaves the pending request as the one
    // thing that holds a new capture back.
    for (int i = 0; i < 10; ++i) {
        region->MarkDirty();
        regions.Update(Frame(100.0f));
    }
    EXPECT_EQ(queue.GetCount(), 1u) << "a pending capture blocks another";

    Serve();
    EXPECT_EQ(region->GetCubeState().GetState(), 1);
    EXPECT_EQ(region->GetCubeState().GetPending(), 0);
    // The timer reads zero although 1000 s went by while the request was pending, so the next wait
    // counts from the completed capture.
    EXPECT_FLOAT_EQ(region->GetCubeState().GetTimer(), 0.0f);
}

TEST_F(MapRegionManagerTest, ACapturedRegionWaitsASecondNearAndThirtySecondsFar) {
    MapRegionCubeEnv* region = regions.AddCubeEnv(Box(0.0f, 2.0f, 0));
    ASSERT_NE(region, nullptr);
    region->MarkDirty();
    // The first capture needs no waiting, so a frame of zero seconds queues it and the timer
    // starts from zero after Serve.
    regions.Update(Frame(0.0f));
    Serve();

    // Near the box minimum: more than 1 s.
    region->MarkDirty();
    // Exactly 1.0 s is not enough, since the limit must be exceeded. The next frame brings the sum
    // to 1.1 s and the request appears.
    regions.Update(Frame(1.0f));
    EXPECT_EQ(queue.GetCount(), 0u);
    region->MarkDirty();
    regions.Update(Frame(0.1f));
    ASSERT_EQ(queue.GetCount(), 1u);
    Serve();

    // 100 units or more from the minimum: more than 30 s.
    region->MarkDirty();
    // Only time since the last completion counts: with the 1.1 s from before Serve added, 29.5 s
    // would already pass 30. The following frame makes it 30.5 s.
    regions.Update(Frame(29.5f, 500.0f));
    EXPECT_EQ(queue.GetCount(), 0u);
    region->MarkDirty();
    regions.Update(Frame(1.0f, 500.0f));
    EXPECT_EQ(queue.GetCount(), 1u);
}

TEST_F(MapRegionManagerTest, ARemovedRegionWithdrawsItsPendingCaptureWhenItGoes) {
    MapRegionCubeEnv* region = regions.AddCubeEnv(Box(0.0f, 2.0f, 0));
    ASSERT_NE(region, nullptr);
    region->MarkDirty();
    regions.Update(Frame(0.0f));
    ASSERT_EQ(queue.GetCount(), 1u);
    // The manager holds the only reference here, so removal ends the region, and its request must
    // go too or its completion would run for a region that no longer exists.
    regions.Remove(region);
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST_F(MapRegionManagerTest, AQueueThatGoesFirstIsForgottenByItsPendingRegions) {
    MapRegionCubeEnv* region = regions.AddCubeEnv(Box(0.0f, 2.0f, 0));
    ASSERT_NE(region, nullptr);
    {
        CubeMapCaptureQueue shortLived{heap};
        region->MarkDirty();
        MapRegionFrame frame = Frame(0.0f);
        frame.queue = &shortLived;
        regions.Update(frame);
        ASSERT_NE(region->GetCubeState().GetPending(), 0);
        // Forgetting is selective: a state pending in one queue must keep its id when a different
        // queue is named.
        MapCubeEnvState::ForgetQueue(&queue);
        EXPECT_NE(region->GetCubeState().GetPending(), 0) << "another queue";
        // The call gets just the queue and no region, yet the region's pending id is zero
        // afterwards. It has to come before the queue's scope closes.
        MapCubeEnvState::ForgetQueue(&shortLived);
    }
    EXPECT_EQ(region->GetCubeState().GetPending(), 0);
    // A later capture goes ahead, and the region goes without touching the old queue.
    region->MarkDirty();
    regions.Update(Frame(0.0f));
    EXPECT_EQ(queue.GetCount(), 1u);
    regions.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
}

class MapCubeEnvFollowerTest : public MapRegionManagerTest {
protected:
    // The model moves along the diagonal because the boxes are cubes from low to high: 1 is inside
    // 0..2, 11 inside 10..12 and 50 in neither.
    void MoveTo(zk_float32 x) {
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {x, x, x, 1.0f};
        model.SetWorldMatrix(world);
    }
    AppFlverModelCtrl model{heap};
};

TEST_F(MapCubeEnvFollowerTest, AStandingModelKeepsItsRegionAndMarksItWhileDrawn) {
    MapRegionCubeEnv* near = regions.AddCubeEnv(Box(0.0f, 2.0f, 0));
    MapRegionCubeEnv* far = regions.AddCubeEnv(Box(10.0f, 12.0f, 0));
    MapCubeEnvUpdateComponent follower(&model, &regions);
    MoveTo(1.0f);
    AppFlverModelCtrl::SetCurrentFrame(100);
    // The stamp is two frames behind the current frame 100, which still counts as drawn. At frame
    // 101 the gap is three and no longer does.
    model.SetPassFrameStamp(AppFlverModelCtrl::kStampAny, 98);

    follower.Update(nullptr);
    EXPECT_EQ(follower.GetRegion(), near);
    EXPECT_EQ(follower.GetSearchCount(), 1u);
    EXPECT_TRUE(near->GetCubeState().IsDirty());

    // Standing still: no new search, even once a better region would be found.
    MapRegionCubeEnv* better = regions.AddCubeEnv(Box(0.0f, 2.0f, 7));
    follower.Update(nullptr);
    follower.Update(nullptr);
    EXPECT_EQ(follower.GetSearchCount(), 1u);
    EXPECT_EQ(follower.GetRegion(), near);

    // Not drawn for three frames: the region is not marked.
    regions.Update(Frame(0.0f));
    AppFlverModelCtrl::SetCurrentFrame(101);
    follower.Update(nullptr);
    EXPECT_FALSE(near->GetCubeState().IsDirty());

    MoveTo(11.0f);
    // The search follows movement, not drawing: the model still counts as undrawn here, yet the
    // follower finds its new region.
    follower.Update(nullptr);
    EXPECT_EQ(follower.GetSearchCount(), 2u);
    EXPECT_EQ(follower.GetRegion(), far);
    MoveTo(1.0f);
    follower.Update(nullptr);
    EXPECT_EQ(follower.GetRegion(), better);
    MoveTo(50.0f);
    follower.Update(nullptr);
    EXPECT_EQ(follower.GetRegion(), nullptr);
    // The current frame is static and would otherwise carry over into later tests.
    AppFlverModelCtrl::SetCurrentFrame(0);
}

TEST_F(MapCubeEnvFollowerTest, ARegionTheManagerDropsStaysValidWhileTheFollowerHoldsIt) {
    MapRegionCubeEnv* region = regions.AddCubeEnv(Box(0.0f, 2.0f, 0));
    MapCubeEnvUpdateComponent follower(&model, &regions);
    MoveTo(1.0f);
    follower.Update(nullptr);
    ASSERT_EQ(follower.GetRegion(), region);
    regions.Clear();
    // The one reference left is the follower's, which is what keeps the raw pointer in this test
    // usable after Clear.
    EXPECT_EQ(region->GetRefCount(), 1);
    // The model has not moved, so no search runs that could notice the region is missing from the
    // manager.
    follower.Update(nullptr);
    EXPECT_EQ(follower.GetRegion(), region);
}

TEST(MapAreaCubeEnvSetTest, BoxPointsWithKindDataBecomeRegionsAndClearTakesThemBack) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKTest::MsbPointSpec box = ZKTest::MsbPoint(u"cube0", MsbPointEntry::kCubeEnvPoint, MsbPointEntry::kBox, 0,
                                                {4.0f, 6.0f, 2.0f});
    box.position[0] = 10.0f;
    box.position[1] = 20.0f;
    box.position[2] = 30.0f;
    box.kindData = ZKTest::MsbCubeEnvPointData(3);
    ZKTest::MsbPointSpec second = box;
    second.name = u"cube1";
    second.index = 1;
    second.kindData = ZKTest::MsbCubeEnvPointData(9);
    ZKTest::MsbPointSpec noData = box;
    noData.name = u"cube2";
    noData.index = 2;
    noData.kindData.clear();
    // The sphere does carry kind data, so it is its shape alone that keeps it from becoming a
    // region.
    ZKTest::MsbPointSpec sphere =
        ZKTest::MsbPoint(u"cube3", MsbPointEntry::kCubeEnvPoint, MsbPointEntry::kSphere, 3, {1.0f});
    sphere.kindData = ZKTest::MsbCubeEnvPointData(5);
    ZKTest::MsbLayoutSpec spec;
    spec.points = {box, second, noData, sphere};
    const ZKTest::Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    MsbData msb{heap};
    ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    MapAreaLayout layout{heap, &area};
    ASSERT_TRUE(layout.Load(&msb));
    EXPECT_EQ(layout.GetCubeEnvSet().GetCount(), 4) << "the layout's own set, without a map manager";
    EXPECT_EQ(layout.GetCubeEnvSet().CollectEntries(nullptr, 0), 0);

    MapRegionManager regions{heap};
    MapAreaCubeEnvSet set{heap};
    set.Build(layout, &regions);
    ASSERT_EQ(set.GetCount(), 4);
    ASSERT_EQ(regions.GetRegionCount(), 2u);
    const MapRegionDesc& desc = set.GetEntry(0)->region->GetCubeState().GetDesc();
    // The sizes 4, 6, 2 are width along x, depth along z and height along y. The position is the
    // middle of the bottom face: x is 10 ± 2, z is 30 ± 3, and y runs from 20 up to 22, with its
    // centre at 21.
    EXPECT_FLOAT_EQ(desc.minimum.x, 8.0f);
    EXPECT_FLOAT_EQ(desc.minimum.y, 20.0f);
    EXPECT_FLOAT_EQ(desc.minimum.z, 27.0f);
    EXPECT_FLOAT_EQ(desc.maximum.x, 12.0f);
    EXPECT_FLOAT_EQ(desc.maximum.y, 22.0f);
    EXPECT_FLOAT_EQ(desc.maximum.z, 33.0f);
    EXPECT_FLOAT_EQ(desc.centre.y, 21.0f);
    EXPECT_EQ(desc.edge, 64u);
    EXPECT_EQ(desc.priority, 3);
    EXPECT_EQ(regions.GetRegion(0), set.GetEntry(1)->region) << "priority 9 first";
    EXPECT_NE(set.GetEntry(0)->attribute, nullptr);
    // Points that give no region still keep their entry, so an entry's place matches its point's
    // place in the layout.
    EXPECT_EQ(set.GetEntry(2)->region, nullptr);
    EXPECT_EQ(set.GetEntry(3)->region, nullptr);

    MapCubeEnvEntry entries[4];
    // Entries without a region are skipped, which leaves two of the four.
    ASSERT_EQ(set.CollectEntries(entries, 4), 2);
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[1].index, 1);
    EXPECT_EQ(entries[1].priority, 9);
    EXPECT_EQ(set.CollectEntries(entries, 1), 2) << "the count of all, only the first written";

    set.Clear();
    EXPECT_EQ(regions.GetRegionCount(), 0u);
    EXPECT_EQ(set.GetCount(), 0);
}

}  // namespace MapRegionManagerTest
