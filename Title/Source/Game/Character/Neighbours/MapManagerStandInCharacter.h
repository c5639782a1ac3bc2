// Stand-in for: map manager
// What the characters use of the map manager, until it lands: the environment-cube follower added
// to a character's components while the map manager exists, and the map's standing-group tables as
// the cut-scene character looks up its ground (the group entry of the map entity or map hit a ray
// met, and the entry of a key in the group table of a map block; tests fill the tables, each lookup
// is counted).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/PrefabEvaluationLibrary.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/NaviGraphLocationComponent.h"

class GameEntity;

// The map's environment-cube follower added to the character's components when the map manager
// exists.
class MapCubeEnvUpdateComponent : public GameEntityComponent {
public:
    MapCubeEnvUpdateComponent() : GameEntityComponent(-1) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// Names the stand-ins' runtime classes; called by the character module's registration.
void RegisterCharacterStandIns();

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
