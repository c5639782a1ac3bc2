#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Map/Gimmick/MapChameleonAreaData.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntity;

// What a character stands on: the map entity or map hit of its physical proxy (null for nothing)
// and that entity's map id (-1 without one).
struct MapChameleonGround {
    const GameEntity* entity = nullptr;
    zk_int32 mapId = -1;
};

// What a disguise needs of the world: the chameleon mode, where a character stands, the disguise
// objects' maps and states, and the placement of an object on its character. Characters are
// named by their handle word.
class MapChameleonWorld {
public:
    virtual ~MapChameleonWorld() = default;
    // Only modes 2 and 3 allow disguises.
    virtual zk_int32 GetChameleonMode() = 0;
    virtual MapChameleonGround GetGround(zk_uint32 character) = 0;
    // The map id of what the character stands on, -1 when none.
    zk_int32 GetGroundMapId(zk_uint32 character) { return GetGround(character).mapId; }
    // The character resolves and may wear a disguise.
    virtual bool IsCharacterPresent(zk_uint32 character) = 0;
    // The map id of the object, -1 when it is gone.
    virtual zk_int32 GetObjectMapId(const GameEntityHandle& object) = 0;
    // 70 when taken, 71 when given back.
    virtual void RequestObjectState(const GameEntityHandle& object, zk_int32 state) = 0;
    // Moves the object onto the character (yaw radians about the vertical axis, height up) and
    // takes it out of the physics world.
    virtual void PlaceOnCharacter(zk_uint32 character, const GameEntityHandle& object, zk_float32 yaw,
                                  zk_float32 height) = 0;
    // The object's model fades to the light map of the ground it is now carried over.
    virtual void CrossFadeToGround(const GameEntityHandle& object, const GameEntity* ground) = 0;
    // The object, worn by the local player, is drawn as the player's own view of it.
    virtual void ShowToLocalView(zk_uint32 character, const GameEntityHandle& object) = 0;
    virtual zk_uint32 NextRandom() = 0;
};

// One running disguise: one object of the chosen kind taken from its area's offer, following its
// character every frame until given back.
class MapChameleonActiveObjCtrl {
public:
    static constexpr zk_int32 kTakenState = 70;
    static constexpr zk_int32 kFreeState = 71;

    explicit MapChameleonActiveObjCtrl(MapChameleonWorld* world) : m_world(world) {}
    virtual ~MapChameleonActiveObjCtrl() = default;

    // Takes a free object of the kind; false (nothing held) when none or the character is empty.
    bool Activate(zk_uint32 character, zk_int32 kind, MapChameleonAreaData* offer);
    // Follows the character (the model fading to the light map of each new ground); gives the
    // object back when either is gone or the character stands in another map.
    void Update();
    void Deactivate();

    bool IsActive() const { return m_active != 0; }
    zk_int32 GetMapId() const { return m_mapId; }
    zk_uint32 GetCharacter() const { return m_character; }
    const GameEntityHandle& GetObject() const { return m_object; }
    const MapChameleonAreaData* GetOffer() const { return m_offer; }
    const GameEntity* GetGround() const { return m_ground; }

private:
    MapChameleonWorld* m_world;
    zk_uint8 m_active = 0;
    zk_int32 m_mapId = -1;
    zk_int32 m_kind = -1;
    zk_uint32 m_character = 0;
    GameEntityHandle m_object;
    MapChameleonAreaData* m_offer = nullptr;
    // What the character stood on at the last update (not owned; compared, never dereferenced).
    const GameEntity* m_ground = nullptr;
};

// The map's disguises: the offers of up to three loaded areas and up to four running disguises.
class MapChameleonManager {
public:
    static constexpr zk_uint32 kMaxActive = 4;
    static constexpr zk_uint32 kMaxAreas = 3;

    MapChameleonManager(ZKKR::ZKAllocator* allocator, MapChameleonWorld* world)
        : m_allocator(allocator), m_world(world) {}
    virtual ~MapChameleonManager();
    MapChameleonManager(const MapChameleonManager&) = delete;
    MapChameleonManager& operator=(const MapChameleonManager&) = delete;

    void Enable() { m_enabled = 1; }
    void Disable() { m_enabled = 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    // Ends every running disguise through the old world, then asks the new one.
    void SetWorld(MapChameleonWorld* world);
    MapChameleonWorld* GetWorld() const { return m_world; }
    // While enabled: updates each disguise and drops the ones no longer active.
    void Update();
    // Builds the area's offer from its AreaParam row and its chameleon objects. With three
    // offers held the area offers nothing (false): the offers never outgrow their vector.
    bool AddArea(zk_int32 areaId, const zk_uint8* row, zk_size_t rowBytes,
                 const std::vector<MapChameleonAreaData::Object>* objects);
    // Ends the disguises in the area and drops its offer.
    void RemoveArea(zk_int32 areaId);
    // The kind a disguise of the character would take where it stands, or -1.
    zk_int32 ChooseKind(zk_uint32 character);
    // Starts the character's disguise (ending one it holds); refused past four disguises.
    void Begin(zk_uint32 character, zk_int32 kind);
    void End(zk_uint32 character);
    bool IsActiveFor(zk_uint32 character) const;

    zk_uint32 GetActiveCount() const { return m_active.size(); }
    zk_uint32 GetAreaCount() const { return m_areas.size(); }
    const MapChameleonActiveObjCtrl* GetActive(zk_uint32 index) const {
        return index < m_active.size() ? m_active[index] : nullptr;
    }
    MapChameleonAreaData* FindArea(zk_int32 areaId) const;

private:
    void DestroyActiveAt(zk_uint32 index);

    zk_uint8 m_enabled = 0;
    ZKKR::ZKAllocator* m_allocator;
    MapChameleonWorld* m_world;
    ZKUT::ZKFixedVector<MapChameleonActiveObjCtrl*, kMaxActive> m_active;
    ZKUT::ZKFixedVector<MapChameleonAreaData*, kMaxAreas> m_areas;
};
