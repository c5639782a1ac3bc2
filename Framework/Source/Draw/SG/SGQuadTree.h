// The loose quad tree of the dynamic tree layer: a node splits above 20 entries into four
// overlapping children (each 0.7 of the parent along the two split axes) and merges back when it
// and its leaf children hold fewer than 10 together.
#pragma once

#include <vector>

#include "Framework/Source/Draw/SG/SGObject.h"

class SGWorldExplorer;
class SGVisbTestNode;

class SGQuadTreeNode {
public:
    static constexpr zk_uint32 kSplitAbove = 20;
    static constexpr zk_uint32 kMergeBelow = 10;

    SGQuadTreeNode(ZKKR::ZKAllocator* allocator, SGQuadTreeNode* parent, zk_int32 depth, const SGBox& cell);
    virtual ~SGQuadTreeNode();
    SGQuadTreeNode(const SGQuadTreeNode&) = delete;
    SGQuadTreeNode& operator=(const SGQuadTreeNode&) = delete;

    void Insert(SGTreeEntry* entry);
    void Remove(SGTreeEntry* entry);
    void Update(SGTreeEntry* entry);
    // ORs the item's flags into this node and the ancestors whose values change.
    void FlagsChanged(SGTreeEntry* entry);
    void Explore(SGWorldExplorer* explorer);

    SGQuadTreeNode* GetParent() const { return m_parent; }
    SGQuadTreeNode* GetChild(zk_int32 index) const { return m_children[index]; }
    bool HasChildren() const { return m_hasChildren; }
    const std::vector<SGTreeEntry*>& GetEntries() const { return m_entries; }
    const SGBox& GetCellBox() const { return m_cell; }
    const SGBox& GetContentBox() const { return m_content; }
    const SGBox& GetSubtreeBox() const { return m_subtree; }
    zk_uint32 GetOwnFlags() const { return m_ownFlags; }
    zk_uint32 GetOwnMask() const { return m_ownMask; }
    zk_uint32 GetSubtreeFlags() const { return m_subtreeFlags; }
    zk_uint32 GetSubtreeMask() const { return m_subtreeMask; }
    zk_int32 GetDepth() const { return m_depth; }
    zk_int32 GetSplitMode() const { return m_splitMode; }
    SGVisbTestNode* GetTestNode() const { return m_testNode; }
    void SetTestNode(SGVisbTestNode* node) { m_testNode = node; }

private:
    void Split();
    void ComputeChildBoxes(SGBox (&boxes)[4]) const;
    void GrowCell(const SGBox& box);
    bool InsertIntoChild(SGTreeEntry* entry, const SGBox& box);
    void KeepHere(const SGBox& box, zk_uint32 flags, zk_uint32 mask);
    void GrowSubtree(const SGBox& box);
    void PropagateFlags(zk_uint32 flags, zk_uint32 mask);
    bool TakeOut(SGTreeEntry* entry);
    void Collapse();
    void DeleteChildren();

    ZKKR::ZKAllocator* m_allocator;
    SGQuadTreeNode* m_parent;
    SGVisbTestNode* m_testNode = nullptr;
    std::vector<SGTreeEntry*> m_entries;
    SGQuadTreeNode* m_children[4] = {};
    SGBox m_cell;
    SGBox m_content;
    SGBox m_subtree;
    Vector4 m_centre{0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint32 m_ownFlags = 0;
    zk_uint32 m_ownMask = 1;
    zk_uint32 m_subtreeFlags = 0;
    zk_uint32 m_subtreeMask = 1;
    zk_int32 m_depth;
    bool m_hasChildren = false;
    zk_int32 m_splitMode = 0;
};

class SGQuadTree {
public:
    SGQuadTree(ZKKR::ZKAllocator* allocator, const SGBox& cell);
    ~SGQuadTree();
    SGQuadTree(const SGQuadTree&) = delete;
    SGQuadTree& operator=(const SGQuadTree&) = delete;

    void Explore(SGWorldExplorer* explorer) { m_root->Explore(explorer); }
    // Gives the root a test node of the tester for its cell box.
    void AttachTester(SGVisbTester* tester);
    SGQuadTreeNode* GetRoot() const { return m_root; }

private:
    ZKKR::ZKAllocator* m_allocator;
    SGQuadTreeNode* m_root;
};
