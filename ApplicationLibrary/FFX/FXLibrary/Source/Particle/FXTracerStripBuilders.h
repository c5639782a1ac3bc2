// The tracer's ribbon builders and the box of a point set. The builders turn the points of a
// trail (structure of arrays, oldest first) into two 48-byte vertices per point, A0, B0, A1, B1 ...,
// drawn as one triangle strip: either facing the camera or spanned along a given axis, in a
// four-points-per-step form for whole groups and a one-point form for the last one to three
// points (computed in double precision; the two agree but for the last bits). Both read the
// positions of the point after the last one passed. No allocation, no state; any thread.
// O(points).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Vector4;

namespace FFX {

// One ribbon vertex. The packed vectors hold each component c in [-1, 1] as the byte
// trunc(c × 127 + 127), x in bits 0-7, y 8-15, z 16-23; components outside [-1, 1] (a scaled axis)
// are clamped to that range first. colour is A8R8G8B8.
struct FXTracerVertex {
    zk_float32 position[3];
    zk_uint32 normal;
    zk_uint32 side;
    zk_uint32 direction;
    zk_uint32 colour;
    zk_float32 u;
    zk_float32 v;
    zk_float32 value;
    zk_float32 reserved[2];
};
static_assert(sizeof(FXTracerVertex) == 48, "a tracer vertex is 48 bytes");

// The trail's arrays, from the first point passed. extras may be null (0 for every point). The
// axis arrays are read by the axis form only: one axis per point with axisStep 1, or a single
// axis for every point with axisStep 0.
struct FXTracerStripPoints {
    const zk_float32* times;
    const zk_float32* xs;
    const zk_float32* ys;
    const zk_float32* zs;
    const zk_float32* us;
    const zk_float32* extras;
    const zk_float32* axisXs;
    const zk_float32* axisYs;
    const zk_float32* axisZs;
    zk_int32 axisStep;
};

// What a whole draw shares: the clock t, the eye (facing form), the point life for the age fade (0
// or less: none), the vertex value, the half width, the v range, the colour, the trail index of
// the first point passed, the trail's point count and the fade lengths in points at its old and
// new end.
struct FXTracerStripParams {
    zk_float32 t;
    zk_float32 eye[3];
    zk_float32 life;
    zk_float32 vertexValue;
    zk_float32 width;
    zk_float32 frameOffset;
    zk_float32 frameSize;
    zk_float32 colour[4];
    zk_int32 start;
    zk_int32 total;
    zk_float32 oldEnd;
    zk_float32 newEnd;
};

// groupCount × 4 points (2 × 4 × groupCount vertices) and count points (2 × count vertices).
void FXBuildTracerStripFacing4(FXTracerVertex* vertices, zk_int32 groupCount, const FXTracerStripPoints& points,
                               const FXTracerStripParams& params);
void FXBuildTracerStripFacing(FXTracerVertex* vertices, zk_int32 count, const FXTracerStripPoints& points,
                              const FXTracerStripParams& params);
void FXBuildTracerStripAxis4(FXTracerVertex* vertices, zk_int32 groupCount, const FXTracerStripPoints& points,
                             const FXTracerStripParams& params);
void FXBuildTracerStripAxis(FXTracerVertex* vertices, zk_int32 count, const FXTracerStripPoints& points,
                            const FXTracerStripParams& params);

// The box of count points (w 1): for none, (FLT_MAX, FLT_MAX, FLT_MAX, 1) and (-FLT_MAX, ..., 1).
void FXComputePointBounds(Vector4* outMin, Vector4* outMax, zk_int32 count, const zk_float32* xs,
                          const zk_float32* ys, const zk_float32* zs);

}  // namespace FFX
