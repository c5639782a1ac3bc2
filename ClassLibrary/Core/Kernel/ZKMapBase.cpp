/*
 * Links, unlinks, replaces and steps through the nodes of an ordered map, kept as a red-black
 * tree, without looking at keys or values. Insertion and removal first change the links, then
 * recolour and rotate until no red node has a red parent and every path down crosses equally many
 * black nodes. The colour shares a word with the parent pointer, in the kBlack bit, so changing
 * one must preserve the other. An empty map holds the embedded end node as its root, not a null
 * root.
 */
#include "ClassLibrary/Core/Kernel/ZKMapBase.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

namespace {

typedef ZKMapBase::Node Node;

// The parent's address must have the kBlack bit clear; a null parent marks the root.
void SetParent(Node* node, Node* parent) {
    node->parentColour = reinterpret_cast<zk_uintptr>(parent) | (node->parentColour & ZKMapBase::kBlack);
}
void SetBlack(Node* node) { node->parentColour |= ZKMapBase::kBlack; }
void SetRed(Node* node) { node->parentColour &= ~ZKMapBase::kBlack; }
void CopyColour(Node* node, const Node* from) {
    node->parentColour = (node->parentColour & ~ZKMapBase::kBlack) | (from->parentColour & ZKMapBase::kBlack);
}

// Points the link that held oldChild (the parent's, or the root word) at newChild.
void ReplaceChild(Node** root, Node* parent, Node* oldChild, Node* newChild) {
    // The parent must still link to oldChild here, since whatever is not its left child is taken
    // for the right one.
    if (parent == nullptr)
        *root = newChild;
    else if (parent->left == oldChild)
        parent->left = newChild;
    else
        parent->right = newChild;
}

// The node's right child takes its place; the child's left subtree moves under the node.
void RotateLeft(Node** root, Node* node) {
    Node* pivot = node->right;
    // Read before node's parent word is overwritten below. Both nodes keep their colours, so
    // callers recolour.
    Node* parent = ZKMapBase::ParentOf(node);
    node->right = pivot->left;
    if (pivot->left != nullptr) SetParent(pivot->left, node);
    SetParent(pivot, parent);
    ReplaceChild(root, parent, node, pivot);
    pivot->left = node;
    SetParent(node, pivot);
}

void RotateRight(Node** root, Node* node) {
    Node* pivot = node->left;
    Node* parent = ZKMapBase::ParentOf(node);
    node->left = pivot->right;
    if (pivot->right != nullptr) SetParent(pivot->right, node);
    SetParent(pivot, parent);
    ReplaceChild(root, parent, node, pivot);
    pivot->right = node;
    SetParent(node, pivot);
}

// Paths through node are one black short; a round either cures that or moves it up to the parent.
// The parent is passed in because a null node cannot name its own.
void EraseFixup(Node** root, Node* node, Node* parent) {
    // node (possibly null) carries an extra black; parent is its parent.
    while (node != *root && ZKMapBase::IsBlack(node)) {
        if (node == parent->left) {
            Node* sibling = parent->right;
            // A red sibling has black children, so rotating it above the parent gives node a black
            // sibling without changing any path's black count.
            if (ZKMapBase::IsRed(sibling)) {
                SetBlack(sibling);
                SetRed(parent);
                RotateLeft(root, parent);
                sibling = parent->right;
            }
            if (ZKMapBase::IsBlack(sibling->left) && ZKMapBase::IsBlack(sibling->right)) {
                // Makes the sibling's side equally short, so the shortage now belongs to the
                // parent. If that is red, the loop ends and the last line blackens it.
                SetRed(sibling);
                node = parent;
                parent = ZKMapBase::ParentOf(node);
                continue;
            }
            if (ZKMapBase::IsBlack(sibling->right)) {
                // Only the inner child is red; this turns it into the outer place the final
                // rotation relies on.
                SetBlack(sibling->left);
                SetRed(sibling);
                RotateRight(root, sibling);
                sibling = parent->right;
            }
            // The rotation puts a black parent on node's side, curing the shortage. The sibling
            // inherits the colour of the subtree's top, and its red outer child turns black to
            // keep the other side's count.
            CopyColour(sibling, parent);
            SetBlack(parent);
            SetBlack(sibling->right);
            RotateLeft(root, parent);
        } else {
            Node* sibling = parent->left;
            if (ZKMapBase::IsRed(sibling)) {
                SetBlack(sibling);
                SetRed(parent);
                RotateRight(root, parent);
                sibling = parent->left;
            }
            if (ZKMapBase::IsBlack(sibling->left) && ZKMapBase::IsBlack(sibling->right)) {
                SetRed(sibling);
                node = parent;
                parent = ZKMapBase::ParentOf(node);
                continue;
            }
            if (ZKMapBase::IsBlack(sibling->left)) {
                SetBlack(sibling->right);
                SetRed(sibling);
                RotateLeft(root, sibling);
                sibling = parent->left;
            }
            CopyColour(sibling, parent);
            SetBlack(parent);
            SetBlack(sibling->left);
            RotateRight(root, parent);
        }
        node = *root;
        break;
    }
    // A red node absorbs the extra black; at the root it drops off every path alike. Null means
    // the tree is now empty.
    if (node != nullptr) SetBlack(node);
}

}  // namespace

