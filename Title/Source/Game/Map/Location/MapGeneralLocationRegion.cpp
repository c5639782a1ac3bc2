/*
 * Decodes event-location rows, maps kinds to classes and phantom masks, and answers shape queries
 * for one region. The constructor builds the world matrix and decides once whether the sizes are
 * usable; IsPointInside and GetPhantom rely on that result, while the plain shape getters do not
 * check it. Position is held both in the row and in the matrix translation, and the queries read
 * either one, so SetPosition must update both.
 */
#include "Title/Source/Game/Map/Location/MapGeneralLocationRegion.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace MapGeneralLocationRegionRules {
// pi / 180 as the 32-bit float the rows were authored against.
constexpr zk_float32 kDegreesToRadians = 0.01745329238f;

zk_float32 ReadFloat(const zk_uint8* bytes) {
    // Assembles the bits first and copies them into the float, so neither host byte order nor
    // alignment matters; bytes 00 00 80 3F give 1.0.
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(bytes);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Zero passes, while NaN and infinity fail.
bool UsableSize(zk_float32 size) { return std::isfinite(size) && size >= 0.0f; }

using ZKVectorHelpers::Dot3;

Vector4 Sub3(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

// Row-vector rotations: p' = p * R.
Matrix44 RotationX(zk_float32 angle) {
    // At 90 degrees the local y axis becomes (0, 0, 1).
    const zk_float32 c = std::cos(angle), s = std::sin(angle);
    Matrix44 m = Matrix44::Identity();
    m.row[1] = {0.0f, c, s, 0.0f};
    m.row[2] = {0.0f, -s, c, 0.0f};
    return m;
}
Matrix44 RotationY(zk_float32 angle) {
    // At 90 degrees the local z axis becomes (1, 0, 0).
    const zk_float32 c = std::cos(angle), s = std::sin(angle);
    Matrix44 m = Matrix44::Identity();
    m.row[0] = {c, 0.0f, -s, 0.0f};
    m.row[2] = {s, 0.0f, c, 0.0f};
    return m;
}
Matrix44 RotationZ(zk_float32 angle) {
    const zk_float32 c = std::cos(angle), s = std::sin(angle);
    Matrix44 m = Matrix44::Identity();
    m.row[0] = {c, s, 0.0f, 0.0f};
    m.row[1] = {-s, c, 0.0f, 0.0f};
    return m;
}
}  // namespace MapGeneralLocationRegionRules

bool EventLocationRow::Read(const void* bytes, zk_size_t size, EventLocationRow* out) {
    using MapGeneralLocationRegionRules::ReadFloat;
    // Checked before any read or write, so a short row leaves the output untouched.
    if (bytes == nullptr || out == nullptr || size < kSize) return false;
    const auto* b = static_cast<const zk_uint8*>(bytes);
    for (int i = 0; i < 3; ++i) {
        out->position[i] = ReadFloat(b + 4 * i);
        // Position fills bytes 0 to 11 and rotation 12 to 23; i = 1 reads offsets 4 and 16.
        out->rotation[i] = ReadFloat(b + 12 + 4 * i);
    }
    out->shape = b[24];
    out->size1 = ReadFloat(b + 28);
    out->size2 = ReadFloat(b + 32);
    out->size3 = ReadFloat(b + 36);
    out->group = b[42];
    out->kind = b[43];
    // The cast keeps the sign: four FF bytes become -1.
    out->parameter = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(b + 44));
    return true;
}

MapGeneralLocationClass MapGeneralLocationClassOf(zk_uint8 kind) {
    using C = MapGeneralLocationClass;
    // Indexed directly by the kind byte, so the order of entries is the mapping: index 17 gives
    // kDamage and 18 gives kBright.
    static constexpr C kTable[24] = {
        C::kPlain,         C::kIntrude,        C::kLogic,           C::kEventTrigger,    C::kBullet,
        C::kPlain,         C::kPlain,          C::kNavimesh,        C::kLockOff,         C::kGenerator,
        C::kEventJudgment, C::kLogicNoEntry,   C::kBloodMsg,        C::kBloodMsg,        C::kWind,
        C::kSlide,         C::kPlain,          C::kDamage,          C::kBright,          C::kBloodMsgDisable,
        C::kBloodMsgDisable, C::kStatue,       C::kAdviceBloodMsg,  C::kBackreadSafety,
    };
    // Kinds 24 to 255 fall past the table and become plain.
    return kind < sizeof(kTable) / sizeof(kTable[0]) ? kTable[kind] : C::kPlain;
}

