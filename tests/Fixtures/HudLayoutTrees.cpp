/*
 * Builds fixed element trees as nested node values, bottom up: the children are collected first
 * and then wrapped in their group. The equipment panel calls one helper four times for its slots
 * and writes its remaining boxes out inline, while the key guide is a flat list. The same child
 * ids recur under several parents, so an id names an element only together with the group it is
 * looked up in.
 */
#include "Fixtures/HudLayoutTrees.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Hud/EquipPanelGroup.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneGuide.h"

namespace ZKTest {

namespace HudLayoutTreesImpl {

// A slot group of the equipment panel; the spells' and the items' show a list too.
FloTreeNode EquipSlotGroup(zk_uint32 root, bool list) {
    using Group = EquipPanelGroup;
    std::vector<FloTreeNode> marks;
    // Mark i has the id kIndexRoot + i, so mark 0 has the id kIndexRoot itself. As the marks sit
    // in two nested groups of that id, it occurs on three levels, and a search has to go down
    // level by level to reach the mark.
    for (zk_uint32 i = 0; i < Group::kIndexCount; ++i) marks.push_back(FloTreeLeaf(Group::kIndexRoot + i));
    std::vector<FloTreeNode> children = {FloTreeGroup(Group::kIconElement),
                                         FloTreeGroup(Group::kGaugeElement),
                                         FloTreeLeaf(Group::kMarkerElement),
                                         FloTreeLeaf(Group::kSecondMarkerElement),
                                         FloTreeGroup(Group::kFrameElement),
                                         FloTreeGroup(Group::kSwitchElement),
                                         FloTreeGroup(Group::kIndexRoot, {FloTreeGroup(Group::kIndexRoot, marks)})};
    // The list entries follow the shared children; the first is a group and the other two are
    // leaves.
    if (list) {
        children.push_back(FloTreeGroup(EquipPanelGroupLsit::kListEntries[0]));
        children.push_back(FloTreeLeaf(EquipPanelGroupLsit::kListEntries[1]));
        children.push_back(FloTreeLeaf(EquipPanelGroupLsit::kListEntries[2]));
    }
    return FloTreeGroup(root, children);
}

}  // namespace HudLayoutTreesImpl

std::vector<FloTreeNode> EquipPanelLayoutTree() {
    using HudLayoutTreesImpl::EquipSlotGroup;
    const zk_uint32 caption = FrontendEx::SceneObjProxy::kCaptionId;
    // Child id used under both 1050018 and 1050017; only the parent tells the two apart.
    const zk_uint32 look = 1050019;
    // The slot roots: hand 0, hand 1, the spells, the items.
    return {EquipSlotGroup(1050002, false),
            EquipSlotGroup(1050001, false),
            EquipSlotGroup(1050003, true),
            EquipSlotGroup(1050004, true),
            FloTreeGroup(1050006, {FloTreeText(caption), FloTreeGroup(1050033, {FloTreeText(caption)})}),
            FloTreeGroup(1050007, {FloTreeText(caption)}),
            FloTreeGroup(1050008, {FloTreeText(caption)}),
            FloTreeGroup(99992638, {FloTreeText(caption)}),
            FloTreeGroup(1050018, {FloTreeGroup(look)}),
            FloTreeGroup(1050013, {FloTreeText(caption)}),
            FloTreeGroup(1050017, {FloTreeGroup(look)}),
            FloTreeGroup(1050012, {FloTreeText(caption)})};
}

std::vector<FloTreeNode> KeyGuideLayoutTree() {
    using Guide = FeSceneGuide;
    // Five siblings at the top level, with no group around them; the frame is a group without
    // children.
    return {FloTreeText(Guide::kAltText), FloTreeText(Guide::kMainText), FloTreeText(Guide::kButtonText),
            FloTreeText(Guide::kSubText), FloTreeGroup(Guide::kFrame)};
}

}  // namespace ZKTest
