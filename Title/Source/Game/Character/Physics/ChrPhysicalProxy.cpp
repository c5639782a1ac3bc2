/*
 * Keeps a character and its rigid body in step with the physics world. PreStep turns the
 * character's place, or a pending placement request, into a body target, speed limit and collision
 * filter; PostStep reads the body back, finds the ground, places the character and then updates
 * contacts, map hits and the moving support. Results of one PostStep, such as the grounded and
 * support state, feed the next PreStep, so the two must run in turn around the physics step.
 * SampleVelocity sets the position baseline from which velocities are measured. Initialise creates
 * the bodies, EnterWorld and LeaveWorld move the main one in and out, and Finalise tears
 * everything down.
 */
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace ChrPhysicalProxyDetail {

// The status record's weapon kind that, with an attack, holds the character still.
constexpr zk_uint8 kHoldingWeaponKind = 12;
// The node-state slot of idling.
constexpr zk_int32 kIdleSlot = 1;
// Map hit parameter types that make a floor part, and the camera event's flag.
constexpr zk_int32 kFloorParamTypeA = 100;
constexpr zk_int32 kFloorParamTypeB = 20;
constexpr zk_int32 kIgnorableParamType = 30;
constexpr zk_int32 kFallEventFlag = 1;
// Death motion of an instant-death map hit.
constexpr zk_int32 kInstantDeathMotion = 10;

using ChrMotionReads::RowF32;
using ChrMotionReads::RowI32;

// Add and Sub keep the w of the first operand, so a position shifted by an offset is still a
// position.
inline Vector4 Add(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w};
}
inline Vector4 Sub(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w};
}

// The rotation rows of the matrix applied to (x, 0, z).
inline Vector4 RotateOffset(const Matrix44& m, zk_float32 x, zk_float32 z) {
    return {m.row[0].x * x + m.row[2].x * z, m.row[0].y * x + m.row[2].y * z, m.row[0].z * x + m.row[2].z * z,
            0.0f};
}

inline Vector4 Translation(const Matrix44& m) {
    return {m.row[3].x, m.row[3].y, m.row[3].z, 1.0f};
}

// Within the ground angle of +Y. The test is on the normal's cosine with a margin of a few float
// steps, so that a 45-degree slope built by the kit (whose normal carries rounding) stays ground.
inline bool IsWalkable(const Vector4& normal) {
    // The negated test refuses a zero-length normal, and a NaN one, before the division below.
    const zk_float32 length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (!(length > 0.0f)) return false;
    // A larger cosine means a flatter surface: flat ground gives 1 and a 45-degree slope about
    // 0.7071.
    return normal.y / length >= std::cos(ChrPhysicalProxy::kGroundAngle) - 1e-6f;
}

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

// The game entity behind a hit's body (its second link; the first is the query shape).
inline GameEntity* EntityOfHit(const PXCollisionHit& hit) {
    // The second link can be absent, in which case the hit has no entity and callers must handle
    // null.
    return hit.linkB != nullptr ? PXUserData::ToGameEntity(hit.linkB->owner) : nullptr;
}

inline GameEntity* EntityOfBody(const hkpRigidBody* body) {
    const PXEntityLink* link = body != nullptr ? PXEntityLink::OfObject(body) : nullptr;
    return link != nullptr ? PXUserData::ToGameEntity(link->owner) : nullptr;
}

inline CameraManager* Camera() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCameraManager() : nullptr;
}

}  // namespace ChrPhysicalProxyDetail

ChrPhysicalProxy::Layers ChrPhysicalProxy::GetLayers(zk_uint8 collisionType) {
    static constexpr Layers kLayers[10] = {{55, 55}, {1, 35},  {2, 36}, {7, 36},  {55, 55},
                                           {47, 32}, {49, 32}, {4, 32}, {50, 32}, {48, 32}};
    // The collision type is the index into the table. Types of 10 and above take the pair of type
    // 0, so a new type needs its own row here.
    return collisionType < 10 ? kLayers[collisionType] : kLayers[0];
}

ChrPhysicalProxy::ChrPhysicalProxy(CharacterCtrl* character) : m_character(character) {}

ChrPhysicalProxy::~ChrPhysicalProxy() {
    Finalise();
}

PXWorld* ChrPhysicalProxy::GetWorld() const {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPhysicsWorld() : nullptr;
}

bool ChrPhysicalProxy::OwnsBody(const PXEntity* body) const {
    // The null tests keep a null argument from matching a proxy that has no body yet.
    return body != nullptr && m_body != nullptr && body == static_cast<const PXEntity*>(m_body);
}

bool ChrPhysicalProxy::IsInWorld() const {
    return m_body != nullptr && m_body->GetWorld() != nullptr;
}

// Packs the layer into the low half and the character's system group into the high half: layer 36
// with group 3 gives 0x30024. The layer must stay below 65536 or it would spill into the group.
zk_uint32 ChrPhysicalProxy::MakeFilterInfo(zk_uint32 layer) const {
    const zk_uint32 group = m_character != nullptr ? m_character->GetCollisionSystemGroup() : 0;
    return layer | (group << 16);
}

