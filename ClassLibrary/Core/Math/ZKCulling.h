// Culling tests of boxes, spheres and frustums against planes and view volumes. Pure functions
// built on lane masks; the only branches are early outs, so each test costs a few dozen SIMD
// operations (FrustumPlaneTest first builds the frustum's eight corners).
//
// A plane (n, d) gives a point p the value n·p + d; above zero is its outer side. Frustum planes
// face outward, so a point is inside when its value is at most zero for all six.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// Classification of a volume against a frustum.
constexpr zk_int32 kCullOutside = 0;
constexpr zk_int32 kCullCrossing = 1;
constexpr zk_int32 kCullInside = 2;

// 0 when the box's least corner lies above some plane (checked in plane order, stopping there),
// 1 when only the greatest corner of some plane does, else 2. Touching from inside is inside.
zk_int32 FrustumBoxTest(const FrustumPlanes* frustum, const Aabb* box);
// FrustumBoxTest of the planes taken into the box's frame against (-halfExtents, +halfExtents).
zk_int32 FrustumObbTest(const FrustumPlanes* frustum, const Obb* box);
// True when the frustum's eight corners lie on both sides of the plane (a corner on the plane
// counts with the non-positive side).
bool FrustumPlaneTest(const FrustumPlanes* frustum, const Vector4* plane);
// True when the plane crosses or touches the box.
bool PlaneBoxTest(const Vector4* plane, const Aabb* box);
bool PlaneObbTest(const Vector4* plane, const Obb* box);
// True when the sphere touches or overlaps the box (a centre inside counts for any radius).
bool SphereBoxTest(const Sphere* sphere, const Aabb* box);
bool SphereObbTest(const Sphere* sphere, const Obb* box);
