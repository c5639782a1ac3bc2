// The region a general map location covers: the event-location row it is made from, its world
// matrix, its point, sphere, cylinder or box with the exact inside test, the phantom that watches
// characters in it, and the location class its kind byte chooses. Plain data; no allocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"

// One row of an area's event-location table (at least 48 bytes, little-endian).
struct EventLocationRow {
    static constexpr zk_size_t kSize = 48;
    enum Shape : zk_uint8 { kPoint = 0, kSphere = 1, kCylinder = 2, kBox = 3 };

    // Area space until the area's world offset is added.
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    // Degrees about x, y and z.
    zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};
    zk_uint8 shape = kPoint;
    // Radius (sphere, cylinder) or width along local x (box); height along local y; depth along z.
    zk_float32 size1 = 0.0f;
    zk_float32 size2 = 0.0f;
    zk_float32 size3 = 0.0f;
    zk_uint8 group = 0;
    zk_uint8 kind = 0;
    zk_int32 parameter = 0;

    // False (out untouched) for null bytes or fewer than kSize of them.
    static bool Read(const void* bytes, zk_size_t size, EventLocationRow* out);
};

// The classes a kind byte chooses.
enum class MapGeneralLocationClass : zk_int32 {
    kPlain,
    kIntrude,
    kLogic,
    kEventTrigger,
    kBullet,
    kNavimesh,
    kLockOff,
    kGenerator,
    kEventJudgment,
    kLogicNoEntry,
    kBloodMsg,
    kWind,
    kSlide,
    kDamage,
    kBright,
    kBloodMsgDisable,
    kStatue,
    kAdviceBloodMsg,
    kBackreadSafety,
};
// kPlain for 0, 5, 6, 16 and every kind above the table (23).
MapGeneralLocationClass MapGeneralLocationClassOf(zk_uint8 kind);
// The character categories a phantom of the class reports: 1 (the local player) for backread
// safety, event triggers and slides; every category but bit 5 for bright, damage, generator,
// lock-off, logic and no-entry locations; 0 for classes that have no phantom.
zk_uint32 MapGeneralLocationPhantomMask(MapGeneralLocationClass cls);

class MapGeneralLocationRegion {
public:
    static constexpr zk_float32 kPointPhantomRadius = 0.01f;

    MapGeneralLocationRegion() = default;
    explicit MapGeneralLocationRegion(const EventLocationRow& row);

    // Identity, times the rotations about x, then z, then y (row vectors); translation the position.
    static Matrix44 BuildWorldMatrix(const zk_float32 position[3], const zk_float32 rotationDegrees[3]);

    const EventLocationRow& GetRow() const { return m_row; }
    const Matrix44& GetWorldMatrix() const { return m_world; }
    // False when a size of its shape is negative or not finite: such a region contains nothing.
    bool HasExtent() const { return m_extent; }

    // The rotation rows stay.
    void SetPosition(zk_float32 x, zk_float32 y, zk_float32 z);
    // (position, radius).
    Vector4 GetSphere() const;
    // Base = position (w 1), axis = local y times the height.
    void GetCapsule(Vector4* base, Vector4* axis, zk_float32* radius) const;
    // The box stands on its position: local y from 0 to the height, centred in x and z.
    void GetBox(Vector4* halfExtents, Matrix44* frame, Vector4* centre) const;
    bool IsPointInside(const Vector4& point) const;
    // The phantom shape in local space and its transform; a shape value outside 0-3 asks for a
    // sphere of radius 0.
    void GetPhantom(PXShapeDesc* shape, Matrix44* transform) const;

private:
    EventLocationRow m_row;
    Matrix44 m_world = Matrix44::Identity();
    bool m_extent = true;
};
