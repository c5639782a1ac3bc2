// Where a line, segment or ray (Segment3: S + t·D) crosses the surface of a capsule. Worked in the
// capsule's own frame, where it is an upright cylinder of height |A| capped by two half spheres:
// one frame, then up to three quadratics (wall, lower cap, upper cap). O(1), allocation-free.
//
// Parameters are along D and go into outT[0], outT[1] in the order found (wall roots first, then
// the lower and the upper cap), so they are not sorted: a line entering through a cap and leaving
// through the wall gets the wall crossing first. outT and outCount must not be null.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// True when the line meets the capsule: count 1 (tangent) or 2.
bool LineCapsuleIntersect(const Segment3* line, const Capsule3* capsule, zk_float32* outT, zk_int32* outCount);
// Keeps only crossings with 0 <= t <= 1: a segment wholly inside gives count 0 and false, one that
// starts inside and leaves gives count 1.
bool SegmentCapsuleIntersect(const Segment3* segment, const Capsule3* capsule, zk_float32* outT,
                             zk_int32* outCount);
// The line's crossings with t >= 0, in the line's order; true when at least one remains.
bool RayCapsuleIntersect(const Segment3* ray, const Capsule3* capsule, zk_float32* outT, zk_int32* outCount);
