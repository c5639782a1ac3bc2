#include "ClassLibrary/Core/Kernel/ZKMapBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/RedBlackTreeCheck.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"

namespace ZKMapBaseTest {

using ZKTest::PanicText;

typedef ZKMapBase::Node Node;

// An intrusive tree with no end node, the way a heap keeps its free blocks: the root word is null
// when the tree is empty and equal keys go right.
struct KeyedNode {
    Node node;
    int key;
};

int KeyOf(const Node* node) { return reinterpret_cast<const KeyedNode*>(node)->key; }

class IntrusiveTree {
public:
    void Insert(KeyedNode* item) {
        Node** link = &root;
        Node* parent = nullptr;
        while (*link != nullptr) {
            parent = *link;
            link = item->key < KeyOf(parent) ? &parent->left : &parent->right;
        }
        *link = &item->node;
        ZKMapBase::InsertRebalance(&root, &item->node, parent);
    }
    void Erase(KeyedNode* item) { ZKMapBase::EraseNode(&root, &item->node); }
    std::string Check() const {
        return ZKTest::CheckRedBlackTree(root, [](const Node* a, const Node* b) { return KeyOf(a) <= KeyOf(b); });
    }
    std::vector<int> Keys() const {
        std::vector<int> keys;
        if (root == nullptr) return keys;
        Node* node = root;
        while (node->left != nullptr) node = node->left;
        for (; node != nullptr; node = ZKMapBase::NextNode(node)) keys.push_back(KeyOf(node));
        return keys;
    }

    Node* root = nullptr;
};

TEST(ZKMapBase, FirstInsertionMakesABlackRoot) {
    KeyedNode item = {{reinterpret_cast<Node*>(0x10), reinterpret_cast<Node*>(0x20), 0x30}, 7};
    IntrusiveTree tree;
    tree.Insert(&item);
    EXPECT_EQ(tree.root, &item.node);
    EXPECT_EQ(item.node.left, nullptr);
    EXPECT_EQ(item.node.right, nullptr);
    EXPECT_EQ(item.node.parentColour, 1u);
}

// Random insertions and removals, duplicates included, checked against a sorted copy after every
// step so the first broken rule points at the operation that broke it.
TEST(ZKMapBase, RandomInsertionsAndRemovalsKeepTheRules) {
    std::mt19937 random(1234);
    std::vector<KeyedNode> storage(600);
    std::vector<KeyedNode*> inTree;
    std::vector<KeyedNode*> spare;
    for (auto& item : storage) spare.push_back(&item);
    IntrusiveTree tree;
    for (int step = 0; step < 3000; ++step) {
        const bool insert = inTree.empty() || (!spare.empty() && random() % 100 < 55);
        if (insert) {
            KeyedNode* item = spare.back();
            spare.pop_back();
            item->key = static_cast<int>(random() % 200);
            tree.Insert(item);
            inTree.push_back(item);
        } else {
            const size_t index = random() % inTree.size();
            tree.Erase(inTree[index]);
            spare.push_back(inTree[index]);
            inTree.erase(inTree.begin() + static_cast<long>(index));
        }
        const std::string error = tree.Check();
        ASSERT_EQ(error, "") << "after step " << step;
        std::vector<int> expected;
        for (auto* item : inTree) expected.push_back(item->key);
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(tree.Keys(), expected) << "after step " << step;
    }
    while (!inTree.empty()) {
        tree.Erase(inTree.back());
        inTree.pop_back();
        ASSERT_EQ(tree.Check(), "");
    }
    EXPECT_EQ(tree.root, nullptr);
}

// A heap that moves a free block swaps its tree node in place: every node keeps its position and
// colour, whether it is the root, an inner node or a leaf.
TEST(ZKMapBase, TransplantPutsTheNewNodeInTheOldPlace) {
    std::vector<KeyedNode> items(31);
    IntrusiveTree tree;
    for (int i = 0; i < 31; ++i) {
        items[i].key = i * 2;
        tree.Insert(&items[i]);
    }
    std::vector<KeyedNode> replacements(31);
    for (int i : {0, 15, 30, 7, 22}) {
        Node* old = &items[i].node;
        const bool wasRoot = tree.root == old;
        const bool wasBlack = ZKMapBase::IsBlack(old);
        replacements[i].key = items[i].key;
        ZKMapBase::TransplantNode(&tree.root, old, &replacements[i].node);
        EXPECT_EQ(tree.root == &replacements[i].node, wasRoot);
        EXPECT_EQ(ZKMapBase::IsBlack(&replacements[i].node), wasBlack);
        ASSERT_EQ(tree.Check(), "") << "after replacing key " << items[i].key;
    }
    EXPECT_EQ(tree.Keys().size(), 31u);
}

TEST(ZKMapBase, AllocateNodeStopsWhenTheHeapIsExhausted) {
    ZKTest::BufferHeap heap(256);
    void* node = ZKMapBase::AllocateNode(heap.get(), 24);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);
    ZKMapBase::FreeNode(heap.get(), node);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(PanicText([&] { ZKMapBase::AllocateNode(heap.get(), 4096); }), "out of memory");
}

}  // namespace ZKMapBaseTest
