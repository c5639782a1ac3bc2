/*
 * Builds the menu's tree from a few helpers for recurring shapes: a text in one or two groups, a
 * group nested in its own id, and a number's set of copies. The tab, side and lower branches are
 * made first because the frame takes them in as children. Ids repeat between branches and even
 * from parent to child, so the path to a node matters and not its id alone. The labels and scenes
 * are separate fixed lists.
 */
#include "Fixtures/InGameMenuLayoutTree.h"

namespace ZKTest {

namespace InGameMenuLayoutParts {
// Id of the text in a caption; DeepCaption gives it to the group around the text as well.
constexpr zk_uint32 kPart = 99990002;

FloTreeNode Caption(zk_uint32 id) { return FloTreeGroup(id, {FloTreeText(kPart)}); }
// A list caption whose text sits one group further down.
FloTreeNode DeepCaption(zk_uint32 id) { return FloTreeGroup(id, {FloTreeGroup(kPart, {FloTreeText(kPart)})}); }
// The id occurs on two levels: Twice(2010241) is a group 2010241 holding an empty group 2010241.
FloTreeNode Twice(zk_uint32 id) { return FloTreeGroup(id, {FloTreeGroup(id)}); }
// Three levels in all: Marked(2010236) is 2010236, then 2010320, then 2010320 again.
FloTreeNode Marked(zk_uint32 id) { return FloTreeGroup(id, {Twice(2010320)}); }
FloTreeNode Number(zk_uint32 id) {
    std::vector<FloTreeNode> copies;
    // The upper bound is included: 99993010 to 99993020 makes 11 copies, each a group with its own
    // text.
    for (zk_uint32 copy = 99993010; copy <= 99993020; ++copy) copies.push_back(Caption(copy));
    return FloTreeGroup(id, copies);
}
}  // namespace InGameMenuLayoutParts

std::vector<FloTreeNode> InGameMenuLayoutTree() {
    using namespace InGameMenuLayoutParts;
    FloTreeNode tabs = FloTreeGroup(2010007, {FloTreeGroup(2010029, {Twice(2010241), FloTreeGroup(2010018),
                                                                     DeepCaption(2010182), FloTreeGroup(2010020),
                                                                     DeepCaption(2010184)})});
    // 2010345 stands under both halves, but only the one under 2010342 has a child.
    FloTreeNode side = FloTreeGroup(
        2010319,
        {FloTreeGroup(2010344,
                      {FloTreeGroup(2010342, {Twice(2010241), FloTreeGroup(2010345, {FloTreeGroup(2010143)})}),
                       FloTreeGroup(2010343, {FloTreeGroup(2010313), FloTreeGroup(2010314), FloTreeGroup(2010317),
                                              FloTreeGroup(2010318), FloTreeGroup(2010345), DeepCaption(2010182),
                                              DeepCaption(2010183), DeepCaption(2010186), DeepCaption(2010187),
                                              DeepCaption(2010188)})})});
    // The first marked cell has the id of the group that holds it, 2010235.
    FloTreeNode lower = FloTreeGroup(
        2010008, {FloTreeGroup(2010235, {Twice(2010241), Marked(2010235), Marked(2010236), Marked(2010325),
                                         DeepCaption(2010182), DeepCaption(2010183), DeepCaption(2010184)})});
    // 2010182 is a plain caption here, with its text one level down, but a deep one inside the
    // tabs, with its text two levels down.
    FloTreeNode frame = FloTreeGroup(
        2010025, {FloTreeGroup(2010018), Caption(2010011), FloTreeGroup(2010019), Caption(2010012), Caption(2010181),
                  Caption(2010182), tabs, FloTreeGroup(2010020), FloTreeGroup(2010013), FloTreeGroup(2010021),
                  FloTreeGroup(2010014), FloTreeGroup(2010022), FloTreeGroup(2010015), side, lower});
    FloTreeNode background =
        FloTreeGroup(2010046, {FloTreeGroup(2010293), FloTreeText(kPart), FloTreeGroup(2010143)});
    FloTreeNode help = FloTreeGroup(2010237, {Caption(2010181), Caption(2010182)});
    // 99992609 is used twice: for a caption inside 99992608 and for a whole number directly under
    // 2010239.
    FloTreeNode indicator = FloTreeGroup(
        2010239, {FloTreeGroup(99992608, {Caption(99992609), Number(99992610), Number(99992611)}), Number(99992609)});
    return {frame, background, help, indicator, FloTreeLeaf(99993600)};
}

std::vector<zk_uint32> InGameMenuLayoutLabels() { return {101, 102, 103, 104, 152, 153, 203}; }

std::vector<zk_uint32> InGameMenuLayoutScenes() { return {0, 1, 11, 29}; }

}  // namespace ZKTest
