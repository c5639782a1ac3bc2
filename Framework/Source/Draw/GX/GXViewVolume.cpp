/*
 * Turns a camera's matrices into frustum planes, a world bounding box and depth vectors, then
 * tests shapes against them. SetFromViewParam stores the projection values and passes the record's
 * matrices to SetFromMatrices, which derives everything else. A caller with bare matrices should
 * call SetProjectionValues first, because the level-of-detail scale reads the stored height and
 * field of view. The point, sphere and box tests try the bounding box before the planes; the
 * point-set and oriented-box tests go straight to the planes.
 */
#include "Framework/Source/Draw/GX/GXViewVolume.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKFrustumClassify.h"

namespace GXViewVolumeDetail {
const Matrix44 kViewVolumeIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Points are row vectors here, so one lane of a transformed point is its dot product with one
// column of the matrix.
Vector4 Column(const Matrix44& m, int k) {
    const auto lane = [k](const Vector4& r) { return k == 0 ? r.x : k == 1 ? r.y : k == 2 ? r.z : r.w; };
    return Vector4{lane(m.row[0]), lane(m.row[1]), lane(m.row[2]), lane(m.row[3])};
}
Vector4 Neg(const Vector4& a) { return Vector4{-a.x, -a.y, -a.z, -a.w}; }
Vector4 Add(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4 Sub(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
zk_float32 Dot4(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Copies the planes into the form the culling functions take, keeping their order.
FrustumPlanes AsFrustum(const Vector4* planes) {
    FrustumPlanes f;
    for (int i = 0; i < 6; ++i) f.planes[i] = planes[i];
    return f;
}
}  // namespace GXViewVolumeDetail

GXViewVolume::GXViewVolume() {
    using namespace GXViewVolumeDetail;
    m_view = m_camera = m_projection = m_viewProjection = kViewVolumeIdentity;
    // The empty box makes the tests that check it first reject ordinary shapes until
    // SetFromMatrices has run.
    GXVolumeMath::MakeEmpty(m_boxMin, m_boxMax);
    m_viewParam.world = kViewVolumeIdentity;
    m_viewParam.fieldOfView = kDefaultFieldOfView;
}

void GXViewVolume::SetProjectionValues(zk_uint32 width, zk_uint32 height, zk_float32 fieldOfView,
                                       zk_float32 nearDistance, zk_float32 farDistance) {
    m_width = width;
    m_height = height;
    m_fieldOfView = fieldOfView;
    m_near = nearDistance;
    m_far = farDistance;
    // A height of zero stores aspect 0, which collapses the width of the corners from GetCorners
    // to zero.
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 0.0f;
}

void GXViewVolume::SetFromViewParam(const GXViewRecord& view) {
    SetProjectionValues(view.width, view.height, view.fieldOfView, view.nearDistance, view.farDistance);
    // Only this path replaces the stored record; after a direct SetFromMatrices, GetViewParam
    // still answers the earlier one.
    m_viewParam = view;
    SetFromMatrices(view.GetViewMatrix(), view.GetProjectionMatrix(), view.lodOverride, view.lodMultiplier);
}

void GXViewVolume::SetFromMatrices(const Matrix44& view, const Matrix44& projection, zk_float32 lodOverride,
                                   zk_float32 lodMultiplier) {
    using namespace GXViewVolumeDetail;
    m_view = view;
    m_projection = projection;
    // The dot product of this column with (x, y, z, 1) is the view-space depth of a world point.
    m_depthVector = Column(view, 2);
    zk_float32 scale = lodOverride;
    // An override of 0 asks for a computed scale. It is 1 at the default field of view and 720
    // lines, and 0.5 at 1440 lines; lower heights are clamped, so 360 lines also give 1. A wider
    // field of view raises it.
    if (scale == 0.0f) {
        const zk_float32 heightRatio = static_cast<zk_float32>(m_height) / 720.0f;
        scale = (std::tan(m_fieldOfView * 0.5f) / std::tan(kDefaultFieldOfView * 0.5f)) /
                (heightRatio > 1.0f ? heightRatio : 1.0f);
    }
    m_lodScale = scale * lodMultiplier;
    m_lodDepthVector = Vector4{m_depthVector.x * m_lodScale, m_depthVector.y * m_lodScale,
                               m_depthVector.z * m_lodScale, m_depthVector.w * m_lodScale};
    m_viewProjection = view.Multiply(&projection);
    // Needed before the bounding box below, whose corners are found in view space and moved to
    // world space by this matrix.
    m_camera = Matrix44::Inverse(&view);

    const Vector4 c0 = Column(projection, 0), c1 = Column(projection, 1), c2 = Column(projection, 2),
                  c3 = Column(projection, 3);
    // A view-space point dotted with columns c0 to c3 gives clip x, y, z and w. Inside means -w <=
    // x <= w, the same for y, and 0 <= z <= w. Each condition is negated to make the inside
    // negative: x + w > 0 becomes -(c3 + c0). The near plane uses c2 alone because clip depth
    // starts at 0, not at -w.
    m_viewPlanes[0] = Neg(Add(c3, c0));
    m_viewPlanes[1] = Neg(Sub(c3, c0));
    m_viewPlanes[2] = Neg(Add(c3, c1));
    m_viewPlanes[3] = Neg(Sub(c3, c1));
    m_viewPlanes[4] = Neg(c2);
    m_viewPlanes[5] = Neg(Sub(c3, c2));
    // The world plane's value at x equals the view plane's value at x·view.
    for (int i = 0; i < 6; ++i) {
        const Vector4& p = m_viewPlanes[i];
        m_worldPlanes[i] = Vector4{Dot4(view.row[0], p), Dot4(view.row[1], p), Dot4(view.row[2], p),
                                   Dot4(view.row[3], p)};
    }
    const FrustumPlanes viewFrustum = AsFrustum(m_viewPlanes);
    Vector4 corners[8]{};
    FrustumCorners(&viewFrustum, corners);
    GXVolumeMath::MakeEmpty(m_boxMin, m_boxMax);
    for (const Vector4& corner : corners) GXVolumeMath::Extend(m_boxMin, m_boxMax, GXVolumeMath::TransformPoint(corner, m_camera));
}

// Works from the stored projection values, not the matrices. With tan(fov/2) = 0.5, aspect 2 and
// far 100, corner 0 is (100, 50, 100, 0).
void GXViewVolume::GetCorners(Vector4* corners) const {
    const zk_float32 t = std::tan(m_fieldOfView * 0.5f);
    const zk_float32 depths[2] = {m_far, m_near};
    for (int k = 0; k < 2; ++k) {
        const zk_float32 h = t * depths[k];
        const zk_float32 w = m_aspect * h;
        corners[4 * k + 0] = Vector4{w, h, depths[k], 0};
        corners[4 * k + 1] = Vector4{-w, h, depths[k], 0};
        corners[4 * k + 2] = Vector4{w, -h, depths[k], 0};
        corners[4 * k + 3] = Vector4{-w, -h, depths[k], 0};
    }
}

// Distance from the eye to a corner of the near rectangle, which is longer than the near distance
// itself whenever that rectangle has any size.
zk_float32 GXViewVolume::NearCornerDistance() const {
    const zk_float32 t = std::tan(m_fieldOfView * 0.5f);
    const zk_float32 h = t * m_near;
    const zk_float32 w = m_aspect * h;
    return std::sqrt(w * w + h * h + m_near * m_near);
}

zk_int32 GXViewVolume::TestPointSet(const GXTestPointSet& set) const {
    return GXVolumeMath::ClassifyPointSet(set, m_worldPlanes, 6);
}

zk_int32 GXViewVolume::TestPoint(const Vector4& point) const {
    // A point with a lane that is not a number fails these comparisons and answers 0.
    if (!GXVolumeMath::InsideBox(m_boxMin, m_boxMax, point)) return 0;
    const FrustumPlanes frustum = GXViewVolumeDetail::AsFrustum(m_worldPlanes);
    return FrustumPointTest(&frustum, &point);
}

zk_int32 GXViewVolume::TestSphere(const Vector4& sphere) const {
    // The radius goes into x, y and z only, giving the sphere's own bounding box; the overlap test
    // ignores w.
    const Vector4 r{sphere.w, sphere.w, sphere.w, 0};
    if (!GXVolumeMath::BoxesOverlap(GXViewVolumeDetail::Sub(sphere, r), GXViewVolumeDetail::Add(sphere, r), m_boxMin,
                                    m_boxMax)) {
        return 0;
    }
    const FrustumPlanes frustum = GXViewVolumeDetail::AsFrustum(m_worldPlanes);
    const Sphere s{sphere};
    return FrustumSphereTest(&frustum, &s);
}

zk_int32 GXViewVolume::TestOrientedBox(const GXOrientedBox& box) const {
    const FrustumPlanes frustum = GXViewVolumeDetail::AsFrustum(m_worldPlanes);
    // Rows 0 to 2 supply the axes and row 3 the centre.
    const Obb obb{box.halfExtents, box.matrix.row[0], box.matrix.row[1], box.matrix.row[2], box.matrix.row[3]};
    return FrustumObbTest(&frustum, &obb);
}

zk_int32 GXViewVolume::TestBox(const Vector4& minimum, const Vector4& maximum) const {
    if (!GXVolumeMath::BoxesOverlap(minimum, maximum, m_boxMin, m_boxMax)) return 0;
    const FrustumPlanes frustum = GXViewVolumeDetail::AsFrustum(m_worldPlanes);
    const Aabb aabb{minimum, maximum};
    return FrustumBoxTest(&frustum, &aabb);
}
