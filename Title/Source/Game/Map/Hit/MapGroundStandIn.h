// Stand-in for: map — ground queries
// What the cut-scene character and the event commands ask of the map's standing groups until the
// collision and navigation-mesh parts answer: the group entry of the map entity or map hit a ray
// met, and the entry of a key in the group table of a map block (tests fill the tables, each
// lookup is counted). The ground's materials and line of sight are MapGround.h's. Main thread
// only.
#pragma once

#include <map>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class GameEntity;
class MapEntity;

class ChrGroundGroupTables {
public:
    // 0 for an entity without an entry.
    zk_int32 GetStandingGroupEntry(const GameEntity* entity, zk_int32 index) {
        (void)index;
        ++standingLookups;
        const auto found = standing.find(entity);
        return found != standing.end() ? found->second : 0;
    }
    // 0 for a block or key without an entry.
    zk_int32 FindBlockEntry(zk_uint16 blockSlot, zk_uint8 key) {
        ++blockLookups;
        const auto found = blocks.find({blockSlot, key});
        return found != blocks.end() ? found->second : 0;
    }
    void Clear() { *this = ChrGroundGroupTables(); }

    std::map<const GameEntity*, zk_int32> standing;
    std::map<std::pair<zk_uint16, zk_uint8>, zk_int32> blocks;
    zk_int32 standingLookups = 0;
    zk_int32 blockLookups = 0;
};

ChrGroundGroupTables& GetChrGroundGroupTables();