// Chooses the index for GetLayers by priority: the ghost flag wins over the special mode, which
// wins over the overrides, and the character type decides last. PreStep calls this each frame, so
// a change in these inputs reaches the bodies' filters there.
zk_uint8 ChrPhysicalProxy::ComputeCollisionType() const {
    if (m_character == nullptr) return 2;
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    if (attributes != nullptr && (attributes->ghostWord & ChrAttributeRecord::kGhostFlag) != 0) return 7;
    if (m_character->IsModeSpecial()) return 4;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const zk_int32 perFrame = motion != nullptr ? motion->perFrameWords[1] : 0;
    // An override is on while its request counter is nonzero or its bit in the per-frame word is
    // set: bit 0 for A, bit 1 for B.
    const bool overrideA =
        (status != nullptr && status->requestCounters[kCounterOverrideA] != 0) || (perFrame & 1) != 0;
    const bool overrideB =
        (status != nullptr && status->requestCounters[kCounterOverrideB] != 0) || (perFrame & 2) != 0;
    const void* row = m_character->GetCommonRow();
    // Body kind 1 has its own set of types, in which A beats B: with both overrides on the result
    // is 9, whereas other body kinds give 7.
    if (row != nullptr && ReadRow(row, ChrCommonParamRow::kBodyKind) == 1) {
        if (overrideA) return 9;
        if (overrideB) return 8;
        return 3;
    }
    if (overrideB) return overrideA ? 7 : 6;
    if (overrideA) return 5;
    return ChrType::GetTraits(m_character->GetChrType()).column3 != 0 ? 1 : 2;
}

// Builds the bodies but does not put them into the world; EnterWorld and PreStep do that. A
// failure after creation has begun goes through Finalise, so no half-built pair is kept. A row
// with non-finite values returns before anything is created.
bool ChrPhysicalProxy::Initialise() {
    namespace D = ChrPhysicalProxyDetail;
    if (m_character == nullptr) return false;
    m_collisionType = ComputeCollisionType();
    const zk_uint32 filter = MakeFilterInfo(GetLayers(m_collisionType).body);

    PXCharacterSetup setup;
    setup.collisionFilterInfo = filter;
    setup.height = kDefaultHeight;
    setup.radius = kDefaultRadius;
    setup.maxLinearVelocity = kDefaultMaxSpeed;
    setup.gravityFactor = 1.0f;
    setup.maxSlope = kMaxSlope;
    setup.maxForce = 0.0f;
    setup.supportDistance = kSupportDistance;
    // The remainder keeps the shift inside 32 bits, so layer indices 32 apart share a category: 3
    // and 35 both give bit 3.
    setup.categoryBits = 1u << (m_character->GetCollisionLayerIndex() % 32);
    const void* row = m_character->GetCommonRow();
    if (row != nullptr) {
        setup.height = ReadRow(row, ChrCommonParamRow::kCapsuleHeight);
        setup.radius = ReadRow(row, ChrCommonParamRow::kCapsuleRadius);
        setup.maxLinearVelocity = ReadRow(row, ChrCommonParamRow::kMaxSpeed);
        const zk_float32 offsetX = ReadRow(row, ChrCommonParamRow::kCapsuleOffsetX);
        const zk_float32 offsetZ = ReadRow(row, ChrCommonParamRow::kCapsuleOffsetZ);
        // The rows can come from the server: a body of non-finite size or place would poison the
        // physics world's broadphase, so such a row builds no body.
        if (!std::isfinite(setup.height) || !std::isfinite(setup.radius) ||
            !std::isfinite(setup.maxLinearVelocity) || !std::isfinite(offsetX) || !std::isfinite(offsetZ))
            return false;
        m_offsetX = offsetX;
        m_offsetZ = offsetZ;
    }
    m_radius = setup.radius;
    m_maxSpeed = setup.maxLinearVelocity;
    // Remembers the limit the body was created with, so that PreStep writes a new one only when it
    // differs.
    m_bodyMaxSpeed = m_maxSpeed;

    const Matrix44& world = m_character->GetWorldMatrix();
    // The capsule's horizontal offset is in character space, so it is turned with the character
    // before being added. PostStep takes the same offset off again.
    Vector4 position = D::Add(D::Translation(world), D::RotateOffset(world, m_offsetX, m_offsetZ));
    position.y += m_verticalOffset;
    setup.position = position;

    ZKKR::ZKAllocator* allocator = m_character->GetAllocator();
    m_body = NewGameObject<PXCharacterRigidBody>(allocator, "PXCharacterRigidBody", allocator);
    if (m_body == nullptr || !m_body->CreateBody(setup)) {
        Finalise();
        return false;
    }
    m_body->SetUserData(m_character->GetPhysicsUserData());

    if (row != nullptr) {
        m_fixedBody = NewGameObject<PXFixedRigidBody>(allocator, "PXFixedRigidBody");
        const zk_float32 r = setup.radius;
        // The capsule's straight part is the height less its two round ends: height 1.8 and radius
        // 0.4 leave 1.0. A capsule as wide as it is tall would leave zero or less, so 0.01 is the
        // minimum.
        const zk_float32 length = setup.height - 2.0f * r > 0.01f ? setup.height - 2.0f * r : 0.01f;
        if (m_fixedBody == nullptr ||
            !m_fixedBody->CreateCapsule({0.0f, r, 0.0f, 1.0f}, {0.0f, length, 0.0f, 0.0f}, r)) {
            Finalise();
            return false;
        }
        m_fixedBody->SetCollisionFilterInfo(filter);
        m_fixedBody->SetUserData(m_character->GetPhysicsUserData());
    }

    // Seeds the velocity baseline with the character's real place. Without it the first velocity
    // would be measured from an unrelated point and come out as a huge jump.
    Vector4 here;
    m_character->GetPosition(&here);
    here.w = 1.0f;
    m_groundPoint = here;
    m_lastSampledPosition = here;
    m_groundNormal = {0.0f, 1.0f, 0.0f, 0.0f};
    return true;
}

