// Continuous collision of a sphere moving with a constant velocity against a plane, segment, line
// or sphere that may move as well. Times are in velocity steps (time 1 is one whole velocity);
// the point is a contact point with w = 1. On false nothing is written. The Within forms report
// no contact after the limit (a time equal to the limit is a contact). O(1), no allocation; the
// segment form runs one segment-sphere and one segment-capsule intersection.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// First touching of sphere and plane. A sphere touching or cutting the plane at the start gives
// time 0 and the centre projected on the plane; one moving away or parallel gives false.
bool MovingSpherePlaneContact(const Vector4* plane, const Sphere* sphere, const Vector4* planeVelocity,
                              const Vector4* sphereVelocity, Vector4* outPoint, zk_float32* outTime);
bool MovingSpherePlaneContactWithin(const Vector4* plane, const Sphere* sphere, const Vector4* planeVelocity,
                                    const Vector4* sphereVelocity, zk_float32 limit, Vector4* outPoint,
                                    zk_float32* outTime);
// First touching of sphere and segment, the point being the moved segment's point nearest the
// moved centre. A sphere already touching or overlapping the segment gives time 0.
bool MovingSphereSegmentContact(const Segment3* segment, const Sphere* sphere, const Vector4* segmentVelocity,
                                const Vector4* sphereVelocity, Vector4* outPoint, zk_float32* outTime);
bool MovingSphereSegmentContactWithin(const Segment3* segment, const Sphere* sphere, const Vector4* segmentVelocity,
                                      const Vector4* sphereVelocity, zk_float32 limit, Vector4* outPoint,
                                      zk_float32* outTime);
// The closest approach of the centre to the line (not the first contact), when the sphere then
// reaches the line; time 0 when the approach lies in the past. The Within form clamps the
// approach time to the limit.
bool MovingSphereLineApproach(const Segment3* line, const Sphere* sphere, const Vector4* lineVelocity,
                              const Vector4* sphereVelocity, Vector4* outPoint, zk_float32* outTime);
bool MovingSphereLineApproachWithin(const Segment3* line, const Sphere* sphere, const Vector4* lineVelocity,
                                    const Vector4* sphereVelocity, zk_float32 limit, Vector4* outPoint,
                                    zk_float32* outTime);
// First touching of two spheres; the point lies on A's surface where it touches B, or midway
// between the centres when they overlap at the start.
bool MovingSphereSphereContact(const Sphere* a, const Sphere* b, const Vector4* velocityA, const Vector4* velocityB,
                               Vector4* outPoint, zk_float32* outTime);
bool MovingSphereSphereContactWithin(const Sphere* a, const Sphere* b, const Vector4* velocityA,
                                     const Vector4* velocityB, zk_float32 limit, Vector4* outPoint,
                                     zk_float32* outTime);
