// Watches the event movement points (kind 4) of the loaded areas and tells, each frame, whether
// the player stands inside each of them, and whether it did the frame before. Room for 2048
// points; points beyond it are not watched. Update is O(points). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
class MapAreaLayout;
class MapPoint;

class EventMovementPointCtrl {
public:
    EventMovementPointCtrl(ZKKR::ZKAllocator* allocator, MapPoint* point) : m_allocator(allocator), m_point(point) {}
    virtual ~EventMovementPointCtrl() = default;
    // Without a point or a player, nothing; else wasInside takes inside and inside is tested anew.
    void Update(const Vector4* playerPosition);
    MapPoint* GetPoint() const { return m_point; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    bool IsInside() const { return m_inside != 0; }
    bool WasInside() const { return m_wasInside != 0; }

private:
    ZKKR::ZKAllocator* m_allocator;
    MapPoint* m_point;
    zk_uint8 m_inside = 0;
    zk_uint8 m_wasInside = 0;
};

class EventMovementPointManager {
public:
    static constexpr zk_int32 kCapacity = 2048;
    static constexpr zk_int32 kEventMovementKind = 4;
    explicit EventMovementPointManager(ZKKR::ZKAllocator* allocator);
    virtual ~EventMovementPointManager();
    EventMovementPointManager(const EventMovementPointManager&) = delete;
    EventMovementPointManager& operator=(const EventMovementPointManager&) = delete;

    // Destroys every control (the room stays).
    void Reset();
    // A control for each kind-4 point of the layout while fewer than kCapacity exist.
    void AddLayout(const MapAreaLayout& layout);
    // Destroys the controls of the layout's points.
    void RemoveLayout(const MapAreaLayout& layout);
    // Updates every control with the player's position (null: no player).
    void Update(const Vector4* playerPosition);

    zk_int32 GetCount() const { return m_count; }
    const EventMovementPointCtrl* GetCtrl(zk_int32 i) const { return i >= 0 && i < m_count ? m_ctrls[i] : nullptr; }

private:
    ZKKR::ZKAllocator* m_allocator;
    EventMovementPointCtrl** m_ctrls = nullptr;
    zk_int32 m_count = 0;
};
