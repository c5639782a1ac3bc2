// The frustum of a camera view as a test volume: world- and view-space planes (left, right,
// bottom, top, near, far), the bounding box of its corners for quick rejection, and the depth
// and level-of-detail vectors the passes key and select with. Every test is O(1).
#pragma once

#include "Framework/Source/Draw/GX/GXTestVolume.h"
#include "Framework/Source/Draw/GX/GXViewRecord.h"

class GXViewVolume : public GXTestVolume {
public:
    static constexpr zk_float32 kDefaultFieldOfView = 0.7504916f;

    GXViewVolume();

    void SetFromViewParam(const GXViewRecord& view);
    void SetFromMatrices(const Matrix44& view, const Matrix44& projection, zk_float32 lodOverride,
                         zk_float32 lodMultiplier);
    // View-space corners: 0-3 at far ((w,h), (-w,h), (w,-h), (-w,-h)), 4-7 the same at near; w = 0.
    void GetCorners(Vector4* corners) const;
    zk_float32 NearCornerDistance() const;

    zk_int32 TestPointSet(const GXTestPointSet& set) const override;
    zk_int32 TestPoint(const Vector4& point) const override;
    zk_int32 TestSphere(const Vector4& sphere) const override;
    zk_int32 TestOrientedBox(const GXOrientedBox& box) const override;
    zk_int32 TestBox(const Vector4& minimum, const Vector4& maximum) const override;

    const Matrix44& GetViewMatrix() const { return m_view; }
    const Matrix44& GetCameraMatrix() const { return m_camera; }
    const Matrix44& GetProjectionMatrix() const { return m_projection; }
    const Matrix44& GetViewProjectionMatrix() const { return m_viewProjection; }
    const Vector4& GetDepthVector() const { return m_depthVector; }
    const Vector4& GetLodDepthVector() const { return m_lodDepthVector; }
    zk_float32 GetLodScale() const { return m_lodScale; }
    zk_float32 GetFieldOfView() const { return m_fieldOfView; }
    zk_float32 GetFarDistance() const { return m_far; }
    const Vector4* GetWorldPlanes() const { return m_worldPlanes; }
    const Vector4* GetViewPlanes() const { return m_viewPlanes; }
    const Vector4& GetBoxMinimum() const { return m_boxMin; }
    const Vector4& GetBoxMaximum() const { return m_boxMax; }
    const GXViewRecord& GetViewParam() const { return m_viewParam; }
    // Lets a caller that has no view record give the projection values SetFromMatrices uses.
    void SetProjectionValues(zk_uint32 width, zk_uint32 height, zk_float32 fieldOfView, zk_float32 nearDistance,
                             zk_float32 farDistance);

private:
    Matrix44 m_view;
    Matrix44 m_camera;
    Matrix44 m_projection;
    Matrix44 m_viewProjection;
    zk_uint32 m_width = 1280;
    zk_uint32 m_height = 720;
    Vector4 m_depthVector{};
    Vector4 m_lodDepthVector{};
    zk_float32 m_fieldOfView = kDefaultFieldOfView;
    zk_float32 m_near = 0.0f;
    zk_float32 m_far = 0.0f;
    zk_float32 m_aspect = 0.0f;
    zk_float32 m_lodScale = 1.0f;
    Vector4 m_worldPlanes[6]{};
    Vector4 m_viewPlanes[6]{};
    Vector4 m_boxMin;
    Vector4 m_boxMax;
    GXViewRecord m_viewParam{};
};
