// A place where a player's statue may stand (kind 21). The event system keeps an area's statue
// locations in a list and snaps them to the ground one at a time; the area's statue control then
// places a statue object at a location whose ground is in view, from a statue sign (a hidden
// bloodstain of the bloodstain controller).
//
// Contract: main thread only. SnapToGround is one ray cast; the rest O(1) apart from the sign set.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class MapObjStatueComponent;
struct BloodstainParam;

class MapGeneralStatueLocation : public MapGeneralLocation {
public:
    // The ground ray: from this far above the position straight down over the length.
    static constexpr zk_float32 kGroundRayUp = 1.0f;
    static constexpr zk_float32 kGroundRayLength = 3.0f;

    explicit MapGeneralStatueLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Casts the ground ray; on a hit the location moves to the hit point and keeps the hit
    // entity's handle. Whether a ground handle is kept.
    bool SnapToGround();
    // The draw mask of the ground entity when its handle names a map entity or a map hit that
    // resolves; else the empty mask.
    MapGroupMask GetGroundDrawMask() const;
    // With the game's bloodstain controller: a statue placed before whose entity still resolves is
    // hidden again, the statue is placed at the location in the ground's draw groups, and the
    // location keeps the sign's handle (0 for no sign) and the statue's handle.
    void PlaceStatue(MapObjStatueComponent* statue, const BloodstainParam* sign);
    // The statue gimmick among the entity's components; null for null or without one.
    static MapObjStatueComponent* FindStatueGimmick(GameEntity* entity);

    GameEntityHandle GetGroundHandle() const { return m_ground; }
    GameEntityHandle GetStatueHandle() const { return m_statue; }
    // The handle of the statue sign the location holds, 0 for none.
    zk_uint32 GetRecordId() const { return m_recordId; }
    // Out of the player's view the location lets its sign go (its statue stays until replaced).
    void ForgetSign() { m_recordId = 0; }

    // The next statue location of the area's list.
    MapGeneralStatueLocation* nextInList = nullptr;

private:
    GameEntityHandle m_ground;
    GameEntityHandle m_statue;
    zk_uint32 m_recordId = 0;
};
