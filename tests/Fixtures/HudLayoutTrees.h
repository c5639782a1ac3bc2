// The element trees of HUD layouts as their scenes look their elements up, for FloTreeSpec: the
// equipment panel's (its four slot groups with icon, gauge, markers, frame, switch, index marks
// and, for the spells and the items, the list entries; the spell, item number, item name and
// current item boxes with their captions; the two ammunition frames and icons) and the key
// guide's (its four text fields and its frame).
#pragma once

#include <vector>

#include "Fixtures/FloTreeWriter.h"

namespace ZKTest {

std::vector<FloTreeNode> EquipPanelLayoutTree();
std::vector<FloTreeNode> KeyGuideLayoutTree();

}  // namespace ZKTest
