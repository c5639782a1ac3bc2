/*
 * Fits a light's view to four depth slices of the camera's view and draws their shadow depth into
 * the four quadrants of one shared map. After a successful Initialize, RecordCascade copies a
 * cascade's tunables into its state, computes the light matrices, stores the texture matrix for
 * shadow lookup and records a begin and an end draw. During replay Draw turns these into
 * BeginCascade, which selects and clears the quadrant, and EndCascade, which pops the targets. The
 * matrices come from either a uniform orthographic fit or a perspective warp, chosen by the
 * cascade's mode. Cascade 0 also fills the constants that the cascades share, so it has to be
 * recorded for those to be current.
 */
#include "Framework/Source/Draw/Filter/GXCascadedShadowScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"

namespace GXCascadedShadowSceneDetail {

// Matrices here act on row vectors (v * M): a, b and c are the images of the axes and d holds the
// translation. Products therefore read left to right in order of application.
Matrix44 Rows(const Vector4& a, const Vector4& b, const Vector4& c, const Vector4& d) {
    Matrix44 m{};
    m.row[0] = a;
    m.row[1] = b;
    m.row[2] = c;
    m.row[3] = d;
    return m;
}

using ZKVectorHelpers::Dot3;

Vector4 Cross3(const Vector4& a, const Vector4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

Vector4 Scale3(const Vector4& a, zk_float32 s) { return {a.x * s, a.y * s, a.z * s, 0.0f}; }

// A zero-length vector stays zero; a non-finite length makes every lane NaN.
Vector4 Normalise3(const Vector4& v) {
    const zk_float32 length = std::sqrt(Dot3(v, v));
    if (!std::isfinite(length)) return {NAN, NAN, NAN, 0.0f};
    if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    return Scale3(v, 1.0f / length);
}

// Takes w as 1 whatever p carries, so the translation row applies. The resulting w is not divided
// out; ProjectedBox does that.
Vector4 Point(const Vector4& p, const Matrix44& m) {
    const Vector4 v{p.x, p.y, p.z, 1.0f};
    Vector4 out;
    Vector4::Transform(&out, &v, &m);
    return out;
}

// Despite the name this is the difference vector a - b; Length3 turns it into a length.
Vector4 Distance(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

zk_float32 Length3(const Vector4& v) { return std::sqrt(Dot3(v, v)); }

// The eight corners of the view volume in world space.
void WorldCorners(const GXViewVolume& volume, Vector4 out[8]) {
    Vector4 corners[8];
    volume.GetCorners(corners);
    for (int i = 0; i < 8; ++i) out[i] = Point(corners[i], volume.GetCameraMatrix());
}

// Starts inside out, with the minimum at +infinity and the maximum at -infinity, so the first
// point sets both ends. A NaN lane fails both comparisons and leaves the box as it was.
struct Box {
    Vector4 minimum{INFINITY, INFINITY, INFINITY, 0};
    Vector4 maximum{-INFINITY, -INFINITY, -INFINITY, 0};
    void Add(const Vector4& p) {
        minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z), 0};
        maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z), 0};
    }
};

// The corners through m, each divided by its w.
Box ProjectedBox(const Vector4 corners[8], const Matrix44& m) {
    Box box;
    for (int i = 0; i < 8; ++i) {
        const Vector4 p = Point(corners[i], m);
        // Under a rigid matrix w is 1 and the division changes nothing; under the PSM warp w is
        // the depth. A w of exactly 0 is replaced by 1 to avoid dividing by zero.
        const zk_float32 w = p.w != 0.0f ? p.w : 1.0f;
        box.Add({p.x / w, p.y / w, p.z / w, 1.0f});
    }
    return box;
}

