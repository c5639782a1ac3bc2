// Push-out of a sphere or capsule that overlaps a plane, rectangle, triangle or box: whether they
// overlap and the push, the displacement (w = 0) of the sphere or capsule that makes it just touch
// the other shape, with the nearest-point parameters or the contact point. One distance query and
// O(1) work each, no allocation.
//
// With p the nearest point on the sphere's centre or the capsule's segment, q the nearest point on
// the other shape and dist their distance, push = unit(p - q)·(r - dist), and 0 when dist = 0.
// A distance equal to the radius is no overlap, except in the two box routines, where touching
// counts (with a zero push). Out pointers must not be null unless a routine says otherwise.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// r > |h| for h = n·c + d. The projection c - h·n (w = 1) is written whenever outProjection is not
// null, overlap or not; the push only on overlap.
bool SpherePlanePenetration(const Vector4* plane, const Sphere* sphere, Vector4* outProjection, Vector4* outPush);
// r² > dist²; s, t of the nearest rectangle point are always written.
bool SphereRectanglePenetration(const Rectangle3* rectangle, const Sphere* sphere, zk_float32* outS,
                                zk_float32* outT, Vector4* outPush);
// r > dist; push, s and t written only on overlap.
bool SphereTrianglePenetration(const Sphere* sphere, const Triangle3* triangle, Vector4* outPush, zk_float32* outS,
                               zk_float32* outT);
// r² > dist²; s, t (rectangle) and u (capsule segment) of the closest pair are always written.
bool CapsuleRectanglePenetration(const Rectangle3* rectangle, const Capsule3* capsule, zk_float32* outS,
                                 zk_float32* outT, zk_float32* outU, Vector4* outPush);
// r² > dist²; the closest point on the plane and the segment parameter u are always written.
bool CapsulePlanePenetration(const Vector4* plane, const Capsule3* capsule, Vector4* outPlanePoint, zk_float32* outU,
                             Vector4* outPush);
// The sphere overlaps or touches the box. A centre inside the box is pushed out through the
// nearest face (through an edge or corner when faces tie) until the sphere touches from outside;
// the contact is the point of that face (edge, corner) nearest the centre. A centre outside gives
// the nearest box point as contact. False writes nothing.
bool SphereBoxPenetration(const Sphere* sphere, const Aabb* box, Vector4* outPush, Vector4* outContact);
bool SphereObbPenetration(const Sphere* sphere, const Obb* box, Vector4* outPush, Vector4* outContact);
