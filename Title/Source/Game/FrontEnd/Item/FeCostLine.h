// The two cost lines the NPC menus' info panel shows for the entry under the cursor: the count
// line (how many are held, or a material note) and the material line (the material's name, with
// the count needed against the count held). Made from the info record the item menus fill.
//
// Contract: main thread only; plain values, O(1) (the material line asks the inventory once).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

// The info record the item menus fill (ItemSelectDialog.h).
struct FeItemInfoRecord;

struct FeCostLine {
    static constexpr zk_int32 kValueCapacity = 32;

    FeTextId label{0, 0};
    zk_wchar value[kValueCapacity] = {};
    zk_uint8 textColourSwitch = 1;
    zk_uint32 animation = 103;
    zk_uint32 lookPart = 99993010;

    // Without a material item: (12, 20201) and the count; with one: (12, 70201) and no value.
    static FeCostLine MakeCountLine(const FeItemInfoRecord& info);
    // With a material item: its name (8, item id) and, when counts show, "needed/held" in the
    // worse look when fewer are held than needed.
    static FeCostLine MakeMaterialLine(const FeItemInfoRecord& info);
};
