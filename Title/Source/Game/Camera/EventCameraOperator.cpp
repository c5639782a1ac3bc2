/*
 * Each Update looks the row up again, places an eye and a look point on the line between the
 * character and the event point, shortens both towards the character when a sphere cast hits, and
 * builds the world matrix from them. The swapped flag says which of pointA and pointB is the
 * character's; StartFromFollowCamera sets it, and SetEventPoint, Frame and Collide obey it. That
 * call needs the target and row id set beforehand, or it decides nothing.
 */
#include "Title/Source/Game/Camera/EventCameraOperator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/CameraRowBytes.h"
#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace EventCameraOperatorDetail {
constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_size_t kEventTable = 7;

using CameraRowBytes::ReadFloat;
Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
// Points carry w 1 and the differences from Sub carry w 0.
Vector4 Point(const Vector4& p, const Vector4& v, zk_float32 s) { return {p.x + v.x * s, p.y + v.y * s, p.z + v.z * s, 1.0f}; }
using ZKVectorHelpers::Length;
// The unit horizontal direction, or zero when it has no horizontal length.
Vector4 Horizontal(const Vector4& v) {
    const zk_float32 h = std::sqrt(v.x * v.x + v.z * v.z);
    return h > 0.0f ? Vector4{v.x / h, 0.0f, v.z / h, 0.0f} : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}
bool Finite(const Matrix44& m) {
    for (const Vector4& r : m.row)
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w)) return false;
    return true;
}
bool Finite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace EventCameraOperatorDetail

bool CameraEventParamRow::Read(const void* data, CameraEventParamRow* out) {
    using EventCameraOperatorDetail::ReadFloat;
    const auto* b = static_cast<const zk_uint8*>(data);
    CameraEventParamRow row;
    row.basePointMode = b[1];
    row.fov = ReadFloat(b, 4);
    row.eventEyeOffset = {ReadFloat(b, 8), ReadFloat(b, 12), ReadFloat(b, 16), 0.0f};
    row.eventCollisionRadius = ReadFloat(b, 20);
    row.eventPhantomRadius = ReadFloat(b, 24);
    row.eventExtraDistance = ReadFloat(b, 28);
    row.eventCentreWeight = ReadFloat(b, 32);
    row.eventPitchOffset = ReadFloat(b, 36);
    row.eventYawOffset = ReadFloat(b, 40);
    row.transitionInTime = ReadFloat(b, 44);
    row.transitionOutTime = ReadFloat(b, 48);
    row.transitionInMode = b[52] != 0 ? b[52] : 1;
    row.transitionOutMode = b[53] != 0 ? b[53] : 1;
    row.allowMirror = b[54];
    row.allowSwap = b[55];
    row.pitchFromFollowCamera = b[56];
    row.keepVerticalLine = b[57];
    // Offsets 4 to 48 are exactly the twelve floats read above; a float field added outside that
    // span would escape this check.
    for (zk_size_t offset = 4; offset < 52; offset += 4)
        if (!std::isfinite(ReadFloat(b, offset))) return false;
    *out = row;
    return true;
}

bool CameraEventParamRow::Find(zk_int32 id, CameraEventParamRow* out) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    // A null manager also leaves data null, so the test below guards the use of cameras as well.
    const void* data = cameras != nullptr ? cameras->FindEventParam(id) : nullptr;
    // Read at fixed offsets: a shorter row is absent.
    if (data == nullptr || cameras->GetParamTable(EventCameraOperatorDetail::kEventTable).GetRowBytes(data) < kSize)
        return false;
    return Read(data, out);
}

EventCameraOperator::EventCameraOperator(ZKKR::ZKAllocator* allocator) : probe(allocator) {
    // A lens to blend towards before a row gives one.
    m_fieldOfView = ViewParam::s_defaultFieldOfView;
    m_aspect = 16.0f / 9.0f;
    m_near = kNear;
    m_far = kFar;
    UpdateProjection();
}

void EventCameraOperator::TakeFieldOfView(zk_float32 fov) {
    // A row's field of view outside (0, pi) has no projection: the last lens stays.
    if (fov > 0.0f && fov < EventCameraOperatorDetail::kPi) m_fieldOfView = fov;
}

bool EventCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 id) {
    target.Assign(character);
    rowId = id;
    CameraEventParamRow row;
    // The target and id are kept even without a row, and the lens stays as it was; Update looks
    // for the row again.
    if (!CameraEventParamRow::Find(rowId, &row)) return true;
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    TakeFieldOfView(row.fov);
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 16.0f / 9.0f;
    m_near = kNear;
    m_far = kFar;
    return true;
}

