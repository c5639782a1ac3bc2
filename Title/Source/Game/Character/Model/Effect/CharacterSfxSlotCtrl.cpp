/*
 * Turns dummy ids into world placements for effect slots. Slot and model placements both run
 * through the virtual GetModelMatrix and then ToPlacement, so a subclass changes the orientation
 * of both by overriding that one method. Default placements take their own path through
 * GetDefaultPlacement. All of them read m_owner, which is null until Initialize succeeds; before
 * that the owner's world is the identity.
 */
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace CharacterSfxSlotCtrlDetail {
// Dummy ids that name the owner itself, never a dummy polygon.
constexpr zk_int32 kOwnerIdA = -1;
constexpr zk_int32 kOwnerIdB = -2;
// The dummy polygon kind whose second direction gives the up row.
constexpr zk_int32 kKindWithUpward = 1;

// The owner's dummy polygon n; false for a negative id, no owner or no such dummy polygon.
bool FindDummy(CharacterCtrl* owner, zk_int32 n, DummyPolyMatrixQuery* query) {
    // The sign test also covers both owner ids, -1 and -2, so those never reach the look-up.
    if (!owner || n < 0) return false;
    owner->FindDummyPoly(query, n);
    return !query->IsEmpty();
}
// Rows and points need a definite w: 0 for a direction, which a translation must not move, and 1
// for a position, which it must.
Vector4 WithW(const Vector4& v, zk_float32 w) {
    return {v.x, v.y, v.z, w};
}
}  // namespace CharacterSfxSlotCtrlDetail

CharacterSfxSlotCtrl::~CharacterSfxSlotCtrl() {
    // Clear has to run in this destructor: once the base destructor starts, virtual calls no
    // longer reach this class's overrides.
    Clear();
}

bool CharacterSfxSlotCtrl::Initialize(CharacterCtrl* owner) {
    if (!SfxSlotCtrl::Initialize(0)) return false;
    m_owner = owner;
    return true;
}

Vector4 CharacterSfxSlotCtrl::Cross(const Vector4& a, const Vector4& b) {
    // The argument order fixes the sign: (0, 1, 0) x (0, 0, 1) gives (1, 0, 0), and swapping the
    // two gives (-1, 0, 0).
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

PosQuat CharacterSfxSlotCtrl::ToPlacement(const Matrix44& matrix) {
    PosQuat placement;
    PosQuat out;
    // The result arrives through the first argument; placement is only the object the call is made
    // on.
    placement.FromMatrix(&out, &matrix);
    return out;
}

Matrix44 CharacterSfxSlotCtrl::OwnerWorld() const {
    return m_owner ? m_owner->GetWorldMatrix() : Matrix44::Identity();
}

void CharacterSfxSlotCtrl::GetSlotPlacement(PosQuat* out, zk_int32 dummyId, SfxSlotTargetPoints* targets) {
    (void)targets;
    GetModelPlacement(out, dummyId);
}

void CharacterSfxSlotCtrl::GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) {
    // A world slot made at one of the owner's dummy polygons (a weapon's single effects) follows
    // that dummy polygon, with its local matrix on top.
    DummyPolyMatrixQuery query;
    // The dummy polygon is tried first, so when an id matches both a dummy polygon and a reference
    // point, the dummy polygon wins.
    if (CharacterSfxSlotCtrlDetail::FindDummy(m_owner, dummyId, &query)) {
        const Matrix44 dummy = GetModelMatrix(dummyId);
        *out = ToPlacement(matrix.Multiply(&dummy));
        return;
    }
    // From here the same number is an index into the reference points. With three points, 0 to 2
    // move the placement, while -1 or 3 leaves it at the owner's world.
    const zk_int32 index = dummyId;
    Matrix44 world = OwnerWorld();
    ChrActionUtilityServices* services = GetChrActionUtilityServices();
    const std::vector<Vector4>* points =
        services && m_owner ? services->GetReferencePoints(m_owner) : nullptr;
    if (points && index >= 0 && static_cast<size_t>(index) < points->size()) {
        const Vector4 point = CharacterSfxSlotCtrlDetail::WithW((*points)[static_cast<size_t>(index)], 1.0f);
        const Matrix44 reference = world;
        Vector4 moved;
        Vector4::Transform(&moved, &point, &reference);
        // Only the position row is replaced, so the placement keeps the owner's rotation.
        world.row[3] = CharacterSfxSlotCtrlDetail::WithW(moved, 1.0f);
    }
    *out = ToPlacement(world);
}

