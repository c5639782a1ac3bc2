/*
 * Exercises an ordered map built on a red-black tree in which the end position is a real node,
 * linked in as the last one. CheckMap verifies the tree rules together with the cached first node
 * and the count, and tests call it after changes that rebalance the tree. Nodes come from a small
 * heap owned by the fixture, whose block count shows whether the map leaks or allocates
 * needlessly. Expected contents come from short hand-worked cases and from std::map under random
 * operations.
 */
#include "ClassLibrary/Core/Util/ZKMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/RedBlackTreeCheck.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKMapTest {

using ZKTest::PanicText;

typedef ZKMap<int, int> IntMap;
typedef ZKMapBase::Node Node;

// The key and value lie directly behind the node header, so node + 1 is their address. The end
// node holds no element and must not be passed here.
int KeyOf(const Node* node) { return reinterpret_cast<const std::pair<const int, int>*>(node + 1)->first; }

// Red-black rules, the end node last, the cached first element, the count and iteration order.
std::string CheckMap(const IntMap& map) {
    const std::string tree = ZKTest::CheckRedBlackTree(
        map.GetRoot(), [](const Node* a, const Node* b) { return KeyOf(a) < KeyOf(b); }, map.GetEndNode());
    if (!tree.empty()) return tree;
    // Walks left from the root to find the true first node. In an empty map the root is the end
    // node, which has no left child, so the walk stops there at once.
    const Node* first = map.GetRoot();
    while (first->left != nullptr) first = first->left;
    if (map.GetLeftmost() != first) return "leftmost is not the first node";
    // Counts by iterating, so a broken successor link shows up as well as a wrong stored size.
    zk_uint32 count = 0;
    for (auto it = map.begin(); it != map.end(); ++it) ++count;
    if (count != map.size()) return "count does not match the elements";
    return "";
}

class ZKMapTest : public ::testing::Test {
protected:
    // Maps are locals of the test bodies, so they are destroyed before this heap.
    ZKTest::BufferHeap heap{64 * 1024};
};

TEST_F(ZKMapTest, EmptyMapIsItsEndNode) {
    IntMap map(heap.get());
    EXPECT_EQ(map.GetRoot(), map.GetEndNode());
    EXPECT_EQ(map.GetLeftmost(), map.GetEndNode());
    EXPECT_EQ(map.GetEndNode()->left, nullptr);
    EXPECT_EQ(map.GetEndNode()->right, nullptr);
    // A root has no parent and must be black; the combined field reads 1 for that, here and for
    // key 2 in the next test.
    EXPECT_EQ(map.GetEndNode()->parentColour, 1u);
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.begin() == map.end());
}

TEST_F(ZKMapTest, FirstInsertionsShapeTheTreeAroundTheEndNode) {
    IntMap map(heap.get());
    auto [first, inserted] = map.insert(1, 10);
    ASSERT_TRUE(inserted);
    const Node* node1 = map.GetLeftmost();
    // The only element hangs left of the end node, which is still the root.
    EXPECT_EQ(map.GetRoot(), map.GetEndNode());
    EXPECT_EQ(map.GetEndNode()->left, node1);
    EXPECT_EQ(first->second, 10);

    // Key 2 goes to the right of key 1, which itself hangs left of the end node. That makes two
    // red nodes in a row, so key 2 is rotated up between them and becomes the root.
    map.insert(2, 20);
    // A rotation has moved the root: key 2 with key 1 on its left and the end node on its right.
    const Node* root = map.GetRoot();
    EXPECT_EQ(KeyOf(root), 2);
    EXPECT_EQ(root->left, node1);
    EXPECT_EQ(root->right, map.GetEndNode());
    EXPECT_EQ(root->parentColour, 1u);

    map.insert(3, 30);
    EXPECT_EQ(CheckMap(map), "");
    std::vector<int> keys;
    for (auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3}));
}

TEST_F(ZKMapTest, InsertingAPresentKeyChangesNothing) {
    IntMap map(heap.get());
    for (int key : {5, 3, 8}) map.insert(key, key * 10);
    const Node* root = map.GetRoot();
    // Compared after the refused insertion, to show that no node stays allocated for a key already
    // present.
    const zk_uint32 blocks = heap->GetAllocatedBlockCount();
    auto [position, inserted] = map.insert(3, 999);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(position->first, 3);
    EXPECT_EQ(position->second, 30);
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.GetRoot(), root);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
}

