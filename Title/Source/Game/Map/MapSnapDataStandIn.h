// Stand-in for: map snap data
// The map manager's keeper of the enemy generators' stored entries (a 16-byte header, int32 map
// id, uint16 record count, uint8 reset byte, then the 52-byte stored records): one entry per map
// for at most three maps, the oldest dropped first. Delete when the map manager lands.
//
// Main thread only; Save and Find are O(3).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MapSnapDataManager {
public:
    static constexpr zk_int32 kMapCount = 3;
    static constexpr zk_size_t kHeaderSize = 16;
    static constexpr zk_size_t kResetByteOffset = 6;

    // Keeps the entry under the map id, in place of the map's earlier one.
    void Save(zk_int32 mapId, const zk_uint8* entry, zk_size_t size);
    // The map's entry, or null (also for map id -1).
    std::vector<zk_uint8>* Find(zk_int32 mapId);
    // Sets the reset byte of every entry kept.
    void MarkAllForReset();
    void Clear() { m_entries.clear(); }

private:
    struct Entry {
        zk_int32 mapId = -1;
        std::vector<zk_uint8> bytes;
    };
    std::vector<Entry> m_entries;
};