void ChrPhysicalProxy::EnterWorld() {
    PXWorld* world = GetWorld();
    // A body already in a world is left alone, so a repeated call does not add it twice.
    if (m_body == nullptr || world == nullptr || m_body->GetWorld() != nullptr) return;
    world->AddEntity(m_body);
    // Type 4, the special mode, is not registered with the cloth world. The type tested is the one
    // last stored by Initialise or PreStep.
    if (m_collisionType != 4) {
        GameWorld* game = GetGameWorld();
        if (PXClothWorld* cloth = game != nullptr ? game->GetClothWorld() : nullptr)
            cloth->AddCharacterBody(m_body);
    }
}

void ChrPhysicalProxy::LeaveWorld() {
    if (m_body == nullptr || m_body->GetWorld() == nullptr) return;
    GameWorld* game = GetGameWorld();
    // The collision type may have changed since the body entered, so it is not consulted here. The
    // cloth world is told first, while the body is still in the physics world.
    if (PXClothWorld* cloth = game != nullptr ? game->GetClothWorld() : nullptr)
        cloth->RemoveCharacterBody(m_body);
    m_body->GetWorld()->RemoveEntity(m_body);
}

void ChrPhysicalProxy::AddFixedBody(const Vector4& position) {
    PXWorld* world = GetWorld();
    if (m_fixedBody == nullptr || world == nullptr || m_fixedBody->GetWorld() != nullptr) return;
    // Placed before it is added, so that it does not appear in the world at its old position.
    m_fixedBody->SetPosition(position);
    world->AddEntity(m_fixedBody);
}

void ChrPhysicalProxy::RemoveFixedBody() {
    if (m_fixedBody == nullptr || m_fixedBody->GetWorld() == nullptr) return;
    m_fixedBody->GetWorld()->RemoveEntity(m_fixedBody);
}

// Teardown for the destructor and for a failed Initialise. The entity stood on gets its end notice
// first, while the contact handle is still known, and this happens even when there are no bodies.
void ChrPhysicalProxy::Finalise() {
    if (m_contactEntity.GetWord() != 0) SendSupportNotice(m_contactEntity, false);
    m_contactEntity = GameEntityHandle();
    m_fixedBodyInWorld = false;
    // The character is asked for its allocator only while there are bodies: a proxy without any
    // may outlive its character.
    if (m_body == nullptr && m_fixedBody == nullptr) return;
    ZKKR::ZKAllocator* allocator = m_character != nullptr ? m_character->GetAllocator() : nullptr;
    if (m_fixedBody != nullptr) {
        RemoveFixedBody();
        DeleteGameObject(allocator, m_fixedBody);
    }
    if (m_body != nullptr) {
        // The body must be out of the cloth and physics worlds before it is destroyed, since
        // LeaveWorld reaches both through the live body.
        LeaveWorld();
        m_body->DestroyBody();
        DeleteGameObject(allocator, m_body);
    }
}