// Render states take 32-bit integers, so a float travels as its bit pattern: 3.0f becomes
// 0x40400000. Copying the bytes avoids the aliasing rules a pointer cast would break.
zk_uint32 FloatBits(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The colour vector: the shadow colour's channels as fractions of 255, inverted and scaled by
// alpha, then the depth smoothing.
Vector4 ColourVector(const GXCascadeParams& p) {
    const zk_uint32 c = p.colour.argb;
    const zk_float32 a = zk_float32(c >> 24 & 0xFFu) / 255.0f;
    return {a * (1.0f - zk_float32(c >> 16 & 0xFFu) / 255.0f), a * (1.0f - zk_float32(c >> 8 & 0xFFu) / 255.0f),
            a * (1.0f - zk_float32(c & 0xFFu) / 255.0f), p.smoothing};
}

constexpr MetaInfoChoice kModes[2] = {{u"PSM", GXCascadeParams::kModePsm},
                                      {u"Uniform", GXCascadeParams::kModeUniform}};

}  // namespace GXCascadedShadowSceneDetail

// What the begin and end draws carry: their kind and the cascade's record.
struct GXCascadedShadowScene::PassBlock {
    // 0 begins the cascade and 1 ends it; Draw ignores other values.
    zk_uint32 kind;
    const GXCascadeRecord* record;
};

// Sets the default tunables per cascade: the z offset grows with the cascade number, the depth
// bias applies to the first two and the flip to the last two. The matrices start as identity so
// that they are usable before the first recording.
GXCascadedShadowScene::GXCascadedShadowScene(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    constexpr zk_float32 kZOffsets[4] = {-0.004f, -0.01f, -0.05f, -0.25f};
    constexpr zk_float32 kDepthBias[4] = {3.0f, 3.0f, 0.0f, 0.0f};
    for (zk_int32 i = 0; i < kCascadeCount; ++i) {
        GXCascadeParams& p = m_params[i];
        p.mode = GXCascadeParams::kModeUniform;
        p.zOffset = kZOffsets[i];
        p.volumeLength = 200.0f;
        p.depthBias = kDepthBias[i];
        p.flip = i >= 2;
        p.pixelAlignment = true;
        m_states[i].params = p;
        m_states[i].lightView = Matrix44::Identity();
        m_states[i].lightProjection = Matrix44::Identity();
        m_states[i].lookupMatrix = Matrix44::Identity();
    }
}

GXCascadedShadowScene::~GXCascadedShadowScene() {
    m_map.Release();
}

bool GXCascadedShadowScene::Initialize(zk_uint32 width, zk_uint32 height, zk_uint8 flag1, zk_uint8 flag2) {
    // The states lose their pointer before the map is released, and m_initialized drops to 0
    // before the new map is made. If Create fails, no state refers to the map and RecordCascade
    // refuses to run. Calling this again simply replaces the old map.
    for (GXCascadeState& state : m_states) state.map = nullptr;
    m_map.Release();
    m_initialized = 0;
    if (!m_map.Create(width, height, 0, 1)) return false;
    for (GXCascadeState& state : m_states) state.map = &m_map;
    m_map.clear = 0;
    m_width = width;
    m_height = height;
    m_flags[0] = flag1;
    m_flags[1] = flag2;
    m_initialized = 1;
    return true;
}

void GXCascadedShadowScene::Release() {
    for (GXCascadeState& state : m_states) state.map = nullptr;
    m_map.Release();
    m_initialized = 0;
}

// Pushes each split at least 0.1 beyond the one before, working outward so that a correction
// carries on to the later ones. With near 1 and splits 20, 10 and 15, the second becomes 20.1 and
// the third 20.2; a fade start of 18 then becomes 20.3. The near distance and the fade length are
// taken as given.
void GXCascadedShadowScene::SetDistances(const GXCascadeDistances& d) {
    m_distances = d;
    GXCascadeDistances& s = m_distances;
    s.split01 = std::max(s.split01, s.nearDistance + 0.1f);
    s.split12 = std::max(s.split12, s.split01 + 0.1f);
    s.split23 = std::max(s.split23, s.split12 + 0.1f);
    s.farFadeStart = std::max(s.farFadeStart, s.split23 + 0.1f);
}

