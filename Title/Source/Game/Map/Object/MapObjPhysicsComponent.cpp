/*
 * Builds a map object's bodies from the physics data of its streamed level and keeps entity, model
 * pose and bodies in step. Back-read callbacks create and destroy the model body, and two update
 * steps then share the work. Update matches the body's world presence to kInWorld and drives
 * keyframed bodies. Follow, run through the proxy, copies moving bodies back to the entity or
 * model, or moves the object with its carrier, and then hands recorded contacts to both entities.
 * Mass, friction, restitution and gravity setters reach only the current body, so a rebuilt one
 * does not inherit them from here.
 */
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Body/PXModelPhysicsSource.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Game/Map/Object/MapObjRigidBodyContactListener.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace MapObjPhysicsComponentDetail {

PXWorld* PhysicsWorld() {
    GameWorld* manager = GetGameWorld();
    return manager != nullptr ? manager->GetPhysicsWorld() : nullptr;
}

// The physics layer's motion kind of each motion type.
constexpr zk_int32 kMotionKinds[4] = {4, 3, 0, 1};


// The matrix turned half a turn about its own up axis: the side and forward axes change sign.
Matrix44 HalfTurnAboutUp(const Matrix44& m) {
    // Rows 1 and 3, the up axis and the position, stay as copied. Negating two axes rather than
    // one keeps the handedness of the matrix.
    Matrix44 out = m;
    for (zk_int32 axis : {0, 2}) {
        out.row[axis].x = -m.row[axis].x;
        out.row[axis].y = -m.row[axis].y;
        out.row[axis].z = -m.row[axis].z;
    }
    return out;
}

// The point under the matrix (rows are the axes, the fourth the position).
Vector4 TransformPoint(const Matrix44& m, const Vector4& p) {
    // Row-vector convention: p.x scales row 0, p.y row 1 and p.z row 2, then the position is
    // added. The w of p is not read; the point counts as having w 1.
    return Vector4{p.x * m.row[0].x + p.y * m.row[1].x + p.z * m.row[2].x + m.row[3].x,
                   p.x * m.row[0].y + p.y * m.row[1].y + p.z * m.row[2].y + m.row[3].y,
                   p.x * m.row[0].z + p.y * m.row[1].z + p.z * m.row[2].z + m.row[3].z, 1.0f};
}

// Null also when the component exists but holds no model yet, so callers may use GetModel() on a
// non-null result without a further check.
MapModelComponent* ModelComponentOf(GameEntity* entity) {
    MapModelComponent* model = entity != nullptr ? entity->FindComponent<MapModelComponent>() : nullptr;
    return model != nullptr && model->GetModel() != nullptr ? model : nullptr;
}

}  // namespace MapObjPhysicsComponentDetail

zk_float32 MapObjBreakEntry::GetStrength() const {
    if (!IsValid()) return 0.0f;
    zk_float32 value;
    // Copied bytewise because the entry is raw data with no promise of float alignment. Offset 8
    // follows the two 4-byte keys.
    std::memcpy(&value, data + 8, 4);
    return value;
}

zk_int32 MapObjBreakEntry::GetPairCount() const {
    if (!IsValid()) return 0;
    zk_uint32 count;
    std::memcpy(&count, data + 12, 4);
    // The stored count is capped by what the size can hold: an entry of 32 bytes has room for (32
    // - 16) / 8 = 2 pairs, so a count of 5 yields 2. IsValid has already ensured that the
    // subtraction does not wrap.
    const zk_size_t fits = (size - kHeaderSize) / kPairSize;
    return static_cast<zk_int32>(count < fits ? count : fits);
}

zk_float32 MapObjBreakEntry::GetStrengthOfPart(zk_int32 partId) const {
    const zk_int32 pairs = GetPairCount();
    for (zk_int32 i = 0; i < pairs; ++i) {
        const zk_uint8* pair = data + kHeaderSize + static_cast<zk_size_t>(i) * kPairSize;
        zk_int32 id;
        std::memcpy(&id, pair, 4);
        // The first pair with the id wins; a later duplicate is not reached.
        if (id != partId) continue;
        zk_float32 value;
        std::memcpy(&value, pair + 4, 4);
        return value;
    }
    // Reached when no pair matches. An invalid entry has no pairs either and ends here with
    // strength 0.
    return GetStrength();
}

