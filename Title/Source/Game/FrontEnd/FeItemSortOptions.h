// The sort choices of the item menus, by sort group: each a sort property of the item lists and
// the label (message category 0) the menu shows for it. The inventory and item-box menus take their
// sort choices from here. O(1); the table is constant.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct FeItemSortOption {
    zk_int32 propertyId;
    zk_int32 labelTextId;
};

namespace FeItemSortOptions {

constexpr zk_int32 kGroupCount = 5;

// The options of the group and their number; a group outside 0..4 has none (null, 0).
const FeItemSortOption* GetOptions(zk_int32 group, zk_int32& count);

}  // namespace FeItemSortOptions