void ChrPhysicalProxy::SampleVelocity(zk_float32 stepTime) {
    if (m_character == nullptr) return;
    Vector4 here;
    m_character->GetPosition(&here);
    m_previousMeasuredVelocity = m_measuredVelocity;
    if (stepTime > 0.0f) {
        const zk_float32 inverse = 1.0f / stepTime;
        m_measuredVelocity = {(here.x - m_lastSampledPosition.x) * inverse,
                              (here.y - m_lastSampledPosition.y) * inverse,
                              (here.z - m_lastSampledPosition.z) * inverse, 0.0f};
    } else {
        // A zero or negative step has no usable rate, so the velocity is zero, but the baseline
        // still moves on.
        m_measuredVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    m_lastSampledPosition = {here.x, here.y, here.z, 1.0f};
}

// Two independent sources can pin the character: a counter on the proxy and a bit in the motion
// record's per-frame word. PreStep answers with a speed limit of 0 and the fixed body, PostStep
// with held gravity.
bool ChrPhysicalProxy::IsPinned() const {
    if (m_pinCounter != 0) return true;
    const ChrMotionStateRecord* motion =
        m_character != nullptr ? m_character->GetMotionStateRecord() : nullptr;
    return motion != nullptr &&
           (static_cast<zk_uint32>(motion->perFrameWords[1]) & ChrMotionStateRecord::kPinnedBit) != 0;
}

// These are the same two conditions under which PreStep places the body outright instead of moving
// it.
bool ChrPhysicalProxy::IsPlacementPending() const {
    if (m_teleportCounter != 0) return true;
    const ChrTargetRecord* target = m_character != nullptr ? m_character->GetTargetRecord() : nullptr;
    return target != nullptr && (target->requestFlags & ChrTargetRecord::kRequestPosition) != 0;
}

// Prepares the body for the coming physics step. It settles the wanted position first, then
// filter, fixed body and speed limit, then the desired velocity, and moves the body last.
// Everything but that last move also runs without a body, so the recorded state stays current.
void ChrPhysicalProxy::PreStep(zk_float32 stepTime) {
    namespace D = ChrPhysicalProxyDetail;
    if (m_character == nullptr) return;
    Matrix44 world = m_character->GetWorldMatrix();
    Vector4 s = D::Translation(world);
    bool teleport = false;
    ChrTargetRecord* target = m_character->GetTargetRecord();
    if (target != nullptr && (target->requestFlags & ChrTargetRecord::kRequestPosition) != 0) {
        // The requested place replaces the character's own for the whole of this call. The request
        // flag is read here but not cleared.
        s = {target->requestedPosition.x, target->requestedPosition.y, target->requestedPosition.z, 1.0f};
        teleport = true;
    }

    const zk_uint8 type = ComputeCollisionType();
    // Both bodies must carry the same filter, so a change of type is written to the two together.
    if (type != m_collisionType) {
        m_collisionType = type;
        const zk_uint32 filter = MakeFilterInfo(GetLayers(type).body);
        if (m_body != nullptr) m_body->SetCollisionFilterInfo(filter);
        if (m_fixedBody != nullptr) m_fixedBody->SetCollisionFilterInfo(filter);
    }

    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const bool pinned = IsPinned();
    // An animation event can keep the fixed body in the world without pinning the character.
    const bool fixedBody =
        pinned || (motion != nullptr && (motion->frameFlags & ChrMotionStateRecord::kFrameFlagFixedBody) != 0);
    // The fixed body enters or leaves only when the wish changes. It is placed once, on entry, and
    // PreStep does not move it along afterwards.
    if (fixedBody != m_fixedBodyInWorld) {
        m_fixedBodyInWorld = fixedBody;
        if (fixedBody)
            AddFixedBody(s);
        else
            RemoveFixedBody();
    }

    const void* row = m_character->GetCommonRow();
    // Later rules override earlier ones: the row's limit, then the high-speed flag, then 0 when
    // pinned. A pinned character therefore stays still even with the high-speed flag set.
    zk_float32 speed = row != nullptr ? ReadRow(row, ChrCommonParamRow::kMaxSpeed) : kDefaultMaxSpeed;
    if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::HighSpeed)) speed = kHighSpeed;
    if (pinned) speed = 0.0f;
    // Holds the character still during an attack with the holding weapon kind, but not on a moving
    // support, where a limit of 0 would stop the body from following. The grounded and support
    // values are those of the previous PostStep.
    if (m_grounded && !m_onSupport && status != nullptr &&
        status->GetStatusFlag(ChrStatusFlag::CameraRequest) && status->weaponKind == D::kHoldingWeaponKind &&
        motion != nullptr && motion->attackActiveWord != 0 && motion->wordsA[1] == 0)
        speed = 0.0f;
    m_maxSpeed = speed;
    if (speed != m_bodyMaxSpeed) {
        m_bodyMaxSpeed = speed;
        if (m_body != nullptr) m_body->SetMaxLinearVelocity(speed);
    }

    // A jump resets the baseline to the new place, so the desired velocity below comes out as zero
    // instead of a spike. The contact is dropped as well, and its entity gets the end notice
    // because the character is no longer there.
    if (m_teleportCounter != 0 || teleport) {
        m_lastSampledPosition = s;
        if (m_contactEntity.GetWord() != 0) SendSupportNotice(m_contactEntity, false);
        m_contactEntity = GameEntityHandle();
        m_contactSubId = 0;
        m_contactPartIndex = -1;
    }

    // The vertical part matters later: ProbeGround uses its sign to tell whether the character is
    // rising.
    if (stepTime > 0.0f) {
        const zk_float32 inverse = 1.0f / stepTime;
        m_desiredVelocity = {(s.x - m_lastSampledPosition.x) * inverse,
                             (s.y - m_lastSampledPosition.y) * inverse,
                             (s.z - m_lastSampledPosition.z) * inverse, 0.0f};
    } else {
        m_desiredVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    }

    s.y += m_verticalOffset;
    // Follows a sinking support down: a displacement of -0.05 lowers the target by 0.05, while a
    // rising one adds nothing here. This comes after the desired velocity is computed, so neither
    // it nor the vertical offset counts as movement.
    if (m_onSupport && m_groundFound && m_supportDisplacement.y < 0.0f) s.y += m_supportDisplacement.y;
    const Vector4 targetPosition = D::Add(s, D::RotateOffset(world, m_offsetX, m_offsetZ));
    if (m_body == nullptr) return;
    // A placement writes the position to the body directly, including its current-position field,
    // which PostStep's reading must agree with. An ordinary frame hands the same target to MoveTo.
    if (m_teleportCounter != 0 || teleport) {
        m_body->WarpTo(targetPosition);
        m_body->SetPosition(targetPosition);
        m_body->m_currentPosition = targetPosition;
    } else {
        m_body->MoveTo(targetPosition);
    }
}

