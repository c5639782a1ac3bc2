#include <gtest/gtest.h>

#include "Fixtures/SceneGraphFixtures.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"

namespace SGVisbTestTestDetail {
using SGFixtures::Box;
using SGFixtures::CameraView;
using SGFixtures::CountingItem;
using SGFixtures::Cube;

// A tree layer with a tester attached, items in front of and behind a camera at the origin
// looking along +z.
struct VisbFixture {
    VisbFixture() : system(nullptr), tester(system.CreateTester()) {
        layer = SGObject::Create<SGLayerDynamicTree>(nullptr, nullptr, Box(-500, -100, -500, 500, 100, 500));
        layer->AddRef();
        layer->GetQuadTree().AttachTester(tester);
        // Eleven items ahead and eleven behind split the root; each child gets a test node.
        for (zk_int32 index = 0; index < 11; ++index) {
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
    const bool resets[] = {true, true, true, true, true, false, false};
    for (zk_int32 index = 0; index < 7; ++index) {
        f.tester->BeginFrame();
        f.tester->Test(CameraView(path[index], 0, 0, 0));
        EXPECT_EQ(f.tester->LastFrameReset(), resets[index]) << index;
        if (resets[index])
            for (CountingItem* item : f.back) EXPECT_TRUE(item->GetVisibilityEntry()->IsVisible()) << index;
    }
    // A step of exactly 2.5 is no jump.
    f.tester->BeginFrame();
    f.tester->Test(CameraView(11.5f, 0, 0, 0));
    EXPECT_FALSE(f.tester->LastFrameReset());
}

TEST(SGVisibility, TurningLeftExtendsBoxesCrossingTheLeftPlane) {
    VisbFixture f;
    SGVisbTestNode* root = f.tester->GetRootNode();
    SGVisbTestNode* left = root->CreateChild(Box(-200, -1, 50, 0, 1, 60));
    SGVisbTestNode* right = root->CreateChild(Box(0, -1, 50, 200, 1, 60));
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, 0));
    const zk_int32 leftBefore = left->GetVisibleUntil();
    const zk_int32 rightBefore = right->GetVisibleUntil();
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, -0.05f));
    EXPECT_LT(f.tester->GetYawChange(), -0.03f);
    EXPECT_EQ(left->GetFrustumResult(), 1);
    EXPECT_EQ(left->GetVisibleUntil(), f.tester->GetFrameCounter() + 5);
    EXPECT_GT(left->GetVisibleUntil(), leftBefore);
    EXPECT_EQ(right->GetVisibleUntil(), rightBefore);
    // A small turn predicts nothing.
    const zk_int32 leftNow = left->GetVisibleUntil();
    f.tester->BeginFrame();
    f.tester->Test(CameraView(0, 0, 0, -0.07f));
    EXPECT_GT(f.tester->GetYawChange(), -0.03f);
    EXPECT_EQ(left->GetVisibleUntil(), leftNow);
}

TEST(SGVisibility, RemovedItemsAndTheTreeReleaseTheirTestData) {
    VisbFixture f;
    const zk_size_t nodes = f.NonRootNodes().size();
    ASSERT_GT(nodes, 0u);
    EXPECT_EQ(f.tester->GetEntryCount(), 22u);
    for (CountingItem* item : f.back) f.layer->RemoveItem(item);
    EXPECT_EQ(f.tester->GetEntryCount(), 11u);
    for (CountingItem* item : f.front) f.layer->RemoveItem(item);
    EXPECT_EQ(f.tester->GetEntryCount(), 0u);
    // The merged tree deleted its children's test nodes.
    EXPECT_TRUE(f.NonRootNodes().empty());
}

}  // namespace SGVisbTestTestDetail
