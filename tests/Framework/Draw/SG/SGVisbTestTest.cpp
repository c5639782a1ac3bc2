/*
 * Checks the tester that decides by frustum and occlusion queries whether nodes and entries count
 * as visible. A frame is BeginFrame, then Test with a camera, which updates states and queues
 * queries, then Draw, which records them and marks their handles as issued; a later Test reads the
 * answers. The tests skip the replay and store results in the handles by hand. In the states
 * checked, 0 is outside the frustum and 1 hidden for nodes and entries alike, 4 is a visible
 * entry, and 3, 6 and 7 are an open, a covered and a probing node.
 */
#include <gtest/gtest.h>

#include "Fixtures/SceneGraphFixtures.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"

namespace SGVisbTestTestDetail {
using SGFixtures::Box;
using SGFixtures::CameraView;
using SGFixtures::CountingItem;
using SGFixtures::Cube;

// A query-box shader that is (or is not) loaded.
class FakeBoxShader : public SGVisbQueryBoxShader {
public:
    bool IsReady() const override { return ready; }
    void Apply(IDrawContext*) const override {}
    bool ready = true;
};

// A tree layer with a tester attached, items in front of and behind a camera at the origin
// looking along +z.
struct VisbFixture {
    VisbFixture() : system(nullptr), tester(system.CreateTester()) {
        layer = SGObject::Create<SGLayerDynamicTree>(nullptr, nullptr, Box(-500, -100, -500, 500, 100, 500));
        layer->AddRef();
        // Attached before the first item arrives, so the nodes made by the split below get test
        // nodes as they appear.
        layer->GetQuadTree().AttachTester(tester);
        tester->SetQueryBoxShader(&shader);
        // Eleven items ahead and eleven behind split the root; each child gets a test node.
        for (zk_int32 index = 0; index < 11; ++index) {
            // The upper-z children start at -200 and the lower ones end at 200, so items at z 300
            // fit just the upper and items at z -300 just the lower: the two groups share no
            // child. The 21st item, the last one ahead, makes the split.
            front.push_back(Add(Cube(-10.0f + 2.0f * index, 0, 300, 1)));
            back.push_back(Add(Cube(300.0f - index, 0, -300, 1)));
        }
    }
    ~VisbFixture() {
        layer->Release();  // the tree goes before the tester that owns its test nodes
        system.DestroyTester(tester);
    }
    CountingItem* Add(const SGBox& box) {
        auto* item = SGObject::Create<CountingItem>(nullptr, box);
        layer->AddItem(item);
        item->EnableVisibilityTest(tester);
        return item;
    }
    // Walks the test nodes with an explicit stack; the root starts the walk but isn't listed. The
    // pointers hold until a merge deletes the nodes, so tests that empty the tree call this again.
    std::vector<const SGVisbTestNode*> NonRootNodes() const {
        std::vector<const SGVisbTestNode*> nodes;
        std::vector<const SGVisbTestNode*> open{tester->GetRootNode()};
        while (!open.empty()) {
            const SGVisbTestNode* node = open.back();
            open.pop_back();
            for (const SGVisbTestNode* child : node->GetChildren()) {
                nodes.push_back(child);
                open.push_back(child);
            }
        }
        return nodes;
    }
    // The tester is given this address, so the shader has to outlive it; as a member it goes after
    // the destructor body has destroyed the tester.
    FakeBoxShader shader;
    // Must stand before the tester, which is initialised from it: members are set up in order of
    // declaration.
    SGVisbTestSystem system;
    SGVisbTester* tester;
    SGLayerDynamicTree* layer;
    std::vector<CountingItem*> front, back;
};

TEST(SGVisibility, WithQueriesOffEveryFrameResetsAndEntriesFollowTheFrustum) {
    VisbFixture f;
    f.tester->occlusionQueriesOn = false;
    ASSERT_FALSE(f.NonRootNodes().empty());
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        // Left open by the last frame, the root must be reset again.
        f.tester->GetRootNode()->SetState(3);
        f.tester->BeginFrame();
        f.tester->Test(CameraView(0, 0, 0, 0));
        EXPECT_TRUE(f.tester->LastFrameReset());
        EXPECT_EQ(f.tester->GetRootNode()->GetState(), 7);
        for (CountingItem* item : f.front) EXPECT_EQ(item->GetVisibilityEntry()->GetState(), 4);
        for (CountingItem* item : f.back) {
            EXPECT_EQ(item->GetVisibilityEntry()->GetState(), 0);
            EXPECT_FALSE(item->GetVisibilityEntry()->IsVisible());
        }
        // Nodes ahead stay covered (6); the node behind the camera left the frustum.
        for (const SGVisbTestNode* node : f.NonRootNodes()) {
            // The test node's box follows its items, not the quad tree cell: the cell of the group
            // ahead starts at z -200 and would fail this comparison.
            const bool ahead = node->GetBox().minimum.z > 0.0f;
            EXPECT_EQ(node->GetState(), ahead ? 6 : 0);
            EXPECT_EQ(node->IsVisible(), ahead);
        }
    }
}

