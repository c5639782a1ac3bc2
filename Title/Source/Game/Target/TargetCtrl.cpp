/*
 * Answers where a target is, which way it faces, how far a point lies from it and what state its
 * object is in, for characters, map objects, general locations, enemy generators and bullets. The
 * base class builds distance and prediction on the virtual GetPosition, so a kind overrides only
 * what differs. A character target stores a handle word and resolves it on each query, while the
 * other kinds hold a plain pointer until OnDestroy clears it. When nothing is bound or the handle
 * no longer resolves, queries fall back to neutral values such as the zero point, 0 hit points or
 * -1. Location distances go through ShapeOf and are signed, negative inside the volume.
 */
#include "Title/Source/Game/Target/TargetCtrl.h"

#include <cfloat>
#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Target/TargetRef.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace TargetCtrlDetail {

// The position and direction given for a target whose object is gone. Its w is 0, whereas points
// taken from dummy polygons carry w 1.
const Vector4 kZeroPoint{0.0f, 0.0f, 0.0f, 0.0f};

zk_float32 Distance3(const Vector4& a, const Vector4& b) {
    const zk_float32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Ignores height entirely, so two points on one vertical line are 0 apart.
zk_float32 DistanceXZ(const Vector4& a, const Vector4& b) {
    const zk_float32 x = a.x - b.x, z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}

// Distance from p to the segment a-b (3D).
zk_float32 SegmentDistance(const Vector4& p, const Vector4& a, const Vector4& b) {
    const zk_float32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const zk_float32 length2 = dx * dx + dy * dy + dz * dz;
    zk_float32 t = 0.0f;
    // Projects p onto the line as a fraction of its length. A segment of zero length skips the
    // division and keeps t at 0, which makes the result the plain distance to a.
    if (length2 > 0.0f) t = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / length2;
    // Without the clamp the closest point could lie on the line beyond either end of the segment.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const Vector4 closest{a.x + dx * t, a.y + dy * t, a.z + dz * t, 1.0f};
    return Distance3(p, closest);
}

// The point in the box's frame (row vectors: p times the inverse).
Vector4 ToBoxFrame(const Matrix44& box, const Vector4& p) {
    // Needs an invertible frame, with the box's centre already in row 3. The result is then
    // relative to the centre, so its absolute values compare directly with the half extents.
    const Matrix44 inverse = Matrix44::Inverse(&box);
    Vector4 local;
    const zk_float32 in[3] = {p.x, p.y, p.z};
    zk_float32 out[3];
    for (int i = 0; i < 3; ++i) {
        const zk_float32* r3 = &inverse.row[3].x;
        out[i] = r3[i];
        // With row vectors, component i is the translation plus p times column i of the inverse.
        // The indexing reads x, y and z as consecutive floats.
        for (int j = 0; j < 3; ++j) out[i] += in[j] * (&inverse.row[j].x)[i];
    }
    local = {out[0], out[1], out[2], 1.0f};
    return local;
}

// The location's shape as the distances read it: the shape value (-1 for a region without extent
// or a value outside 0-3), the sphere, the cylinder's axis from bottom to top, and the box's frame
// (translation the centre) and half extents.
struct LocationShape {
    zk_int32 code = -1;
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 radius = 0.0f;
    Vector4 bottom{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 top{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44 box = Matrix44::Identity();
    Vector4 halfExtent{0.0f, 0.0f, 0.0f, 0.0f};
};

// Reduces a location to one flat record. For a valid shape every field is filled whatever the code
// is, so callers must switch on the code before they use the sphere, cylinder or box fields.
LocationShape ShapeOf(const MapGeneralLocation& location) {
    LocationShape shape;
    const EventLocationRow& row = location.GetRow();
    // Returning here leaves the code at -1, which sends both distance functions to their default
    // branch and a result of 0.
    if (!location.GetRegion().HasExtent() || row.shape > EventLocationRow::kBox) return shape;
    shape.code = row.shape;
    const Vector4 sphere = location.GetSphere();
    shape.centre = Vector4{sphere.x, sphere.y, sphere.z, 1.0f};
    // One radius serves both the sphere and the cylinder; it comes from the row, not from the
    // sphere's fourth component.
    shape.radius = row.size1;
    Vector4 axis;
    location.GetCapsule(&shape.bottom, &axis, nullptr);
    shape.top = Vector4{shape.bottom.x + axis.x, shape.bottom.y + axis.y, shape.bottom.z + axis.z, 1.0f};
    Vector4 centre;
    location.GetBox(&shape.halfExtent, &shape.box, &centre);
    // The centre has to replace the frame's translation before ToBoxFrame inverts the matrix, or
    // local coordinates would not be measured from the centre.
    shape.box.row[3] = centre;
    return shape;
}

// Signed 3D distance to the location's surface: positive outside, negative inside. A point
// location has no inside, so it gives the plain distance.
zk_float32 GeneralDistance(const MapGeneralLocation& location, const Vector4& p) {
    const LocationShape shape = ShapeOf(location);
    const Vector4 position = location.GetPosition();
    switch (shape.code) {
        case EventLocationRow::kPoint:
            return Distance3(p, position);
        case EventLocationRow::kSphere:
            return Distance3(p, shape.centre) - shape.radius;
        case EventLocationRow::kCylinder: {
            const zk_float32 y0 = shape.bottom.y, y1 = shape.top.y;
            // Signed height past the nearer end, negative between the ends. With the ends at 0 and
            // 10, a point at height 14 gives 4 and one at height 3 gives -3.
            const zk_float32 gap = std::fabs(p.y - y0) <= std::fabs(p.y - y1) ? y0 - p.y : p.y - y1;
            if (gap < 0.0f) {
                const zk_float32 side = SegmentDistance(p, shape.bottom, shape.top) - shape.radius;
                // Inside the height range the larger value wins. With gap -3, a point 1 from the
                // axis of a cylinder of radius 2 has side -1 and returns -1; a point 5 from the
                // axis has side 3 and returns 3.
                return gap > side ? gap : side;
            }
            const zk_float32 h = DistanceXZ(p, shape.bottom);
            // Beyond an end and outside the radius, the nearest place is the rim, so both excesses
            // combine: gap 4, h 5 and radius 2 give sqrt(16 + 9) = 5. Within the radius the gap
            // alone is the distance.
            if (h >= shape.radius) return std::sqrt(gap * gap + (h - shape.radius) * (h - shape.radius));
            return gap;
        }
        case EventLocationRow::kBox: {
            const Vector4 local = ToBoxFrame(shape.box, p);
            // Per-axis excess over the half extents; a negative entry means the point is within
            // the box on that axis.
            const zk_float32 d[3] = {std::fabs(local.x) - shape.halfExtent.x, std::fabs(local.y) - shape.halfExtent.y,
                                     std::fabs(local.z) - shape.halfExtent.z};
            // Inside, the result is minus the length of the three margins, which measures to the
            // nearest corner. At the centre of a box with half extents 1, 2 and 2 it is -3.
            if (d[0] <= 0.0f && d[1] <= 0.0f && d[2] <= 0.0f)
                return -std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            zk_float32 sum = 0.0f;
            // Only axes that stick out count. Excesses of 3, 4 and -1 give 5, because the negative
            // one would otherwise add to the sum once squared.
            for (zk_float32 v : d)
                if (v > 0.0f) sum += v * v;
            return std::sqrt(sum);
        }
        default:
            return 0.0f;
    }
}

// Signed XZ distance that applies only while the point is level with the volume. Outside the
// height range it is FLT_MAX, so the location loses any nearest-first comparison. Point locations
// have no height range and always give a distance.
zk_float32 GeneralHorizontalDistance(const MapGeneralLocation& location, const Vector4& p) {
    const LocationShape shape = ShapeOf(location);
    const Vector4 position = location.GetPosition();
    switch (shape.code) {
        case EventLocationRow::kPoint:
            return DistanceXZ(p, position);
        case EventLocationRow::kSphere:
            // The full radius applies at every height within the sphere, not the narrower slice at
            // the point's own height. A point exactly one radius above or below the centre already
            // gets FLT_MAX.
            if (std::fabs(p.y - shape.centre.y) < shape.radius) return DistanceXZ(p, shape.centre) - shape.radius;
            return FLT_MAX;
        case EventLocationRow::kCylinder:
            // Both end heights count as level here, unlike the strict tests for the sphere and the
            // box. The bottom's XZ stands for the whole axis.
            if (shape.bottom.y <= p.y && p.y <= shape.top.y) return DistanceXZ(p, shape.bottom) - shape.radius;
            return FLT_MAX;
        case EventLocationRow::kBox: {
            const Vector4 local = ToBoxFrame(shape.box, p);
            // Height is tested along the box's own y axis, so a tilted box tilts its range too. A
            // half height of 0 can never pass and gives FLT_MAX throughout.
            if (!(std::fabs(local.y) - shape.halfExtent.y < 0.0f)) return FLT_MAX;
            const zk_float32 dx = std::fabs(local.x) - shape.halfExtent.x;
            const zk_float32 dz = std::fabs(local.z) - shape.halfExtent.z;
            // Same sign rule as the 3D box, on two axes: margins of -3 and -4 give -5, while
            // excesses of -0.5 and 2 give 2.
            if (dx <= 0.0f && dz <= 0.0f) return -std::sqrt(dx * dx + dz * dz);
            zk_float32 sum = 0.0f;
            if (dx > 0.0f) sum += dx * dx;
            if (dz > 0.0f) sum += dz * dz;
            return std::sqrt(sum);
        }
        default:
            return 0.0f;
    }
}

}  // namespace TargetCtrlDetail

// ---- TargetCtrl

TargetCtrl::~TargetCtrl() = default;

// The base has no velocity to work with, so the prediction is the current position whatever the
// time.
void TargetCtrl::GetPredictedPoint(Vector4* out, zk_float32 seconds) const {
    (void)seconds;
    GetPosition(out);
}

// Calls the virtual GetPosition, so a kind that overrides only its position gets a matching
// distance.
zk_float32 TargetCtrl::GetDistance(const Vector4& point) const {
    Vector4 position;
    GetPosition(&position);
    return TargetCtrlDetail::Distance3(point, position);
}

zk_float32 TargetCtrl::GetHorizontalDistance(const Vector4& point) const {
    Vector4 position;
    GetPosition(&position);
    return TargetCtrlDetail::DistanceXZ(point, position);
}

// A first word of 0 marks a target that cannot be named this way; the character version writes 1
// there.
void TargetCtrl::GetTargetInfo(zk_uint32 (&out)[3]) const { out[0] = out[1] = out[2] = 0; }

// ---- TargetCharacterCtrl

bool TargetCharacterCtrl::SetEntity(const GameEntity* character, zk_int32 lockPointIndex) {
    ChrHandle handle;
    handle.Assign(CastGameEntity<CharacterCtrlBase>(const_cast<GameEntity*>(character)));
    // Keeping the handle's word instead of the pointer lets GetEntity notice later that the
    // character has gone.
    m_characterWord = handle.GetWord();
    m_lockPointIndex = lockPointIndex;
    // The cached polygon belongs to the previous character and lock point. If it survived a
    // rebind, GetTargetPoint would go on aiming at the old lock point's polygon.
    m_cachedDummyPolyIndex = -1;
    return true;
}

CharacterCtrl* TargetCharacterCtrl::GetCharacter() const {
    return CharacterCtrl::CastFrom(GetEntity());
}

// Word 0 means nothing is bound and is not looked up. The result may be null on any call, so
// callers check it each time.
GameEntity* TargetCharacterCtrl::GetEntity() const {
    return m_characterWord != 0 ? ChrHandle::FromWord(m_characterWord).GetCharacter() : nullptr;
}

void TargetCharacterCtrl::GetPosition(Vector4* out) const {
    const CharacterCtrl* character = GetCharacter();
    if (character == nullptr) {
        *out = TargetCtrlDetail::kZeroPoint;
        return;
    }
    character->GetPosition(out);
}

// Tries the lock point's dummy polygon first, then falls back to the position raised by half the
// capsule height. A height of 1.8 raises it by 0.9; without a common row it stays unraised.
void TargetCharacterCtrl::GetTargetPoint(Vector4* out) const {
    GetPosition(out);
    CharacterCtrl* character = GetCharacter();
    if (character == nullptr) return;
    Matrix44 matrix;
    // Lock point 2 looks for polygon 222. The index is cached only once that polygon has resolved,
    // so until then each call tries again.
    if (m_cachedDummyPolyIndex < 0 &&
        character->GetDummyPolyMatrix(kLockPointDummyBase + m_lockPointIndex, &matrix, true))
        m_cachedDummyPolyIndex = static_cast<zk_int16>(kLockPointDummyBase + m_lockPointIndex);
    // The matrix is fetched anew on every call because only the index is cached. If the polygon
    // stops resolving, the capsule fallback below takes over.
    if (m_cachedDummyPolyIndex >= 0 && character->GetDummyPolyMatrix(m_cachedDummyPolyIndex, &matrix, true)) {
        *out = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
        return;
    }
    const void* row = character->GetCommonRow();
    const zk_float32 height = row != nullptr ? ReadRow(row, ChrCommonParamRow::kCapsuleHeight) : 0.0f;
    out->y += height * 0.5f;
}

void TargetCharacterCtrl::GetAimPoint(Vector4* out) const {
    GetPosition(out);
    CharacterCtrl* character = GetCharacter();
    if (character == nullptr) return;
    const void* row = character->GetMainRow();
    // A nonzero field turns the polygon 7 aim on. It applies to lock point 0 alone; other lock
    // points keep their own target point.
    const bool aimFlag = row != nullptr && ReadRow(row, ChrParamRow::kNoDummyPolyTargets) != 0;
    Matrix44 matrix;
    if (aimFlag && m_lockPointIndex == 0 && character->GetDummyPolyMatrix(kAimDummyPoly, &matrix, true)) {
        *out = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
        return;
    }
    GetTargetPoint(out);
}

// Extrapolates in a straight line from the target point, not from the position. A velocity of 4
// along z over 0.5 seconds moves it by 2. Without a physical proxy the target point is returned
// unmoved.
void TargetCharacterCtrl::GetPredictedPoint(Vector4* out, zk_float32 seconds) const {
    GetTargetPoint(out);
    const CharacterCtrl* character = GetCharacter();
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    if (proxy == nullptr) return;
    const Vector4& velocity = proxy->GetMeasuredVelocity();
    out->x += seconds * velocity.x;
    out->y += seconds * velocity.y;
    out->z += seconds * velocity.z;
}

void TargetCharacterCtrl::GetDirection(Vector4* out) const {
    const CharacterCtrl* character = GetCharacter();
    if (character == nullptr) {
        *out = TargetCtrlDetail::kZeroPoint;
        return;
    }
    *out = character->GetWorldMatrix().row[2];
    // A direction has w 0, so a translation would not affect it.
    out->w = 0.0f;
}

// Takes XZ from the target point but height from the position, so a high lock point does not make
// the character farther away. With the lock point at (3, 8, 4) and the character at height 0, the
// origin is 5 away.
zk_float32 TargetCharacterCtrl::GetDistance(const Vector4& point) const {
    Vector4 target, position;
    GetTargetPoint(&target);
    GetPosition(&position);
    return TargetCtrlDetail::Distance3(point, Vector4{target.x, position.y, target.z, 1.0f});
}

zk_float32 TargetCharacterCtrl::GetHorizontalDistance(const Vector4& point) const {
    Vector4 target;
    GetTargetPoint(&target);
    return TargetCtrlDetail::DistanceXZ(point, target);
}

zk_uint32 TargetCharacterCtrl::GetTeamMask() const {
    const CharacterCtrl* character = GetCharacter();
    if (character == nullptr) return 0;
    // Masking to 5 bits keeps the shift in range, so teams 32 apart share a bit: 33 sets the same
    // one as 1. A character that is gone has mask 0, unlike the base class's all ones.
    return 1u << (static_cast<zk_uint32>(character->GetTeam()) & 31u);
}

zk_uint8 TargetCharacterCtrl::GetTeamType() const { return TargetRef::TeamTypeOf(GetCharacter()); }

// A character that no longer resolves reads as 0 hit points and so counts as not alive.
bool TargetCharacterCtrl::IsAlive() const { return GetHp() > 0; }

zk_int32 TargetCharacterCtrl::GetHp() const {
    CharacterCtrl* character = GetCharacter();
    const ChrHpCtrl* hp = character != nullptr ? character->GetHpCtrl() : nullptr;
    return hp != nullptr ? hp->GetHp() : 0;
}

bool TargetCharacterCtrl::IsTypeClass2() const {
    const CharacterCtrl* character = GetCharacter();
    return character != nullptr && ChrType::GetClass(character->GetChrType()) == 2;
}

// False covers both a set bit and a missing character, so it does not prove that the bit is set.
bool TargetCharacterCtrl::IsFlagClear() const {
    const CharacterCtrl* character = GetCharacter();
    return character != nullptr && (character->flagBlock.flagWord & 0x1u) == 0;
}

zk_int32 TargetCharacterCtrl::GetLocationComponentId() const {
    const CharacterCtrl* character = GetCharacter();
    return character != nullptr ? character->GetNaviLocationId() : -1;
}

// The stored word is written without resolving it, so it can name a character that is already
// gone.
void TargetCharacterCtrl::GetTargetInfo(zk_uint32 (&out)[3]) const {
    out[0] = 1;
    out[1] = m_characterWord;
    out[2] = static_cast<zk_uint32>(m_lockPointIndex);
}

// Gives 255 for no character or no attribute record, the same value the base class reports for
// targets without a team type.
zk_uint8 TargetRef::TeamTypeOf(const CharacterCtrl* character) {
    const ChrAttributeRecord* attributes = character != nullptr ? character->GetAttributeRecord() : nullptr;
    if (attributes == nullptr) return 255;
    return static_cast<zk_uint8>(GetChrTypeRemapped(*attributes));
}

// ---- TargetMapCtrl

void TargetMapCtrl::GetPosition(Vector4* out) const {
    Matrix44 matrix;
    // The order sets the preference: polygon 190 first, then 191, and only then the map entity's
    // own origin.
    if (GetMapObjDummyPolyMatrix(m_entity, kAimDummyPoly, &matrix) ||
        GetMapObjDummyPolyMatrix(m_entity, kApproachDummyPoly, &matrix)) {
        *out = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
        return;
    }
    const MapEntity* map = MapEntity::CastFrom(m_entity);
    if (map == nullptr) {
        *out = TargetCtrlDetail::kZeroPoint;
        return;
    }
    *out = map->GetMatrix().row[3];
    out->w = 1.0f;
}

void TargetMapCtrl::GetDirection(Vector4* out) const {
    const MapEntity* map = MapEntity::CastFrom(m_entity);
    *out = map != nullptr ? map->GetMatrix().row[2] : TargetCtrlDetail::kZeroPoint;
    out->w = 0.0f;
}

zk_int32 TargetMapCtrl::GetPartWord() const {
    const MapEntity* map = MapEntity::CastFrom(m_entity);
    return map != nullptr ? map->partWord : 0;
}

bool TargetMapCtrl::IsLevelAvailable() const {
    const MapEntity* map = MapEntity::CastFrom(m_entity);
    return map == nullptr || map->IsLevelAvailable(-1);
}

CharacterCtrl* TargetMapCtrl::GetOwnerCharacter() const {
    const MapEntity* map = MapEntity::CastFrom(m_entity);
    return map != nullptr ? map->ownerCharacter : nullptr;
}

bool TargetMapCtrl::IsOpenState() const {
    const MapEntity* map = MapEntity::CastFrom(m_entity);
    return map != nullptr && (map->stateByte == 1 || map->stateByte == 5);
}

bool TargetMapCtrl::IsGimmickState1() const {
    // The component check comes first so that an object without a gimmick component can never
    // count as being in state 1.
    return GetMapObjGimmickComponent(m_entity) != nullptr && GetMapObjGimmickState(m_entity) == 1;
}

bool TargetMapCtrl::HasDummyPoly191() const {
    Matrix44 matrix;
    return GetMapObjDummyPolyMatrix(m_entity, kApproachDummyPoly, &matrix);
}

void TargetMapCtrl::GetDummyPoly191Matrix(Matrix44* out) const {
    // The identity looks like a valid place at the world origin, so callers that must tell the
    // difference ask HasDummyPoly191 first.
    if (!GetMapObjDummyPolyMatrix(m_entity, kApproachDummyPoly, out)) *out = Matrix44::Identity();
}

// ---- TargetMapGeneralLocationCtrl

GameEntity* TargetMapGeneralLocationCtrl::GetEntity() const {
    // Created on first use and shared by all location targets. The result is never null, even with
    // no location bound, and cannot tell two locations apart.
    static GameEntity empty(nullptr);
    return &empty;
}

void TargetMapGeneralLocationCtrl::GetPosition(Vector4* out) const {
    *out = m_location != nullptr ? m_location->GetPosition() : TargetCtrlDetail::kZeroPoint;
}

void TargetMapGeneralLocationCtrl::GetDirection(Vector4* out) const {
    // The location faces along its local z axis.
    *out = m_location != nullptr ? m_location->GetWorldMatrix().row[2] : TargetCtrlDetail::kZeroPoint;
    out->w = 0.0f;
}

zk_float32 TargetMapGeneralLocationCtrl::GetDistance(const Vector4& point) const {
    // An unbound target gives 0, the same value as a point exactly on the surface, so the distance
    // alone does not show that a location is bound.
    return m_location != nullptr ? TargetCtrlDetail::GeneralDistance(*m_location, point) : 0.0f;
}

zk_float32 TargetMapGeneralLocationCtrl::GetHorizontalDistance(const Vector4& point) const {
    return m_location != nullptr ? TargetCtrlDetail::GeneralHorizontalDistance(*m_location, point) : 0.0f;
}

zk_int32 TargetMapGeneralLocationCtrl::GetLocationId() const { return m_location != nullptr ? m_location->GetEventId() : -1; }

zk_uint8 TargetMapGeneralLocationCtrl::GetLocationCategory() const {
    return m_location != nullptr ? m_location->GetKind() : 0;
}

zk_int32 TargetMapGeneralLocationCtrl::GetLocationWord() const {
    return m_location != nullptr ? m_location->GetRow().parameter : 0;
}

// ---- TargetGeneratorCtrl

GameEntity* TargetGeneratorCtrl::GetEntity() const { return m_generator; }

// Direction and prediction for generators forward here as well, so a change to this point also
// changes both of them.
void TargetGeneratorCtrl::GetPosition(Vector4* out) const {
    if (m_generator == nullptr) {
        *out = TargetCtrlDetail::kZeroPoint;
        return;
    }
    *out = m_generator->GetSpawnPosition();
}

// ---- TargetBulletCtrl

GameEntity* TargetBulletCtrl::GetEntity() const { return m_bullet; }

GameEntity* TargetBulletCtrl::GetOwnerEntity() const {
    return m_bullet != nullptr ? m_bullet->GetOwner().GetEntity() : nullptr;
}

// Being bound is not enough: a bullet that is still attached but no longer active counts as dead.
bool TargetBulletCtrl::IsAlive() const { return m_bullet != nullptr && m_bullet->IsActive(); }

void TargetBulletCtrl::GetPosition(Vector4* out) const {
    // A bullet may have no motion, which is handled like a missing bullet and gives the zero
    // point.
    const BulletMotionBase* motion = m_bullet != nullptr ? m_bullet->GetMotion() : nullptr;
    *out = motion != nullptr ? motion->GetPosition() : TargetCtrlDetail::kZeroPoint;
}

void TargetBulletCtrl::GetDirection(Vector4* out) const {
    const BulletMotionBase* motion = m_bullet != nullptr ? m_bullet->GetMotion() : nullptr;
    *out = motion != nullptr ? motion->GetTransform().row[2] : TargetCtrlDetail::kZeroPoint;
    out->w = 0.0f;
}
