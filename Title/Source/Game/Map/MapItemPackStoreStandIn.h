// Stand-in for: item-pack store
// The part of the map's item-pack store that the item lots use: the fifty taken-slot masks of
// the special item lots. The saved dropped packs, the stamp table and the save item are not kept.
// Delete when the store lands. Main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapItemPackStore {
public:
    static constexpr zk_int32 kMaskCount = 50;
    // The mask of a special lot: the lot index alone selects it (the four special types share the
    // first ten masks); null for a type outside 2 to 5 or an index outside 0 to 9.
    zk_uint16* GetSpecialLotMask(zk_int32 specialType, zk_int32 lotIndex) {
        if (specialType < 2 || specialType > 5 || lotIndex < 0 || lotIndex > 9) return nullptr;
        return &m_masks[lotIndex];
    }
    void Reset() {
        for (zk_uint16& mask : m_masks) mask = 0;
    }

private:
    zk_uint16 m_masks[kMaskCount] = {};
};