TEST(SGVisibility, DisabledTesterCountsEverythingVisible) {
    VisbFixture f;
    f.tester->enabled = false;
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, 0));
    for (CountingItem* item : f.back) EXPECT_TRUE(item->GetVisibilityEntry()->IsVisible());
    for (const SGVisbTestNode* node : f.NonRootNodes()) EXPECT_TRUE(node->IsVisible());
}

TEST(SGVisibility, AJumpResetsThatFrameAndTheNextFour) {
    VisbFixture f;
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, 0));
    EXPECT_FALSE(f.tester->LastFrameReset());
    // Camera path: a jump of 3 units, then steps of 1 unit.
    const zk_float32 path[] = {3, 4, 5, 6, 7, 8, 9};
    // The move from 0 to 3 is more than 2.5 and resets; the steps to 4, 5, 6 and 7 are the next
    // four frames, and the one to 8 is normal again.
    const bool resets[] = {true, true, true, true, true, false, false};
    for (zk_int32 index = 0; index < 7; ++index) {
        f.tester->BeginFrame();
        f.tester->Test(CameraView(path[index], 0, 0, 0));
        EXPECT_EQ(f.tester->LastFrameReset(), resets[index]) << index;
        if (resets[index]) {
            // After a jump even the items behind the camera count visible, unlike with queries
            // off, where a reset still leaves them to the frustum.
            for (CountingItem* item : f.back) EXPECT_TRUE(item->GetVisibilityEntry()->IsVisible()) << index;
        }
    }
    // A step of exactly 2.5 is no jump.
    f.tester->BeginFrame();
    // The step runs from 9 to 11.5. These values and 2.5 are exact in binary, so no rounding blurs
    // the limit.
    f.tester->Test(CameraView(11.5f, 0, 0, 0));
    EXPECT_FALSE(f.tester->LastFrameReset());
}

TEST(SGVisibility, TurningLeftExtendsBoxesCrossingTheLeftPlane) {
    VisbFixture f;
    SGVisbTestNode* root = f.tester->GetRootNode();
    // The two boxes mirror each other, x -200 to 0 and 0 to 200, so the turn to the left must
    // affect one and spare the other.
    SGVisbTestNode* left = root->CreateChild(Box(-200, -1, 50, 0, 1, 60));
    SGVisbTestNode* right = root->CreateChild(Box(0, -1, 50, 200, 1, 60));
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, 0));
    const zk_int32 leftBefore = left->GetVisibleUntil();
    const zk_int32 rightBefore = right->GetVisibleUntil();
    f.tester->BeginFrame();
    // The yaw changes by -0.05, past the -0.03 from which a left turn predicts anything.
    f.tester->Test(CameraView(0, 0, 0, -0.05f));
    EXPECT_LT(f.tester->GetYawChange(), -0.03f);
    EXPECT_EQ(left->GetFrustumResult(), 1);
    // A box crossing the left plane is about to come further into view, so it counts visible for
    // some frames ahead instead of waiting for a query to say so.
    EXPECT_EQ(left->GetVisibleUntil(), f.tester->GetFrameCounter() + 5);
    EXPECT_GT(left->GetVisibleUntil(), leftBefore);
    EXPECT_EQ(right->GetVisibleUntil(), rightBefore);
    // A small turn predicts nothing.
    const zk_int32 leftNow = left->GetVisibleUntil();
    f.tester->BeginFrame();
    // From -0.05 to -0.07 is a change of -0.02, short of the limit.
    f.tester->Test(CameraView(0, 0, 0, -0.07f));
    EXPECT_GT(f.tester->GetYawChange(), -0.03f);
    EXPECT_EQ(left->GetVisibleUntil(), leftNow);
}

TEST(SGVisibility, RemovedItemsAndTheTreeReleaseTheirTestData) {
    VisbFixture f;
    const zk_size_t nodes = f.NonRootNodes().size();
    ASSERT_GT(nodes, 0u);
    EXPECT_EQ(f.tester->GetEntryCount(), 22u);
    // Eleven items stay, too many for a merge; it comes during the next loop, once nine are left.
    for (CountingItem* item : f.back) f.layer->RemoveItem(item);
    EXPECT_EQ(f.tester->GetEntryCount(), 11u);
    for (CountingItem* item : f.front) f.layer->RemoveItem(item);
    EXPECT_EQ(f.tester->GetEntryCount(), 0u);
    // The merged tree deleted its children's test nodes.
    EXPECT_TRUE(f.NonRootNodes().empty());
}

