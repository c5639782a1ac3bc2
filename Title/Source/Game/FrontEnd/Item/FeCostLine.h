// The two cost lines the NPC menus' info panel shows for the entry under the cursor: the count
// line (how many are held, or a material note) and the material line (the material's name, with
// the count needed against the count held). Made from the info record the item menus fill.
//
// Contract: main thread only; plain values, O(1) (the material line asks the inventory once).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

// The cost of an item: currency, and a material item with the count of it needed.
struct FeItemCostRecord {
    zk_int32 currency = 0;
    zk_int32 materialItemId = 0;
    zk_int32 materialCount = 0;
};

// What the cost lines are made from: the number held of the item (in its base form), its cost,
// whether the record holds anything and whether the material line shows counts.
struct FeItemCostInfo {
    zk_int32 count = 0;
    FeItemCostRecord cost;
    zk_uint8 valid = 0;
    zk_uint8 showCount = 0;
};

struct FeCostLine {
    static constexpr zk_int32 kValueCapacity = 32;

    FeTextId label{0, 0};
    zk_wchar value[kValueCapacity] = {};
    zk_uint8 textColourSwitch = 1;
    zk_uint32 animation = 103;
    zk_uint32 lookPart = 99993010;

    // Without a material item: (12, 20201) and the count; with one: (12, 70201) and no value.
    static FeCostLine MakeCountLine(const FeItemCostInfo& info);
    // With a material item: its name (8, item id) and, when counts show, "needed/held" in the
    // worse look when fewer are held than needed.
    static FeCostLine MakeMaterialLine(const FeItemCostInfo& info);
};
