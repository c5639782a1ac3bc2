// Turns the pushes a map object receives in a frame into one push on its physics bodies.
//
// Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/MapParamRow.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntity;
class MapEntity;
class MapObjPhysicsComponent;
class MapObjStatus;
class MapObjTouchCtrl;

class MapObjMoveCtrl : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kInitialised = 1u << 0;
    static constexpr zk_uint32 kPushesBodies = 1u << 1;

    struct Push {
        GameEntity* entity;
        Vector4 vector;
    };

    MapObjMoveCtrl();

    // Refuses when already initialised or without an entity; fails (and keeps nothing) when the
    // entity has no physics component.
    bool Initialize(MapEntity* entity, MapObjStatus* status, const MapParamRow& instanceTypeRow,
                    MapObjTouchCtrl* touchCtrl, bool pushesBodies);
    // Ignored while the object is broken. One entry per entity and frame: a second push from the
    // same entity replaces its vector; pushes without an entity add up.
    void AddPush(GameEntity* entity, const Vector4& vector);
    // Sums the frame's pushes and empties the list; a non-zero sum is told to the touch control and,
    // unless the object is broken or pushes stay off its bodies, applied to the bodies.
    void Apply();
    // With the touch control's floor flag: the collision entity (or the object's own floor entity)
    // becomes this object's floor entity and the object takes its draw mask.
    void TakeFloorDrawMask(GameEntity* other);
    // Takes the stored floor entity's draw mask again while it still resolves.
    void RefreshDrawMask();

    // The flag word as the state-act network sync reads and writes it.
    zk_uint32 GetFlags() const { return m_flags; }
    void SetFlags(zk_uint32 flags) { m_flags = flags; }
    const std::vector<Push>& GetPendingPushes() const { return m_pushes; }
    GameEntityHandle GetFloorPart() const { return m_floorPart; }
    // A saved floor part given back (the object's saved state names the map hit it rested on).
    void SetFloorPart(GameEntityHandle floorPart) { m_floorPart = floorPart; }
    MapObjPhysicsComponent* GetPhysics() const { return m_physics; }

private:
    // The floor entity's draw mask on this object, when the handle names a collision entity.
    void TakeDrawMaskOf(GameEntityHandle floorPart);

    zk_uint32 m_flags = 0;
    MapEntity* m_entity = nullptr;
    MapObjStatus* m_status = nullptr;
    MapObjPhysicsComponent* m_physics = nullptr;
    MapParamRow m_instanceTypeRow;
    std::vector<Push> m_pushes;
    MapObjTouchCtrl* m_touchCtrl = nullptr;
    GameEntityHandle m_floorPart;
};