// Takes over the result of the physics step, so it must run after it. The ground is probed first
// because holding, snapping and the gravity mode depend on it; the character's matrix is written
// before the contact steps, so the code they notify sees the new position.
void ChrPhysicalProxy::PostStep(zk_float32 stepTime) {
    namespace D = ChrPhysicalProxyDetail;
    if (m_character == nullptr || m_body == nullptr) return;
    PXWorld* world = GetWorld();
    // A body outside the world gets no gravity from the simulation, so its fall velocity is
    // advanced here: gravity of -10 over 0.02 s adds -0.2.
    if (m_body->GetWorld() == nullptr && m_manualGravity && world != nullptr &&
        world->GetKitWorld() != nullptr) {
        const hkVector4 g = world->GetKitWorld()->getGravity();
        m_body->m_fallVelocity = {m_body->m_fallVelocity.x + g.x * stepTime,
                                  m_body->m_fallVelocity.y + g.y * stepTime,
                                  m_body->m_fallVelocity.z + g.z * stepTime, 0.0f};
    }

    // Undoes PreStep's offsets in two stages. The vertical one comes off before the probe, the
    // horizontal one after it, so the ground is sought under the capsule and not under the
    // character's origin.
    Vector4 r = m_body->GetPosition();
    r.y -= m_verticalOffset;
    r.w = 1.0f;

    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // While the falling flag is set, a rising character may not find new ground by probing.
    const bool allowed = status == nullptr || !status->GetStatusFlag(ChrStatusFlag::Falling);
    Vector4 groundPoint;
    Vector4 groundNormal;
    m_groundFound = ProbeGround(r, &groundPoint, &groundNormal, allowed);
    // A character with no ground under it while its world's map is still loading is held where it
    // is rather than left to fall through a floor that is not there yet.
    const bool held = m_suspendCounter != 0 || m_character->IsModeSpecial() || IsPinned() ||
                      (!m_groundFound && IsWorldCollisionPending());
    // A held character counts as grounded even with nothing beneath it; its ground point is then
    // the probed position with an upward normal, which ProbeGround fills in beforehand.
    // m_groundFound keeps the probe's own answer, for callers who need real ground.
    m_grounded = held || m_groundFound;
    if (m_grounded) {
        m_groundPoint = groundPoint;
        m_groundNormal = groundNormal;
    }

    const Matrix44& matrix = m_character->GetWorldMatrix();
    r = D::Sub(r, D::RotateOffset(matrix, m_offsetX, m_offsetZ));
    // While the teleport counter is nonzero the character's own position wins over the body's, so
    // the step cannot drag it away from where it was put.
    if (m_teleportCounter != 0) {
        m_character->GetPosition(&r);
        r.w = 1.0f;
    }
    // ShouldSnap sees this step's grounded state but the previous step's support, since
    // UpdateSupport runs at the end.
    if (ShouldSnap()) r = SnapToGround(r);

    const ChrTypeTraits& traits = ChrType::GetTraits(m_character->GetChrType());
    // When a role-0 character rides a support that reports its movement, the camera is shifted by
    // the same amount the character moved since the last sample, so that it travels along.
    if (m_onSupport && traits.role == 0) {
        GameEntity* support = D::ResolveMapKind(m_supportEntity);
        if (support == nullptr) support = m_supportEntity.GetEntity();
        if (support != nullptr && GetChrProxyMapParts().ReportsMovement(support)) {
            if (CameraManager* camera = D::Camera()) {
                const Vector4 shift = D::Sub(r, m_lastSampledPosition);
                camera->HandleRequest(CameraMessage::Shift({shift.x, shift.y, shift.z, 0.0f}));
            }
        }
    }

    Matrix44 placed = matrix;
    placed.row[3] = {r.x, r.y, r.z, 1.0f};
    m_character->SetWorldMatrix(placed);

    // Held must be tested first: it also sets m_grounded, so the other order would never reach the
    // held mode.
    if (held) {
        m_body->m_gravityMode = kGravityHeld;
    } else if (m_grounded) {
        m_body->m_gravityMode = kGravityGrounded;
        m_body->m_platformPointVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    } else {
        m_body->m_gravityMode = kGravityFree;
    }

    // The order matters: UpdateContactEntity records the last map hit that UpdateSupport takes as
    // its candidate, and HandleCollisions may then redirect the floor part that
    // UpdateContactEntity has set.
    UpdateContactEntity();
    HandleCollisions();
    UpdateSupport();
}

void ChrPhysicalProxy::SendSupportNotice(const GameEntityHandle& handle, bool begin) {
    GameEntity* entity = handle.GetEntity();
    if (entity == nullptr) return;
    // An entity may carry several components of this interface, so the loop goes on after the
    // first match. A handle that no longer resolves sends nothing.
    for (GameEntityComponent* c = entity->GetFirstComponent(); c != nullptr; c = c->GetNext()) {
        if (!c->IsKindOf(ZKRF::GetRuntimeClassOf<GameEntitySupportNotifyInterface>())) continue;
        auto* notify = static_cast<GameEntitySupportNotifyInterface*>(c);
        if (begin)
            notify->OnSupportBegin(m_character);
        else
            notify->OnSupportEnd(m_character);
    }
}

// Forgets what the character stands on and the last map hit, but keeps the floor part and its
// material.
void ChrPhysicalProxy::ClearContact() {
    if (m_contactEntity.GetWord() != 0) SendSupportNotice(m_contactEntity, false);
    m_contactEntity = GameEntityHandle();
    m_lastMapHit = GameEntityHandle();
}

// Takes the first contact whose body has an entity as the one stood on; later contacts are not
// looked at. With no such contact the previous entity stays, so a brief loss of contact sends no
// end notice.
void ChrPhysicalProxy::UpdateContactEntity() {
    namespace D = ChrPhysicalProxyDetail;
    const std::vector<PXCharacterContact>& points = m_body->GetContactListener().m_points;
    for (const PXCharacterContact& contact : points) {
        GameEntity* entity = D::EntityOfBody(contact.body);
        if (entity == nullptr) continue;
        const GameEntityHandle handle = GameEntityHandle::FromEntity(entity);
        if (handle == m_contactEntity) {
            // A negative shape key names no part, so the part found earlier on the same entity is
            // kept.
            if (contact.shapeKey >= 0) m_contactPartIndex = contact.shapeKey;
        } else {
            // The old entity hears the end before the new one hears the begin, and the new handle
            // is stored in between, so code called by the begin notice already sees the new
            // contact.
            if (m_contactEntity.GetWord() != 0) SendSupportNotice(m_contactEntity, false);
            m_contactEntity = handle;
            m_contactSubId = 0;
            m_contactPartIndex = contact.shapeKey;
            SendSupportNotice(m_contactEntity, true);
        }
        break;
    }
    const MapEntity* map = MapEntity::CastFrom(D::ResolveMapKind(m_contactEntity));
    if (map == nullptr) return;
    // Part types 1 and 5 always count as the last map hit. Type 2 counts only with parameter type
    // 100 or 20, and then also becomes the floor part, whose map and material are stored for later
    // queries.
    switch (map->GetPartType()) {
        case 1:
        case 5:
            m_lastMapHit = m_contactEntity;
            break;
        case 2: {
            const zk_int32 paramType = GetChrProxyMapParts().GetParamType(map);
            if (paramType == D::kFloorParamTypeA || paramType == D::kFloorParamTypeB) {
                m_lastMapHit = m_contactEntity;
                m_floorPart = m_contactEntity;
                m_floorPartIndex = m_contactPartIndex;
                m_floorMapId = GetChrProxyMapParts().GetMapId(map);
                m_floorMaterialId = GetChrProxyMapParts().GetMaterialId(map, m_floorPartIndex);
            }
            break;
        }
        default:
            break;
    }
}