// Copies the camera record and narrows its depth range to one cascade's slice, each slice starting
// where the previous one ends. The last slice runs to the end of the far fade, so that the fade is
// still covered by shadow data. A cascade number outside 0 to 3 gets 0.01 to 100.
void GXCascadedShadowScene::GetCascadeViewParam(GXViewRecord* out, const GXViewRecord& camera,
                                               zk_int32 cascade) const {
    if (out == nullptr) return;
    const GXCascadeDistances& d = m_distances;
    zk_float32 start = 0.01f, end = 100.0f;
    switch (cascade) {
        case 0: start = d.nearDistance, end = d.split01; break;
        case 1: start = d.split01, end = d.split12; break;
        case 2: start = d.split12, end = d.split23; break;
        case 3: start = d.split23, end = d.farFadeStart + d.farFadeDistance; break;
        default: break;
    }
    *out = camera;
    out->nearDistance = start;
    // The slice never reaches past the camera's own far plane: with splits at 20 and 60 and a
    // camera far distance of 50, cascade 1 covers 20 to 50.
    out->farDistance = std::min(camera.farDistance, end);
}

// The skip table has four rows that repeat with the frame counter, so a cascade can be left out on
// some frames of every four. Frame 6 reads row 2. A cascade number out of range counts as not
// skipped.
bool GXCascadedShadowScene::IsCascadeSkipped(zk_int32 frameCounter, zk_int32 cascade) const {
    if (cascade < 0 || cascade >= kCascadeCount) return false;
    return m_skip[frameCounter & 3][cascade] != 0;
}

void GXCascadedShadowScene::SetCascadeSkipped(zk_int32 row, zk_int32 cascade, bool skipped) {
    if (cascade < 0 || cascade >= kCascadeCount) return;
    m_skip[row & 3][cascade] = skipped ? 1 : 0;
}

// Builds three perpendicular axes with z pointing away from the light. toLight must have unit
// length: z is its plain negation, and the 0.999 test compares a cosine. For toLight (0, 1, 0) the
// axes are x = (0, 0, -1), y = (1, 0, 0) and z = (0, -1, 0).
void GXCascadedShadowScene::LightBasis(const Vector4& toLight, Vector4* x, Vector4* y, Vector4* z) {
    using namespace GXCascadedShadowSceneDetail;
    *z = {-toLight.x, -toLight.y, -toLight.z, 0.0f};
    // Looking almost straight up or down, world y is nearly parallel to the axis: take world x.
    const Vector4 up = std::fabs(z->y) > 0.999f ? Vector4{1, 0, 0, 0} : Vector4{0, 1, 0, 0};
    *x = Normalise3(Cross3(up, *z));
    *y = Normalise3(Cross3(*z, *x));
}

