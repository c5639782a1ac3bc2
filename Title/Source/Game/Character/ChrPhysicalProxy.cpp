/*
 * Answers the character's physics questions with constant or stored values. The step, world and
 * collision calls change nothing, while the ground probe and the contact queries report that
 * nothing was met. The grounded, pinned and position queries read members. Three entity handles,
 * for the contact, the floor part and the last map hit, go through one helper that turns a map
 * handle into an entity or null.
 */
#include "Title/Source/Game/Character/ChrPhysicalProxy.h"

#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"

// The type indexes a table of ten layer pairs, and a type of 10 or more falls back to entry 0
// instead of reading past the end. Type 1 gives {1, 35}; type 200 gives {55, 55}.
ChrPhysicalProxy::Layers ChrPhysicalProxy::GetLayers(zk_uint8 collisionType) {
    static constexpr Layers kLayers[10] = {{55, 55}, {1, 35},  {2, 36}, {7, 36},  {55, 55},
                                           {47, 32}, {49, 32}, {4, 32}, {50, 32}, {48, 32}};
    return collisionType < 10 ? kLayers[collisionType] : kLayers[0];
}

ChrPhysicalProxy::ChrPhysicalProxy(CharacterCtrl* character) : m_character(character) {}
ChrPhysicalProxy::~ChrPhysicalProxy() = default;

bool ChrPhysicalProxy::Initialise() {
    return false;
}
void ChrPhysicalProxy::EnterWorld() {}
void ChrPhysicalProxy::LeaveWorld() {}
void ChrPhysicalProxy::AddFixedBody(const Vector4& position) {
    (void)position;
}
void ChrPhysicalProxy::RemoveFixedBody() {}
void ChrPhysicalProxy::Finalise() {}
void ChrPhysicalProxy::SampleVelocity(zk_float32 stepTime) {
    (void)stepTime;
}
void ChrPhysicalProxy::PreStep(zk_float32 stepTime) {
    (void)stepTime;
}
void ChrPhysicalProxy::PostStep(zk_float32 stepTime) {
    (void)stepTime;
}
void ChrPhysicalProxy::ClearContact() {}
zk_uint8 ChrPhysicalProxy::ComputeCollisionType() const {
    return 0;
}
zk_uint32 ChrPhysicalProxy::MakeFilterInfo(zk_uint32 layer) const {
    return layer;
}
// Both outputs are written even though the result is false, so a caller that ignores the result
// still gets its own point and a straight up normal. Neither pointer is tested, so both must be
// valid.
bool ChrPhysicalProxy::ProbeGround(const Vector4& p, Vector4* outPoint, Vector4* outNormal,
                                   bool allowed) const {
    (void)allowed;
    *outPoint = p;
    *outNormal = {0.0f, 1.0f, 0.0f, 0.0f};
    return false;
}
bool ChrPhysicalProxy::ShouldSnap() const {
    return false;
}
Vector4 ChrPhysicalProxy::SnapToGround(const Vector4& p) const {
    return p;
}
void ChrPhysicalProxy::SetGravityFactor(zk_float32 factor) {
    (void)factor;
}
// Reads a different member from IsGroundedOrHeld, so the two can disagree and are not
// interchangeable.
bool ChrPhysicalProxy::IsGroundedForMotion() const {
    return m_groundFound;
}
bool ChrPhysicalProxy::IsGroundedOrHeld() const {
    return m_grounded;
}
const void* ChrPhysicalProxy::GetFloorMaterialParam() const {
    return nullptr;
}
// Agrees with IsContactValid, which refuses every index, so a loop over the contacts has no
// passes.
zk_int32 ChrPhysicalProxy::GetContactCount() const {
    return 0;
}
bool ChrPhysicalProxy::IsContactValid(zk_int32 index) const {
    return index < 0 && false;
}
Vector4 ChrPhysicalProxy::GetContactPoint(zk_int32 index) const {
    (void)index;
    return {0.0f, 0.0f, 0.0f, 1.0f};
}
Vector4 ChrPhysicalProxy::GetContactNormal(zk_int32 index) const {
    (void)index;
    return {0.0f, 1.0f, 0.0f, 0.0f};
}
GameEntity* ChrPhysicalProxy::GetContactEntity(zk_int32 index) const {
    (void)index;
    return nullptr;
}
bool ChrPhysicalProxy::IsPinned() const {
    return m_pinCounter != 0;
}
bool ChrPhysicalProxy::IsInWorld() const {
    return false;
}
PXWorld* ChrPhysicalProxy::GetWorld() const {
    return nullptr;
}
void ChrPhysicalProxy::SendSupportNotice(const GameEntityHandle& handle, bool begin) {
    (void)handle;
    (void)begin;
}
void ChrPhysicalProxy::UpdateContactEntity() {}
void ChrPhysicalProxy::HandleCollisions() {}
void ChrPhysicalProxy::HandleMapHit(GameEntity* entity, const Vector4& point) {
    (void)entity;
    (void)point;
}
void ChrPhysicalProxy::UpdateSupport() {}
namespace ChrPhysicalProxyDetail {
// A kind-1 or kind-7 handle's map entity; null for other kinds and when it does not resolve.
inline GameEntity* ResolveMapKind(const GameEntityHandle& handle) {
    switch (handle.GetKind()) {
        case kGameEntityHandleMapEntity:
            return handle.GetMapEntity();
        case kGameEntityHandleMapHit:
            return handle.GetMapHit();
        default:
            return nullptr;
    }
}
}  // namespace ChrPhysicalProxyDetail

// The handle is resolved again at each call and no pointer is kept, so test every result for null,
// even after an earlier call succeeded.
GameEntity* ChrPhysicalProxy::GetStandingMapEntity() const {
    return ChrPhysicalProxyDetail::ResolveMapKind(m_contactEntity);
}
GameEntity* ChrPhysicalProxy::GetFloorPartEntity() const {
    return ChrPhysicalProxyDetail::ResolveMapKind(m_floorPart);
}
GameEntity* ChrPhysicalProxy::GetLastMapHitEntity() const {
    return ChrPhysicalProxyDetail::ResolveMapKind(m_lastMapHit);
}
Vector4 ChrPhysicalProxy::GetBodyPosition() const {
    return m_lastSampledPosition;
}
