// Builds a ".flo" layout from a tree of component ids, as the HUD scenes find their elements:
// every node with children (or asked to be a group) is a group that plays the labels given, ten
// frames each in their order; leaves are shapes (one quad) or text fields. Each group starts with
// an image that appears late, which gives it the timeline that plays its labels (a label runs on
// into the next), and has an event table, so that every part gets an object of its own, found by
// its id.
#pragma once

#include <utility>
#include <vector>

#include "Fixtures/FloWriter.h"

namespace ZKTest {

struct FloTreeNode {
    zk_uint32 id = 0;
    std::vector<FloTreeNode> children;
    bool text = false;
    bool group = false;  // a group even without children
};

inline FloTreeNode FloTreeLeaf(zk_uint32 id) { return FloTreeNode{id, {}, false, false}; }
inline FloTreeNode FloTreeText(zk_uint32 id) { return FloTreeNode{id, {}, true, false}; }
inline FloTreeNode FloTreeGroup(zk_uint32 id, std::vector<FloTreeNode> children = {}) {
    return FloTreeNode{id, std::move(children), false, true};
}

struct FloTreeOptions {
    // The labels every group plays, in the order of their first frames.
    std::vector<zk_uint32> labels;
    // Labels whose last frame stops the timeline, as a layout's shown and rest poses hold (the
    // others run on into the label that follows).
    std::vector<zk_uint32> holdLabels;
    // The scene ids that show the root's elements.
    std::vector<zk_uint32> sceneIds = {0};
    // What every text field is (its id is given by the writer): font, size, box and colour.
    FloTextBoxSpec textBox;
};

FloFileSpec FloTreeSpec(const std::vector<FloTreeNode>& roots, const FloTreeOptions& options);

}  // namespace ZKTest
