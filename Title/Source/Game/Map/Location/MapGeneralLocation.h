// A general map location: a typed region of a map area (a point, sphere, cylinder or box with a
// position and a rotation) made from one row of the area's event-location table. The row's kind
// byte chooses the class (CreateMapGeneralLocation); the kinds derive from MapGeneralLocation, or
// from MapGeneralPhantomLocation when they watch the characters inside. An active location stands
// for itself in the target manager through a TargetMapGeneralLocationCtrl, so the AI can aim at it.
//
// Contract: main thread only. A location is activated once after creation and deactivated before
// it is destroyed; a location whose activation fails is deactivated and destroyed at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocationRegion.h"

namespace ZKKR {
class ZKAllocator;
}
class GameEntity;
class TargetMapGeneralLocationCtrl;

// What the event system hands a new location: the row (position already in world space), its id,
// and what some kinds keep of their area.
struct MapGeneralLocationSetup {
    // The row id.
    zk_int32 eventId = -1;
    EventLocationRow row;
    // The heap the location is made on (null: the global heap); phantom locations give it to their
    // listener part.
    ZKKR::ZKAllocator* allocator = nullptr;
    // The map id of the location's area.
    zk_int32 mapId = -1;
    // The row's index in the area's event-location table.
    zk_int32 rowIndex = -1;
    // The area's intrude-point row of the same id (null without one) and the bytes it owns.
    const zk_uint8* intrudeRow = nullptr;
    zk_size_t intrudeRowSize = 0;
};

class MapGeneralLocation {
public:
    explicit MapGeneralLocation(const MapGeneralLocationSetup& setup);
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    // Drops the target control without touching the target manager.
    virtual ~MapGeneralLocation();
    // With the game manager's target manager: registers a target control standing for this
    // location. True (the location is usable), also without a target manager.
    virtual bool Activate();
    // With a target manager: marks the target control released and drops it. Without one, nothing.
    virtual void Deactivate();

    MapGeneralLocation(const MapGeneralLocation&) = delete;
    MapGeneralLocation& operator=(const MapGeneralLocation&) = delete;

    // Whether the location's class is cls or derives from it.
    bool IsKindOf(const ZKRF::ZKRuntimeClass* cls) const;

    zk_int32 GetEventId() const { return m_eventId; }
    const EventLocationRow& GetRow() const { return m_region.GetRow(); }
    zk_uint8 GetKind() const { return m_region.GetRow().kind; }
    const MapGeneralLocationRegion& GetRegion() const { return m_region; }
    // Rows local x, y and z axes, translation the position (w 1).
    const Matrix44& GetWorldMatrix() const { return m_region.GetWorldMatrix(); }
    // The position (w 1) and the rotation angles in degrees about x, y and z (w 0).
    Vector4 GetPosition() const;
    Vector4 GetAngles() const;
    // The row's position and the matrix translation; the rotation rows stay.
    void SetPosition(zk_float32 x, zk_float32 y, zk_float32 z);
    // (position, radius).
    Vector4 GetSphere() const { return m_region.GetSphere(); }
    void GetCapsule(Vector4* base, Vector4* axis, zk_float32* radius) const {
        m_region.GetCapsule(base, axis, radius);
    }
    void GetBox(Vector4* halfExtents, Matrix44* frame, Vector4* centre) const {
        m_region.GetBox(halfExtents, frame, centre);
    }
    // The exact test of the row's shape; a shape value outside 0-3 contains nothing.
    bool IsPointInside(const Vector4& point) const { return m_region.IsPointInside(point); }
    // Whether the entity's world position passes IsPointInside; false for null.
    bool ContainsEntity(const GameEntity* entity) const;

    // The target control while active with a target manager, else null.
    TargetMapGeneralLocationCtrl* GetTargetCtrl() const { return m_target; }

protected:
    MapGeneralLocationRegion m_region;
    zk_int32 m_eventId;

private:
    // Unbinds the control from this location and drops the location's reference.
    void DropTarget();

    TargetMapGeneralLocationCtrl* m_target = nullptr;
};

// The location as T when its class is T or derives from T, else null.
template <class T>
T* MapGeneralLocationCast(MapGeneralLocation* location) {
    return location != nullptr && location->IsKindOf(ZKRF::GetRuntimeClassOf<T>()) ? static_cast<T*>(location)
                                                                                   : nullptr;
}
template <class T>
const T* MapGeneralLocationCast(const MapGeneralLocation* location) {
    return MapGeneralLocationCast<T>(const_cast<MapGeneralLocation*>(location));
}

// The location of the class the row's kind chooses (a kind outside the table, like 0, 5, 6 and
// 16, makes a plain MapGeneralLocation), made on the setup's allocator; null without memory.
MapGeneralLocation* CreateMapGeneralLocation(const MapGeneralLocationSetup& setup);
// Destroys a location made by CreateMapGeneralLocation with the same allocator; null: nothing.
void DestroyMapGeneralLocation(MapGeneralLocation* location, ZKKR::ZKAllocator* allocator);
// Names MapGeneralLocation and every location class and links each to its base.
void RegisterMapGeneralLocationClasses();