// Records the tester's queries of a frame into a pass list (replay is not needed: tests answer
// the handles themselves).
void RecordQueries(SGVisbTester* tester) {
    // The pass's storage is local, so the commands are dropped on return without being run.
    // Recording alone still moves a handle to state 2, which the tests look for before they store
    // a result.
    GXDrawPassTestSupport::Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 1, nullptr);
    tester->Draw(&list, 26);
}

TEST(SGVisibility, WithoutTheBoxShaderNoQueryIsIssuedAndTheFrustumDecides) {
    VisbFixture f;
    f.shader.ready = false;
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        f.tester->BeginFrame();
        f.tester->Test(CameraView(0, 0, 0, 0));
        EXPECT_EQ(f.tester->GetRootNode()->GetState(), 7);
        EXPECT_EQ(f.tester->GetQueuedNodeCount(), 0u);
        EXPECT_EQ(f.tester->GetQueuedEntryCount(), 0u);
        RecordQueries(f.tester);
        for (CountingItem* item : f.front) EXPECT_TRUE(item->GetVisibilityEntry()->IsVisible());
        for (CountingItem* item : f.back) EXPECT_FALSE(item->GetVisibilityEntry()->IsVisible());
    }
    EXPECT_EQ(f.system.GetFreeCount(), 0u);  // no handle was ever made
}

TEST(SGVisibility, QueriesOfTenSamplesHideAndElevenShow) {
    struct Case {
        zk_uint32 samples;
        zk_int32 state;
        bool visible;
    };
    for (const Case& c : {Case{10, 1, false}, Case{11, 4, true}, Case{0, 1, false}}) {
        // Each row gets a fresh fixture, so no answer or state carries over from the row before.
        VisbFixture f;
        SGVisbTestEntry* entry = f.front[0]->GetVisibilityEntry();
        f.tester->BeginFrame();
        f.tester->Test(CameraView(0, 0, 0, 0));
        EXPECT_GT(f.tester->GetQueuedEntryCount(), 0u);
        RecordQueries(f.tester);
        SGVisbTestQueryHandle* handle = f.tester->GetEntryHandle(entry);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->GetState(), 2);
        // Plays the device's part. The next Test reads the result: 10 samples are still too few
        // and give state 1, 11 give state 4.
        handle->StoreResult(c.samples);
        f.tester->BeginFrame();
        f.tester->Test(CameraView(0, 0, 0, 0));
        EXPECT_EQ(entry->GetState(), c.state) << c.samples;
        EXPECT_EQ(entry->IsVisible(), c.visible) << c.samples;
    }
}

TEST(SGVisibility, NodesMergedAwayBeforeRecordingAreNotRecorded) {
    VisbFixture f;
    // The node ahead is queued in each frame: first asked for, then waiting for its answer.
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, 0));
    RecordQueries(f.tester);
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, 0));
    const zk_size_t queued = f.tester->GetQueuedNodeCount();
    ASSERT_GT(queued, 0u) << "a child must be queued for the test to mean anything";
    const zk_size_t children = f.NonRootNodes().size();
    ASSERT_GT(children, 0u);
    // Emptying the tree merges it, which deletes test nodes that are still queued.
    for (CountingItem* item : f.back) f.layer->RemoveItem(item);
    for (CountingItem* item : f.front) f.layer->RemoveItem(item);
    EXPECT_TRUE(f.NonRootNodes().empty());
    // Deleting a node has to take it out of the queue, or the next Draw would follow a pointer to
    // a freed node.
    EXPECT_EQ(f.tester->GetQueuedNodeCount(), 0u);
    RecordQueries(f.tester);
    EXPECT_EQ(f.tester->GetQueuedNodeCount(), 0u);
}

