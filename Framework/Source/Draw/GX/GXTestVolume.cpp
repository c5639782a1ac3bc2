/*
 * Classifies point sets against planes and grows the bounding boxes that the volumes use for quick
 * rejection.
 */
#include "Framework/Source/Draw/GX/GXTestVolume.h"

zk_int32 GXTestPointSet::ClassifyPlane(const Vector4& plane) const {
    if (m_points == nullptr || m_count == 0) return 0;
    zk_uint32 inFront = 0;
    for (zk_uint32 i = 0; i < m_count; ++i) {
        const Vector4 p = GXVolumeMath::TransformPoint(m_points[i], m_matrix);
        if (GXVolumeMath::PlaneDistance(plane, p) > 0.0f) ++inFront;
    }
    // A point exactly on the plane is not in front: of 8 points, 8 in front give 0, 3 give 1, none
    // gives 2.
    if (inFront == m_count) return 0;
    return inFront != 0 ? 1 : 2;
}

void GXVolumeMath::Extend(Vector4& minimum, Vector4& maximum, const Vector4& p) {
    if (p.x < minimum.x) minimum.x = p.x;
    if (p.y < minimum.y) minimum.y = p.y;
    if (p.z < minimum.z) minimum.z = p.z;
    if (p.x > maximum.x) maximum.x = p.x;
    if (p.y > maximum.y) maximum.y = p.y;
    if (p.z > maximum.z) maximum.z = p.z;
}

// Inverted limits make the first Extend set both ends to its point.
void GXVolumeMath::MakeEmpty(Vector4& minimum, Vector4& maximum) {
    minimum = Vector4{3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 1.0f};
    maximum = Vector4{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 1.0f};
}

// A set outside the volume but not wholly in front of one single plane still answers 1.
zk_int32 GXVolumeMath::ClassifyPointSet(const GXTestPointSet& set, const Vector4* planes, zk_uint32 count) {
    zk_int32 result = 2;
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_int32 c = set.ClassifyPlane(planes[i]);
        if (c == 0) return 0;
        if (c == 1) result = 1;
    }
    return result;
}
