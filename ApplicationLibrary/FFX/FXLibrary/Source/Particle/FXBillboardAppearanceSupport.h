// What the two billboard cluster appearances share around their vertex builders: the cap on a
// cluster's capacity that keeps 16-bit indices in range, the orientation matrix of a draw, the
// shape template prepared for the cluster, the index lists in storage or back-to-front order,
// the per-particle arrays and the box grown by the particle size. One thread per cluster.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBounds.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix34;
struct Matrix44;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterDrawData;
struct FXShapeVertex;
struct FXBillboardParticles;

class FXBillboardAppearanceSupport {
public:
    // A cluster holds at most 65536 / V particles: its vertices are indexed with 16 bits (16384
    // quads, 13107 lit shapes, 8192 octagons). A larger capacity is lowered to that, with a log line.
    static void CapCapacity(FXClusterDrawData* data, zk_int32 vertices, const char* appearance);
    // Float arrays for capacity particles (raised to whole groups of four), 16-byte aligned.
    static zk_size_t ArrayBytes(zk_int32 capacity);

    // D for an orientation type: the camera matrix (row-vector convention) without its
    // translation, then 0 the identity, 1 unchanged, 2 the cluster's orientation, 3, 4, 5 with the
    // first row (1, 0, 0), second row (0, 1, 0) or first row (0, 0, 1). False for any other type.
    static bool OrientationMatrix(Matrix44* out, zk_int32 type, const Matrix44& camera, const Matrix34& orientation);

    // The shape's V vertices on the calling thread's temporary heap (the caller holds the scope):
    // positions times the cluster's scale, colours times the cluster's colour. Null when the heap
    // has no room or the shape is unknown.
    static FXShapeVertex* PrepareTemplate(zk_int32 vertices, const FXClusterDrawData* data);

    // The cluster's arrays and the appearance's channels and seeds as the builders read them.
    static FXBillboardParticles Particles(const FXClusterDrawData* data, const zk_float32* pitch, const zk_float32* yaw,
                                          const zk_float32* roll, const zk_uint32* seeds);

    // The shape's index list for each particle in storage order, offset by particle × V (V 1: the
    // particle numbers).
    static void BuildIndices(zk_uint16* out, const FXClusterDrawData* data, zk_int32 vertices);
    // The same farthest particle first in the view; storage order when the keys cannot be allocated.
    static void BuildSortedIndices(zk_uint16* out, const FXClusterDrawData* data, zk_int32 vertices,
                                   const Matrix44& view, ZKKR::ZKAllocator* allocator);

    // The sort keys of the first count particles in a 16-byte aligned buffer from allocator, the
    // farthest in the view first, particle numbers in the keys' upper halves; none when the buffer
    // cannot be had (the caller frees what it gets).
    static zk_uint32* SortKeys(const FXClusterDrawData* data, zk_int32 count, const Matrix44& view,
                               ZKKR::ZKAllocator* allocator);

    // box grown by r on every axis, w 1.
    static FXBounds Grow(const FXBounds& box, zk_float32 r);
};

}  // namespace FFX
