// The element tree of the in-game menu's layout as its scenes look their elements up: the menu
// frame under 2010025 (the tab rows, the side list and the lower list with their cells, captions
// and text parts), the background's title and help lines, the load indicator's numbers (each with
// its eleven text copies) and the background's frame element. For FloTreeSpec; the scenes of the
// menu layout are 0 (frame), 1 (root), 11 and 29 (backgrounds).
#pragma once

#include <vector>

#include "Fixtures/FloTreeWriter.h"

namespace ZKTest {

std::vector<FloTreeNode> InGameMenuLayoutTree();
// The labels the menu's objects play: the rest, open, shown and close poses, the indicator's
// comparison labels and the side list's own.
std::vector<zk_uint32> InGameMenuLayoutLabels();
std::vector<zk_uint32> InGameMenuLayoutScenes();

}  // namespace ZKTest
