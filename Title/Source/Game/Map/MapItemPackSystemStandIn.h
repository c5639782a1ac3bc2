// Stand-in for: map item packs
// The map's item-pack system as characters and events reach it: four entity slots, the drops and
// drop requests it is handed and the packs taken (recorded), and the item pack's entity. Delete
// when the map's item packs land.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameEntity.h"

class MapItemPackEntity;

// A character's request for an item drop (kind 3: the seven-colour stone): its colour, the map
// point's position when it has one, and three floats.
struct MapItemDropRequest {
    zk_int32 kind = 3;
    zk_uint32 colour = 0;
    bool hasPosition = false;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 values[3] = {0.0f, 0.0f, 0.0f};
};

// Items the player drops: each item with its count, and the pack's three parameters.
struct MapItemPackDrop {
    struct Item {
        zk_int32 itemId = 0;
        zk_int32 count = 0;
    };
    std::vector<Item> items;
    zk_float32 parameters[3] = {0.0f, 0.0f, 0.0f};
};

// The map's item-pack system: four entity slots; the drop requests it is handed are recorded.
class MapItemPackSystem {
public:
    // The player's drop near the player (recorded).
    void DropItems(const MapItemPackDrop& drop) { itemDrops.push_back(drop); }
    std::vector<MapItemPackDrop> itemDrops;
    static constexpr zk_uint32 kSlotCount = 4;
    MapItemPackEntity* GetEntity(zk_uint32 slot) const { return slot < kSlotCount ? m_slots[slot] : nullptr; }
    void SetEntity(zk_uint32 slot, MapItemPackEntity* entity) {
        if (slot < kSlotCount) m_slots[slot] = entity;
    }
    void RequestDrop(const MapItemDropRequest& request) { dropRequests.push_back(request); }
    std::vector<MapItemDropRequest> dropRequests;
    // A character takes the pack (an event action): answers takeResult and keeps the pack.
    bool TakePack(MapItemPackEntity* pack) {
        takenPacks.push_back(pack);
        return takeResult;
    }
    bool takeResult = true;
    std::vector<MapItemPackEntity*> takenPacks;

private:
    MapItemPackEntity* m_slots[kSlotCount] = {};
};


// An item pack's entity.
class MapItemPackEntity : public GameEntity {
public:
    explicit MapItemPackEntity(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static MapItemPackEntity* CastFrom(GameEntity* entity) { return CastGameEntity<MapItemPackEntity>(entity); }

    // Its slot in the map item-pack system (0 to 3 when it holds one).
    zk_uint32 slot = 0;
};

// Names the item pack entity's runtime class and links its base; called by the world module's
// registration.
void RegisterMapItemPackStandIns();
