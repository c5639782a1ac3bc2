/*
 * Gives a character keyframed bodies in one of two ways: a set built from the model's own physics
 * data, or shapes from a fixed table hung on bones found by name. Initialize makes the choice and
 * stores it in m_mode, which Update, RemoveFromWorld and the part queries then branch on. Both
 * kinds take their filter word, user data and category bits from the owner. After creation Update
 * only sets new targets from the current pose. Hits are answered from the model data in one mode,
 * and from the table and m_boneIndices in the other.
 */
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <cmath>
#include <string_view>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace CharacterRigidBodyDetail {

// The order matters, because kBodies refers to these names by position. L_Forearm stands at both 2
// and 3 because body 1 ends at entry 2 and body 2 starts at entry 3, so the two arm capsules meet
// at one bone. The right forearm and both calves repeat for the same reason.
const zk_wchar* const kBoneNames[CharacterRigidBody::kBoneCount] = {
    u"Head",      u"L_UpperArm", u"L_Forearm", u"L_Forearm", u"L_Hand", u"R_UpperArm", u"R_Forearm",
    u"R_Forearm", u"R_Hand",     u"Neck",      u"Spine1",    u"Spine",  u"L_Thigh",    u"L_Calf",
    u"L_Calf",    u"L_Foot",     u"R_Thigh",   u"R_Calf",    u"R_Calf", u"R_Foot"};

// Spheres name one table entry (boneB unused); capsules run from boneA to boneB.
const CharacterRigidBody::BodyShape kBodies[CharacterRigidBody::kBodyCount] = {
    {false, 0, -1, 0.125f, 0.1f, 0}, {true, 1, 2, 0.07f, 0.0f, 1},  {true, 3, 4, 0.07f, 0.0f, 1},
    {true, 5, 6, 0.07f, 0.0f, 2},    {true, 7, 8, 0.07f, 0.0f, 2},  {true, 9, 10, 0.2f, -0.15f, 3},
    {false, 11, -1, 0.2f, 0.0f, 4},  {true, 12, 13, 0.1f, 0.0f, 5}, {true, 14, 15, 0.1f, 0.0f, 5},
    {true, 16, 17, 0.1f, 0.0f, 6},   {true, 18, 19, 0.1f, 0.0f, 6}};

// Above this dot product with +Y a capsule keeps the identity; below its negation it turns half
// about Z.
constexpr zk_float32 kParallelDot = 0.99999f;

// Looked up afresh on each call instead of being kept, so callers must test the result for null
// every time.
PXWorld* World() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPhysicsWorld() : nullptr;
}

// The first bone whose name equals the name exactly, or -1.
zk_int32 FindBoneExact(const MdlSkeleton* skeleton, const zk_wchar* name) {
    // A null skeleton reads as "no such bone", so InitializeBones needs no test of its own: every
    // index becomes -1 and ComputePlacement then refuses each body.
    if (skeleton == nullptr || skeleton->m_bones == nullptr) return -1;
    const std::u16string_view wanted(name);
    for (zk_int32 i = 0; i < skeleton->m_boneCount; ++i) {
        const zk_wchar* boneName = skeleton->m_bones[i].name;
        // The null test must come first, since a string view cannot be built from a null pointer.
        if (boneName != nullptr && wanted == std::u16string_view(boneName)) return i;
    }
    return -1;
}

// The rotation taking +Y onto the unit direction by the shortest arc.
Vector4 ShortestArcFromUp(const Vector4& direction) {
    const zk_float32 dot = direction.y;
    // The two cutoffs lie about 0.26 degrees from the axis. For a direction of exactly -Y the
    // formula below would give four zeros and divide by a zero length, so a fixed half turn is
    // returned instead.
    if (dot > kParallelDot) return {0.0f, 0.0f, 0.0f, 1.0f};
    if (dot < -kParallelDot) return {0.0f, 0.0f, 1.0f, 0.0f};
    // up × direction, with the scalar part 1 + dot, normalised: the half-angle quaternion.
    Vector4 q = {direction.z, 0.0f, -direction.x, 1.0f + dot};
    // For the direction +X, dot is 0 and q is (0, 0, -1, 1) with length 1.414, giving (0, 0,
    // -0.707, 0.707): a turn of -90 degrees about Z, which carries +Y onto +X.
    const zk_float32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q.x /= length;
    q.y /= length;
    q.z /= length;
    q.w /= length;
    return q;
}

