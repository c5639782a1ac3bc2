// Walks a tree built with the ZKMapBase tree layer and reports the first broken rule: the root is
// black and has no parent, no red node has a red child, every path to a missing child passes the
// same number of black nodes, every child's parent word names its parent, the in-order sequence
// is sorted, and NextNode / PreviousNode step through exactly that sequence.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKMapBase.h"

namespace ZKTest {

typedef ZKMapBase::Node TreeNode;

// less: strict order of two nodes. endNode: a key-less node that must come last (or null).
// Answers "" when the tree is sound.
inline std::string CheckRedBlackTree(const TreeNode* root, const std::function<bool(const TreeNode*, const TreeNode*)>& less,
                                     const TreeNode* endNode = nullptr) {
    std::ostringstream error;
    if (root == nullptr) return "";
    if (root->parentColour != ZKMapBase::kBlack) return "root is not black or has a parent";

    std::vector<const TreeNode*> inOrder;
    std::function<int(const TreeNode*, const TreeNode*)> blackHeight = [&](const TreeNode* node,
                                                                          const TreeNode* parent) -> int {
        if (node == nullptr) return 1;
        if (ZKMapBase::ParentOf(node) != parent) {
            error << "wrong parent link at " << node << ";";
            return -1;
        }
        if (ZKMapBase::IsRed(node) && (ZKMapBase::IsRed(node->left) || ZKMapBase::IsRed(node->right))) {
            error << "red node with a red child at " << node << ";";
            return -1;
        }
        const int left = blackHeight(node->left, node);
        inOrder.push_back(node);
        const int right = blackHeight(node->right, node);
        if (left < 0 || right < 0) return -1;
        if (left != right) {
            error << "unequal black heights at " << node << ";";
            return -1;
        }
        return left + (ZKMapBase::IsBlack(node) ? 1 : 0);
    };
    if (blackHeight(root, nullptr) < 0) return error.str();

    for (size_t i = 0; i < inOrder.size(); ++i) {
        const TreeNode* node = inOrder[i];
        if (node == endNode && i + 1 != inOrder.size()) return "end node is not the last node";
        if (i > 0 && node != endNode && !less(inOrder[i - 1], node)) return "in-order sequence not sorted";
    }
    if (endNode != nullptr && (inOrder.empty() || inOrder.back() != endNode)) return "end node missing";

    // Stepping agrees with the structure in both directions.
    const TreeNode* node = inOrder.front();
    for (size_t i = 0; i < inOrder.size(); ++i, node = ZKMapBase::NextNode(const_cast<TreeNode*>(node)))
        if (node != inOrder[i]) return "NextNode strays from the in-order sequence";
    if (node != nullptr) return "NextNode past the last node is not null";
    node = inOrder.back();
    for (size_t i = inOrder.size(); i-- > 0; node = ZKMapBase::PreviousNode(const_cast<TreeNode*>(node)))
        if (node != inOrder[i]) return "PreviousNode strays from the in-order sequence";
    if (node != nullptr) return "PreviousNode before the first node is not null";
    return "";
}

}  // namespace ZKTest