void CharacterSfxSlotCtrl::GetModelPlacement(PosQuat* out, zk_int32 dummyId) {
    *out = ToPlacement(GetModelMatrix(dummyId));
}

Matrix44 CharacterSfxSlotCtrl::GetModelMatrix(zk_int32 dummyId) const {
    namespace D = CharacterSfxSlotCtrlDetail;
    DummyPolyMatrixQuery query;
    if (!D::FindDummy(m_owner, dummyId, &query)) return OwnerWorld();
    const Vector4 v = D::WithW(query.GetForward(), 0.0f);
    Matrix44 m = Matrix44::Identity();
    // With d = (0, 1, 0) and v = (0, 0, 1), row 0 becomes (1, 0, 0) and the rotation is the
    // identity.
    if (query.UsesUpward() == D::kKindWithUpward) {
        const Vector4 d = D::WithW(query.GetUpward(), 0.0f);
        m.row[0] = Cross(d, v);
        m.row[1] = d;
    } else {
        // With only one direction known, a helper axis r supplies the second. It must not be
        // parallel to v, or the cross product is zero: v = (1, 0, 0) therefore takes r = (0, 1,
        // 0), which gives row 1 = (0, 0, 1). For v = (0, 0, 1), r = (1, 0, 0) gives row 1 = (0, 1,
        // 0).
        const bool alongX = v.x == 1.0f && v.y == 0.0f && v.z == 0.0f;
        const Vector4 r = alongX ? Vector4{0.0f, 1.0f, 0.0f, 0.0f} : Vector4{1.0f, 0.0f, 0.0f, 0.0f};
        m.row[0] = r;
        m.row[1] = Cross(v, r);
    }
    m.row[2] = v;
    m.row[3] = D::WithW(query.GetPosition(), 1.0f);
    return m;
}

void CharacterSfxSlotCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    namespace D = CharacterSfxSlotCtrlDetail;
    if (id == D::kOwnerIdA || id == D::kOwnerIdB || !m_owner || !collector) return;
    m_owner->CollectDummyPolys(id, collector);
}

CharacterHorizontalSfxSlotCtrl::~CharacterHorizontalSfxSlotCtrl() = default;

void CharacterHorizontalSfxSlotCtrl::GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) {
    (void)dummyId;
    (void)matrix;
    *out = ToPlacement(OwnerWorld());
}

Matrix44 CharacterHorizontalSfxSlotCtrl::GetModelMatrix(zk_int32 dummyId) const {
    namespace D = CharacterSfxSlotCtrlDetail;
    DummyPolyMatrixQuery query;
    // The dummy polygon supplies only the position here; its directions are not read. When it is
    // missing, the owner's full world matrix is returned, including any tilt.
    if (!D::FindDummy(m_owner, dummyId, &query)) return OwnerWorld();
    const Vector4& forward = m_owner->GetWorldMatrix().row[2];
    Vector4 f = {forward.x, 0.0f, forward.z, 0.0f};
    const zk_float32 length = std::sqrt(f.x * f.x + f.z * f.z);
    // The guard avoids dividing zero by zero, which would put NaN into the rows. A flattened
    // forward of (0.3, 0, 0.4) has length 0.5 and becomes (0.6, 0, 0.8), so row 0 is (0.8, 0,
    // -0.6).
    if (length > 0.0f) {
        f.x /= length;
        f.z /= length;
    } else {
        f = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    Matrix44 m = Matrix44::Identity();
    m.row[0] = Cross(up, f);
    m.row[1] = up;
    m.row[2] = f;
    m.row[3] = D::WithW(query.GetPosition(), 1.0f);
    return m;
}