// The resource entry's skeleton wins and the pose buffer's is the fallback. The owner is
// dereferenced unchecked, so Initialize tests it before calling.
const MdlSkeleton* SkeletonOf(const CharacterCtrl* owner) {
    const CharacterResourceEntry* entry = owner->GetResourceEntry();
    if (entry != nullptr && entry->skeleton != nullptr) return entry->skeleton;
    const ModelBonePose* pose = owner->GetPoseBuffer();
    return pose != nullptr ? pose->GetSkeleton() : nullptr;
}

}  // namespace CharacterRigidBodyDetail

const zk_wchar* CharacterRigidBody::GetBoneName(zk_int32 entry) {
    return entry >= 0 && entry < kBoneCount ? CharacterRigidBodyDetail::kBoneNames[entry] : nullptr;
}

// The index is not range-checked, unlike in GetBoneName. Callers here pass a loop counter below
// kBodyCount or a FindBody result already tested to be at least 0.
const CharacterRigidBody::BodyShape& CharacterRigidBody::GetBodyShape(zk_int32 body) {
    return CharacterRigidBodyDetail::kBodies[body];
}

CharacterRigidBody::CharacterRigidBody(ZKKR::ZKAllocator* allocator) : m_modelBodies(allocator) {
    // The array has no initialiser in the class, so without this loop GetBoneIndex would read
    // indeterminate values before Initialize and in mode 1.
    for (zk_int32& index : m_boneIndices) index = -1;
}

CharacterRigidBody::~CharacterRigidBody() {
    // This must come first: the world was handed pointers to m_bodies and m_modelBodies, which are
    // members and die with this object.
    RemoveFromWorld();
    ZKUT::DropRef(m_modelData);
    m_modelBodies.Reset();
    for (zk_int32 i = kBodyCount - 1; i >= 0; --i) m_bodies[i].ReleaseBody();
}

bool CharacterRigidBody::IsBodyBuilt(zk_int32 body) const {
    return body >= 0 && body < kBodyCount && m_bodies[body].GetRigidBody() != nullptr;
}

zk_uint32 CharacterRigidBody::FilterInfo(zk_uint32 layer) const {
    // The system group fills the upper 16 bits and the layer the lower 16. Group 5 with layer 3
    // gives 0x00050003, and with layer 55 gives 0x00050037. The sum works as a bitwise or only
    // while the layer stays below 65536.
    return (m_owner->GetCollisionSystemGroup() << 16) + layer;
}

Matrix44 CharacterRigidBody::BoneWorld(zk_int32 bone) const {
    const Matrix44& world = m_owner->GetWorldMatrix();
    ModelBonePose* pose = m_owner->GetPoseBuffer();
    // Without a pose, or for a bone outside it, the bone counts as sitting at the character's own
    // origin. The negative test has to precede the cast, which would turn -1 into a huge index.
    if (pose == nullptr || bone < 0 || static_cast<zk_uint32>(bone) >= pose->GetBoneCount()) return world;
    const Matrix34 model = ModelMatrixMath::FromBoneTransform(pose->GetWorldMatrix(bone));
    Matrix44 rows;
    Matrix44::FromMatrix34(&rows, &model);
    return rows.Multiply(&world);
}