// Fits an orthographic box around the view volume along the light's axes. The box is lengthened by
// extra on the side toward the light, so that casters standing outside the view still land in the
// map. view, projection and origin may each be null when the caller has no use for them.
void GXCascadedShadowScene::ComputeUniform(const GXViewVolume& volume, const Vector4& toLight, zk_float32 extra,
                                           bool align, zk_uint32 resolution, bool depth16, Matrix44* view,
                                           Matrix44* projection, Vector4* origin) {
    using namespace GXCascadedShadowSceneDetail;
    Vector4 ax, ay, az;
    LightBasis(toLight, &ax, &ay, &az);
    Vector4 world[8];
    WorldCorners(volume, world);
    Box box;
    for (const Vector4& p : world) box.Add({Dot3(p, ax), Dot3(p, ay), Dot3(p, az), 1.0f});
    Vector4 size = Distance(box.maximum, box.minimum);
    if (align) {
        // The diagonals do not change when the camera only moves or turns, so neither does the
        // texel size: the cascade's texels stay put as the camera moves.
        const zk_float32 h = std::max(Length3(Distance(world[0], world[3])), Length3(Distance(world[0], world[7])));
        // The cube keeps the centre of the fitted box; just its size is replaced by h.
        const Vector4 centre = Scale3({box.maximum.x + box.minimum.x, box.maximum.y + box.minimum.y,
                                       box.maximum.z + box.minimum.z, 0},
                                      0.5f);
        box.minimum = {centre.x - h / 2, centre.y - h / 2, centre.z - h / 2, 0};
        box.maximum = {centre.x + h / 2, centre.y + h / 2, centre.z + h / 2, 0};
        size = {h, h, h, 0};
    }
    const zk_float32 depth = size.z + extra;
    Vector4 o{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f, box.minimum.z - extra,
              1.0f};
    // Moves the origin down to a whole texel, so that the map does not shimmer as the camera
    // slides. With a resolution of 1024 and a size of 51.2, k is 20 texels per unit: an x of 3.07
    // scales to 61.4, floors to 61 and comes back as 3.05. Both k and the x and y steps rely on
    // align having made the box square.
    if (align && size.x > 0.0f && resolution != 0) {
        const zk_float32 k = zk_float32(resolution) / size.x;
        o.x = std::floor(o.x * k) / k;
        o.y = std::floor(o.y * k) / k;
        // The same rounding for depth, in steps of the depth format: 65535 steps over the range
        // for 16 bits, 16777215 otherwise.
        const zk_float32 q = (depth16 ? 65535.0f : 16777215.0f) / depth;
        o.z = std::floor(o.z * q) / q;
    }
    if (origin != nullptr) *origin = o;
    // o is already measured along the light's axes, so its plain negation serves as the
    // translation after the rotation.
    if (view != nullptr) {
        *view = Rows({ax.x, ay.x, az.x, 0}, {ax.y, ay.y, az.y, 0}, {ax.z, ay.z, az.z, 0}, {-o.x, -o.y, -o.z, 1});
    }
    // x and y map to -1..1 around the origin and z to 0..1 starting at it, since the origin sits
    // in the middle of the box in x and y but at its near end in z.
    if (projection != nullptr) {
        *projection = Rows({2.0f / size.x, 0, 0, 0}, {0, 2.0f / size.y, 0, 0}, {0, 0, 1.0f / depth, 0}, {0, 0, 0, 1});
    }
}