MapObjPhysicsComponent::MapObjPhysicsComponent(ZKKR::ZKAllocator* heap, zk_int32 objectId,
                                               const MapParamRow& instanceRow)
    : MapPhysicsComponent(-1, heap),
      m_proxy(kFollowGroup, this, &MapObjPhysicsComponent::Follow),
      m_objectId(objectId) {
    if (!instanceRow.Exists()) return;
    // Either parameter being non-zero is enough to ask for a collision group of its own; the group
    // itself is taken in Initialize, where the physics world is looked up.
    if (instanceRow.U32(kBulletParamAt) != 0 || instanceRow.U32(kAttackParamAt) != 0) m_flags |= kOwnGroup;
    m_instanceKind = instanceRow.U8(kInstanceKindAt);
    if (m_instanceKind == kTimedKindA || m_instanceKind == kTimedKindB) m_flags |= kTimedMoves;
}

MapObjPhysicsComponent::~MapObjPhysicsComponent() { MapObjPhysicsComponent::Finalize(); }

ZKRF::ZKRuntimeClass* MapObjPhysicsComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjPhysicsComponent>();
}

zk_float32& MapObjPhysicsComponent::MaxLinearVelocity() {
    static zk_float32 value = 50.0f;
    return value;
}

zk_float32& MapObjPhysicsComponent::MaxAngularVelocity() {
    static zk_float32 value = 50.0f;
    return value;
}

bool MapObjPhysicsComponent::Initialize() {
    if (!MapPhysicsComponent::Initialize()) return false;
    // m_groupTaken keeps a repeated call from taking a second group and losing the first. Without
    // a physics world the flag stays false and the group stays 0.
    if ((m_flags & kOwnGroup) != 0 && !m_groupTaken) {
        if (PXWorld* world = MapObjPhysicsComponentDetail::PhysicsWorld()) {
            m_collisionGroup = static_cast<zk_uint16>(world->AllocateSystemGroup());
            m_groupTaken = true;
        }
    }
    GameEntity* owner = GetOwner();
    m_collideNotify = owner != nullptr ? owner->FindComponent<GameEntityCollideNotifyInterface>() : nullptr;
    if (m_contactListener == nullptr) {
        ZKKR::ZKAllocator* heap = GetHeap() != nullptr ? GetHeap() : ZKKR::GetDefaultHeap();
        m_contactListener = new (heap) MapObjRigidBodyContactListener(heap);
    }
    return true;
}

void MapObjPhysicsComponent::Finalize() {
    // Listeners are told first, while the body and the group still exist.
    for (MapObjChangeBehaviorListener* listener : m_listeners)
        if (listener != nullptr) listener->OnPhysicsDestroyed(this);
    // The proxy lives inside this component: it must not stay in the entity's list.
    LeaveGroups();
    // The contact listener must let go of the body before it is deleted. Nulling the pointer also
    // makes the later DestroyBody skip its own detach.
    if (m_contactListener != nullptr) {
        m_contactListener->Detach();
        ZKKR::DeleteObject(m_contactListener, ZKKR::GetAllocatorOf(m_contactListener));
        m_contactListener = nullptr;
    }
    MapPhysicsComponent::Finalize();
    DestroyBody();
    // Given back only after DestroyBody, because the bodies' filter info carries this group number
    // until then.
    if (m_groupTaken) {
        if (PXWorld* world = MapObjPhysicsComponentDetail::PhysicsWorld()) world->FreeSystemGroup(m_collisionGroup);
        m_groupTaken = false;
        m_collisionGroup = 0;
    }
    m_collideNotify = nullptr;
}

void MapObjPhysicsComponent::OnAttached() { MapPhysicsComponent::OnAttached(); }

void MapObjPhysicsComponent::OnDetach() {
    LeaveGroups();
    MapPhysicsComponent::OnDetach();
}

void MapObjPhysicsComponent::JoinGroups() {
    SetUpdateGroup(kWorldGroup);
    // Activation can come again for another level while the proxy is already on the entity; the
    // flag keeps it from being added twice.
    if ((m_flags & kProxyAttached) != 0) return;
    if (GameEntity* owner = GetOwner()) {
        owner->AddComponent(&m_proxy);
        m_flags |= kProxyAttached;
    }
}

