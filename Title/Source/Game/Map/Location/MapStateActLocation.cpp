/*
 * Turns a location request into a tracked volume that writes the request's state as a signal on
 * the owner's state-act controller. Creation validates the request, and the constructor then fixes
 * the matrix, builds the shape and activates the phantom. From there the inherited tracking
 * reports enters and leaves: an enter can signal at once, while a leave runs a check of who is
 * still inside. Update runs that same check once, for a volume that may start out empty.
 */
#include "Title/Source/Game/Map/Location/MapStateActLocation.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

namespace MapStateActLocationDetail {

constexpr zk_int32 kTriggerLocalEnter = 0;
constexpr zk_int32 kTriggerLocalLeave = 1;
constexpr zk_int32 kTriggerMemberEnter = 2;
constexpr zk_int32 kTriggerEmptied = 3;

// Compares pointers after bringing the local player to the same base type. Without a world or a
// local player the answer is false, so a null character never matches a missing player.
bool IsLocalPlayer(const CharacterCtrlBase* character) {
    GameWorld* game = GetGameWorld();
    const CharacterCtrl* local = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    return local != nullptr && GetMapCharacterServices().AsBase(local) == character;
}

bool IsSessionMember(const CharacterCtrlBase* character) {
    const NetPlayerManager* players = NetGetPlayerManager();
    const CharacterCtrl* asCharacter = GetMapCharacterServices().AsCharacterType(character);
    zk_uint16 index = 0;
    return players != nullptr && asCharacter != nullptr && players->FindIdOfPlayer(asCharacter, &index);
}

bool Finite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace MapStateActLocationDetail

namespace MSALD = MapStateActLocationDetail;

bool MapStateActLocation::IsValidRequest(const MapStateActLocationRequest& request) {
    if (request.shape < MapStateActLocationRequest::kSphere || request.shape > MapStateActLocationRequest::kBox)
        return false;
    if (request.triggerMode < MSALD::kTriggerLocalEnter || request.triggerMode > MSALD::kTriggerEmptied) return false;
    if (!MSALD::Finite(request.position) || !std::isfinite(request.angle)) return false;
    // All three sizes are tested whatever the shape, so a sphere with a NaN in sizes[2] is
    // refused. The finite test is needed beside the sign test because NaN < 0 is false. Zero
    // passes.
    for (zk_float32 size : request.sizes)
        if (!std::isfinite(size) || size < 0.0f) return false;
    return true;
}

MapStateActLocation::MapStateActLocation(ZKKR::ZKAllocator* allocator, MapEntity* owner,
                                         const MapStateActLocationRequest& request)
    : EventPointChrInsideCheckListener(allocator), m_owner(GameEntityHandle::FromMapEntity(owner)),
      m_request(request) {
    // The owner's axes turned about the vertical by the angle, standing at the position.
    if (owner != nullptr) {
        Matrix44 world = Matrix44::Identity();
        GetEntityWorldMatrix(&world, owner);
        Matrix44 turn;
        const Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
        Matrix44::FromAxisAngle(&turn, &up, request.angle);
        world.row[3] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_matrix = world.Multiply(&turn);
        m_matrix.row[3] = {request.position.x, request.position.y, request.position.z, 1.0f};
        // A box stands on its position.
        if (request.shape == MapStateActLocationRequest::kBox) m_matrix.row[3].y += request.sizes[1];
    }
    PXShapeDesc shape;
    // The matrix must be final by now, since the phantom is placed with it. A shape that cannot be
    // built skips the activation.
    m_phantomCreated = BuildShape(&shape) && Activate(shape, m_matrix, kTargetClasses);
}

void MapStateActLocation::TrackForTest(EventPointChrInsideCheckManager* checks) {
    BeginTracking(checks, kTargetClasses);
    m_firstCheckDone = false;
}

// The kind numbers differ from the request's shape numbers: cylinder 1 becomes kind 3. For a box
// the radius field carries the first half size, so sizes 1, 2, 3 give radius 1 and pointA 2, 3.
bool MapStateActLocation::BuildShape(PXShapeDesc* out) const {
    *out = PXShapeDesc();
    out->radius = m_request.sizes[0];
    switch (m_request.shape) {
        case MapStateActLocationRequest::kSphere:
            out->kind = 0;
            return true;
        case MapStateActLocationRequest::kCylinder:
            out->kind = 3;
            out->pointA[1] = m_request.sizes[1];
            out->pointB[1] = -m_request.sizes[1];
            return true;
        case MapStateActLocationRequest::kBox:
            out->kind = 2;
            out->pointA[0] = m_request.sizes[1];
            out->pointA[1] = m_request.sizes[2];
            return true;
        default:
            return false;
    }
}

// A volume placed with nobody in it has no one to leave it, so the leave and emptied modes would
// wait without this check. The done mark is set only once tracking is active; until then each call
// tries again.
void MapStateActLocation::Update() {
    // Only a volume whose tracking runs has anything to check.
    if (m_firstCheckDone || (GetFlags() & kFlagActive) == 0) return;
    m_firstCheckDone = true;
    CheckEmptied();
}

// Sphere and cylinder compare squared distances, and their edges differ: at radius 5 an offset of
// (3, 0, 4) gives 25, which is outside the sphere but inside the cylinder. The box test uses the
// turned axes and the lifted centre from the matrix.
bool MapStateActLocation::IsInside(const Vector4& position) const {
    const Vector4& centre = m_matrix.row[3];
    const zk_float32 dx = position.x - centre.x;
    const zk_float32 dy = position.y - centre.y;
    const zk_float32 dz = position.z - centre.z;
    const zk_float32 r = m_request.sizes[0];
    switch (m_request.shape) {
        case MapStateActLocationRequest::kSphere:
            return dx * dx + dy * dy + dz * dz < r * r;
        case MapStateActLocationRequest::kCylinder: {
            const zk_float32 h = m_request.sizes[1];
            return dy >= -h && dy <= h && dx * dx + dz * dz <= r * r;
        }
        case MapStateActLocationRequest::kBox: {
            Obb box;
            box.halfExtents = {m_request.sizes[0], m_request.sizes[1], m_request.sizes[2], 0.0f};
            box.axis0 = m_matrix.row[0];
            box.axis1 = m_matrix.row[1];
            box.axis2 = m_matrix.row[2];
            box.center = centre;
            const Vector4 point = {position.x, position.y, position.z, 1.0f};
            return box.Contains(&point);
        }
        default:
            return false;
    }
}

void MapStateActLocation::OnEnter(CharacterCtrlBase* character) {
    if (character == nullptr) return;
    if (m_request.triggerMode == MSALD::kTriggerLocalEnter && MSALD::IsLocalPlayer(character)) Signal();
    if (m_request.triggerMode == MSALD::kTriggerMemberEnter && MSALD::IsSessionMember(character)) Signal();
}

// Who left does not matter, only who remains. In mode 1 a leave by another character therefore
// signals too whenever the local player is outside.
void MapStateActLocation::OnLeave(CharacterCtrlBase* character) {
    (void)character;
    CheckEmptied();
}

void MapStateActLocation::CheckEmptied() {
    if (m_request.triggerMode == MSALD::kTriggerLocalLeave) {
        if (!IsClass1Inside()) Signal();
        return;
    }
    if (m_request.triggerMode != MSALD::kTriggerEmptied) return;
    // In this order: the first test that fails ends the check.
    if (IsClass1Inside() || GetClass2InsideCount() != 0 || GetClass4InsideCount() != 0 || IsClass8Inside()) return;
    Signal();
}

// The owner is resolved from its handle at each signal. If any link from owner to controller is
// missing, the signal is dropped and not kept for later.
void MapStateActLocation::Signal() {
    if (m_owner.GetKind() != kGameEntityHandleMapEntity) return;
    MapEntity* owner = m_owner.GetMapEntity();
    MapObjStateActComponent* stateAct = owner != nullptr ? GetMapObjStateActComponent(owner) : nullptr;
    IStateActCtrl* ctrl = stateAct != nullptr ? stateAct->GetCtrl() : nullptr;
    if (ctrl != nullptr) ctrl->SetSignal(m_request.state);
}

// Touches that are reported but not yet evaluated leave the stored flags and counts out of date;
// the class tests then count instead.
bool MapStateActLocation::IsTrackingCurrent() const {
    const zk_uint8 flags = GetFlags();
    return (flags & kFlagActive) != 0 && (GetTouchingMask() == 0 || (flags & kFlagEvaluated) != 0);
}

bool MapStateActLocation::IsClass1Inside() const {
    if (IsTrackingCurrent()) return (GetFlags() & kFlagPlayerEntered) != 0;
    return CountInside(1) != 0;
}

zk_int32 MapStateActLocation::GetClass2InsideCount() const {
    return IsTrackingCurrent() ? GetClassCount(2) : CountInside(2);
}

zk_int32 MapStateActLocation::GetClass4InsideCount() const {
    return IsTrackingCurrent() ? GetClassCount(4) : CountInside(4);
}

bool MapStateActLocation::IsClass8Inside() const {
    if (IsTrackingCurrent()) return (GetFlags() & kFlagHostEntered) != 0;
    return CountInside(8) != 0;
}

// A refused request allocates nothing. A volume whose phantom could not be made is still returned,
// and its HasPhantom answers false.
MapStateActLocation* CreateMapStateActLocation(ZKKR::ZKAllocator* allocator, MapEntity* owner,
                                               const MapStateActLocationRequest& request) {
    if (!MapStateActLocation::IsValidRequest(request)) return nullptr;
    return new (allocator) MapStateActLocation(allocator, owner, request);
}

void DestroyMapStateActLocation(MapStateActLocation* location, ZKKR::ZKAllocator* allocator) {
    ZKKR::DeleteObject(location, allocator);
}