// Perspective shadow mapping: warps the view volume along an axis perpendicular to the light so
// that parts near the camera get more of the map. L must have unit length, or cosGamma is not a
// cosine. The complete transform ends up in view and projection becomes identity, so their product
// is used just as in the uniform mode.
void GXCascadedShadowScene::ComputePsm(const GXViewVolume& volume, const Vector4& L, zk_float32 perspective,
                                       Matrix44* view, Matrix44* projection) {
    using namespace GXCascadedShadowSceneDetail;
    const Matrix44& camera = volume.GetCameraMatrix();
    Vector4 world[8];
    WorldCorners(volume, world);
    const zk_float32 cosGamma = Dot3(L, camera.row[2]);
    // A light straight along the view axis has no warp direction; a tiny sine keeps the warp
    // finite instead of dividing by zero.
    const zk_float32 sinGamma = std::max(std::sqrt(std::max(0.0f, 1.0f - cosGamma * cosGamma)), 1e-4f);

    const zk_float32 dx = Dot3(L, camera.row[0]);
    const zk_float32 dy = Dot3(L, camera.row[1]);
    Vector4 hint;
    // Picks the camera axis whose cross product with L gives a warp axis pointing the way the
    // camera looks. With an identity camera and L = (1, 0, 0), the hint is (0, -1, 0) and a comes
    // out as (0, 0, 1). The wrong sign would give the finer resolution to the far end.
    if (std::fabs(dx) > std::fabs(dy))
        hint = dx >= 0.0f ? Scale3(camera.row[1], -1.0f) : Scale3(camera.row[1], 1.0f);
    else
        hint = dy < 0.0f ? Scale3(camera.row[0], -1.0f) : Scale3(camera.row[0], 1.0f);
    const Vector4 a = Normalise3(Cross3(hint, L));
    const Vector4 b = Normalise3(Cross3(L, a));
    const Vector4 lightY{L.x, L.y, L.z, 0.0f};

    const Vector4 position{camera.row[3].x, camera.row[3].y, camera.row[3].z, 1.0f};
    // The first frame sits at the camera position and serves to measure how deep the volume is
    // along a; the frame is moved once n is known.
    Matrix44 frame = Rows(b, lightY, a, position);
    Matrix44 B;
    Matrix44::InverseRigid(&B, &frame);
    const Box first = ProjectedBox(world, B);
    const zk_float32 d = std::fabs(first.maximum.z - first.minimum.z);

    // n is the distance from the warp's eye to the nearest corner, and a smaller n warps more
    // strongly. Raising perspective shrinks K and with it n. With perspective 0, sinGamma 1 and d
    // = 8, K is 1, n = 1 + sqrt(9) = 4 and f = 12.
    const zk_float32 K = std::pow(10.0f, -perspective) / sinGamma;
    const zk_float32 n = (K + std::sqrt(K * (K + d * sinGamma))) / sinGamma;
    const zk_float32 f = n + d;

    // Pulls the eye back along a so that the nearest corner lies exactly n in front of it and the
    // farthest at f. The inverse has to be taken again after the move.
    const zk_float32 back = n - first.minimum.z;
    frame.row[3] = {position.x - back * a.x, position.y - back * a.y, position.z - back * a.z, 1.0f};
    Matrix44::InverseRigid(&B, &frame);
    // A perspective along z that takes n to -1 and f to 1, with z as the new w. For n = 4 and f =
    // 12 the terms are 2 and -12: depth 4 gives (8 - 12) / 4 = -1 and depth 12 gives (24 - 12) /
    // 12 = 1.
    const Matrix44 W = Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, (f + n) / (f - n), 1}, {0, 0, -2.0f * f * n / (f - n), 0});
    // Rotation by -90 degrees about x: the warped depth becomes the map's y, the axis toward the
    // light its depth.
    const Matrix44 R = Rows({1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1});
    const Matrix44 BWR = B.Multiply(&W).Multiply(&R);
    const Box box = ProjectedBox(world, BWR);
    const Vector4 mn = box.minimum, mx = box.maximum;
    // Moves the near side toward the light by ten times the depth of the volume, making room for
    // casters outside it. The volume itself is left with the last eleventh of the 0..1 depth
    // range.
    const zk_float32 nearZ = mn.z - (mx.z - mn.z) * 10.0f;
    // Stretches the warped box over the full map, x and y to -1..1 and depth to 0..1. The offsets
    // stand in the last row, where they are multiplied by w and so survive the later division.
    const Matrix44 F = Rows({2.0f / (mx.x - mn.x), 0, 0, 0}, {0, 2.0f / (mx.y - mn.y), 0, 0},
                            {0, 0, 1.0f / (mx.z - nearZ), 0},
                            {-(mx.x + mn.x) / (mx.x - mn.x), -(mx.y + mn.y) / (mx.y - mn.y), -nearZ / (mx.z - nearZ), 1});
    if (view != nullptr) *view = BWR.Multiply(&F);
    if (projection != nullptr) *projection = Matrix44::Identity();
}