void MapObjPhysicsComponent::LeaveGroups() {
    SetUpdateGroup(-1);
    if ((m_flags & kProxyAttached) == 0) return;
    // Asks the proxy, not this component, for the owner, as the proxy is what has to be removed
    // from that entity's list.
    if (GameEntity* owner = m_proxy.GetOwner()) owner->RemoveComponent(&m_proxy, false);
    m_flags &= static_cast<zk_uint16>(~kProxyAttached);
}

void MapObjPhysicsComponent::SetModelSource(const MdlSkeleton* skeleton, ModelBonePose* pose) {
    // Existing bodies are not rebuilt here. The new skeleton counts from the next CreateBody;
    // until then BodyPose yields null if the new pose stands on a different skeleton.
    m_skeleton = skeleton;
    m_pose = pose;
}

ModelBonePose* MapObjPhysicsComponent::BodyPose() const {
    // A model rebuilt from another level has another skeleton: its pose does not fit the bodies'
    // bone indices, so the bodies neither read nor write it until they are rebuilt too.
    return m_pose != nullptr && m_pose->GetSkeleton() == m_bodySkeleton ? m_pose : nullptr;
}

void MapObjPhysicsComponent::SetEnabled(bool on) {
    // Only the wish is recorded. The body enters or leaves the world when Update next compares
    // this bit with IsAttached, or at once in CreateBody for a new body.
    m_flags = on ? (m_flags | kInWorld) : (m_flags & static_cast<zk_uint16>(~kInWorld));
}

// Expects m_body to be null, since the pointer is overwritten; both back-read callbacks call
// DestroyBody first. Without a skeleton, or when Create fails, the object simply has no body.
void MapObjPhysicsComponent::CreateBody(const PXModelPhysicsSource* physics) {
    if (physics == nullptr || m_skeleton == nullptr) return;
    ZKKR::ZKAllocator* heap = GetHeap() != nullptr ? GetHeap() : ZKKR::GetDefaultHeap();
    PXModelRigidBody* body = new (heap) PXModelRigidBody(heap);
    if (body == nullptr) return;
    if (!body->Create(m_skeleton, physics, true)) {
        ZKKR::DeleteObject(body, ZKKR::GetAllocatorOf(body));
        return;
    }
    // Set before the calls below, because SetMotionType and SetCollisionLayer work on m_body, and
    // BodyPose compares against m_bodySkeleton.
    m_body = body;
    m_bodySkeleton = m_skeleton;
    Matrix44 world;
    GetWorldMatrix(&world);
    body->PlaceFromPose(world, BodyPose(), PXModelRigidBody::kAllBodies);
    // A new body starts fixed whatever type the old one had. If the object was dynamic, the
    // listeners hear a change from 2 to 0.
    SetMotionType(kFixed);
    if (m_objectId == kContactObjectId) {
        SetCollisionLayer(kContactLayer);
        SetContactReporting(true);
    } else {
        SetCollisionLayer(kDefaultLayer);
    }
    body->SetUserData(GetUserData());
    body->SetMaxLinearVelocity(MaxLinearVelocity());
    body->SetMaxAngularVelocity(MaxAngularVelocity());
    // Reporting may have been switched on before this body existed, in which case
    // SetContactReporting(true) returns early and attaches nothing. The GetModel check avoids
    // attaching twice when the call above has just done it.
    if (m_collideNotify != nullptr && (m_flags & kReportContacts) != 0 && m_contactListener != nullptr &&
        m_contactListener->GetModel() != body)
        m_contactListener->Attach(body);
    // Added last, so the world receives a body that is already placed, filtered and limited in
    // speed.
    if ((m_flags & kInWorld) != 0)
        if (PXWorld* world = MapObjPhysicsComponentDetail::PhysicsWorld()) world->AddEntity(body);
}

void MapObjPhysicsComponent::DestroyBody() {
    if (m_body == nullptr) return;
    // The body leaves the world and loses its contact listener before it is reset and deleted, so
    // neither is left with a pointer to it.
    if (m_body->IsAttached()) m_body->GetWorld()->RemoveEntity(m_body);
    if (m_contactListener != nullptr && m_contactListener->GetModel() == m_body) m_contactListener->Detach();
    m_body->Reset();
    ZKKR::DeleteObject(m_body, ZKKR::GetAllocatorOf(m_body));
    m_body = nullptr;
    m_bodySkeleton = nullptr;
}

void MapObjPhysicsComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    const auto* physics =
        component != nullptr ? static_cast<const PXModelPhysicsSource*>(component->GetHitResource(level)) : nullptr;
    // A level without physics data keeps the body of the earlier level instead of leaving the
    // object without one.
    if (physics != nullptr) {
        DestroyBody();
        CreateBody(physics);
    }
    if (streaming == 1) JoinGroups();
}

void MapObjPhysicsComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    if (streaming == 1) {
        LeaveGroups();
        // A broken object without a broken-state entry keeps where its body came to lie.
        MapEntity* entity = MapEntity::CastFrom(GetOwner());
        // Must run before DestroyBody: afterwards GetBodyMatrix would fall back to the entity's
        // own world matrix and the resting place would be lost.
        if (entity != nullptr && GetBreakPhysicsState(entity).placeAtLayout != 0) {
            Matrix44 matrix;
            GetBodyMatrix(&matrix);
            entity->SetMatrix(matrix);
        }
    }
    DestroyBody();
    if (component == nullptr) return;
    // Falls back to the nearest lower level that has physics data. Leaving level 2 tries 1 and
    // then 0; leaving level 0 tries nothing and the object stays without a body.
    for (zk_int32 lower = level - 1; lower >= 0; --lower) {
        const auto* physics = static_cast<const PXModelPhysicsSource*>(component->GetHitResource(lower));
        if (physics == nullptr) continue;
        CreateBody(physics);
        return;
    }
}

void MapObjPhysicsComponent::SetMotionType(zk_int32 type) {
    // This check also guards the lookup in kMotionKinds, which has exactly four entries.
    if (type < kFixed || type > kDebris) return;
    // Applied even when the type is unchanged, since the body may be new while m_motionType still
    // holds the same value.
    if (m_body != nullptr)
        m_body->SetMotionType(MapObjPhysicsComponentDetail::kMotionKinds[type], m_instanceKind == kCriticalKind);
    const zk_int32 old = m_motionType;
    // Stored before the listeners run, so one that calls GetMotionType sees the new type.
    m_motionType = type;
    if (old == type) return;
    for (MapObjChangeBehaviorListener* listener : m_listeners)
        if (listener != nullptr) listener->OnChangeBehavior(this, old, type);
}

void MapObjPhysicsComponent::ApplyFilterInfo() {
    // Needs a body; the caller checks. The layer is read back from m_flags, so it has to be stored
    // there first. Layer 19 with group 3 gives 19 + 3 * 65536 = 196627.
    const zk_int32 layer = GetCollisionLayer();
    const zk_uint32 info = static_cast<zk_uint32>(layer) | (static_cast<zk_uint32>(m_collisionGroup) << 16);
    m_body->SetCollisionFilterInfo(info, !(layer == 20 || layer == 21));
}

void MapObjPhysicsComponent::SetCollisionLayer(zk_int32 layer) {
    // Five bits of m_flags hold the layer, which is why 31 is the highest value accepted. Layer 19
    // is stored as 19 << 6 = 0x4C0.
    if (layer < 0 || layer > 31) return;
    if (m_body != nullptr) {
        m_flags = static_cast<zk_uint16>((m_flags & ~kLayerMask) | (layer << kLayerShift));
        ApplyFilterInfo();
    }
    m_contactFiltering = layer == kContactLayer;
}

void MapObjPhysicsComponent::SetBodyFlags(zk_uint8 value) {
    m_bodyFlags = value;
    // The whole byte is kept in m_bodyFlags; its lowest bit is mirrored in kBodyFlag, so a value
    // of 3 sets the flag and 2 clears it.
    m_flags = (value & 1) != 0 ? (m_flags | kBodyFlag) : (m_flags & static_cast<zk_uint16>(~kBodyFlag));
}

void MapObjPhysicsComponent::SetMass(zk_float32 total) {
    if (m_body != nullptr) m_body->DistributeMass(total);
}

void MapObjPhysicsComponent::SetFriction(zk_float32 value) {
    if (m_body != nullptr) m_body->SetFriction(value);
}

void MapObjPhysicsComponent::SetRestitution(zk_float32 value) {
    if (m_body != nullptr) m_body->SetRestitution(value);
}

