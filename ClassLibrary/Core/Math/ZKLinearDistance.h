// Squared distances between two linear components (each a Segment3 read as segment, ray or line)
// and the parameters s (first) and t (second) of a closest pair; out pointers may be null.
// SegmentSegmentDistanceSq is branch-free SIMD with approximate reciprocals (parameters good to
// about 1 part in 3000) because it is the inner loop of the planar distance routines; the others
// branch in scalars and divide exactly. All are O(1) without allocation.
#pragma once

#include "ClassLibrary/Core/Math/ZKShapes.h"

// s, t in [0, 1]. A zero second direction measures from the first segment's start, so a caller
// that may pass a point passes it first.
zk_float32 SegmentSegmentDistanceSq(const Segment3* first, const Segment3* second, zk_float32* outS,
                                    zk_float32* outT);
// s in [0, 1], t >= 0.
zk_float32 SegmentRayDistanceSq(const Segment3* segment, const Segment3* ray, zk_float32* outS, zk_float32* outT);
// s in [0, 1], t unbounded.
zk_float32 SegmentLineDistanceSq(const Segment3* segment, const Segment3* line, zk_float32* outS,
                                 zk_float32* outT);
// s, t >= 0.
zk_float32 RayRayDistanceSq(const Segment3* first, const Segment3* second, zk_float32* outS, zk_float32* outT);
// s >= 0, t unbounded.
zk_float32 RayLineDistanceSq(const Segment3* ray, const Segment3* line, zk_float32* outS, zk_float32* outT);
// s, t unbounded.
zk_float32 LineLineDistanceSq(const Segment3* first, const Segment3* second, zk_float32* outS, zk_float32* outT);
