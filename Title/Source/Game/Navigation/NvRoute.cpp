/*
 * Converts the node indices of a path into positions and triangle flags, and lets callers walk the
 * result by cursor. The arrays run from the goal end while cursor points count from the start end,
 * so the reading methods mirror the index. Stepping past the last point of a segment enters the
 * next lower segment, and stepping back does the reverse. With three points in segment 1 and no
 * path in segment 0, Next visits (1,0), (1,1), (1,2), (0,0), then kNone.
 */
#include "Title/Source/Game/Navigation/NvRoute.h"

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"

namespace NvRouteDetail {
Vector4 NodePosition(const NvNaviGraphParts& part, zk_int32 node) {
    if (node == kNvNoIndex || node < 0 || node >= part.GetNodeCount()) {
        const Vector4 low = part.GetBoundsMin();
        const Vector4 high = part.GetBoundsMax();
        return Vector4{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f, 1.0f};
    }
    return part.GetNodePosition(node);
}
}  // namespace NvRouteDetail

void NvRouteSegment::SetPath(const NvNaviGraphParts& part, const zk_int16* pathNodes, const zk_int16* triangles,
                             zk_int32 length) {
    // The length is kept in the 16-bit count, so it is capped at 0x7FFF; a negative length gives
    // an empty path.
    length = length < 0 ? 0 : (length > 0x7FFF ? 0x7FFF : length);
    partKey = part.GetPartKey();
    nodes.assign(pathNodes, pathNodes + length);
    positions.resize(static_cast<zk_size_t>(length));
    flags.resize(static_cast<zk_size_t>(length));
    for (zk_int32 i = 0; i < length; ++i) {
        positions[static_cast<zk_size_t>(i)] = NvRouteDetail::NodePosition(part, pathNodes[i]);
        const zk_int32 triangle = triangles[i];
        const bool known = triangle != kNvNoIndex && triangle >= 0 && triangle < part.GetTriangleCount();
        flags[static_cast<zk_size_t>(i)] = known ? part.GetTriangleFlags(triangle) : 0u;
    }
    count = static_cast<zk_int16>(length);
    // Both indices count from the goal end: ten nodes give 8 and 6. Three nodes give a limit of
    // -1, which the navigator takes as nothing to smooth.
    smoothingCursor = static_cast<zk_int16>(length - 2);
    smoothingLimit = static_cast<zk_int16>(length - 4);
}

void NvRouteSegment::ReplacePoints(const NvNaviGraphParts& part, const zk_int16* pathNodes, const zk_uint32* pathFlags,
                                   zk_int32 length) {
    length = length < 0 ? 0 : (length > 0x7FFF ? 0x7FFF : length);
    nodes.assign(pathNodes, pathNodes + length);
    flags.assign(pathFlags, pathFlags + length);
    positions.resize(static_cast<zk_size_t>(length));
    for (zk_int32 i = 0; i < length; ++i)
        positions[static_cast<zk_size_t>(i)] = NvRouteDetail::NodePosition(part, pathNodes[i]);
    count = static_cast<zk_int16>(length);
}

zk_int32 NvRoute::Next(zk_int32 cursor) const {
    if (cursor == kNone) return kNone;
    const zk_int32 s = SegmentOf(cursor);
    if (!IsSegment(s)) return kNone;
    const NvRouteSegment& segment = GetSegment(s);
    // The point part of a cursor into a segment without path is ignored, because Prev names that
    // single point 0xFFFF.
    const zk_int32 p = segment.HasPath() ? PointOf(cursor) : 0;
    if (p + 1 < segment.GetPointCount()) return MakeCursor(s, p + 1);
    return s > 0 ? MakeCursor(s - 1, 0) : kNone;
}

zk_int32 NvRoute::Prev(zk_int32 cursor) const {
    if (cursor == kNone) return kNone;
    const zk_int32 s = SegmentOf(cursor);
    if (!IsSegment(s)) return kNone;
    const zk_int32 p = GetSegment(s).HasPath() ? PointOf(cursor) : 0;
    if (p > 0) return MakeCursor(s, p - 1);
    if (!IsSegment(s + 1)) return kNone;
    const NvRouteSegment& previous = GetSegment(s + 1);
    // 0xFFFF still reads the end position if the segment gains a path later, since Position
    // answers endPosition for a point at or beyond count.
    return MakeCursor(s + 1, previous.HasPath() ? previous.count - 1 : 0xFFFF);
}

Vector4 NvRoute::Position(zk_int32 cursor) const {
    if (m_segments.empty()) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    if (cursor == kNone) cursor = MakeCursor(GetSegmentCount() - 1, 0);
    const zk_int32 s = SegmentOf(cursor);
    if (!IsSegment(s)) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const NvRouteSegment& segment = GetSegment(s);
    const zk_int32 p = PointOf(cursor);
    if (!segment.HasPath() || p >= segment.count) return segment.endPosition;
    // With count 5, point 0 reads element 4 and point 4 reads element 0.
    return segment.positions[static_cast<zk_size_t>(segment.count - 1 - p)];
}

zk_uint32 NvRoute::Flags(zk_int32 cursor) const {
    if (cursor == kNone) return 0;
    const zk_int32 s = SegmentOf(cursor);
    if (!IsSegment(s)) return 0;
    const NvRouteSegment& segment = GetSegment(s);
    const zk_int32 p = PointOf(cursor);
    if (!segment.HasPath() || p >= segment.count) return 0;
    return segment.flags[static_cast<zk_size_t>(segment.count - 1 - p)];
}
