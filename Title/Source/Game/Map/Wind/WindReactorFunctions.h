// Small helpers of the map's wind reactors: filling and clearing their four-float values, telling
// whether a model has any entry that takes wind, and finding the floor attribute of the map part
// under an object by a ray cast straight down through the physics world.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct PXRayCastInput;
struct PXRayCastOutput;
class PXWorldQueryInterface;
class AppFlverModelData;

// A four-float vector, two floats, a 32-bit value kept bit for bit, and a word that is always 0.
struct alignas(16) WindVectorRecord {
    Vector4 vector;
    zk_float32 a;
    zk_float32 b;
    zk_uint32 value;
    zk_uint32 zero;
};
static_assert(sizeof(WindVectorRecord) == 32);

struct WindReactorBox {
    Vector4 minimum;
    Vector4 maximum;
};

// Where the floor query's ray goes: the game's physics world, or a scripted one in tests.
class FloorRayWorld {
public:
    virtual void CastRay(const PXRayCastInput& input, PXRayCastOutput& output) = 0;

protected:
    ~FloorRayWorld() = default;
};

// The floor rays of a physics world (the game manager's).
class PXWorldFloorRays final : public FloorRayWorld {
public:
    explicit PXWorldFloorRays(PXWorldQueryInterface* world) : m_world(world) {}
    void CastRay(const PXRayCastInput& input, PXRayCastOutput& output) override;

private:
    PXWorldQueryInterface* m_world;
};

Vector4* ClearVector4(Vector4* out);
// Two vectors.
Vector4* ClearVector4x2(Vector4* out);
WindVectorRecord* ClearVector4x2(WindVectorRecord* out);
// Four vectors.
Vector4* ClearVector4x4(Vector4* out);
// (vector.x, vector.y, vector.z, w): the vector's own w is dropped.
Vector4* MakeVector4(Vector4* out, const Vector4& vector, zk_float32 w);
WindVectorRecord* MakeVector4Record(WindVectorRecord* out, const Vector4& vector, zk_float32 w, zk_float32 a,
                                    zk_float32 b, zk_uint32 value);

// The material flag that marks a material whose shader bends with the wind (the grass shaders).
constexpr zk_uint32 kWindReactiveMaterialFlag = 1;

// True when the model's first model data is loaded and any of its materials (null ones skipped)
// carries the value 1 in its wind-reactive flag.
bool HasWindReactiveEntry(const AppFlverModelData* model);

// The floor attribute of the map part one unit or less below the box's bottom face, straight down
// from its centre (filter info 31); -1 for no hit, a body that is not a map entity's, a map entity
// without a part record, a part of a type other than 3, or no world.
zk_int16 QueryFloorAttribute(const WindReactorBox& box, FloorRayWorld* world);

// The ray's filter info.
constexpr zk_uint32 kFloorRayFilterInfo = 31;
