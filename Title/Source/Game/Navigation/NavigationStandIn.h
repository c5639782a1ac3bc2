// Stand-in for: navigation
// The location finders the entities' navigation location components use (until the finder's
// searches land), and the player's start snapped to the floor. Main thread only.

#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

#include "Title/Source/Game/Navigation/NvNavigationSystem.h"

// A location finder: what an entity's navigation location component tells the navigation system
// about the entity, and the location the system found for it. An entity of the navigation system
// that never searches yet. No logging: location components step it from the task workers, one
// finder per component.
class NvLocationFinder : public NvEntity {
public:
    static constexpr zk_float32 kDefaultSearchRange = 10.0f;

    explicit NvLocationFinder(ZKKR::ZKAllocator* allocator) : NvEntity(allocator) {}
    bool Step(NvTaskManager&) override { return false; }

    void SetSearchFlags(zk_uint32 flags) { m_searchFlags = flags; }
    zk_uint32 GetSearchFlags() const { return m_searchFlags; }
    // Marks the position for the next search only when it changed.
    void SetPosition(const Vector4& position);
    const Vector4& GetPosition() const { return m_position; }
    bool IsPositionUpdatePending() const { return m_positionUpdatePending; }
    void ClearPositionUpdate() { m_positionUpdatePending = false; }
    void SetLocationValue(zk_int32 value) { m_locationValue = value; }
    zk_int32 GetLocationValue() const { return m_locationValue; }
    void SetKey(zk_int32 key) { m_key = key; }
    zk_int32 GetKey() const { return m_key; }
    void SetSearchRange(zk_float32 range) { m_searchRange = range; }
    zk_float32 GetSearchRange() const { return m_searchRange; }

private:
    zk_uint32 m_searchFlags = 0;
    Vector4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_positionUpdatePending = false;
    zk_int32 m_locationValue = -1;
    zk_int32 m_key = 0;
    zk_float32 m_searchRange = kDefaultSearchRange;
};

// The player's start moved onto the floor below it (start kinds other than 0 and 4). The stand-in
// has no floor to cast against: it answers the position with the y tests set (unchanged without
// one) and logs "Navigation.SnapStartToFloor".
struct SnapStartToFloorStandIn {
    bool hasFloor = false;
    zk_float32 floorY = 0.0f;
};
SnapStartToFloorStandIn& GetSnapStartToFloorStandIn();
Vector4 SnapStartToFloor(const Vector4& start);