zk_uint32 MapGeneralLocationPhantomMask(MapGeneralLocationClass cls) {
    using C = MapGeneralLocationClass;
    switch (cls) {
        case C::kBackreadSafety:
        case C::kEventTrigger:
        case C::kSlide:
            return 1u;
        case C::kBright:
        case C::kDamage:
        case C::kGenerator:
        case C::kLockOff:
        case C::kLogic:
        case C::kLogicNoEntry:
            // Every bit except bit 5 is set.
            return 0xFFFFFFDFu;
        default:
            return 0u;
    }
}

MapGeneralLocationRegion::MapGeneralLocationRegion(const EventLocationRow& row)
    : m_row(row), m_world(BuildWorldMatrix(row.position, row.rotation)) {
    using MapGeneralLocationRegionRules::UsableSize;
    // Sizes come from map files: a negative or non-finite one leaves the region empty.
    switch (row.shape) {
        case EventLocationRow::kSphere:
            m_extent = UsableSize(row.size1);
            break;
        case EventLocationRow::kCylinder:
            m_extent = UsableSize(row.size1) && UsableSize(row.size2);
            break;
        case EventLocationRow::kBox:
            m_extent = UsableSize(row.size1) && UsableSize(row.size2) && UsableSize(row.size3);
            break;
        default:
            // Points have no size to check; an unknown shape also passes here but is turned away
            // by IsPointInside.
            m_extent = true;
            break;
    }
}

Matrix44 MapGeneralLocationRegion::BuildWorldMatrix(const zk_float32 position[3], const zk_float32 rotationDegrees[3]) {
    using namespace MapGeneralLocationRegionRules;
    const Matrix44 rx = RotationX(rotationDegrees[0] * kDegreesToRadians);
    const Matrix44 ry = RotationY(rotationDegrees[1] * kDegreesToRadians);
    const Matrix44 rz = RotationZ(rotationDegrees[2] * kDegreesToRadians);
    // Rotations do not commute, so changing the x, z, y order would turn any row with several
    // non-zero angles differently.
    Matrix44 world = Matrix44::Identity().Multiply(&rx).Multiply(&rz).Multiply(&ry);
    // Written after the rotations so that none of them moves the position.
    world.row[3] = Vector4{position[0], position[1], position[2], 1.0f};
    return world;
}

void MapGeneralLocationRegion::SetPosition(zk_float32 x, zk_float32 y, zk_float32 z) {
    m_row.position[0] = x;
    m_row.position[1] = y;
    m_row.position[2] = z;
    // The rotation rows and m_extent stay valid because neither depends on position.
    m_world.row[3] = Vector4{x, y, z, 1.0f};
}

Vector4 MapGeneralLocationRegion::GetSphere() const {
    return Vector4{m_row.position[0], m_row.position[1], m_row.position[2], m_row.size1};
}

void MapGeneralLocationRegion::GetCapsule(Vector4* base, Vector4* axis, zk_float32* radius) const {
    // The axis starts at the position and runs along local y for size2, so the position is the
    // base of the cylinder, not its middle.
    const Vector4& up = m_world.row[1];
    if (base != nullptr) *base = Vector4{m_row.position[0], m_row.position[1], m_row.position[2], 1.0f};
    if (axis != nullptr) *axis = Vector4{up.x * m_row.size2, up.y * m_row.size2, up.z * m_row.size2, 0.0f};
    if (radius != nullptr) *radius = m_row.size1;
}

void MapGeneralLocationRegion::GetBox(Vector4* halfExtents, Matrix44* frame, Vector4* centre) const {
    // The position is the middle of the bottom face: a level box at y 10 with size2 4 spans 10 to
    // 14 and has its centre at 12. The frame keeps the bottom position; only the centre is raised.
    const zk_float32 halfHeight = m_row.size2 * 0.5f;
    if (halfExtents != nullptr) *halfExtents = Vector4{m_row.size1 * 0.5f, halfHeight, m_row.size3 * 0.5f, 0.0f};
    if (frame != nullptr) *frame = m_world;
    if (centre != nullptr) {
        const Vector4& up = m_world.row[1];
        const Vector4& at = m_world.row[3];
        *centre = Vector4{at.x + up.x * halfHeight, at.y + up.y * halfHeight, at.z + up.z * halfHeight, 1.0f};
    }
}