// Runs the fit chosen by the mode, then derives what the shadow lookup needs. view and projection
// must not be null here, because their contents are read back into the state.
void GXCascadedShadowScene::ComputeCascade(GXCascadeState& state, const GXViewVolume& volume, const Vector4& toLight,
                                           Matrix44* view, Matrix44* projection) const {
    using namespace GXCascadedShadowSceneDetail;
    const GXCascadeParams& p = state.params;
    if (p.mode == GXCascadeParams::kModePsm) {
        ComputePsm(volume, toLight, p.perspective, view, projection);
    } else {
        // Texel snapping needs the resolution a cascade really gets, which is half the map's width
        // when the map is in half-size mode.
        const zk_uint32 resolution = m_map.halfSize != 0 ? m_map.width / 2 : m_map.width;
        ComputeUniform(volume, toLight, p.volumeLength, p.pixelAlignment, resolution,
                       m_map.GetDepthFormat() == kGXFormatD16, view, projection, nullptr);
    }
    state.lightView = *view;
    state.lightProjection = *projection;

    const zk_float32 mapW = m_map.width != 0 ? zk_float32(m_map.width) : 1.0f;
    const zk_float32 mapH = m_map.height != 0 ? zk_float32(m_map.height) : 1.0f;
    const zk_float32 s = state.fadeScale;
    // The end of the fade, the reciprocal of its length and half a texel. With a start of 40, a
    // length of 10 and a scale of 1 the first two are 50 and 0.1. The lower limit of 1e-6 keeps a
    // zero length from dividing by zero.
    state.fadeVector = {(p.fadeStart + p.fadeDistance) * s, 1.0f / std::max(p.fadeDistance * s, 1e-6f), 0.5f / mapW,
                        0.5f / mapH};
    state.colourVector = ColourVector(p);
    // World position moved toward the light by the offset, into the light's clip space, then
    // onto the map's texels with the PSM depth offset.
    const Matrix44 T = Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                            {-p.zOffset * toLight.x, -p.zOffset * toLight.y, -p.zOffset * toLight.z, 1});
    // Turns clip space into texture space: x from -1..1 to 0..1, and y likewise but flipped, since
    // texture rows run downward. The half texel added to both shifts the lookup to texel centres.
    const Matrix44 S = Rows({0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0},
                            {0.5f + 0.5f / mapW, 0.5f + 0.5f / mapH, p.zOffsetPsm, 1});
    state.lookupMatrix = T.Multiply(view).Multiply(projection).Multiply(&S);
}

// Prepares one cascade and records its draws, returning false when the cascade number is out of
// range, the map is missing or a list call fails. The list's view volume is what gets fitted, so
// it must already be narrowed to this cascade's slice.
bool GXCascadedShadowScene::RecordCascade(GXDrawCommandList* list, const Vector4& toLight, zk_int32 cascade) {
    using namespace GXCascadedShadowSceneDetail;
    if (list == nullptr || m_initialized == 0 || cascade < 0 || cascade >= kCascadeCount) return false;
    GXCascadeState& state = m_states[cascade];
    // The tunables are copied once here, so an edit made later takes effect with the next
    // recording.
    state.params = m_params[cascade];
    const GXCascadeParams& p = state.params;

    // Each cascade has its own volume among the members, because the list is handed its address
    // and a local one would be gone on return.
    GXLightViewVolume& lightVolume = m_volumes[cascade];
    lightVolume.Build(list->GetViewVolume(), toLight, p.volumeLength, 1.0f);
    list->SetTestVolume(&lightVolume);

    Matrix44 view, projection;
    ComputeCascade(state, list->GetViewVolume(), toLight, &view, &projection);
    list->SetCameraMatrices(view, projection);

    // The atlas quadrant: cascade 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    const zk_float32 ox = (cascade & 1) != 0 ? 0.5f : 0.0f;
    const zk_float32 oy = cascade >= 2 ? 0.5f : 0.0f;
    const Matrix44 atlas = Rows({0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {ox, oy, 0, 1});
    // Halves the lookup coordinates and shifts them into the cascade's quadrant. For cascade 3,
    // (0.2, 0.6) becomes (0.6, 0.8).
    m_constants.textureMatrices[cascade] = state.lookupMatrix.Multiply(&atlas);

    // These values belong to the whole set and are written once. The shadow colour is thus that of
    // cascade 0, whatever the other cascades hold.
    if (cascade == 0) {
        const GXCascadeDistances& d = m_distances;
        const zk_float32 fadeEnd = d.farFadeStart + d.farFadeDistance;
        m_constants.farFade = {fadeEnd, 1.0f / std::max(d.farFadeDistance, 1e-6f), 0, 0};
        m_constants.halfTexel = {0.5f / zk_float32(m_width), 0.5f / zk_float32(m_height), 0, 0};
        m_constants.splits = {d.split01, d.split12, d.split23, fadeEnd};
        m_constants.colour = state.colourVector;
        m_constants.depthTexture = m_map.GetDepthTexture();
        m_lightDirection = toLight;
    }

    // Replay happens after this function has returned, so all it needs is copied into the list's
    // frame memory; the draw item itself carries just a pointer packed into two words.
    const GXCascadeRecord record{toLight, p.volumeLength, p.flip ? 1u : 0u, zk_uint32(cascade), m_width, m_height,
                                 view, projection};
    const GXCascadeRecord* recorded = GXFilterRecord::CopyToFrame(list, record);
    if (recorded == nullptr) return false;
    const PassBlock* begin = GXFilterRecord::CopyToFrame(list, PassBlock{0, recorded});
    const PassBlock* end = GXFilterRecord::CopyToFrame(list, PassBlock{1, recorded});
    if (begin == nullptr || end == nullptr) return false;
    zk_uint32 words[2];
    bool ok = true;
    list->SetCommandKey(0, 1);
    GXFilterRecord::Pack(begin, words);
    // The call stands before "&& ok" so that it runs even after an earlier failure. The other way
    // round, a failed step could skip the pop and leave the depth bias pushed.
    ok = list->DrawItem(this, words) && ok;
    ok = list->PushRenderState(kRenderStateSlopeDepthBias) && ok;
    ok = list->SetRenderState(kRenderStateSlopeDepthBias, FloatBits(p.depthBias)) && ok;
    list->SetShadowFormat(m_map.GetColourFormatFlag());
    list->CloseCommand();
    list->SetCommandKey(63, 0);
    ok = list->PopRenderState(kRenderStateSlopeDepthBias) && ok;
    GXFilterRecord::Pack(end, words);
    ok = list->DrawItem(this, words) && ok;
    list->CloseCommand();
    return ok;
}

void GXCascadedShadowScene::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const PassBlock* block = GXFilterRecord::Unpack<PassBlock>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || block == nullptr || block->record == nullptr) return;
    if (block->kind == 0)
        BeginCascade(context, *block->record);
    else if (block->kind == 1)
        EndCascade(context);
}