ZKMapBase::ZKMapBase(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    ZKKR::CheckContainerHeap(allocator);
    ResetEmpty();
}

// Frees nothing: nodes still linked must be released by the caller first. The end node is not
// counted in m_count.
void ZKMapBase::ResetEmpty() {
    m_endNode.left = nullptr;
    m_endNode.right = nullptr;
    m_endNode.parentColour = kBlack;
    m_root = &m_endNode;
    m_leftmost = &m_endNode;
    m_count = 0;
}

// Does not return null, and leaves the links unset; InsertRebalance fills them.
void* ZKMapBase::AllocateNode(ZKKR::ZKAllocator* allocator, zk_size_t size) {
    void* node = allocator->Allocate(size);
    if (node == nullptr) ZK_PANIC("out of memory");
    return node;
}

void ZKMapBase::FreeNode(ZKKR::ZKAllocator* allocator, void* node) { allocator->Free(node); }

// Null after the last node. With 20 over 10 and 30, and 15 right of 10, the step from 15 climbs
// past 10, which it lies right of, and answers 20.
ZKMapBase::Node* ZKMapBase::NextNode(Node* node) {
    if (node->right != nullptr) {
        node = node->right;
        while (node->left != nullptr) node = node->left;
        return node;
    }
    Node* parent = ParentOf(node);
    while (parent != nullptr && node == parent->right) {
        node = parent;
        parent = ParentOf(node);
    }
    return parent;
}

ZKMapBase::Node* ZKMapBase::PreviousNode(Node* node) {
    if (node->left != nullptr) {
        node = node->left;
        while (node->right != nullptr) node = node->right;
        return node;
    }
    Node* parent = ParentOf(node);
    while (parent != nullptr && node == parent->left) {
        node = parent;
        parent = ParentOf(node);
    }
    return parent;
}

// The caller must already have stored node in the parent's link or the root word; only node's own
// fields are set here.
void ZKMapBase::InsertRebalance(Node** root, Node* node, Node* parent) {
    node->left = nullptr;
    node->right = nullptr;
    if (parent == nullptr) {
        node->parentColour = kBlack;
        return;
    }
    node->parentColour = reinterpret_cast<zk_uintptr>(parent);  // red
    while (IsRed(parent)) {
        // A red parent is never the root, so the grandparent exists.
        Node* grandparent = ParentOf(parent);
        const bool parentIsLeft = parent == grandparent->left;
        Node* uncle = parentIsLeft ? grandparent->right : grandparent->left;
        if (IsRed(uncle)) {
            // Moves the grandparent's black down to both its children, which keeps path counts
            // equal but may leave the grandparent red under a red parent, so the loop goes on from
            // there.
            SetBlack(parent);
            SetBlack(uncle);
            if (ParentOf(grandparent) == nullptr) return;  // the root stays black
            SetRed(grandparent);
            node = grandparent;
            parent = ParentOf(node);
            continue;
        }
        if (parentIsLeft) {
            if (node == parent->right) {
                // Straightens an inner node first. For grandparent 30, parent 10 and node 20, this
                // lifts 20 above 10, and the next rotation puts 20 over 10 and 30; parent must
                // then name 20, the one to blacken.
                RotateLeft(root, parent);
                parent = node;
            }
            RotateRight(root, grandparent);
        } else {
            if (node == parent->left) {
                RotateRight(root, parent);
                parent = node;
            }
            RotateLeft(root, grandparent);
        }
        SetBlack(parent);
        SetRed(grandparent);
        return;
    }
}

// Needs no rebalancing, since newNode takes over position and colour; it must therefore sort where
// oldNode did.
void ZKMapBase::TransplantNode(Node** root, Node* oldNode, Node* newNode) {
    newNode->left = oldNode->left;
    newNode->right = oldNode->right;
    newNode->parentColour = oldNode->parentColour;
    if (newNode->left != nullptr) SetParent(newNode->left, newNode);
    if (newNode->right != nullptr) SetParent(newNode->right, newNode);
    ReplaceChild(root, ParentOf(oldNode), oldNode, newNode);
}

void ZKMapBase::EraseNode(Node** root, Node* node) {
    Node* child;
    Node* parent;
    bool removedBlack;
    if (node->left == nullptr || node->right == nullptr) {
        child = node->left != nullptr ? node->left : node->right;
        parent = ParentOf(node);
        removedBlack = IsBlack(node);
        if (child != nullptr) SetParent(child, parent);
        ReplaceChild(root, parent, node, child);
    } else {
        // The successor has no left child, so it can be unlinked simply and moved into node's
        // place. It takes node's colour, so the colour lost to the tree is its own.
        Node* successor = node->right;
        while (successor->left != nullptr) successor = successor->left;
        removedBlack = IsBlack(successor);
        child = successor->right;
        if (ParentOf(successor) == node) {
            // The successor moves up with its right subtree attached, so the fixup must start
            // below it, not below the removed node.
            parent = successor;
        } else {
            parent = ParentOf(successor);
            if (child != nullptr) SetParent(child, parent);
            parent->left = child;
            successor->right = node->right;
            SetParent(node->right, successor);
        }
        successor->left = node->left;
        SetParent(node->left, successor);
        Node* nodeParent = ParentOf(node);
        successor->parentColour = node->parentColour;
        ReplaceChild(root, nodeParent, node, successor);
    }
    if (removedBlack) EraseFixup(root, child, parent);
}