// Notifies the entities touched in this step. The contacts are first copied out as handles,
// because the callbacks run arbitrary game code that could change the contact list or remove an
// entity. Two contacts with the same entity give two notices.
void ChrPhysicalProxy::HandleCollisions() {
    namespace D = ChrPhysicalProxyDetail;
    m_hitPositionValid = false;
    struct Touch {
        GameEntityHandle handle;
        Vector4 point;
        Vector4 normal;
    };
    std::vector<Touch> touches;
    touches.reserve(8);
    constexpr zk_uint16 kKnown = PXCharacterContact::kPointKnown;
    for (const PXCharacterContact& contact : m_body->GetContactListener().m_points) {
        // Contacts without a known point are left out, since the callbacks are given a point and a
        // normal.
        if ((contact.flags & kKnown) == 0) continue;
        const GameEntityHandle handle = GameEntityHandle::FromEntity(D::EntityOfBody(contact.body));
        if (handle.GetWord() == 0) continue;
        touches.push_back({handle, contact.position, contact.normal});
    }
    for (const Touch& touch : touches) {
        GameEntity* entity = touch.handle.GetEntity();
        // Resolved again at the time of use: an earlier callback may have removed this entity.
        if (entity == nullptr) continue;
        for (GameEntityComponent* c = entity->GetFirstComponent(); c != nullptr; c = c->GetNext()) {
            if (!c->IsKindOf(ZKRF::GetRuntimeClassOf<GameEntityCollideNotifyInterface>())) continue;
            static_cast<GameEntityCollideNotifyInterface*>(c)->OnCollide(entity, m_character, &touch.point,
                                                                         &touch.normal, nullptr, nullptr, 0);
        }
        const MapEntity* map = MapEntity::CastFrom(entity);
        if (map != nullptr && map->GetPartType() == 2) HandleMapHit(entity, touch.point);
    }
}

// Acts on the map hit's parameter type. 1 and 2 set the fall-kill flag, 3 and 4 the lethal-landing
// flag; 5 to 8 repeat this for role 0 alone. The odd type of each pair also sends the camera
// event, for role 0. For example, type 3 touched by another role sets the flag without the camera
// event.
void ChrPhysicalProxy::HandleMapHit(GameEntity* entity, const Vector4& point) {
    namespace D = ChrPhysicalProxyDetail;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    const bool ordinary = ChrType::GetTraits(m_character->GetChrType()).role == 0;
    auto setFlag = [status](ChrStatusFlag flag) {
        if (status != nullptr) status->SetStatusFlag(flag, true);
    };
    auto event = [] {
        if (CameraManager* camera = D::Camera()) camera->HandleRequest(CameraMessage::FallDead(true));
    };
    switch (GetChrProxyMapParts().GetParamType(entity)) {
        case 1:
            setFlag(ChrStatusFlag::FallKill);
            if (ordinary) event();
            break;
        case 2:
            setFlag(ChrStatusFlag::FallKill);
            break;
        case 3:
            setFlag(ChrStatusFlag::LethalLanding);
            if (ordinary) event();
            break;
        case 4:
            setFlag(ChrStatusFlag::LethalLanding);
            break;
        case 5:
        case 6:
            if (!ordinary) break;
            setFlag(ChrStatusFlag::FallKill);
            if (GetChrProxyMapParts().GetParamType(entity) == 5) event();
            break;
        case 7:
        case 8:
            if (!ordinary) break;
            setFlag(ChrStatusFlag::LethalLanding);
            if (GetChrProxyMapParts().GetParamType(entity) == 7) event();
            break;
        case 10:
            // Type 10 sends the camera event and sets no status flag, so the touch itself marks no
            // death.
            if (ordinary) event();
            break;
        case 40:
            // HandleCollisions clears the valid flag at the start of each step, so this point
            // holds for one step; with several such touches the last one is kept.
            m_hitPosition = point;
            m_hitPositionValid = true;
            break;
        case 50:
            if (ordinary) {
                if (GameEntity* linked = GetChrProxyMapParts().FindLinkedPart(entity))
                    m_floorPart = GameEntityHandle::FromEntity(linked);
            }
            break;
        case 60:
            // Kills at most once: the dead and death-requested flags and the death-block counter
            // must all be clear, and setting the request flag below stops a second contact in the
            // same step from asking again.
            if (status != nullptr && m_character->GetOperatorModeFlag() &&
                !status->GetStatusFlag(ChrStatusFlag::Dead) &&
                !status->GetStatusFlag(ChrStatusFlag::DeathRequested) &&
                status->requestCounters[kCounterDeathBlock] == 0) {
                m_character->GetHpCtrl()->SetHp(0);
                DeathRequest request;
                request.motion = D::kInstantDeathMotion;
                status->SetDeathRequest(request);
                status->SetStatusFlag(ChrStatusFlag::DeathRequested, true);
            }
            break;
        default:
            break;
    }
}

