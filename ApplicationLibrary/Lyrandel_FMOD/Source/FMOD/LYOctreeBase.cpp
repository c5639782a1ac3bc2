/*
 * Scales positions into whole cell numbers per axis and interleaves their bits into one code, so
 * boxes and points can be matched by code alone. A cell index holds only for the bounds and depth
 * it was built with; a change of either needs a new index and new codes for everything filed under
 * the old one.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYOctreeBase.h"

#include <cfloat>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLY {

void LYOctreeNode::Init() {
    code = 0;
    box = Aabb{{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f}};
    flag = 0;
}

LYOctreeCellIndex::LYOctreeCellIndex(const Aabb& bounds, zk_uint32 levels)
    : minimum{bounds.min.x, bounds.min.y, bounds.min.z, 1.0f},
      maximum{bounds.max.x, bounds.max.y, bounds.max.z, 1.0f},
      depth(levels < kMaxDepth ? levels : kMaxDepth) {
    // With bounds from 0 to 100 and depth 2 an axis has 4 cells and a scale of 0.04, so 60 gives
    // 2.4 and falls in cell 2.
    const zk_float32 n = static_cast<zk_float32>(1u << depth);
    scale = Vector4{n / (maximum.x - minimum.x), n / (maximum.y - minimum.y), n / (maximum.z - minimum.z), 0.0f};
    offset = Vector4{scale.x * minimum.x, scale.y * minimum.y, scale.z * minimum.z, 0.0f};
}

zk_uint32 LYOctreeCellIndex::Cell(zk_float32 p, zk_float32 axisScale, zk_float32 axisOffset) const {
    const zk_float32 c = p * axisScale - axisOffset;
    const zk_uint32 last = (1u << depth) - 1u;
    // Compared in floating point first: a NaN (flat bounds) or a value past the last cell never
    // reaches the integer conversion.
    if (!(c > 0.0f)) return 0;
    if (c > static_cast<zk_float32>(last)) return last;
    return static_cast<zk_uint32>(c);
}

zk_uint32 LYOctreeCellIndex::Interleave(zk_uint32 x, zk_uint32 y, zk_uint32 z) {
    auto spread = [](zk_uint32 v) {
        // Each step moves the upper part of the bits further up until two zero bits part
        // neighbours: 5 (binary 101) becomes 65 (binary 1000001).
        v &= 0x3FFu;
        v = (v ^ (v << 16)) & 0xFF0000FFu;
        v = (v ^ (v << 8)) & 0x0300F00Fu;
        v = (v ^ (v << 4)) & 0x030C30C3u;
        v = (v ^ (v << 2)) & 0x09249249u;
        return v;
    };
    return (spread(z) << 2) | (spread(y) << 1) | spread(x);
}

zk_uint32 LYOctreeCellIndex::PointCode(const Vector4& p) const {
    return Interleave(Cell(p.x, scale.x, offset.x), Cell(p.y, scale.y, offset.y), Cell(p.z, scale.z, offset.z)) |
           (1u << (3 * depth));
}

zk_uint32 LYOctreeCellIndex::BoxCode(const Aabb& box) const {
    zk_uint32 ax = Cell(box.min.x, scale.x, offset.x);
    zk_uint32 ay = Cell(box.min.y, scale.y, offset.y);
    zk_uint32 az = Cell(box.min.z, scale.z, offset.z);
    zk_uint32 dx = ax ^ Cell(box.max.x, scale.x, offset.x);
    zk_uint32 dy = ay ^ Cell(box.max.y, scale.y, offset.y);
    zk_uint32 dz = az ^ Cell(box.max.z, scale.z, offset.z);
    zk_uint32 k = 0;
    // Climbs a level at a time until both corners share a cell. At depth 2, x cells 2 and 3 with y
    // and z at 0 take one step and give code 9; a point in x cell 2 has code 72, and 72 / 8 is 9.
    while ((dx | dy | dz) != 0) {
        dx >>= 1;
        dy >>= 1;
        dz >>= 1;
        ++k;
    }
    return Interleave(ax >> k, ay >> k, az >> k) | (1u << (3 * (depth - k)));
}

ZKKR::ZKAllocator* LYOctreeBase::Heap() {
    ZKKR::ZKAllocator* heap = GetLibraryAllocator();
    return heap != nullptr ? heap : ZKKR::GetDefaultHeap();
}

LYOctreeBase::LYOctreeBase()
    : cellIndex(nullptr),
      nodes(8, std::hash<zk_uint32>(), std::equal_to<zk_uint32>(),
            ZKStdAllocator<std::pair<const zk_uint32, LYOctreeNode*>>(Heap())),
      bounds{{0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}},
      depth(0),
      enabled(0),
      dirty(0),
      fixedBounds(0) {
    nodes.max_load_factor(1.0f);
}

LYOctreeBase::~LYOctreeBase() {}

bool LYOctreeBase::EraseAt(zk_uint32 index) {
    if (index >= objects.size()) return false;
    // Order is not kept: the last object's index changes, so indices taken before the call may no
    // longer fit.
    objects[index] = objects.back();
    objects.pop_back();
    return true;
}

}  // namespace ZKLY
