// Stand-in for: map state acts
// The state-act manager's block record as the snapshot data manager feeds it: each object
// snapshot handed over is kept (its map id and a copy of its bytes) in arrival order.
// Delete when the map state-act manager lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

class MapStateActManager {
public:
    struct StoredSnapshot {
        zk_int32 mapId = -1;
        std::vector<zk_uint8> bytes;
    };
    // Keeps a copy of the object snapshot (its map id from its first word).
    void StoreSnapshot(const zk_uint8* block, zk_size_t size) {
        if (block == nullptr || size < 4) return;
        StoredSnapshot stored;
        stored.mapId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block));
        stored.bytes.assign(block, block + size);
        storedSnapshots.push_back(std::move(stored));
    }
    std::vector<StoredSnapshot> storedSnapshots;
};