void MapObjPhysicsComponent::SetGravityFactor(zk_float32 value) {
    if (m_body != nullptr) m_body->SetGravityFactor(value);
}

void MapObjPhysicsComponent::SetContactReporting(bool on) {
    // Switching on is refused without a collide-notify component on the owner. Switching off
    // always goes through when reporting is on.
    if (on == IsContactReporting() || (on && m_collideNotify == nullptr)) return;
    m_flags = on ? (m_flags | kReportContacts) : (m_flags & static_cast<zk_uint16>(~kReportContacts));
    // The flag is already changed at this point, so without a body the request is kept and
    // CreateBody attaches the listener later.
    if (m_body == nullptr || m_contactListener == nullptr) return;
    if (on)
        m_contactListener->Attach(m_body);
    else
        m_contactListener->Detach();
}

zk_int32 MapObjPhysicsComponent::CountActiveParts() const {
    // The -1 tells "not debris" apart from 0, which means debris with nothing active or no body at
    // all.
    if (m_motionType != kDebris) return -1;
    return m_body != nullptr ? m_body->CountDynamicInWorld() : 0;
}

zk_int32 MapObjPhysicsComponent::RemoveRestingParts() {
    if (m_motionType != kDebris) return -1;
    return m_body != nullptr ? m_body->RemoveRestingDynamic(m_body->GetWorld()) : 0;
}

// Maps a part id to the slot the body has now. The two are different numbers, so the slots are
// searched instead of being indexed by the id.
zk_int32 MapObjPhysicsComponent::FindPart(zk_int32 partId) const {
    if (m_body == nullptr) return -1;
    for (zk_int32 i = 0; i < m_body->GetBodyCount(); ++i)
        if (m_body->GetSecondIndexOfBody(m_body->GetBodyAt(i)) == partId) return i;
    return -1;
}

void MapObjPhysicsComponent::RemovePart(zk_int32 partId) {
    const zk_int32 slot = FindPart(partId);
    // A slot of 0 or more implies that m_body exists, as FindPart gives -1 without one.
    if (slot >= 0) m_body->RemoveBodyAt(m_body->GetWorld(), slot);
}

void MapObjPhysicsComponent::GetPartMatrix(Matrix44* out, zk_int32 partId) const {
    if (out == nullptr) return;
    const zk_int32 slot = FindPart(partId);
    if (slot < 0) {
        *out = Matrix44::Identity();
        return;
    }
    m_body->GetBodyTransform(out, slot);
}

void MapObjPhysicsComponent::SetCarrier(const GameEntityHandle& carrier, zk_int32 dummyPolyId) {
    // Nothing moves here. From the next step on, a non-null carrier makes Update leave keyframed
    // bodies alone and lets Follow place the object.
    m_carrier = carrier;
    m_carrierDummyPoly = dummyPolyId;
}

bool MapObjPhysicsComponent::SyncBodyToEntity() {
    // Also false when the model's pose stands on another skeleton than the bodies, for then there
    // is no pose to place them from.
    if (m_body == nullptr || BodyPose() == nullptr) return false;
    Matrix44 world;
    GetWorldMatrix(&world);
    m_body->PlaceFromPose(world, BodyPose(), PXModelRigidBody::kAllBodies);
    return true;
}

