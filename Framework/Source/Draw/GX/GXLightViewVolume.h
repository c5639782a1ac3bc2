// The region that can throw shadows into a view frustum for one light direction: the frustum's
// faces (those facing the light moved toward it) and up to six silhouette planes, at most twelve
// planes in all, with a bounding box for quick rejection. Tests are O(planes).
#pragma once

#include "Framework/Source/Draw/GX/GXTestVolume.h"

class GXViewVolume;

class GXLightViewVolume : public GXTestVolume {
public:
    static constexpr zk_uint32 kMaxPlanes = 12;

    GXLightViewVolume();

    // toLight: the direction toward the light; length: how far the light's side reaches;
    // farSide: the share of it the far corners move (callers pass 1). Answers the plane count.
    zk_uint32 Build(const GXViewVolume& view, const Vector4& toLight, zk_float32 length, zk_float32 farSide);

    zk_int32 TestPointSet(const GXTestPointSet& set) const override;
    zk_int32 TestPoint(const Vector4& point) const override;
    zk_int32 TestSphere(const Vector4& sphere) const override;
    zk_int32 TestOrientedBox(const GXOrientedBox& box) const override;
    zk_int32 TestBox(const Vector4& minimum, const Vector4& maximum) const override;

    zk_uint32 GetPlaneCount() const { return m_count; }
    const Vector4* GetPlanes() const { return m_planes; }
    const Vector4& GetBoxMinimum() const { return m_boxMin; }
    const Vector4& GetBoxMaximum() const { return m_boxMax; }

private:
    Vector4 m_planes[kMaxPlanes]{};
    Vector4 m_boxMin;
    Vector4 m_boxMax;
    zk_uint32 m_count = 0;
};
