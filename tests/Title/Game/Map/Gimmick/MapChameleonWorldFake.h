// A disguise world whose answers the test scripts (mode 1 by default: no disguise) and which
// records what is asked of the objects: their state requests, placements, cross-fades and
// local-view requests.
#pragma once

#include <map>
#include <vector>

#include "Title/Source/Game/Map/Gimmick/MapChameleonManager.h"

class MapChameleonWorldFake : public MapChameleonWorld {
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
    struct CrossFade {
        zk_uint32 object;
        const GameEntity* ground;
    };

    zk_int32 GetChameleonMode() override { return mode; }
    MapChameleonGround GetGround(zk_uint32 character) override {
        MapChameleonGround ground;
        auto it = groundMapIds.find(character);
        ground.mapId = it != groundMapIds.end() ? it->second : anyGroundMapId;
        auto entity = groundEntities.find(character);
        ground.entity = entity != groundEntities.end() ? entity->second : nullptr;
        return ground;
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
    void CrossFadeToGround(const GameEntityHandle& object, const GameEntity* ground) override {
        crossFades.push_back({object.GetWord(), ground});
    }
    void ShowToLocalView(zk_uint32 character, const GameEntityHandle& object) override {
        (void)object;
        localViews.push_back(character);
    }
    zk_uint32 NextRandom() override { return random; }

    zk_int32 mode = 1;
    zk_uint32 random = 0;
    // Where a character not named below stands (-1: nowhere, and it is not present).
    zk_int32 anyGroundMapId = -1;
    std::map<zk_uint32, zk_int32> groundMapIds;
    // The entity a character stands on (none when not named; compared, never dereferenced).
    std::map<zk_uint32, const GameEntity*> groundEntities;
    std::map<zk_uint32, zk_int32> objectMapIds;
    std::vector<StateRequest> stateRequests;
    std::vector<Placement> placements;
    std::vector<CrossFade> crossFades;
    std::vector<zk_uint32> localViews;
};
