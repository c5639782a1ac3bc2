/*
 * Turns a cluster's draw data into the pieces needed to draw its particles as copies of one small
 * shape: an orientation, a scaled and tinted vertex template, a set of array pointers and a 16-bit
 * index list. The index list is built either in storage order or in the order of sort keys
 * computed from view space. Both builders narrow vertex numbers to 16 bits, so the capacity has to
 * be capped for the shape's vertex count before they run. Failed allocations are reported as null,
 * and sorted building then falls back to storage order.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardAppearanceSupport.h"

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

namespace FXBillboardAppearanceSupportDetail {

// Gives access by number to named components; any i other than 0, 1 or 2 yields w.
zk_float32 Element(const Vector4& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }

constexpr zk_uint16 kPoint[1] = {0};

// The index list of one particle's shape; a point (one vertex) is its own list.
const zk_uint16* ShapeIndices(zk_int32 vertices, zk_int32* count) {
    if (vertices == 1) {
        *count = 1;
        return kPoint;
    }
    return FXParameterUtility::GetShapeIndices(vertices, count, nullptr);
}

}  // namespace FXBillboardAppearanceSupportDetail

void FXBillboardAppearanceSupport::CapCapacity(FXClusterDrawData* data, zk_int32 vertices, const char* appearance) {
    // The vertices test also keeps the division below from dividing by zero.
    if (data == nullptr || vertices <= 0) return;
    // 65536 is the number of distinct 16-bit indices. With 4 vertices the limit is 16384
    // particles, and the last one uses indices 65532 to 65535, which just fit.
    const zk_int32 limit = 65536 / vertices;
    if (data->capacity <= limit) return;
    ZKKR::Trace("%s: a cluster of %d particles needs more than 16-bit indices; capacity lowered to %d\n", appearance,
                data->capacity, limit);
    data->capacity = limit;
}

zk_size_t FXBillboardAppearanceSupport::ArrayBytes(zk_int32 capacity) {
    // A zero or negative capacity gives 0 bytes rather than wrapping to a huge unsigned size.
    const zk_size_t n = capacity > 0 ? static_cast<zk_size_t>(capacity) : 0;
    // Rounds up to a multiple of 16: 5 floats are 20 bytes, 20 + 15 = 35, and clearing the low
    // four bits leaves 32.
    return (n * sizeof(zk_float32) + 15u) & ~static_cast<zk_size_t>(15u);
}

bool FXBillboardAppearanceSupport::OrientationMatrix(Matrix44* out, zk_int32 type, const Matrix44& camera,
                                                     const Matrix34& orientation) {
    Matrix44 d = camera;
    // Drops the camera's translation so that only its axes orient the shape; each case below
    // starts from this matrix or replaces it.
    d.row[3] = {0, 0, 0, 1};
    switch (type) {
        case 0:
            d = Matrix44::Identity();
            break;
        case 1:
            break;
        case 2:
            // The cluster's matrix is in column form; its 4x4 completion is the row-vector form
            // D is in. Only the rotation is used.
            Matrix44::FromMatrix34(&d, &orientation);
            d.row[3] = {0, 0, 0, 1};
            break;
        case 3:
            // Cases 3 to 5 pin one row to a fixed axis and keep the camera's other two rows as
            // they are, without making them perpendicular to the new one.
            d.row[0] = {1, 0, 0, 0};
            break;
        case 4:
            d.row[1] = {0, 1, 0, 0};
            break;
        case 5:
            d.row[0] = {0, 0, 1, 0};
            break;
        default:
            // An unknown type leaves *out untouched, so the caller must check the result before
            // using it.
            return false;
    }
    *out = d;
    return true;
}

FXShapeVertex* FXBillboardAppearanceSupport::PrepareTemplate(zk_int32 vertices, const FXClusterDrawData* data) {
    const FXShapeVertex* shape = FXParameterUtility::GetShapeVertices(vertices);
    if (shape == nullptr) return nullptr;
    // The block comes from the temporary heap and is not released here on success, so that falls
    // to the caller. The shape lookup comes first so that an unsupported vertex count returns with
    // nothing allocated.
    auto* out = static_cast<FXShapeVertex*>(
        ZKKR::TemporaryHeapAllocateAligned(static_cast<zk_size_t>(vertices) * sizeof(FXShapeVertex), 16));
    if (out == nullptr) return nullptr;
    const zk_uint32 c = data->colour;
    // The packed colour holds alpha in the top byte, then red, green and blue, while the array is
    // in red, green, blue, alpha order. 0x80FF0000 becomes {1, 0, 0, 0.502}.
    const zk_float32 colour[4] = {static_cast<zk_float32>((c >> 16) & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>((c >> 8) & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>(c & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>((c >> 24) & 0xFFu) / 255.0f};
    for (zk_int32 i = 0; i < vertices; ++i) {
        // Copies the shared shape vertex before changing it, so the scale and tint affect only
        // this cluster's template.
        out[i] = shape[i];
        for (int k = 0; k < 3; ++k) out[i].position[k] *= data->scale[k];
        for (int k = 0; k < 4; ++k) out[i].color[k] *= colour[k];
    }
    return out;
}

FXBillboardParticles FXBillboardAppearanceSupport::Particles(const FXClusterDrawData* data, const zk_float32* pitch,
                                                             const zk_float32* yaw, const zk_float32* roll,
                                                             const zk_uint32* seeds) {
    // The values are matched by position, and several neighbours have the same type, so swapping
    // two of them would still compile. Only pointers are passed on: the arrays must outlive the
    // result.
    return {data->arrays[FXClusterDrawData::kBirth],
            data->arrays[FXClusterDrawData::kX],
            data->arrays[FXClusterDrawData::kY],
            data->arrays[FXClusterDrawData::kZ],
            pitch,
            yaw,
            roll,
            data->seeds,
            seeds};
}

void FXBillboardAppearanceSupport::BuildIndices(zk_uint16* out, const FXClusterDrawData* data, zk_int32 vertices) {
    zk_int32 count = 0;
    const zk_uint16* list = FXBillboardAppearanceSupportDetail::ShapeIndices(vertices, &count);
    for (zk_int32 p = 0; p < data->count; ++p) {
        // Each particle owns a consecutive run of vertices: with 4 per particle, particle 2 has
        // base 8, so list entry 3 becomes index 11. out needs room for data->count times the
        // shape's index count.
        const zk_uint16 base = static_cast<zk_uint16>(p * vertices);
        for (zk_int32 k = 0; k < count; ++k) *out++ = static_cast<zk_uint16>(list[k] + base);
    }
}

void FXBillboardAppearanceSupport::BuildSortedIndices(zk_uint16* out, const FXClusterDrawData* data,
                                                      zk_int32 vertices, const Matrix44& view,
                                                      ZKKR::ZKAllocator* allocator) {
    const zk_int32 n = data->count;
    if (n <= 0) return;
    zk_uint32* keys = SortKeys(data, n, view, allocator);
    // Without keys the particles are still drawn, in storage order; the number of indices written
    // is the same either way.
    if (keys == nullptr) {
        BuildIndices(out, data, vertices);
        return;
    }
    zk_int32 count = 0;
    const zk_uint16* list = FXBillboardAppearanceSupportDetail::ShapeIndices(vertices, &count);
    for (zk_int32 i = 0; i < n; ++i) {
        // The upper 16 bits of a key hold the particle number and the lower ones are ignored here.
        // Key 0x00030012 with 4 vertices selects particle 3 and base 12.
        const zk_uint16 base = static_cast<zk_uint16>((keys[i] >> 16) * static_cast<zk_uint32>(vertices));
        for (zk_int32 k = 0; k < count; ++k) *out++ = static_cast<zk_uint16>(list[k] + base);
    }
    // Non-null keys imply a non-null allocator, because SortKeys returns null without one.
    allocator->Free(keys);
}

// Returns a block that the caller must free through the same allocator, or null when there is no
// allocator, no particle or no memory.
zk_uint32* FXBillboardAppearanceSupport::SortKeys(const FXClusterDrawData* data, zk_int32 count,
                                                  const Matrix44& view, ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr || count <= 0) return nullptr;
    const zk_size_t bytes = (static_cast<zk_size_t>(count) * 4u + 15u) & ~static_cast<zk_size_t>(15u);
    auto* keys = static_cast<zk_uint32*>(allocator->AllocateAligned(bytes, 16));
    if (keys == nullptr) return nullptr;
    // Particle space to view space: view coordinate c of (x, y, z, 1) through W (column vectors)
    // and then the view matrix (row vectors).
    using FXBillboardAppearanceSupportDetail::Element;
    Vector4 rows[3];
    const Matrix34& w = data->reference;
    for (int c = 0; c < 3; ++c) {
        // Gathers column c of the view matrix, which holds the factors that produce view
        // coordinate c for a row vector.
        const zk_float32 v[4] = {Element(view.row[0], c), Element(view.row[1], c), Element(view.row[2], c),
                                 Element(view.row[3], c)};
        rows[c].x = w.row[0].x * v[0] + w.row[1].x * v[1] + w.row[2].x * v[2];
        rows[c].y = w.row[0].y * v[0] + w.row[1].y * v[1] + w.row[2].y * v[2];
        rows[c].z = w.row[0].z * v[0] + w.row[1].z * v[1] + w.row[2].z * v[2];
        // The view translation v[3] joins only the constant term. If both rotations are identity,
        // a reference x offset of 5 and a view x offset of 2 give rows[0] = (1, 0, 0, 7), so a
        // particle at x = 1 lands at 8.
        rows[c].w = w.row[0].w * v[0] + w.row[1].w * v[1] + w.row[2].w * v[2] + v[3];
    }
    Vector4 bounds[2];
    // The box goes through the view matrix alone, unlike the positions, so data->bounds has to be
    // in the space that reference maps into already.
    TransformBox(&bounds[0], &bounds[1], &data->bounds.minimum, &data->bounds.maximum, &view);
    FXBuildClusterSortKeys(keys, static_cast<zk_uint32>(count), data->arrays[FXClusterDrawData::kX],
                           data->arrays[FXClusterDrawData::kY], data->arrays[FXClusterDrawData::kZ], rows,
                           bounds);
    return keys;
}

FXBounds FXBillboardAppearanceSupport::Grow(const FXBounds& box, zk_float32 r) {
    // Moves each face outwards by r and sets w to 1 whatever it was: with r = 0.5 an extent of 0
    // to 1 becomes -0.5 to 1.5.
    return {{box.minimum.x - r, box.minimum.y - r, box.minimum.z - r, 1.0f},
            {box.maximum.x + r, box.maximum.y + r, box.maximum.z + r, 1.0f}};
}

}  // namespace FFX
