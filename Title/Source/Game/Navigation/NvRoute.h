// A planned route: one segment per part crossed, walked from the highest index (the start) down to
// segment 0 (which ends at the goal). A segment either holds a node path of its part or, until
// refined, only its two end nodes. Points are named by cursors (segment << 16) | point, -1 none;
// point 0 is the start end of its segment. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class NvNaviGraphParts;

struct NvRouteSegment {
    static constexpr zk_uint16 kPathPresent = 1;
    static constexpr zk_uint16 kSearchFailed = 2;
    static constexpr zk_uint16 kSmoothed = 4;

    zk_int32 startGate = -1;
    zk_int32 endGate = -1;
    zk_int32 startElement = -1;
    zk_int32 endElement = -1;
    Vector4 startPosition{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 endPosition{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 partKey = -1;
    // Goal end first.
    std::vector<zk_int16> nodes;
    std::vector<Vector4> positions;
    std::vector<zk_uint32> flags;
    zk_int16 count = 0;
    zk_int16 smoothingCursor = 0;
    zk_int16 smoothingLimit = 0;
    zk_uint16 stateBits = 0;

    // Stores the node path (goal end first) of the part: positions are node positions (the part's
    // box centre for a missing node), flags those of the triangle crossed to reach each node. The
    // caller sets the path-present state.
    void SetPath(const NvNaviGraphParts& part, const zk_int16* pathNodes, const zk_int16* triangles, zk_int32 length);
    // Replaces the points by a node list of the segment's part, keeping the given flags.
    void ReplacePoints(const NvNaviGraphParts& part, const zk_int16* pathNodes, const zk_uint32* pathFlags,
                       zk_int32 length);
    bool HasPath() const { return count > 0; }
    // A segment without path has one point, its end position.
    zk_int32 GetPointCount() const { return count > 0 ? count : 1; }
};

class NvRoute {
public:
    static constexpr zk_int32 kNone = -1;

    static zk_int32 MakeCursor(zk_int32 segment, zk_int32 point) { return (segment << 16) | (point & 0xFFFF); }
    static zk_int32 SegmentOf(zk_int32 cursor) { return static_cast<zk_int32>(static_cast<zk_uint32>(cursor) >> 16); }
    static zk_int32 PointOf(zk_int32 cursor) { return cursor & 0xFFFF; }

    zk_int32 GetSegmentCount() const { return static_cast<zk_int32>(m_segments.size()); }
    NvRouteSegment& GetSegment(zk_int32 index) { return m_segments[static_cast<zk_size_t>(index)]; }
    const NvRouteSegment& GetSegment(zk_int32 index) const { return m_segments[static_cast<zk_size_t>(index)]; }
    // Makes the route count new segments.
    void Reset(zk_int32 count) { m_segments.assign(static_cast<zk_size_t>(count < 0 ? 0 : count), NvRouteSegment()); }
    void Clear() { m_segments.clear(); }

    // Cursor walks; a cursor naming no segment of the route answers -1.
    zk_int32 Next(zk_int32 cursor) const;
    zk_int32 Prev(zk_int32 cursor) const;
    // The point's position; -1 reads point 0 of the highest segment, and an empty route (0, 0, 0, 1).
    Vector4 Position(zk_int32 cursor) const;
    // The point's triangle flags; 0 on a segment without path or for a cursor outside the route.
    zk_uint32 Flags(zk_int32 cursor) const;

private:
    bool IsSegment(zk_int32 segment) const { return segment >= 0 && segment < GetSegmentCount(); }

    std::vector<NvRouteSegment> m_segments;
};
