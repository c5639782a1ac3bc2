// The untyped red-black tree that every ordered map of the class library shares, and the state of
// one map (its end node, root word, cached first element, count and heap).
//
// Tree layer: the static operations work on bare nodes and the address of a root word, so any
// intrusive tree (a map's nodes, a heap's free blocks keyed by size) can use them without knowing
// the key type. A node's third word holds the parent's address with the colour in bit 0 (set =
// black); a root has no parent and so holds 1. Nodes must be at least 2-byte aligned.
// Cost: stepping is amortised O(1), worst case O(log n); re-balancing after an insertion or a
// removal is O(log n) with at most three rotations.
//
// Map state: the end node is a key-less member of the tree that is always its maximum, so the
// position after the last element needs no search and the in-order successor of the last element
// is the end node. An empty map's root word points at its end node. The state holds pointers into
// itself and is therefore neither copied nor moved.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

class ZKMapBase {
public:
    struct Node {
        Node* left;
        Node* right;
        zk_uintptr parentColour;  // parent address | 1 when black
    };

    static constexpr zk_uintptr kBlack = 1;

    // A node of `size` bytes from the heap; panics "out of memory" when the heap has none.
    static void* AllocateNode(ZKKR::ZKAllocator* allocator, zk_size_t size);
    static void FreeNode(ZKKR::ZKAllocator* allocator, void* node);

    // In-order successor and predecessor; null past either end.
    static Node* NextNode(Node* node);
    static Node* PreviousNode(Node* node);

    // The caller has already stored `node` in the parent's left or right link (or in the root word
    // when parent is null). Clears the node's links, makes it red under the parent and restores
    // the red-black rules.
    static void InsertRebalance(Node** root, Node* node, Node* parent);
    // Puts newNode where oldNode is: its links and colour, its children's parent words and the
    // link (or root word) that pointed at oldNode. oldNode itself is left as it was.
    static void TransplantNode(Node** root, Node* oldNode, Node* newNode);
    // Unlinks the node and restores the red-black rules; the node is not freed.
    static void EraseNode(Node** root, Node* node);

    static Node* ParentOf(const Node* node) { return reinterpret_cast<Node*>(node->parentColour & ~kBlack); }
    static bool IsBlack(const Node* node) { return node == nullptr || (node->parentColour & kBlack) != 0; }
    static bool IsRed(const Node* node) { return !IsBlack(node); }

    ZKMapBase(const ZKMapBase&) = delete;
    ZKMapBase& operator=(const ZKMapBase&) = delete;

    zk_uint32 size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Inspection of the tree, for checks.
    const Node* GetRoot() const { return m_root; }
    const Node* GetEndNode() const { return &m_endNode; }
    const Node* GetLeftmost() const { return m_leftmost; }

protected:
    // Panics "Tried to create container with incompatible heap." unless the heap can back
    // containers.
    explicit ZKMapBase(ZKKR::ZKAllocator* allocator);
    ~ZKMapBase() = default;

    // Back to the empty state; the caller has released every node.
    void ResetEmpty();

    Node m_endNode;
    Node* m_root;
    Node* m_leftmost;
    zk_uint32 m_count;
    ZKKR::ZKAllocator* m_allocator;
};
