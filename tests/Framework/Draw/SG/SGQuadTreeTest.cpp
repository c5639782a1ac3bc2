/*
 * Checks the loose quad tree behind the dynamic tree layer: when a node splits and merges, which
 * node an item lands in, and which items an explorer reaches. A node splits when its 21st entry
 * arrives and takes its children back once they hold fewer than ten together. Children cover seven
 * tenths of the cell along each split axis, so neighbours overlap, and an item that fits no child
 * stays with the parent. Items are added through a tree layer, which holds their references; an
 * item's tree entry names its node and must follow moves, splits and merges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Fixtures/SceneGraphFixtures.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGWorld.h"

namespace SGQuadTreeTestDetail {
using SGFixtures::Box;
using SGFixtures::CountingItem;
using SGFixtures::Cube;

const SGBox kWorldCell = Box(-500, -100, -500, 500, 100, 500);

// A tree layer with the world's cell and the items it was given (the layer holds the references).
struct TreeFixture {
    // The fixture's own reference keeps the layer alive until the destructor drops it, which also
    // lets go of the items still in the layer.
    explicit TreeFixture(const SGBox& cell = kWorldCell) : layer(SGObject::Create<SGLayerDynamicTree>(nullptr, nullptr, cell)) {
        layer->AddRef();
    }
    ~TreeFixture() { layer->Release(); }
    CountingItem* Add(const SGBox& box) {
        auto* item = SGObject::Create<CountingItem>(nullptr, box);
        EXPECT_TRUE(layer->AddItem(item));
        items.push_back(item);
        return item;
    }
    SGQuadTreeNode* Root() { return layer->GetQuadTree().GetRoot(); }
    SGLayerDynamicTree* layer;
    std::vector<CountingItem*> items;
};

// Counts by recursion over the four children. A leaf answers null for each of them, which ends the
// descent.
zk_size_t SubtreeEntries(const SGQuadTreeNode* node) {
    if (!node) return 0;
    zk_size_t total = node->GetEntries().size();
    for (zk_int32 index = 0; index < 4; ++index) total += SubtreeEntries(node->GetChild(index));
    return total;
}

TEST(SGQuadTree, TwentyOneItemsInTheFirstChildSplitTheRootOnceIntoChildZero) {
    TreeFixture tree;
    // Each box lies in the root's child 0 (x and z below 200) and straddles that child's own
    // centre widely, so the child keeps them when it splits in turn.
    for (zk_int32 index = 0; index < 21; ++index) {
        const zk_float32 d = static_cast<zk_float32>(index);
        // Even the narrowest box, -300 to 0, fits no grandchild: child 0 spans -500 to 200, so its
        // own lower children end at -10 and its upper ones start at -290. Starting below -200 also
        // keeps the boxes out of the root's upper children.
        tree.Add(Box(-300 - d, -1, -300 - d, 0 + d, 1, 0 + d));
        EXPECT_EQ(tree.Root()->HasChildren(), index == 20) << index;
    }
    SGQuadTreeNode* root = tree.Root();
    EXPECT_EQ(root->GetSplitMode(), 1);  // y is the smallest axis of the world cell
    EXPECT_TRUE(root->GetEntries().empty());
    EXPECT_EQ(root->GetChild(0)->GetEntries().size(), 21u);
    for (zk_int32 index = 1; index < 4; ++index) EXPECT_EQ(SubtreeEntries(root->GetChild(index)), 0u) << index;
    for (CountingItem* item : tree.items) EXPECT_EQ(item->GetTreeEntry().node, root->GetChild(0));
    // The root's own values were rebuilt empty; the subtree values still cover the items.
    EXPECT_TRUE(root->GetContentBox().IsEmpty());
    EXPECT_EQ(root->GetOwnFlags(), 0u);
    // New items carry flag 1, and the subtree value keeps it although the root holds nothing
    // itself.
    EXPECT_EQ(root->GetSubtreeFlags(), 1u);
}

TEST(SGQuadTree, SplitKeepsTheSmallestAxisAndOverlapsChildrenByFourTenths) {
    struct Case {
        SGBox cell;
        zk_int32 mode;
    };
    const Case cases[] = {
        {Box(0, 0, 0, 10, 100, 100), 0},
        {Box(0, 0, 0, 100, 10, 100), 1},
        {Box(0, 0, 0, 100, 100, 10), 2},
    };
    for (const Case& c : cases) {
        TreeFixture tree(c.cell);
        // Too wide for any child.
        for (zk_int32 index = 0; index < 21; ++index)
            tree.Add(Box(c.cell.minimum.x + 1, c.cell.minimum.y + 1, c.cell.minimum.z + 1, c.cell.maximum.x - 1,
                         c.cell.maximum.y - 1, c.cell.maximum.z - 1));
        SGQuadTreeNode* root = tree.Root();
        ASSERT_TRUE(root->HasChildren());
        EXPECT_EQ(root->GetSplitMode(), c.mode);
        // The boxes are 98 long on the wide axes against a child's 70, so the split moves none of
        // them.
        EXPECT_EQ(root->GetEntries().size(), 21u);
        // The unsplit axis keeps the full cell; split axes run 0-70 and 30-100.
        for (zk_int32 index = 0; index < 4; ++index) {
            const SGBox& child = root->GetChild(index)->GetCellBox();
            // Arrays let the loop compare an axis number with the split mode, which names the axis
            // left whole: 0 is x, 1 is y, 2 is z.
            const zk_float32 lo[3] = {child.minimum.x, child.minimum.y, child.minimum.z};
            const zk_float32 hi[3] = {child.maximum.x, child.maximum.y, child.maximum.z};
            for (zk_int32 axis = 0; axis < 3; ++axis) {
                if (axis == c.mode) {
                    EXPECT_FLOAT_EQ(lo[axis], 0.0f);
                    EXPECT_FLOAT_EQ(hi[axis] - lo[axis], 10.0f);
                } else {
                    EXPECT_FLOAT_EQ(hi[axis] - lo[axis], 70.0f) << c.mode << " child " << index << " axis " << axis;
                }
            }
            EXPECT_EQ(root->GetChild(index)->GetDepth(), 1);
        }
        // Child 1 is the upper half of the first split axis in modes 0 and 2, of z in mode 1.
        const SGBox& first = root->GetChild(1)->GetCellBox();
        // The first split axis is y, z or x for modes 0, 1 and 2; its upper half starts at 100 -
        // 70 = 30.
        const zk_float32 upperLow = c.mode == 0 ? first.minimum.y : (c.mode == 1 ? first.minimum.z : first.minimum.x);
        EXPECT_FLOAT_EQ(upperLow, 30.0f) << c.mode;
    }
}

TEST(SGQuadTree, ItemsStraddlingTheCentreByUnderTwoTenthsGoToAChild) {
    // Cell x 0-100 after the split: child lower spans 0-70, upper 30-100.
    struct Case {
        zk_float32 x0, x1;
        bool inChild;
    };
    // 45-69 crosses the centre at 50 but ends before 70, so the lower child can take it; 31-55
    // starts after 30 and fits the upper one. 29-71 misses both limits by one unit and stays in
    // the root.
    const Case cases[] = {{45, 69, true}, {31, 55, true}, {25, 75, false}, {29, 71, false}};
    for (const Case& c : cases) {
        TreeFixture tree(Box(0, 0, 0, 100, 10, 100));
        // Boxes 90 wide fit no child: they force the split and stay in the root, so the probe
        // alone can go down. On z the probe's 10 to 20 fits the lower half, which leaves x to
        // decide.
        for (zk_int32 index = 0; index < 21; ++index) tree.Add(Box(5, 1, 5, 95, 9, 95));
        CountingItem* probe = tree.Add(Box(c.x0, 1, 10, c.x1, 2, 20));
        EXPECT_EQ(probe->GetTreeEntry().node != tree.Root(), c.inChild) << c.x0 << "-" << c.x1;
    }
}

TEST(SGQuadTree, ChildrenMergeBackWhenNodeAndChildrenHoldFewerThanTen) {
    TreeFixture tree;
    // Small items in the four corners of the world cell, each in one child only.
    const zk_float32 corners[4][2] = {{-400, -400}, {-400, 400}, {400, -400}, {400, 400}};
    // Indices 0 to 20 over four corners put six items in the first and five in each of the others,
    // so no child comes near a split of its own.
    for (zk_int32 index = 0; index < 21; ++index) tree.Add(Cube(corners[index % 4][0], 0, corners[index % 4][1], 1));
    ASSERT_TRUE(tree.Root()->HasChildren());
    EXPECT_TRUE(tree.Root()->GetEntries().empty());
    zk_size_t held = 21;
    // Eleven removals from the back bring the total down to ten. Splitting above twenty but
    // merging below ten leaves a gap, so a node near either limit doesn't flip with each change.
    while (held > 10) {
        ASSERT_TRUE(tree.layer->RemoveItem(tree.items[held - 1]));
        --held;
    }
    EXPECT_TRUE(tree.Root()->HasChildren()) << "ten left: no merge yet";
    ASSERT_TRUE(tree.layer->RemoveItem(tree.items[held - 1]));
    EXPECT_FALSE(tree.Root()->HasChildren());
    EXPECT_EQ(tree.Root()->GetEntries().size(), 9u);
    for (zk_size_t index = 0; index < 9; ++index) EXPECT_EQ(tree.items[index]->GetTreeEntry().node, tree.Root());
    // Removing what is no longer there changes nothing.
    EXPECT_FALSE(tree.layer->RemoveItem(tree.items[20]));
}

TEST(SGQuadTree, ItemsOutsideTheWorldCellGrowTheRootAndItsChildren) {
    TreeFixture tree;
    for (zk_int32 index = 0; index < 21; ++index) tree.Add(Cube(-400, 0, -400, 1));
    ASSERT_TRUE(tree.Root()->HasChildren());
    // Spans 899 to 901 on x and 299 to 301 on y, beyond the cell's 500 and 100, so both upper
    // edges must move out to meet it.
    CountingItem* far = tree.Add(Cube(900, 300, 0, 1));
    const SGBox& cell = tree.Root()->GetCellBox();
    EXPECT_FLOAT_EQ(cell.maximum.x, 901.0f);
    EXPECT_FLOAT_EQ(cell.maximum.y, 301.0f);
    EXPECT_FLOAT_EQ(cell.minimum.x, -500.0f);
    // The upper-x children reach the new edge; every child spans the grown height.
    EXPECT_FLOAT_EQ(tree.Root()->GetChild(3)->GetCellBox().maximum.x, 901.0f);
    for (zk_int32 index = 0; index < 4; ++index) EXPECT_FLOAT_EQ(tree.Root()->GetChild(index)->GetCellBox().maximum.y, 301.0f);
    EXPECT_NE(far->GetTreeEntry().node, nullptr);
    EXPECT_FLOAT_EQ(tree.Root()->GetSubtreeBox().maximum.x, 901.0f);
}

TEST(SGQuadTree, MovedItemsFollowTheirBoxes) {
    TreeFixture tree;
    for (zk_int32 index = 0; index < 21; ++index) tree.Add(Cube(-400, 0, -400, 1));
    CountingItem* mover = tree.items[0];
    SGQuadTreeNode* before = mover->GetTreeEntry().node;
    // Setting the bounds is enough to move the item to another node; the layer isn't called. The
    // old node is read beforehand, as the item's entry changes here.
    mover->SetBounds(Cube(400, 0, 400, 1));
    SGQuadTreeNode* after = mover->GetTreeEntry().node;
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->GetCellBox().Contains(mover->GetBounds()));
    // Still 21: the move lost no entry and left no second one behind.
    EXPECT_EQ(SubtreeEntries(tree.Root()), 21u);
}

// Records the items an explorer visits.
class RecordingExplorer : public SGWorldExplorer {
public:
    using SGWorldExplorer::SGWorldExplorer;
    void VisitItem(SGRenderItem* item) override {
        visited.push_back(item);
        // The class belongs to the node being walked, so it is read during the visit, not
        // afterwards.
        classes.push_back(GetVisibilityClass());
    }
    std::vector<SGRenderItem*> visited;
    std::vector<zk_int32> classes;
};

TEST(SGQuadTree, ChangedFlagsStayInTheNodeUntilItEmptiesWhileItemsAreTestedOnTheirOwn) {
    TreeFixture tree;
    CountingItem* item = tree.Add(Cube(0, 0, 0, 1));
    // The item trades flag 1 for flag 2, but the node just adds bits: 1 | 2 = 3.
    item->SetFlags(2, 1);
    SGQuadTreeNode* node = item->GetTreeEntry().node;
    EXPECT_EQ(node->GetOwnFlags(), 3u);
    EXPECT_EQ(node->GetSubtreeFlags(), 3u);
    RecordingExplorer pass1(1, 1), pass2(2, 1);
    tree.layer->Explore(&pass1);
    tree.layer->Explore(&pass2);
    // The node's stale 1 lets the first pass in, where the item's own flags, now 2, turn it away.
    // A stale bit costs a look into the node, not a wrong visit.
    EXPECT_TRUE(pass1.visited.empty());
    ASSERT_EQ(pass2.visited.size(), 1u);
    ASSERT_TRUE(tree.layer->RemoveItem(item));
    EXPECT_EQ(node->GetOwnFlags(), 0u);
    EXPECT_EQ(node->GetSubtreeFlags(), 0u);
}

TEST(SGQuadTree, WithoutATesterEveryItemOfAnEnteredNodeIsVisitedWithClassTwo) {
    TreeFixture tree;
    for (const SGBox& box : SGFixtures::RandomBoxes(7, 200, Box(-450, -50, -450, 450, 50, 450))) tree.Add(box);
    RecordingExplorer explorer(1, 1);
    // Asking for visibility changes nothing without a tester: the class stays 2.
    explorer.SetUseVisibility(true);
    tree.layer->Explore(&explorer);
    EXPECT_EQ(explorer.visited.size(), 200u);
    for (zk_int32 value : explorer.classes) EXPECT_EQ(value, 2);
    EXPECT_EQ(explorer.GetVisibilityClass(), 2);
}

TEST(SGQuadTree, ViewportExplorerSkipsNodesOutsideTheVolume) {
    TreeFixture tree;
    const auto boxes = SGFixtures::RandomBoxes(11, 300, Box(-450, -50, -450, 450, 50, 450));
    for (const SGBox& box : boxes) tree.Add(box);
    // The root's upper children start at -200 and their cells still meet this region; one level
    // down, the upper cells inside them start at 10 and fall outside it.
    const SGBox region = Box(-500, -100, -500, 0, 100, 0);
    SGFixtures::BoxVolume volume(region);
    struct Explorer : SGViewportExplorer {
        using SGViewportExplorer::SGViewportExplorer;
        void VisitItem(SGRenderItem* item) override { visited.push_back(item); }
        std::vector<SGRenderItem*> visited;
    } explorer(1, 1, &volume);
    tree.layer->Explore(&explorer);
    // Every item whose box meets the region is visited (nodes are loose, so some others are too).
    zk_size_t meeting = 0;
    for (CountingItem* item : tree.items) {
        const SGBox& b = item->GetBounds();
        if (!GXVolumeMath::BoxesOverlap(region.minimum, region.maximum, b.minimum, b.maximum)) continue;
        ++meeting;
        EXPECT_NE(std::find(explorer.visited.begin(), explorer.visited.end(), item), explorer.visited.end());
    }
    // With no item in the region the loop above would pass without having checked anything.
    EXPECT_GT(meeting, 0u);
    EXPECT_LT(explorer.visited.size(), boxes.size());
    EXPECT_EQ(explorer.GetInsideDepth(), 0);
}

}  // namespace SGQuadTreeTestDetail