// Sets up the target, matrices and quadrant from the record rather than from m_states, so that
// replay uses the values of the recorded frame. The light direction is the one thing written back
// to the state.
void GXCascadedShadowScene::BeginCascade(GXDrawExecContext* context, const GXCascadeRecord& record) {
    IDrawContext* dc = context->drawContext;
    m_map.BeginRender(dc);
    context->SetMatrices(record.lightView, record.lightProjection);
    context->shadowFlip = static_cast<zk_uint8>(record.flip);
    if (record.index < zk_uint32(kCascadeCount)) m_states[record.index].lightDirection = record.toLight;

    // The full map serves as the starting value; GetViewport then receives the addresses to fill
    // in the current rectangle.
    zk_int32 left = 0, top = 0, right = zk_int32(record.mapWidth), bottom = zk_int32(record.mapHeight);
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    dc->GetViewport(&left, &top, &right, &bottom, &minDepth, &maxDepth);
    const zk_int32 halfW = zk_int32(record.mapWidth / 2), halfH = zk_int32(record.mapHeight / 2);
    // Just one side moves on each axis. If the viewport spans a 2048 x 2048 map, cascade 1 ends up
    // with left 1024, top 0, right 2048 and bottom 1024.
    if ((record.index & 1u) != 0)
        left = halfW;
    else
        right = halfW;
    if (record.index >= 2)
        top = halfH;
    else
        bottom = halfH;
    // Scissor and viewport are set before the clear because the cascades share one map: clearing
    // all of it would wipe the quadrants already drawn.
    dc->SetRenderState(kRenderStateScissorTest, 1);
    dc->SetScissorRect(left, top, right, bottom);
    dc->SetViewport(left, top, right, bottom, minDepth, maxDepth);
    dc->Clear(3, 0x000000FFu, 1.0f, 0, nullptr);
}

// Pops the depth surface and render target and leaves the shadow flip at 1, whatever value the
// cascade itself used.
void GXCascadedShadowScene::EndCascade(GXDrawExecContext* context) {
    IDrawContext* dc = context->drawContext;
    dc->SetRenderState(kRenderStateColourWrite, 15);
    dc->PopDepthStencil();
    dc->PopRenderTarget(0);
    context->shadowFlip = 1;
}

