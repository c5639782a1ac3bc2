// Stand-in for: map — ground queries
// What characters, bosses and damage reactions ask of the map's ground until the map's collision
// parts answer: the map's standing-group tables as the cut-scene character looks up its ground
// (the group entry of the map entity or map hit a ray met, and the entry of a key in the group
// table of a map block; tests fill the tables, each lookup is counted), the line-of-sight test
// and the ground material and kind. Main thread only.
#pragma once

#include <map>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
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

// The map line-of-sight test of the damage reaction controller:
// the sphere cast from the hit position to the attacker meets no map entity (no map is loaded).
bool MapIsLineBlocked(const Vector4& from, const Vector4& to);

// The ground material and ground kind under a character, as its TimeAct sounds read them:
// 0 and 0.
zk_int32 MapGroundMaterialOf(CharacterCtrl* character);
zk_int32 MapGroundKindOf(CharacterCtrl* character);