void EventCameraOperator::SetParamId(zk_int32 id) {
    if (id < 0) return;
    rowId = id;
}

void EventCameraOperator::SetEventPoint(const Vector4& point) {
    // This is the slot Frame leaves alone; the other one is refilled with the character's base
    // point on every update.
    Vector4& held = swapped ? pointA : pointB;
    held = {point.x, point.y, point.z, 1.0f};
}

void EventCameraOperator::StartFromFollowCamera(const PerspectiveCameraOperator& follow, const Vector4& eventPoint) {
    using namespace EventCameraOperatorDetail;
    CharacterCtrlBase* character = target.GetCharacter();
    CameraEventParamRow row;
    if (character == nullptr || !CameraEventParamRow::Find(rowId, &row)) return;
    const Vector4& forward = follow.m_world.row[2];
    // Looking up gives a negative offset, matching the pitch sign in Frame: a forward of (0, 0.5,
    // 0.866) gives about -0.524. Frame keeps this value only while the row's flag is set.
    if (row.pitchFromFollowCamera != 0)
        pitchOffset = -std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z));
    const Vector4 point{eventPoint.x, eventPoint.y, eventPoint.z, 1.0f};
    // Both directions start at the event point: a leads to the character, b to the follow camera.
    const Vector4 a = Horizontal(Sub(CameraBasePoint(row.basePointMode, target.GetActiveCharacter()), point));
    const Vector4 b = Horizontal(Sub(follow.m_world.row[3], point));
    // The signed angle from a to b about the vertical axis: its sign is that of (a × b).y.
    const zk_float32 crossY = a.z * b.x - a.x * b.z;
    const zk_float32 dot = a.x * b.x + a.z * b.z;
    // The angle runs from 0 to pi before the sign is applied. With a = (0, 0, 1) and b = (1, 0,
    // 0), crossY is 1, dot is 0 and s is a positive quarter turn.
    zk_float32 s = std::atan2(std::fabs(crossY), dot);
    if (crossY < 0.0f) s = -s;
    // The eye is framed behind point A looking towards B. A follow camera at 120 degrees (2.09 >
    // 1.57) stands on the event point's side, so the event point becomes A and the view runs
    // towards the character.
    swapped = row.allowSwap != 0 && std::fabs(s) > kPi * 0.5f;
    if (!swapped) {
        mirrored = s < 0.0f;
        pointB = point;
    } else {
        // Seen from the other end of the line, left and right change places and the slope
        // reverses, so both the mirror test and the pitch offset flip.
        mirrored = s > 0.0f;
        pointA = point;
        pitchOffset = -pitchOffset;
    }
    if (row.allowMirror == 0) mirrored = false;
}

void EventCameraOperator::Update(zk_float32 frameTime) {
    using namespace EventCameraOperatorDetail;
    (void)frameTime;
    CharacterCtrlBase* character = target.GetCharacter();
    CameraEventParamRow row;
    // Without a character or row the eye, look point, matrix and lens all stay as the last update
    // left them.
    if (character == nullptr || !CameraEventParamRow::Find(rowId, &row)) return;
    TakeFieldOfView(row.fov);
    Vector4 position;
    character->GetPosition(&position);
    // Frame has not run yet, so the segment ends at the eye of the previous update.
    probe.SetSegment(position, eye, row.eventPhantomRadius);
    Frame(row);
    // Must follow Frame, because it shortens the eye and look point just written there.
    Collide(row);
    const Matrix44 world = CameraStickRules::LookAtWorld(eye, look);
    // An eye on the look point (or values past the float range) gives no view: the last one stays.
    if (Finite(world)) m_world = world;
    // Runs even when the matrix was kept, so a new field of view still takes effect.
    UpdateProjection();
}

