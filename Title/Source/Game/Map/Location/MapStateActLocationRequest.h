// What a state's location action asks of the map: a trigger volume around a map object that
// sets the object's signal when characters enter or leave it. The map object's CreateLocation
// hands the request over and keeps the location until the state's action releases it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class MapEntity;
class MapStateActLocation;

struct MapStateActLocationRequest {
    static constexpr zk_int32 kSphere = 0;
    static constexpr zk_int32 kCylinder = 1;
    static constexpr zk_int32 kBox = 2;

    // The volume's place (world space) and its turn about the vertical axis in radians.
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 angle = 0.0f;
    // Who sets the signal: 0 the local player entering, 1 leaving, 2 a session member entering,
    // 3 the volume emptying.
    zk_int32 triggerMode = 0;
    // The value the signal takes.
    zk_uint8 state = 0;
    zk_int32 shape = kSphere;
    // Sphere radius; cylinder radius and half-height; box half sizes.
    zk_float32 sizes[3] = {0.0f, 0.0f, 0.0f};
};

// The owner's trigger volume on the allocator; null for a shape outside 0-2, a trigger mode
// outside 0-3, or without memory.
MapStateActLocation* CreateMapStateActLocation(ZKKR::ZKAllocator* allocator, MapEntity* owner,
                                               const MapStateActLocationRequest& request);
// Releases the volume to the allocator it was made on; null does nothing.
void DestroyMapStateActLocation(MapStateActLocation* location, ZKKR::ZKAllocator* allocator);
