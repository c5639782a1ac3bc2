// Continuous collision of a sphere and a box (Aabb or Obb), both moving with constant velocities:
// the time of first contact (time 1 is one whole velocity step) and the contact point on the box
// (w = 1). Worked in the box frame after reflecting the sphere's centre into the first octant, so
// one set of region routines (face, edge, corner) serves every side.
//
// The region routines work in that first-octant frame with half extents e, centre c and velocity
// v (x, y, z lanes), radius r; the face routine takes the face normal to be +z, the edge routines
// the edge to run along y at (e.x, ·, e.z). From a centre in a region only the faces that bound it
// (one, two or three), with their edges and corners, can be touched first; each routine times the
// touching of every such feature (the face plane at height r, an edge's cylinder, a corner's
// sphere), keeps those whose contact lies on the feature, and answers the earliest. They return 1
// on a contact (writing point and time), 0 for none and -1 when the sphere touches or overlaps at
// time 0 (time 0 and the nearest box point written); the face and edge forms report -1 only when
// the touching flag is set. Cost: O(1), at most 19 features with one square root each, no
// allocation.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// The contact writes point and time; a sphere whose centre starts in the box gives time 0 and the
// centre. False writes nothing.
bool MovingSphereBoxContact(const Sphere* sphere, const Aabb* box, const Vector4* sphereVelocity,
                            const Vector4* boxVelocity, Vector4* outPoint, zk_float32* outTime);
bool MovingSphereObbContact(const Sphere* sphere, const Obb* box, const Vector4* sphereVelocity,
                            const Vector4* boxVelocity, Vector4* outPoint, zk_float32* outTime);
// The same, writing the contact and then answering false when its time is after the limit.
bool MovingSphereBoxContactWithin(const Sphere* sphere, const Aabb* box, const Vector4* sphereVelocity,
                                  const Vector4* boxVelocity, zk_float32 limit, Vector4* outPoint,
                                  zk_float32* outTime);
bool MovingSphereObbContactWithin(const Sphere* sphere, const Obb* box, const Vector4* sphereVelocity,
                                  const Vector4* boxVelocity, zk_float32 limit, Vector4* outPoint,
                                  zk_float32* outTime);

// The earlier time at which the point (ox, oz) moving with (vx, vz) enters the circle of squared
// radius rr about the origin; vv = vx² + vz². Call only where that time exists.
zk_float32 EdgeContactTime(zk_float32 ox, zk_float32 oz, zk_float32 vx, zk_float32 vz, zk_float32 vv, zk_float32 rr);
// The same for a point moving in space and the sphere of squared radius rr about the origin.
zk_float32 VertexContactTime(const Vector4* offset, const Vector4* velocity, zk_float32 rr);

zk_int32 FaceRegionContact(const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r, Vector4* outPoint,
                           zk_float32* outTime, bool touching);
zk_int32 EdgeRegionContact(const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r, Vector4* outPoint,
                           zk_float32* outTime, bool touching);
// The edge along y at (e.x, ·, e.z) and its two end corners only.
zk_int32 EdgeOnlyContact(const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r, Vector4* outPoint,
                         zk_float32* outTime);
zk_int32 VertexRegionContact(const Vector4* e, const Vector4* c, const Vector4* v, zk_float32 r, Vector4* outPoint,
                             zk_float32* outTime);