void MapObjPhysicsComponent::Stop() {
    // Only sets the bit; a body that is out of the world is added again by the next Update.
    SetEnabled(true);
    if (m_body == nullptr) return;
    m_body->SetLinearVelocity(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    m_body->SetAngularVelocity(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

void MapObjPhysicsComponent::ApplyBreak() {
    using namespace MapObjPhysicsComponentDetail;
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    MapModelComponent* model = ModelComponentOf(entity);
    if (m_body == nullptr || model == nullptr || !HasBreakEntry()) return;
    // The pieces fly apart from where the whole object stood, not from wherever it has moved to.
    Matrix44 layout;
    entity->GetLayoutMatrix(&layout);
    const AppModelBox& box = model->GetModel()->GetLocalBox();
    // Without a usable box the layout position serves as the centre. With a box from (-1, 0, -1)
    // to (1, 4, 1), the local centre is (0, 2, 0), which is then carried into the world by the
    // layout matrix.
    Vector4 centre = layout.row[3];
    if (!box.IsEmpty()) {
        const Vector4 local{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                            (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
        centre = TransformPoint(layout, local);
    }
    for (zk_int32 i = 0; i < m_body->GetBodyCount(); ++i) {
        const zk_int32 partId = m_body->GetSecondIndexOfBody(m_body->GetBodyAt(i));
        m_body->ApplyRadialImpulseAt(i, centre, m_breakEntry.GetStrengthOfPart(partId));
    }
    // Runs after the loop, so no body is taken out while the slots are being walked, and after the
    // impulses, so pieces are judged at rest only once they have been pushed.
    m_body->RemoveRestingDynamic(m_body->GetWorld());
    Matrix44 world;
    GetWorldMatrix(&world);
    m_body->WritePose(world, BodyPose(), PXModelRigidBody::kAllBodies);
}

void MapObjPhysicsComponent::PlaceAtLayout() {
    using namespace MapObjPhysicsComponentDetail;
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    MapModelComponent* model = ModelComponentOf(entity);
    if (model == nullptr) return;
    Matrix44 layout;
    entity->GetLayoutMatrix(&layout);
    entity->SetMatrix(layout);
    model->SetWorldMatrixDirty();
    if (m_body == nullptr) return;
    // Fixed and keyframed pieces take their place from the pose, while for the dynamic ones the
    // flow is reversed and the pose takes over where they lie.
    m_body->PlaceFromPose(layout, BodyPose(), PXModelRigidBody::kNonDynamicOnly);
    m_body->WritePose(layout, BodyPose(), PXModelRigidBody::kDynamicOnly);
    // Pieces that stay fixed keep the object standing; an object that is all loose pieces has
    // nothing left to show at its layout and leaves the world.
    if (m_body->HasNonDynamic())
        m_body->RemoveDynamicFromWorld(m_body->GetWorld());
    else
        SetEnabled(false);
}

void MapObjPhysicsComponent::GetBodyMatrix(Matrix44* out) const {
    if (out == nullptr) return;
    if (m_body != nullptr)
        m_body->GetTransform(out);
    else
        GetWorldMatrix(out);
}

void MapObjPhysicsComponent::RemoveChangeBehaviorListener(MapObjChangeBehaviorListener* listener) {
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        // Only the first match goes, and the loop ends right after the erase because the iterator
        // is no longer valid. A listener added twice stays registered once.
        if (*it != listener) continue;
        m_listeners.erase(it);
        return;
    }
}

void MapObjPhysicsComponent::DriveBodies(const Matrix44& matrix, zk_float32 frameTime) {
    // Needs a body; both callers check. Timed kinds are driven towards the pose over the frame
    // time, the others are set on it directly.
    if ((m_flags & kTimedMoves) != 0)
        m_body->DriveToPose(matrix, BodyPose(), frameTime);
    else
        m_body->PlaceFromPose(matrix, BodyPose(), PXModelRigidBody::kAllBodies);
}

void MapObjPhysicsComponent::Update(const GameFrameRecord* frame) {
    if (m_body == nullptr) return;
    const bool wanted = (m_flags & kInWorld) != 0;
    // Acts only on a difference, so a body already in the wanted state is neither added nor
    // detached again.
    if (wanted != m_body->IsAttached()) {
        if (wanted) {
            if (PXWorld* world = MapObjPhysicsComponentDetail::PhysicsWorld()) world->AddEntity(m_body);
        } else {
            m_body->Detach();
        }
    }
    // With a carrier, Follow drives the bodies from the carrier's matrix; driving them here as
    // well would first pull them to the entity's old place.
    if (m_carrier.GetWord() != 0 || m_motionType != kKeyframed) return;
    Matrix44 world;
    GetWorldMatrix(&world);
    DriveBodies(world, frame != nullptr ? frame->frameTime : 0.0f);
}

void MapObjPhysicsComponent::Follow(const GameFrameRecord* frame) {
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    // Dynamic and debris bodies take this branch even with a carrier set: physics moves them, not
    // the carrier. Fixed and keyframed objects without a carrier pass through with nothing to
    // copy.
    if (m_carrier.GetWord() == 0 || m_motionType == kDynamic || m_motionType == kDebris) {
        if (m_body != nullptr && entity != nullptr && (m_motionType == kDynamic || m_motionType == kDebris)) {
            Matrix44 matrix;
            // A dynamic object moves as a whole, so the entity takes the body's transform before
            // the world matrix is read for the pose. Debris pieces scatter, so the entity stays
            // put and only the pose changes.
            if (m_motionType == kDynamic) {
                m_body->GetTransform(&matrix);
                entity->SetMatrix(matrix);
            }
            GetWorldMatrix(&matrix);
            m_body->WritePose(matrix, BodyPose(), PXModelRigidBody::kAllBodies);
        }
    } else {
        MapEntity* carrier = m_carrier.GetMapEntity();
        // Until the carrier resolves and its level 0 is available, the object keeps its last
        // matrix.
        if (entity == nullptr || carrier == nullptr || !carrier->IsLevelAvailable(0)) return;
        DummyPolyMatrixQuery query;
        carrier->GetDummyPolyInfo(m_carrierDummyPoly, &query);
        if (query.IsEmpty()) return;
        zk_float32 rows[4][4];
        query.GetMatrix(rows);
        Matrix44 matrix;
        for (zk_int32 r = 0; r < 4; ++r) matrix.row[r] = Vector4{rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
        // The object faces against the dummy polygon: a forward axis of (0, 0, 1) becomes (0, 0,
        // -1), with the position unchanged.
        matrix = MapObjPhysicsComponentDetail::HalfTurnAboutUp(matrix);
        entity->SetMatrix(matrix);
        if (m_body == nullptr) return;
        DriveBodies(matrix, frame != nullptr ? frame->frameTime : 0.0f);
    }
    if (m_body != nullptr && m_contactListener != nullptr && m_contactListener->Contacts().size() > 0) ContactStep();
}

void MapObjPhysicsComponent::ContactStep() {
    const ZKUT::PODVector<PXModelContact>& records = m_contactListener->Contacts();
    // Works on a copy and empties the listener first, so contacts recorded while the handlers run
    // neither disturb this loop nor get wiped after it.
    std::vector<PXModelContact> contacts(records.begin(), records.end());
    m_contactListener->ClearContacts();
    GameEntity* self = GetOwner();
    if (self == nullptr) return;
    for (const PXModelContact& contact : contacts) {
        const PXEntityLink* link = PXEntityLink::OfObject(contact.otherBody);
        PXUserDataMapEntity* data = GetMapEntityUserData(link != nullptr ? link->owner : nullptr);
        GameEntity* other = data != nullptr ? data->GetEntity() : nullptr;
        // A body that leads back to no entity has nobody to notify, so the contact is dropped for
        // both sides.
        if (other == nullptr) continue;
        // The other body's material under the touched mesh piece (byte 1 of its record).
        zk_int32 material = 0;
        zk_uint8 record[4] = {0, 0, 0, 0};
        // A negative key means no mesh piece was named; the material then stays 0, as it does when
        // the lookup fails.
        if (contact.otherShapeKey >= 0 &&
            GetMeshMaterial(contact.otherBody, static_cast<hkpShapeKey>(contact.otherShapeKey), record))
            material = record[1];
        const Vector4 negated{-contact.normal.x, -contact.normal.y, -contact.normal.z, contact.normal.w};
        // The other entity hears of the contact first, with the normal as recorded, its own
        // velocity ahead of this object's, and material 0.
        for (GameEntityComponent* c = other->GetFirstComponent(); c != nullptr; c = c->GetNext()) {
            auto* notify = dynamic_cast<GameEntityCollideNotifyInterface*>(c);
            if (notify != nullptr)
                notify->OnCollide(other, self, &contact.position, &contact.normal, &contact.otherVelocity,
                                  &contact.ownVelocity, 0);
        }
        // The same contact seen from this side: the normal is reversed, so (0, 1, 0) arrives as
        // (0, -1, 0), the velocities swap places, and the other body's material is passed along.
        for (GameEntityComponent* c = self->GetFirstComponent(); c != nullptr; c = c->GetNext()) {
            auto* notify = dynamic_cast<GameEntityCollideNotifyInterface*>(c);
            if (notify != nullptr)
                notify->OnCollide(self, other, &contact.position, &negated, &contact.ownVelocity,
                                  &contact.otherVelocity, material);
        }
    }
}