// Serves both creation and Update, so the targets follow the same rule as the first placement. On
// false the outputs are left unwritten, and callers must skip the body.
bool CharacterRigidBody::ComputePlacement(zk_int32 body, Vector4* position, Vector4* rotation,
                                          zk_float32* halfLength) const {
    const BodyShape& shape = GetBodyShape(body);
    const zk_int32 a = m_boneIndices[shape.boneA];
    if (a < 0) return false;
    const Matrix44 first = BoneWorld(a);
    if (!shape.capsule) {
        Vector4 axis = first.row[0];
        const zk_float32 length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        // Dividing by the axis length keeps the offset a true distance when the bone is scaled:
        // with offset 0.1 and an axis of length 2, scale is 0.05 and the sphere moves 0.1. A zero
        // axis gives no offset instead of a division by zero.
        const zk_float32 scale = length > 0.0f ? shape.offset / length : 0.0f;
        *position = {first.row[3].x + axis.x * scale, first.row[3].y + axis.y * scale,
                     first.row[3].z + axis.z * scale, 1.0f};
        Matrix44::ToUnitQuaternion(rotation, &first);
        *halfLength = 0.0f;
        return true;
    }
    const zk_int32 b = m_boneIndices[shape.boneB];
    if (b < 0) return false;
    const Vector4 p = first.row[3];
    const Vector4 q = BoneWorld(b).row[3];
    const Vector4 d = {q.x - p.x, q.y - p.y, q.z - p.z, 0.0f};
    // The half length is taken between the bones and then adjusted by the shape's offset. For the
    // Neck to Spine1 capsule with bones 0.5 apart it is 0.25 - 0.15 = 0.10, and the radius of 0.2
    // then carries the round ends to 0.30 from the centre.
    const zk_float32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    *position = {(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f, 1.0f};
    *halfLength = length * 0.5f + shape.offset;
    // Coincident bones give no direction: the capsule stands upright.
    const Vector4 unit = length > 0.0f ? Vector4{d.x / length, d.y / length, d.z / length, 0.0f}
                                       : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    *rotation = CharacterRigidBodyDetail::ShortestArcFromUp(unit);
    return true;
}

void CharacterRigidBody::Initialize(CharacterCtrl* owner) {
    m_owner = owner;
    if (owner == nullptr) return;
    const MdlSkeleton* skeleton = CharacterRigidBodyDetail::SkeletonOf(owner);
    const CharacterResourceEntry* entry = owner->GetResourceEntry();
    ChrModelRigidBodyData* data = entry != nullptr ? entry->rigidBodyData : nullptr;
    // Data without a physics source also takes the bone path, because the model set is created
    // from that source.
    if (data != nullptr && data->GetPhysicsSource() != nullptr) {
        InitializeModel(data, skeleton);
        return;
    }
    InitializeBones(skeleton);
}

void CharacterRigidBody::InitializeModel(ChrModelRigidBodyData* data, const MdlSkeleton* skeleton) {
    m_modelBodies.Create(skeleton, data->GetPhysicsSource(), true);
    m_modelBodies.SetMotionType(3, false);
    m_modelBodies.SetCollisionFilterInfo(FilterInfo(kLayerBody), false);
    m_modelBodies.SetUserData(m_owner->GetPhysicsUserData());
    // The mask keeps the shift below 32, as shifting a 32-bit value further is undefined. Layer
    // index 33 therefore wraps to bit 1.
    m_modelBodies.SetCategoryBits(1u << (m_owner->GetCollisionLayerIndex() & 31));
    if (ModelBonePose* pose = m_owner->GetPoseBuffer())
        m_modelBodies.PlaceFromPose(m_owner->GetWorldMatrix(), pose, PXModelRigidBody::kAllBodies);
    // Added only after the set has been configured and placed from the pose, so the bodies enter
    // the world where the limbs are. Without a world the set exists but is not added.
    if (PXWorld* world = CharacterRigidBodyDetail::World()) world->AddEntity(&m_modelBodies);
    // The reference keeps the part entries alive, since FindPart returns pointers into this data
    // for later queries.
    ZKUT::HoldRef(m_modelData, data);
    m_mode = kModeModel;
}

void CharacterRigidBody::InitializeBones(const MdlSkeleton* skeleton) {
    for (zk_int32 i = 0; i < kBoneCount; ++i)
        m_boneIndices[i] = CharacterRigidBodyDetail::FindBoneExact(skeleton, GetBoneName(i));
    m_mode = kModeBones;
    PXWorld* world = CharacterRigidBodyDetail::World();
    // The bone indices are already resolved at this point, so GetBoneIndex answers even when no
    // world exists and no body is built.
    if (world == nullptr) return;
    for (zk_int32 i = 0; i < kBodyCount; ++i) {
        Vector4 position;
        Vector4 rotation;
        zk_float32 halfLength = 0.0f;
        if (!ComputePlacement(i, &position, &rotation, &halfLength)) continue;
        PXKeyframedRigidBody& body = m_bodies[i];
        const BodyShape& shape = GetBodyShape(i);
        // The capsule is built along its local Y axis and centred on the origin, because
        // ComputePlacement returns the midpoint and a rotation that starts from +Y. A half length
        // of 0.15 runs from -0.15 to +0.15.
        const bool made = shape.capsule
                              ? body.CreateCapsule({0.0f, -halfLength, 0.0f, 1.0f},
                                                   {0.0f, 2.0f * halfLength, 0.0f, 0.0f}, shape.radius)
                              : body.CreateSphere(shape.radius);
        if (!made) continue;
        body.SetPositionAndRotation(position, rotation);
        // The targets start equal to the placement, so the body has no distance to cover before
        // the first Update.
        body.SetTargetPosition(position);
        body.SetTargetRotation(rotation);
        body.SetCollisionFilterInfo(FilterInfo(kLayerBody));
        body.SetUserData(m_owner->GetPhysicsUserData());
        body.SetCategoryBits(1u << (m_owner->GetCollisionLayerIndex() & 31));
        // A body whose bones are missing has no shape and stays out of the world.
        world->AddEntity(&body);
    }
}

void CharacterRigidBody::Update(zk_float32 frameTime) {
    (void)frameTime;
    if (m_owner == nullptr || CharacterRigidBodyDetail::World() == nullptr) return;
    if (m_mode == kModeModel) {
        if (ModelBonePose* pose = m_owner->GetPoseBuffer())
            m_modelBodies.SetTargetsFromPose(m_owner->GetWorldMatrix(), pose, false);
        return;
    }
    for (zk_int32 i = 0; i < kBodyCount; ++i) {
        if (!IsBodyBuilt(i)) continue;
        Vector4 position;
        Vector4 rotation;
        zk_float32 halfLength = 0.0f;
        // The half length is discarded here: a capsule keeps the length it was created with, even
        // if animation moves its two bones apart.
        if (!ComputePlacement(i, &position, &rotation, &halfLength)) continue;
        m_bodies[i].SetTargetPosition(position);
        m_bodies[i].SetTargetRotation(rotation);
    }
}

void CharacterRigidBody::RemoveFromWorld() {
    // Each body is asked for its own world, so those that were never added are skipped. Shapes are
    // kept, and IsBodyBuilt stays true until the destructor releases them.
    for (PXKeyframedRigidBody& body : m_bodies)
        if (PXWorld* world = body.GetWorld()) world->RemoveEntity(&body);
    if (m_mode == kModeModel) {
        if (PXWorld* world = m_modelBodies.GetWorld()) world->RemoveEntity(&m_modelBodies);
        ZKUT::DropRef(m_modelData);
    }
}

zk_int32 CharacterRigidBody::FindBody(const hkpRigidBody* body) const {
    // The null test matters because unbuilt bodies hold a null rigid body, and a null argument
    // would match the first of them.
    if (m_mode != kModeBones || body == nullptr) return -1;
    for (zk_int32 i = 0; i < kBodyCount; ++i)
        if (m_bodies[i].GetRigidBody() == body) return i;
    return -1;
}

const void* CharacterRigidBody::FindPart(const hkpRigidBody* body) const {
    if (m_mode != kModeModel || m_modelData == nullptr || body == nullptr) return nullptr;
    return m_modelData->GetPart(m_modelBodies.GetSecondIndexOfBody(body));
}

zk_int32 CharacterRigidBody::GetPrimaryBone(const hkpRigidBody* body) const {
    if (m_mode == kModeModel) return m_modelBodies.GetBoneOfBody(body);
    const zk_int32 i = FindBody(body);
    // A capsule answers with the bone it starts from: a hit on body 2 goes through entry 3 and
    // returns the index of L_Forearm.
    return i >= 0 ? m_boneIndices[GetBodyShape(i).boneA] : -1;
}

zk_int32 CharacterRigidBody::GetPartKind(const hkpRigidBody* body) const {
    if (m_mode == kModeModel) {
        const auto* part = static_cast<const ChrModelRigidBodyData::PartEntry*>(FindPart(body));
        return part != nullptr ? part->partKind : -1;
    }
    const zk_int32 i = FindBody(body);
    return i >= 0 ? GetBodyShape(i).partKind : -1;
}

zk_int32 CharacterRigidBody::GetPartByte(const hkpRigidBody* body) const {
    // No mode test is needed, since FindPart returns null outside mode 1.
    const auto* part = static_cast<const ChrModelRigidBodyData::PartEntry*>(FindPart(body));
    return part != nullptr ? part->partByte : -1;
}

zk_int32 CharacterRigidBody::GetPartClass(const hkpRigidBody* body) const {
    if (m_mode == kModeModel) {
        const auto* part = static_cast<const ChrModelRigidBodyData::PartEntry*>(FindPart(body));
        return part != nullptr ? part->partClass : -1;
    }
    // Body 0 is the Head sphere in kBodies, so reordering that table would change which body
    // answers kHeadClass.
    return FindBody(body) == 0 ? kHeadClass : kOtherClass;
}

zk_int32 CharacterRigidBody::GetPartFlag(const hkpRigidBody* body) const {
    if (m_mode == kModeModel) {
        const auto* part = static_cast<const ChrModelRigidBodyData::PartEntry*>(FindPart(body));
        return part != nullptr ? part->flag : -1;
    }
    return 0;
}

void CharacterRigidBody::SetPartsLayer(zk_int32 part, bool enabled) {
    if (m_mode != kModeModel || m_modelData == nullptr) return;
    const zk_uint32 filter = FilterInfo(enabled ? kLayerPartEnabled : kLayerBody);
    for (zk_int32 i = 0; i < m_modelBodies.GetBodyCount(); ++i) {
        const ChrModelRigidBodyData::PartEntry* entry =
            m_modelData->GetPart(m_modelBodies.GetSecondIndexOfBody(m_modelBodies.GetBodyAt(i)));
        // The loop goes on after a match because several bodies can share one part byte.
        if (entry != nullptr && entry->partByte == part) m_modelBodies.SetBodyCollisionFilterInfo(filter, i);
    }
}