// Tracks the moving support. The displacement is how far the support's point has moved since it
// was stored: a stored height of 2.0 and a present one of 1.9 give -0.1, which the next PreStep
// uses to follow it down.
void ChrPhysicalProxy::UpdateSupport() {
    namespace D = ChrPhysicalProxyDetail;
    ChrProxyMapParts& parts = GetChrProxyMapParts();
    if (m_onSupport) {
        Vector4 now;
        if (parts.GetSupportPoint(D::ResolveMapKind(m_supportEntity), m_supportSubId, &now))
            m_supportDisplacement = D::Sub(now, m_supportPoint);
    }
    const GameEntityHandle previous = m_supportEntity;
    const zk_uint32 previousSubId = m_supportSubId;
    m_onSupport = false;
    // In the air the support entity is kept although m_onSupport is false, so it can still serve
    // as the candidate on landing.
    if (!m_grounded) return;
    // The last map hit takes precedence, and the sub id must come from the same source as the
    // handle. Without a map hit the previous support is tried again.
    const GameEntityHandle candidate = m_lastMapHit.GetWord() != 0 ? m_lastMapHit : previous;
    const zk_uint32 subId = m_lastMapHit.GetWord() != 0 ? m_contactSubId : previousSubId;
    GameEntity* support = D::ResolveMapKind(candidate);
    Vector4 point;
    if (support != nullptr && parts.IsMovingSupport(support) &&
        parts.GetSupportPoint(support, subId, &point)) {
        m_onSupport = true;
        m_supportEntity = candidate;
        m_supportSubId = subId;
        m_supportPoint = point;
    } else {
        // Clearing the displacement along with the entity keeps an old support's motion from being
        // applied to a later one.
        m_supportEntity = GameEntityHandle();
        m_supportSubId = 0;
        m_supportDisplacement = {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// Looks for ground at p in two stages: what the body already stands on, then a short sphere cast.
// The outputs start as p and straight up, so they are usable even when the result is false.
bool ChrPhysicalProxy::ProbeGround(const Vector4& p, Vector4* outPoint, Vector4* outNormal,
                                   bool allowed) const {
    namespace D = ChrPhysicalProxyDetail;
    *outPoint = p;
    *outNormal = {0.0f, 1.0f, 0.0f, 0.0f};
    const bool supported = m_body != nullptr && m_body->m_standing;
    // A rising character that may not probe gets the body's standing state alone, with the default
    // point and normal.
    if (m_desiredVelocity.y > 0.0f && !allowed) return supported;
    const zk_float32 half = 0.5f * m_radius;
    // The body's own ground point is accepted only near the centre: with radius 0.4 the limit is
    // 0.2, so a point 0.15 away is taken, while one 0.25 away, at the capsule's rim, goes on to
    // the cast.
    if (supported) {
        const Vector4& at = m_body->m_nearestGroundPosition;
        const zk_float32 dx = at.x - p.x;
        const zk_float32 dz = at.z - p.z;
        if (dx * dx + dz * dz <= half * half) {
            *outPoint = {at.x, at.y, at.z, 1.0f};
            *outNormal = m_body->m_nearestGroundNormal;
            return true;
        }
    }
    PXWorld* world = GetWorld();
    if (world == nullptr) return false;
    PXSphereCastInput input;
    // The sphere has half the capsule's radius and at first just touches p from above. With radius
    // 0.4 its centre starts 0.2 above p and its lowest point sweeps to 0.2 below. The distance
    // test further down then sets the real limit.
    PXSphereCastInput::Source source{{p.x, p.y + half, p.z, 1.0f}, {0.0f, -half, 0.0f, 0.0f}, half};
    input.Init(source, MakeFilterInfo(GetLayers(m_collisionType).probe));
    TPXFixedCollisionCollector<1> collector;
    world->CastSphere(input, collector);
    PXCollisionHit* hit = collector.GetHit(0);
    if (hit == nullptr) return false;
    GameEntity* entity = D::EntityOfHit(*hit);
    // This kind of map hit can be ignored for certain characters. The collector holds a single
    // hit, so ignoring it ends the probe without looking at what lies beneath.
    if (entity != nullptr && GetChrProxyMapParts().GetParamType(entity) == D::kIgnorableParamType &&
        GetChrProxyMapParts().IsIgnoredBy(entity, m_character))
        return false;
    // A tenth of a millimetre of margin: the kit's cast point carries rounding, and ground exactly
    // a tenth below the feet must stay ground.
    if (!(p.y - hit->position.y <= kGroundDistance + 1e-4f) || !D::IsWalkable(hit->normal)) return false;
    *outPoint = {hit->position.x, hit->position.y, hit->position.z, 1.0f};
    *outNormal = {hit->normal.x, hit->normal.y, hit->normal.z, 0.0f};
    return true;
}

// Decides whether PostStep pulls the character onto the surface. A suspended character is never
// snapped, and one whose type has column3 set always is while on a support. Otherwise it takes
// role 0, on the ground, with neither a settled idle node nor the menu-idle flag.
bool ChrPhysicalProxy::ShouldSnap() const {
    if (m_suspendCounter != 0 || m_character == nullptr) return false;
    const ChrTypeTraits& traits = ChrType::GetTraits(m_character->GetChrType());
    if (m_onSupport && traits.column3 != 0) return true;
    if (traits.role != 0) return false;
    if (!m_grounded) return false;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (motion != nullptr &&
        ChrMotionStateRecord::IsSettled(motion->GetNodeState(ChrPhysicalProxyDetail::kIdleSlot)))
        return false;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    return status == nullptr || !status->GetStatusFlag(ChrStatusFlag::MenuIdle);
}

// Casts the full-radius sphere from standing height 0.1 down and puts the feet where that sphere
// would rest on the first walkable hit. Without a world or such a hit, p comes back unchanged.
Vector4 ChrPhysicalProxy::SnapToGround(const Vector4& p) const {
    namespace D = ChrPhysicalProxyDetail;
    PXWorld* world = GetWorld();
    if (world == nullptr) return p;
    PXSphereCastInput input;
    PXSphereCastInput::Source source{{p.x, p.y + m_radius, p.z, 1.0f}, {0.0f, -0.1f, 0.0f, 0.0f}, m_radius};
    input.Init(source, MakeFilterInfo(GetLayers(m_collisionType).probe));
    TPXFixedCollisionCollector<8> collector;
    world->CastSphere(input, collector);
    for (zk_int32 i = 0; i < collector.GetCount(); ++i) {
        const PXCollisionHit* hit = collector.GetHit(i);
        if (!D::IsWalkable(hit->normal)) continue;
        const zk_float32 dx = p.x - hit->position.x;
        const zk_float32 dz = p.z - hit->position.z;
        const zk_float32 d2 = dx * dx + dz * dz;
        // Height of the sphere's centre above the touched point: radius 0.5 and a horizontal
        // distance of 0.3 give 0.4. A hit at height 1.0 then puts the feet at 0.9 when the
        // vertical offset is 0. The test keeps the root from a negative argument.
        const zk_float32 rise = m_radius * m_radius > d2 ? std::sqrt(m_radius * m_radius - d2) : 0.0f;
        return {p.x, hit->position.y + rise - m_radius - m_verticalOffset, p.z, p.w};
    }
    return p;
}

void ChrPhysicalProxy::SetGravityFactor(zk_float32 factor) {
    // Without a body the factor is dropped, not kept for a body made later.
    if (m_body != nullptr) m_body->m_gravityFactor = factor;
}

// In the special mode the answer comes from the received network snapshot, and is true until there
// is a sync. Otherwise it is the probe's own result, so a character that is merely held does not
// count as grounded.
bool ChrPhysicalProxy::IsGroundedForMotion() const {
    if (m_character != nullptr && m_character->IsModeSpecial()) {
        const ChrNetworkDataCtrl* network = m_character->GetManipulatorOwner();
        if (network == nullptr || !network->HasSync()) return true;
        return (network->GetReceived().flags & ChrNetSnapshot::kFlagGrounded) != 0;
    }
    return m_groundFound;
}

// Unlike IsGroundedForMotion, this also accepts a character that is pinned or held without ground.
bool ChrPhysicalProxy::IsGroundedOrHeld() const {
    if (m_character != nullptr && m_character->IsModeSpecial()) return IsGroundedForMotion();
    if (IsPinned()) return true;
    return m_grounded;
}

const void* ChrPhysicalProxy::GetFloorMaterialParam() const {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return nullptr;
    // The stored material belongs to a floor part index, so a negative index asks for id -1
    // instead.
    return characters->GetGroundMaterialParam(m_floorPartIndex >= 0 ? m_floorMaterialId : -1);
}

zk_int32 ChrPhysicalProxy::GetContactCount() const {
    if (m_body == nullptr) return 0;
    return static_cast<zk_int32>(m_body->GetContactListener().m_points.size());
}

// Valid means that the contact has a known point, not just that the index is in range.
bool ChrPhysicalProxy::IsContactValid(zk_int32 index) const {
    if (index < 0 || index >= GetContactCount()) return false;
    return (m_body->GetContactListener().m_points[static_cast<zk_size_t>(index)].flags &
            PXCharacterContact::kPointKnown) != 0;
}

// Checks the range alone, so the position of a contact without a known point is returned as
// stored. Callers who need a real point must ask IsContactValid first; GetContactNormal does so
// itself and otherwise answers straight up.
Vector4 ChrPhysicalProxy::GetContactPoint(zk_int32 index) const {
    if (index < 0 || index >= GetContactCount()) return {0.0f, 0.0f, 0.0f, 1.0f};
    return m_body->GetContactListener().m_points[static_cast<zk_size_t>(index)].position;
}

Vector4 ChrPhysicalProxy::GetContactNormal(zk_int32 index) const {
    if (!IsContactValid(index)) return {0.0f, 1.0f, 0.0f, 0.0f};
    return m_body->GetContactListener().m_points[static_cast<zk_size_t>(index)].normal;
}

GameEntity* ChrPhysicalProxy::GetContactEntity(zk_int32 index) const {
    if (index < 0 || index >= GetContactCount()) return nullptr;
    return ChrPhysicalProxyDetail::EntityOfBody(
        m_body->GetContactListener().m_points[static_cast<zk_size_t>(index)].body);
}

// Only map entity and map hit handles resolve, so standing on another kind of entity gives null
// although the contact is still tracked.
GameEntity* ChrPhysicalProxy::GetStandingMapEntity() const {
    return ChrPhysicalProxyDetail::ResolveMapKind(m_contactEntity);
}
GameEntity* ChrPhysicalProxy::GetFloorPartEntity() const {
    return ChrPhysicalProxyDetail::ResolveMapKind(m_floorPart);
}
GameEntity* ChrPhysicalProxy::GetLastMapHitEntity() const {
    return ChrPhysicalProxyDetail::ResolveMapKind(m_lastMapHit);
}

// This is the body's place, with the vertical and horizontal offsets still in it, so it can differ
// from the character's position. Without a body it is the last sampled character position.
Vector4 ChrPhysicalProxy::GetBodyPosition() const {
    if (m_body == nullptr) return m_lastSampledPosition;
    Vector4 position = m_body->GetPosition();
    position.w = 1.0f;
    return position;
}