// Hands the registry the addresses of the live distances and tunables. m_params is what gets
// edited, not the copies in m_states, which RecordCascade refreshes.
void GXCascadedShadowScene::RegisterParams(MetaInfoRegistry& registry) {
    using GXCascadedShadowSceneDetail::kModes;
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "カスケードシャドウ")) return;
    GXCascadeDistances& d = m_distances;
    registry.AddParameter(group, "Near", MetaInfoFloat(&d.nearDistance, 0.001f, 10.0f, 0.001f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "Cascade Dist 0->1", MetaInfoFloat(&d.split01, 1.0f, 3000.0f, 0.1f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "Cascade Dist 1->2", MetaInfoFloat(&d.split12, 1.0f, 3000.0f, 0.1f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "Cascade Dist 2->3", MetaInfoFloat(&d.split23, 1.0f, 3000.0f, 0.1f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "Far Fade Start", MetaInfoFloat(&d.farFadeStart, 1.0f, 3000.0f, 1.0f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "Far Fade Dist", MetaInfoFloat(&d.farFadeDistance, 0.001f, 100.0f, 0.1f, 1.0f), 1, 1,
                          1);
    for (zk_int32 i = 0; i < kCascadeCount; ++i) {
        GXCascadeParams& p = m_params[i];
        char name[16];
        std::snprintf(name, sizeof name, "Cascade %d", int(i));
        registry.AddLabel(group, name, 1, true);
        registry.AddComboParameter(group, "計算モード", &p.mode, 2, kModes, 1);
        registry.AddParameter(group, "影に使用するライトID", MetaInfoUChar(&p.lightId, 0, 255, 1), 1, 1, 1);
        registry.AddParameter(group, "影終了フェード開始距離[m]", MetaInfoFloat(&p.fadeStart, 0.0f, 9999.0f, 1.0f, 1.0f), 1,
                              1, 1);
        registry.AddParameter(group, "影終了フェード距離[m]", MetaInfoFloat(&p.fadeDistance, 0.0f, 9999.0f, 1.0f, 1.0f), 1, 1,
                              1);
        registry.AddParameter(group, "Zオフセット", MetaInfoFloat(&p.zOffset, -1.0f, 1.0f, 0.001f, 1.0f), 1, 1, 1);
        registry.AddParameter(group, "Zオフセット(PSM用)", MetaInfoFloat(&p.zOffsetPsm, -1.0f, 1.0f, 0.0001f, 1.0f), 1, 1,
                              1);
        registry.AddParameter(group, "ﾌｧｰｸﾘｯﾌﾟ自動調整距離ﾚｰﾄ(PSM用)",
                              MetaInfoFloat(&p.farClipRate, 0.1f, 1.0f, 0.01f, 1.0f), 1, 1, 1);
        registry.AddParameter(group, "ﾊﾟｰｽ調整ﾊﾟﾗﾒｰﾀ(PSM用)", MetaInfoFloat(&p.perspective, -3.0f, 5.0f, 0.01f, 1.0f), 1,
                              1, 1);
        registry.AddParameter(group, "シャドウボリュームの長さ[m]", MetaInfoFloat(&p.volumeLength, 1.0f, 500.0f, 1.0f, 1.0f),
                              1, 1, 1);
        registry.AddParameter(group, "深度比較スムージング", MetaInfoFloat(&p.smoothing, 0.0f, 1.0f, 0.0001f, 1.0f), 1, 1, 1);
        registry.AddParameter(group, "影マップ生成時の深度バイアス", MetaInfoFloat(&p.depthBias, -6.0f, 6.0f, 0.001f, 1.0f), 1,
                              1, 1);
        registry.AddParameter(group, "影マップ生成時フリップ", MetaInfoBool(&p.flip), 1, 1, 1);
        registry.AddParameter(group, "ピクセルアライメントを行う", MetaInfoBool(&p.pixelAlignment), 1, 1, 1);
    }
    // Registered once, after the loop, because the colour in the shared constants is taken from
    // cascade 0.
    registry.AddParameter(group, "Cascade 影の色", MetaInfoVectorColor32(&m_params[0].colour, 0, 255, 1), 1, 1, 1);
}