bool MapGeneralLocationRegion::IsPointInside(const Vector4& point) const {
    using namespace MapGeneralLocationRegionRules;
    // Needed because squaring hides the sign: a radius of -2 would otherwise accept points as if
    // it were 2.
    if (!m_extent) return false;
    const Vector4 position{m_row.position[0], m_row.position[1], m_row.position[2], 1.0f};
    const zk_float32 radius = m_row.size1;
    switch (m_row.shape) {
        case EventLocationRow::kPoint:
            return point.x == position.x && point.y == position.y && point.z == position.z;
        case EventLocationRow::kSphere: {
            const Vector4 d = Sub3(point, position);
            // Strict, so with radius 2 a point exactly 2 away fails (4 < 4), and a zero radius
            // contains nothing.
            return Dot3(d, d) < radius * radius;
        }
        case EventLocationRow::kCylinder: {
            // Rotation about y alone does not tilt the cylinder, so it keeps the flat-ended test,
            // whose limits are inclusive.
            if (m_row.rotation[0] == 0.0f && m_row.rotation[2] == 0.0f) {
                if (point.y > position.y + m_row.size2 || point.y < position.y) return false;
                const zk_float32 dx = point.x - position.x, dz = point.z - position.z;
                return dx * dx + dz * dz <= radius * radius;
            }
            // Tilted: the distance to the axis segment, so the ends are rounded.
            Vector4 base, axis;
            GetCapsule(&base, &axis, nullptr);
            const Vector4 d = Sub3(point, base);
            const zk_float32 length2 = Dot3(axis, axis);
            // t is the fraction along the axis. With axis (0, 4, 0) and d (1, 6, 0) it is 24 / 16
            // = 1.5, clamped to 1; the offset (1, 2, 0) has squared length 5, inside a radius of
            // 3. A zero-length axis uses t = 0, which avoids a division by zero.
            zk_float32 t = length2 > 0.0f ? Dot3(d, axis) / length2 : 0.0f;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const Vector4 off{d.x - axis.x * t, d.y - axis.y * t, d.z - axis.z * t, 0.0f};
            return Dot3(off, off) < radius * radius;
        }
        case EventLocationRow::kBox: {
            Vector4 half, centre;
            GetBox(&half, nullptr, &centre);
            const Vector4 d = Sub3(point, centre);
            // Projecting onto the local axes puts the offset in the box's own frame, so the half
            // sizes apply at any rotation; faces count as inside.
            const zk_float32 lx = Dot3(d, m_world.row[0]), ly = Dot3(d, m_world.row[1]), lz = Dot3(d, m_world.row[2]);
            return std::fabs(lx) <= half.x && std::fabs(ly) <= half.y && std::fabs(lz) <= half.z;
        }
        default:
            return false;
    }
}

void MapGeneralLocationRegion::GetPhantom(PXShapeDesc* shape, Matrix44* transform) const {
    PXShapeDesc desc;
    Matrix44 at = m_world;
    // With unusable sizes the shape stays as default-constructed and only the transform is filled
    // in.
    if (m_extent) {
        switch (m_row.shape) {
            case EventLocationRow::kPoint:
                desc.radius = kPointPhantomRadius;
                break;
            case EventLocationRow::kSphere:
                desc.radius = m_row.size1;
                break;
            case EventLocationRow::kCylinder: {
                Vector4 axis;
                GetCapsule(nullptr, &axis, nullptr);
                desc.kind = 1;
                desc.radius = m_row.size1;
                // The height goes along local y because the transform already carries the
                // rotation.
                desc.pointB[1] = std::sqrt(MapGeneralLocationRegionRules::Dot3(axis, axis));
                break;
            }
            case EventLocationRow::kBox: {
                Vector4 half, centre;
                GetBox(&half, nullptr, &centre);
                desc.kind = 2;
                // The half sizes are spread over radius and pointA: a 2 x 4 x 6 box gives 1, 2 and
                // 3.
                desc.radius = half.x;
                desc.pointA[0] = half.y;
                desc.pointA[1] = half.z;
                // Half sizes are measured from the middle, so the transform moves up from the
                // bottom face to the centre.
                at.row[3] = centre;
                break;
            }
            default:
                break;
        }
    }
    if (shape != nullptr) *shape = desc;
    if (transform != nullptr) *transform = at;
}