TEST(SGVisibility, ANodeThatEntersTheFrustumCountsVisibleForFiveFrames) {
    VisbFixture f;
    // The node of the items ahead, first with the camera facing away.
    const SGVisbTestNode* behind = nullptr;
    for (const SGVisbTestNode* node : f.NonRootNodes())
        if (node->GetBox().minimum.z > 0.0f) behind = node;
    ASSERT_NE(behind, nullptr);
    f.tester->BeginFrame();
    // Half a turn faces the camera along -z, which puts the node outside the frustum.
    f.tester->Test(CameraView(0, 0, 0, 3.14159265f));
    ASSERT_EQ(behind->GetState(), 0);
    // Turn round: the node enters, then every query of it answers no samples.
    const GXViewVolume back = CameraView(0, 0, 0, 0);
    f.tester->BeginFrame();
    f.tester->Test(back);
    const zk_int32 entered = f.tester->GetFrameCounter();
    EXPECT_NE(behind->GetState(), 0);
    for (zk_int32 frame = 1; frame <= 6; ++frame) {
        RecordQueries(f.tester);
        // A node may have no handle yet, or one that isn't waiting; a result is stored just for a
        // query that was issued.
        if (behind->GetHandle() && behind->GetHandle()->GetState() == 2) behind->GetHandle()->StoreResult(0);
        f.tester->BeginFrame();
        f.tester->Test(back);
        // The frame of entry is the first of the five: entered + 1 to entered + 4 still show the
        // node despite zero samples, while entered + 5 and entered + 6 don't.
        EXPECT_EQ(behind->IsVisible(), f.tester->GetFrameCounter() < entered + 5) << frame;
    }
    EXPECT_EQ(behind->GetState(), 1);
}

TEST(SGVisibility, EntriesNearTheCameraAreNeverQueried) {
    VisbFixture f;
    CountingItem* near = f.Add(Cube(0, 0, 5, 1));   // 4 units away: within the entry near radius
    CountingItem* far = f.Add(Cube(0, 0, 50, 1));
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, 0));
    RecordQueries(f.tester);
    EXPECT_EQ(f.tester->GetEntryHandle(near->GetVisibilityEntry()), nullptr);
    EXPECT_NE(f.tester->GetEntryHandle(far->GetVisibilityEntry()), nullptr);
    EXPECT_TRUE(near->GetVisibilityEntry()->IsVisible());
    EXPECT_EQ(near->GetVisibilityEntry()->GetState(), 4);
}

TEST(SGVisibility, NodesNearTheCameraAreNeverQueriedAndCountVisible) {
    VisbFixture f;
    SGVisbTestNode* root = f.tester->GetRootNode();
    // Their query boxes (the node box grown by half the margin) start 13.5 and 15.5 units ahead.
    SGVisbTestNode* near = root->CreateChild(Box(-1, -1, 14, 1, 1, 16));
    // Two units further ahead, so the near limit lies between 13.5 and 15.5 and the nodes fall on
    // either side of it.
    SGVisbTestNode* far = root->CreateChild(Box(-1, -1, 16, 1, 1, 18));
    // Past the open-node patience too: a near open node is not queried as a whole either.
    for (zk_int32 frame = 0; frame < 13; ++frame) {
        f.tester->BeginFrame();
        f.tester->Test(CameraView(0, 0, 0, 0));
        RecordQueries(f.tester);
        EXPECT_EQ(near->GetHandle(), nullptr) << frame;
        EXPECT_TRUE(near->IsVisible()) << frame;
    }
    EXPECT_EQ(near->GetState(), 3);
    // The far node was queried over the same frames, so distance is what spares the near one.
    EXPECT_NE(far->GetHandle(), nullptr);
}

TEST(SGVisibility, HandlesReleasedInFlightWaitForTheirResult) {
    SGVisbTestSystem system(nullptr);
    GXDrawPassTestSupport::Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 1, nullptr);
    SGVisbTestQueryHandle* handle = system.AcquireQueryHandle();
    ASSERT_NE(handle, nullptr);
    handle->SetState(2);
    // An issued handle goes to the pending list, not the free one; otherwise a new owner could
    // receive the answer to the old query.
    system.ReleaseQueryHandle(handle);
    EXPECT_EQ(system.GetPendingCount(), 1u);
    SGVisbTestQueryHandle* other = system.AcquireQueryHandle();
    EXPECT_NE(other, handle);
    system.Draw(&list, 26);  // still issued: a fetch is recorded and it keeps waiting
    EXPECT_EQ(system.GetPendingCount(), 1u);
    // Three is a sample count here, not a state. With a result in, the next Draw takes the handle
    // off the pending list.
    handle->StoreResult(3);
    system.Draw(&list, 26);
    EXPECT_EQ(system.GetPendingCount(), 0u);
    // The same handle is handed out again, set back to state 0 for its new owner.
    EXPECT_EQ(system.AcquireQueryHandle(), handle);
    EXPECT_EQ(handle->GetState(), 0);
    system.ReleaseQueryHandle(handle);
    system.ReleaseQueryHandle(other);
    // Neither handle is waiting for an answer now, so both go straight to the free list.
    EXPECT_EQ(system.GetFreeCount(), 2u);
}

}  // namespace SGVisbTestTestDetail