void EventCameraOperator::Frame(const CameraEventParamRow& row) {
    using namespace EventCameraOperatorDetail;
    yawOffset = row.eventYawOffset;
    if (row.pitchFromFollowCamera == 0) pitchOffset = row.eventPitchOffset;
    const Vector4 at = CameraBasePoint(row.basePointMode, target.GetActiveCharacter());
    if (!swapped) {
        pointA = at;
        centreWeight = row.eventCentreWeight;
    } else {
        pointB = at;
        // The complement keeps the centre at the same place when the points swap. With a weight of
        // 0.3 it lies 30% of the way from the event point to the character; swapped, it lies 70%
        // of the way from the character to the event point, the same spot.
        centreWeight = 1.0f - row.eventCentreWeight;
    }
    const Vector4 ab = Sub(pointA, pointB);
    centre = Point(pointB, ab, centreWeight);
    Vector4 d = Sub(pointB, pointA);
    const zk_float32 length = Length(d);
    // Points that nearly coincide give no direction, so +z stands in and avoids a division by
    // zero.
    d = length > 0.001f ? Vector4{d.x / length, d.y / length, d.z / length, 0.0f} : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    // Flattens the line so that its slope no longer tilts the camera. A nearly vertical line has
    // no heading to flatten to and is left as it is.
    if (row.keepVerticalLine == 0) {
        const zk_float32 h = std::sqrt(d.x * d.x + d.z * d.z);
        if (h > 0.001f) d = {d.x / h, 0.0f, d.z / h, 0.0f};
    }
    const zk_float32 h = std::sqrt(d.x * d.x + d.z * d.z);
    zk_float32 pitch = std::fabs(d.y) < 0.0001f && h < 0.0001f ? 0.0f : -std::atan2(d.y, h);
    // The limit stops 0.01 radians short of a quarter turn, keeping the framed pitch off straight
    // up and straight down.
    pitch = std::clamp(pitch + pitchOffset, -kPitchLimit, kPitchLimit);
    zk_float32 yaw = std::fabs(d.x) < 0.0001f && std::fabs(d.z) < 0.0001f ? 0.0f : std::atan2(d.x, d.z);
    yaw += yawOffset;
    using CameraStickRules::Turn;
    // Eye and look point swing about the centre, so the offsets turn the view around it. With the
    // points 10 apart, a weight of 0.3 and an extra distance of 2, the eye is 7 + 2 = 9 behind the
    // centre and the look point 3 ahead.
    const Vector4 back = Turn({0.0f, 0.0f, Length(Sub(pointA, centre)) + row.eventExtraDistance, 0.0f}, pitch, yaw);
    const Vector4 ahead = Turn({0.0f, 0.0f, Length(Sub(pointB, centre)), 0.0f}, pitch, yaw);
    const Vector4& e = row.eventEyeOffset;
    // The same offset is added to both points, which shifts the camera sideways without changing
    // its direction; mirroring flips only x.
    const Vector4 offset = Turn({mirrored ? -e.x : e.x, e.y, e.z, 0.0f}, pitch, yaw);
    eye = {centre.x - back.x + offset.x, centre.y - back.y + offset.y, centre.z - back.z + offset.z, 1.0f};
    look = {centre.x + ahead.x + offset.x, centre.y + ahead.y + offset.y, centre.z + ahead.z + offset.z, 1.0f};
}

void EventCameraOperator::Collide(const CameraEventParamRow& row) {
    using namespace EventCameraOperatorDetail;
    // The cast starts at the character's slot, whichever that is, and runs to the framed eye.
    const Vector4 start = swapped ? pointB : pointA;
    const Vector4 toEye = Sub(eye, start);
    const zk_float32 distance = Length(toEye);
    // No direction to cast along (or none a cast can take): the eye stays.
    if (!(distance > 0.0f) || !std::isfinite(distance) || !Finite(look)) return;
    // One slot is enough because only the closest hit is wanted.
    TPXFixedCollisionCollector<1> hits;
    hits.m_closest = true;
    hits.m_startPoints = true;
    const PXSphereCastInput::Source cast{start, toEye, std::max(row.eventCollisionRadius, 0.0f)};
    if (!probe.CastSphere(cast, hits)) return;
    const PXCollisionHit& hit = *hits.GetHit(0);
    // A hit without the cast point flag carries no usable fraction here, so 1 leaves the framing
    // at full length.
    const zk_float32 f = (hit.flags & PXCollisionHit::kFlagCastPoint) != 0 ? hit.fraction : 1.0f;
    // Both points shrink towards the start by the same factor, which keeps the view direction.
    // With a distance of 8 and a fraction of 0.25, the eye ends 2 from the start. The floor keeps
    // the eye's factor above zero for a hit right at the start, where the look point falls on the
    // start itself.
    eye = Point(start, toEye, std::max(f * distance, 0.00001f) / distance);
    look = Point(start, Sub(look, start), f);
}

void EventCameraOperator::GetDefaultState(CameraDefaultState* state) const {
    *state = CameraRowDefaultState<CameraEventParamRow>(rowId, 0.2f);
}