TEST_F(ZKMapTest, RemovingTheFirstElementMovesLeftmost) {
    IntMap map(heap.get());
    for (int key : {4, 2, 6}) map.insert(key, key);
    // Removes key 2 and returns the element after it, key 4, which becomes the new first one.
    auto next = map.erase(map.begin());
    EXPECT_EQ(next->first, 4);
    EXPECT_EQ(map.begin()->first, 4);
    EXPECT_EQ(CheckMap(map), "");
    EXPECT_EQ(map.erase(6), 1u);
    EXPECT_EQ(map.erase(6), 0u);
    // Removing the last element leaves the empty map: leftmost back at the end node.
    EXPECT_TRUE(map.erase(map.begin()) == map.end());
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.GetLeftmost(), map.GetEndNode());
    // The end node is not allocated from the heap, so an empty map holds no blocks.
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

// Random insertions and removals against the standard map; the tree walk checks every rule.
TEST_F(ZKMapTest, RandomOperationsKeepTheRulesAndTheFirstElement) {
    // The fixed seed repeats the same sequence in each run, so a failing step can be reproduced.
    std::mt19937 random(99);
    IntMap map(heap.get());
    std::map<int, int> expected;
    for (int step = 0; step < 2500; ++step) {
        // Only 300 keys over 2500 steps, so many insertions meet a present key and many removals
        // an absent one.
        const int key = static_cast<int>(random() % 300);
        if (random() % 100 < 60) {
            const bool inserted = map.insert(key, step).second;
            // emplace also keeps the old value for a present key, so the values compared at the
            // end must agree too.
            EXPECT_EQ(inserted, expected.emplace(key, step).second);
        } else {
            EXPECT_EQ(map.erase(key), expected.erase(key));
        }
        // Stops at the first broken step, since later ones would run on a damaged tree.
        ASSERT_EQ(CheckMap(map), "") << "after step " << step;
    }
    ASSERT_EQ(map.size(), expected.size());
    auto it = map.begin();
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(it->first, key);
        EXPECT_EQ(it->second, value);
        ++it;
    }
    EXPECT_TRUE(it == map.end());
    // Backwards from the end visits the same elements.
    auto back = map.end();
    for (auto e = expected.rbegin(); e != expected.rend(); ++e) EXPECT_EQ((--back)->first, e->first);
}

TEST_F(ZKMapTest, LookupsAndValueSlots) {
    IntMap map(heap.get());
    // The index operator inserts a missing key, whereas at() panics for one, as the last check
    // shows.
    map[7] = 70;
    map[7] += 1;
    EXPECT_EQ(map.at(7), 71);
    EXPECT_EQ(map[8], 0);  // inserted value-initialised
    EXPECT_TRUE(map.contains(8));
    EXPECT_TRUE(map.find(9) == map.end());
    const IntMap& view = map;
    EXPECT_EQ(view.find(7)->second, 71);
    EXPECT_EQ(PanicText([&] { map.at(9); }), "out of range. key not found");
}

TEST_F(ZKMapTest, MisusedPositionsStop) {
    IntMap map(heap.get());
    map.insert(1, 1);
    EXPECT_EQ(PanicText([&] { (void)*map.end(); }), "tree iterator out of range");
    EXPECT_EQ(PanicText([&] { auto it = map.end(); ++it; }), "tree iterator out of range");
    EXPECT_EQ(PanicText([&] { auto it = map.begin(); --it; }), "tree iterator out of range");
    EXPECT_EQ(PanicText([&] { map.erase(map.end()); }), "failed tree iterator");
    // None of the four stopped calls may have changed the map.
    EXPECT_EQ(map.size(), 1u);
}

TEST_F(ZKMapTest, ValuesAreReleasedAndNodesFreed) {
    auto shared = std::make_shared<int>(5);
    {
        ZKMap<int, std::shared_ptr<int>> map(heap.get());
        for (int key = 0; key < 50; ++key) map.insert(key, shared);
        // Fifty values and the local pointer; erasing one key gives back exactly one reference.
        EXPECT_EQ(shared.use_count(), 51);
        map.erase(10);
        EXPECT_EQ(shared.use_count(), 50);
        map.clear();
        EXPECT_EQ(shared.use_count(), 1);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
        // Filled again after clear() so that the destructor, too, has elements to release.
        for (int key = 0; key < 20; ++key) map.insert(key, shared);
    }
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST_F(ZKMapTest, HeapExhaustionStops) {
    // A hundred pairs of two ints need at least 800 bytes, so 128 must run out during the loop.
    ZKTest::BufferHeap small(128);
    IntMap map(small.get());
    EXPECT_EQ(PanicText([&] {
                  for (int key = 0; key < 100; ++key) map.insert(key, key);
              }),
              "out of memory");
    EXPECT_EQ(CheckMap(map), "");  // what was inserted before stays sound
}

}  // namespace ZKMapTest
