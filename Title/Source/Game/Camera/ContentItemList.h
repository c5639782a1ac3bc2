// The process-wide list of content items (the items the content-granting event action and the
// inventory walk from index 0 up to the count): up to 256 entries, filled once when the game
// manager starts and not changed afterwards. Main thread only.
#pragma once

#include "Title/Source/Game/Character/Equip/EquipSlot.h"

struct ContentItemEntry {
    EquipSlotRef item;
    zk_uint16 count = 0;
    zk_uint8 flags[2] = {0, 0};
    zk_float32 value = -1.0f;
};

class ContentItemList {
public:
    static constexpr zk_uint32 kCapacity = 256;

    // The 257th entry stops the program.
    static void Append(const ContentItemEntry& entry);
    // Empties the list, then the ten entries of the game's content (count 1 each).
    static void Fill();
    static zk_uint32 GetCount();
};

// The entry at index while it is below the count; otherwise the entry of category 255, item 0,
// count 0, value -1.0.
ContentItemEntry GetContentEntry(zk_uint32 index);
