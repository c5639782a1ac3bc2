// An enemy table whose ownership answers come from a list the test writes, for tests of game code
// that only asks who drives an enemy: per enemy (16-bit sync id) its record flags (bit 0 valid,
// bit 2 claimed here and not yet confirmed) and whether the local player owns it. The table itself
// is never initialised.
#pragma once

#include <vector>

#include "Title/Source/Network/Session/NetEnemyManager.h"

namespace NetSessionTestSupport {

class NetEnemyManagerFake : public NetEnemyManager {
public:
    struct Entry {
        zk_uint16 id = 0;
        zk_uint8 flags = 0;
        bool ownedHere = false;
    };
    NetEnemyManagerFake() : NetEnemyManager(nullptr, nullptr) {}

    bool IsOwnedLocally(zk_uint16 id) const override {
        const Entry* entry = Find(id);
        return entry == nullptr || entry->ownedHere;
    }
    bool IsDrivenLocally(zk_uint16 id) const override {
        const Entry* entry = Find(id);
        return entry == nullptr || (entry->ownedHere && (entry->flags & NetEnemyRecord::kClaimPending) != 0);
    }
    bool IsTrackedAndValid(zk_uint16 id) const override { return Find(id) != nullptr; }
    bool IsUnownedOrInvalid(zk_uint16 id) const override {
        for (const Entry& entry : entries)
            if (entry.id == id) return (entry.flags & NetEnemyRecord::kValid) == 0;
        return false;
    }

    std::vector<Entry> entries;

private:
    const Entry* Find(zk_uint16 id) const {
        for (const Entry& entry : entries)
            if (entry.id == id && (entry.flags & NetEnemyRecord::kValid) != 0) return &entry;
        return nullptr;
    }
};

}  // namespace NetSessionTestSupport
