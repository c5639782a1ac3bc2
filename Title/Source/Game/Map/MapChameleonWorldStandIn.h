// Stand-in for: map chameleon world look-ups
#pragma once

#include <map>
#include <vector>

#include "Title/Source/Game/Map/MapChameleonManager.h"

// What the map's disguises read of the world, until the observed collision's chameleon mode,
// the characters' ground look-ups and the objects' state requests and placement land. It answers
// from fields tests set (mode 1 by default: no disguise) and records what is asked of objects.
// Delete when those look-ups land.
class MapChameleonWorldStandIn : public MapChameleonWorld {
public:
    struct StateRequest {
        zk_uint32 object;
        zk_int32 state;
    };
    struct Placement {
        zk_uint32 character;
        zk_uint32 object;
        zk_float32 yaw;
        zk_float32 height;
    };

    zk_int32 GetChameleonMode() override { return mode; }
    zk_int32 GetGroundMapId(zk_uint32 character) override {
        auto it = groundMapIds.find(character);
        return it != groundMapIds.end() ? it->second : anyGroundMapId;
    }
    bool IsCharacterPresent(zk_uint32 character) override {
        return character != 0 && (groundMapIds.count(character) != 0 || anyGroundMapId != -1);
    }
    zk_int32 GetObjectMapId(const GameEntityHandle& object) override {
        auto it = objectMapIds.find(object.GetWord());
        return it != objectMapIds.end() ? it->second : -1;
    }
    void RequestObjectState(const GameEntityHandle& object, zk_int32 state) override {
        stateRequests.push_back({object.GetWord(), state});
    }
    void PlaceOnCharacter(zk_uint32 character, const GameEntityHandle& object, zk_float32 yaw,
                          zk_float32 height) override {
        placements.push_back({character, object.GetWord(), yaw, height});
    }
    zk_uint32 NextRandom() override { return random; }

    zk_int32 mode = 1;
    zk_uint32 random = 0;
    // Where a character not named below stands (-1: nowhere, and it is not present).
    zk_int32 anyGroundMapId = -1;
    std::map<zk_uint32, zk_int32> groundMapIds;
    std::map<zk_uint32, zk_int32> objectMapIds;
    std::vector<StateRequest> stateRequests;
    std::vector<Placement> placements;
};
