/*
 * Gives a model its own set of Havok bodies, cloned from its physics data for the bones whose
 * names match, together with the constraints between them. Create builds parallel arrays in which
 * one slot number stands for a clone, its bone index and its dynamic flag, and the other methods
 * walk those arrays. PlaceFromPose and DriveToPose carry the pose to the bodies, while WritePose
 * carries the bodies back into the pose. The object holds one reference to each clone and
 * constraint until Reset, which Create also runs first, so bodies can leave a world and be added
 * again. The skeleton must stay held as long as the clones, since constraint lookup reads bone
 * names from it.
 */
#include "Title/Source/Physics/Body/PXModelRigidBody.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"
#include "Title/Source/Physics/Body/PXModelPhysicsSource.h"
#include "Title/Source/Physics/Body/PXPackedBodyState.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PXModelRigidBodyDetail {
constexpr zk_float32 kPi = 3.14159265358979323846f;
constexpr zk_float32 kScatterDistance = 1.5f;
constexpr zk_float32 kRestingFallSpeed = -0.01f;

hkVector4 ToKit(const Vector4& v) { return hkVector4{v.x, v.y, v.z, v.w}; }
Vector4 FromKit(const hkVector4& v) { return Vector4{v.x, v.y, v.z, v.w}; }
hkQuaternion ToKitRotation(const Vector4& q) {
    hkQuaternion out;
    out.m_vec = ToKit(q);
    return out;
}

// Hamilton product a·b: b's rotation applies first.
Vector4 QuatMul(const Vector4& a, const Vector4& b) {
    return Vector4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                   a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Axis 0 is x, 1 is y, and other values mean z. A quaternion stores half the angle: a quarter turn
// about x gives (0.707, 0, 0, 0.707).
Vector4 AxisRotation(int axis, zk_float32 angle) {
    const zk_float32 s = std::sin(angle * 0.5f);
    Vector4 q{0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f)};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

// The position goes in row 3, the same place FrameOf reads it from, so a matrix produced here can
// serve as a model matrix.
void ToMatrix(const hkTransform& t, Matrix44* out) {
    for (int i = 0; i < 3; ++i) out->row[i] = Vector4{t.m_rotation[i].x, t.m_rotation[i].y, t.m_rotation[i].z, 0.0f};
    out->row[3] = Vector4{t.m_translation.x, t.m_translation.y, t.m_translation.z, 1.0f};
}

// A bone's wide name in UTF-8, the form the physics data's names take.
std::string Narrow(const zk_wchar* name) {
    std::string out;
    if (name == nullptr) return out;
    for (const zk_wchar* p = name; *p != 0; ++p) {
        zk_uint32 c = *p;
        // Joins a UTF-16 surrogate pair into one code point. D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600, which the last branch writes as F0 9F 98 80. Reading p[1] stays
        // inside the string because p[0] is not the terminator.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<zk_uint32>(p[1]) - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes hold 11 bits, the upper 5 in the first: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Folds only A to Z, so bytes of multi-byte UTF-8 characters must match exactly. A null name
// matches nothing, not even another null, which keeps unnamed constraint ends from finding a body.
bool SameNameNoCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(*a);
        const unsigned char cb = static_cast<unsigned char>(*b);
        const unsigned char la = ca >= 'A' && ca <= 'Z' ? static_cast<unsigned char>(ca + 32) : ca;
        const unsigned char lb = cb >= 'A' && cb <= 'Z' ? static_cast<unsigned char>(cb + 32) : cb;
        if (la != lb) return false;
        // The folded bytes are equal here, so a zero in a means b ends at the same place; a name
        // that is merely a prefix has already failed above.
        if (ca == 0) return true;
    }
}

bool InKitWorld(const hkpRigidBody* body) { return body->getWorld() != nullptr; }

// Works on the world the body is in at the moment, whichever that is, and does nothing for a body
// outside a world. The caller's reference is untouched, so the body can be added again later.
void RemoveFromItsWorld(hkpRigidBody* body) {
    hkpWorld* kitWorld = body->getWorld();
    if (kitWorld == nullptr) return;
    kitWorld->lock();
    kitWorld->removeEntity(body);
    kitWorld->unlock();
}
}  // namespace PXModelRigidBodyDetail

PXModelRigidBody::PXModelRigidBody(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    // The address of m_link becomes the user data of each clone, leading from a kit body back to
    // this object. It points into the object itself, so the object must stay at its address while
    // clones carry it.
    m_link.kind = PXEntityLink::kModelRigidBody;
    m_link.owner = this;
}

PXModelRigidBody::~PXModelRigidBody() { Reset(); }

hkpRigidBody* PXModelRigidBody::GetBodyAt(zk_int32 index) const {
    if (index < 0 || static_cast<zk_size_t>(index) >= m_bodies.size()) return nullptr;
    return m_bodies[static_cast<zk_size_t>(index)];
}

bool PXModelRigidBody::IsDynamic(zk_int32 index) const {
    return index >= 0 && static_cast<zk_size_t>(index) < m_dynamic.size() && m_dynamic[static_cast<zk_size_t>(index)];
}

// Does no range check; callers pass an index from a loop over m_bodies, which has the same length
// as m_dynamic.
bool PXModelRigidBody::Selected(zk_size_t index, Selection selection) const {
    if (selection == kDynamicOnly) return m_dynamic[index];
    if (selection == kNonDynamicOnly) return !m_dynamic[index];
    return true;
}

// Walks the bones twice: the first pass counts matches to size the index arrays, the second
// clones. Returns false, with everything released again, for a null argument, no matching bone or
// a failed allocation.
bool PXModelRigidBody::Create(const MdlSkeleton* skeleton, const PXModelPhysicsSource* physics, bool wantSecondIndex) {
    Reset();
    if (skeleton == nullptr || physics == nullptr) return false;
    MdlSkeleton* held = nullptr;
    ZKUT::HoldRef(held, const_cast<MdlSkeleton*>(skeleton));
    // Stored before the first failure exit below, so that Reset can drop the reference on each of
    // those paths.
    m_skeleton = held;
    m_physics = physics;
    // Data that nobody counts yet (a caller's own object) stays the caller's to keep alive.
    auto* counted = dynamic_cast<ZKUT::ZKReferenceCountObject*>(const_cast<PXModelPhysicsSource*>(physics));
    if (counted != nullptr && counted->GetRefCount() > 0) ZKUT::HoldRef(m_physicsHeld, counted);

    const zk_uint32 boneCount = skeleton->m_boneCount;
    zk_uint32 matches = 0;
    for (zk_uint32 bone = 0; bone < boneCount; ++bone)
        if (physics->FindRigidBody(PXModelRigidBodyDetail::Narrow(skeleton->m_bones[bone].name).c_str()) != nullptr) ++matches;
    if (matches == 0) {
        Reset();
        return false;
    }
    m_boneIndices = static_cast<zk_int16*>(m_allocator->Allocate(sizeof(zk_int16) * matches));
    if (wantSecondIndex) m_secondIndices = static_cast<zk_int16*>(m_allocator->Allocate(sizeof(zk_int16) * matches));
    if (m_boneIndices == nullptr || (wantSecondIndex && m_secondIndices == nullptr)) {
        Reset();
        return false;
    }
    m_count = matches;
    m_bodies.reserve(matches);
    m_dynamic.reserve(matches);

    for (zk_uint32 bone = 0; bone < boneCount; ++bone) {
        const std::string name = PXModelRigidBodyDetail::Narrow(skeleton->m_bones[bone].name);
        const hkpRigidBody* source = physics->FindRigidBody(name.c_str());
        if (source == nullptr) continue;
        hkpRigidBody* clone = source->clone();
        // A failed clone takes no slot. The slot number comes from m_bodies.size() and not from
        // the match count, so the arrays stay in step: if the second of three clones fails, the
        // third bone goes to slot 1.
        if (clone == nullptr) continue;
        const zk_size_t slot = m_bodies.size();
        m_boneIndices[slot] = static_cast<zk_int16>(bone);
        if (m_secondIndices != nullptr) m_secondIndices[slot] = static_cast<zk_int16>(physics->FindRigidBodyIndex(name.c_str()));
        // Reset sets this back to 0 before dropping the clone, because a world may keep the body
        // alive after this object is gone.
        clone->setUserData(reinterpret_cast<std::uintptr_t>(&m_link));
        m_bodies.push_back(clone);
        // The flag is taken from the mass once, at cloning. SetMotionType does not update it, so a
        // body later made keyframed or fixed still counts as dynamic in the selections and loops
        // below.
        m_dynamic.push_back(clone->getMass() != 0.0f);
    }
    // Has to come after the loop, since it looks up the finished clones by bone name.
    CloneConstraints(physics);
    return true;
}

// Finds the clone through its bone: the slot's bone index leads to the skeleton name, which is
// converted and compared. If two bones differ only in ASCII case, the lower slot wins.
hkpRigidBody* PXModelRigidBody::CloneOfName(const char* name) const {
    if (name == nullptr || m_skeleton == nullptr) return nullptr;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        const std::string bone = PXModelRigidBodyDetail::Narrow(m_skeleton->m_bones[m_boneIndices[i]].name);
        if (PXModelRigidBodyDetail::SameNameNoCase(bone.c_str(), name)) return m_bodies[i];
    }
    return nullptr;
}

void PXModelRigidBody::CloneConstraints(const PXModelPhysicsSource* physics) {
    const zk_int32 count = physics->GetConstraintCount();
    if (count <= 0) return;
    m_constraints.reserve(static_cast<zk_size_t>(count));
    for (zk_int32 i = 0; i < count; ++i) {
        const char* nameA = nullptr;
        const char* nameB = nullptr;
        const hkpConstraintInstance* source = physics->GetConstraint(i, &nameA, &nameB);
        if (source == nullptr) continue;
        hkpRigidBody* a = CloneOfName(nameA);
        hkpRigidBody* b = CloneOfName(nameB);
        // A constraint needs both ends among the clones. One with an unnamed end, or with a body
        // that has no matching bone, is left out, so m_constraints can be shorter than the
        // source's count and its indices need not agree with the source's.
        if (a == nullptr || b == nullptr) continue;
        if (hkpConstraintInstance* copy = source->clone(a, b)) m_constraints.push_back(copy);
    }
}

// The index counts the constraints that were cloned, not those of the physics data.
hkpConstraintInstance* PXModelRigidBody::GetConstraintAt(zk_int32 index) const {
    if (index < 0 || static_cast<zk_size_t>(index) >= m_constraints.size()) return nullptr;
    return m_constraints[static_cast<zk_size_t>(index)];
}

// Can be run on an empty or half-built object, as Create does on its failure paths: the arrays are
// walked by their actual length and each pointer is tested or cleared. Bodies are not taken out of
// their worlds here; RemoveBodyFromWorld does that.
void PXModelRigidBody::Reset() {
    // A constraint holds its bodies: take it out of its world and drop it before the bodies go.
    for (hkpConstraintInstance* constraint : m_constraints) {
        if (hkpWorld* kitWorld = constraint->getWorld()) {
            kitWorld->lock();
            kitWorld->removeConstraint(constraint);
            kitWorld->unlock();
        }
        constraint->removeReference();
    }
    m_constraints.clear();
    if (m_skeleton != nullptr) {
        MdlSkeleton* held = const_cast<MdlSkeleton*>(m_skeleton);
        ZKUT::DropRef(held);
        m_skeleton = nullptr;
    }
    if (m_boneIndices != nullptr) m_allocator->Free(m_boneIndices);
    if (m_secondIndices != nullptr) m_allocator->Free(m_secondIndices);
    m_boneIndices = nullptr;
    m_secondIndices = nullptr;
    m_count = 0;
    for (hkpRigidBody* body : m_bodies) {
        // A body still in a world keeps the world's reference; ours goes.
        body->setUserData(0);
        body->removeReference();
    }
    m_bodies.clear();
    m_dynamic.clear();
    // Only now that no clone is left may the data (and the shapes in its block) go.
    m_physics = nullptr;
    ZKUT::DropRef(m_physicsHeld);
    m_userData = nullptr;
}

// Returns true once there are bodies and a kit world, even if all the bodies were in a world
// already. Bodies that sit in another world are left there and not moved.
bool PXModelRigidBody::AddBodyToWorld(PXWorld* world) {
    if (m_bodies.empty() || world == nullptr || world->GetKitWorld() == nullptr) return false;
    std::vector<hkpEntity*> batch;
    batch.reserve(m_bodies.size());
    for (hkpRigidBody* body : m_bodies)
        if (!PXModelRigidBodyDetail::InKitWorld(body)) batch.push_back(body);
    hkpWorld* kitWorld = world->GetKitWorld();
    kitWorld->lock();
    // Bodies go in before constraints, because the test below needs both ends to be in this world.
    kitWorld->addEntityBatch(batch.data(), static_cast<int32_t>(batch.size()));
    for (hkpConstraintInstance* constraint : m_constraints) {
        if (constraint->getWorld() != nullptr) continue;
        // A constraint with an end outside this world stays out for now. A later call picks it up
        // once both bodies are in, since constraints without a world are tried again each time.
        if (constraint->getEntityA()->getWorld() == kitWorld && constraint->getEntityB()->getWorld() == kitWorld) {
            kitWorld->addConstraint(constraint);
        }
    }
    kitWorld->unlock();
    return true;
}

bool PXModelRigidBody::RemoveBodyFromWorld(PXWorld* world) {
    (void)world;
    if (m_bodies.empty()) return false;
    // Constraints leave first, so none is still in a world when its bodies are taken out.
    for (hkpConstraintInstance* constraint : m_constraints) {
        hkpWorld* kitWorld = constraint->getWorld();
        if (kitWorld == nullptr) continue;
        kitWorld->lock();
        kitWorld->removeConstraint(constraint);
        kitWorld->unlock();
    }
    // Bodies of one model may have been moved to different worlds one by one: one batch each.
    std::vector<hkpEntity*> batch;
    batch.reserve(m_bodies.size());
    // Each pass takes the world of the first body still in one and removes all bodies of that
    // world together. With bodies in worlds W1, W2, W1 the first pass removes two, the second one,
    // and the third finds none and ends the loop.
    for (;;) {
        batch.clear();
        hkpWorld* kitWorld = nullptr;
        for (hkpRigidBody* body : m_bodies) {
            if (body->getWorld() == nullptr) continue;
            if (kitWorld == nullptr) kitWorld = body->getWorld();
            if (body->getWorld() == kitWorld) batch.push_back(body);
        }
        if (kitWorld == nullptr) break;
        kitWorld->lock();
        kitWorld->removeEntityBatch(batch.data(), static_cast<int32_t>(batch.size()));
        kitWorld->unlock();
    }
    return true;
}

// Returns the slot, not the bone, and -1 for a bone without a body. The slot is what GetBodyAt and
// the other index parameters expect.
zk_int32 PXModelRigidBody::FindBodyOfBone(zk_int32 bone) const {
    if (m_boneIndices == nullptr) return -1;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i)
        if (m_boneIndices[i] == bone) return static_cast<zk_int32>(i);
    return -1;
}

// Compares pointers only, so null or a body of another model gives -1 and is never dereferenced.
zk_int32 PXModelRigidBody::GetBoneOfBody(const hkpRigidBody* body) const {
    for (zk_size_t i = 0; i < m_bodies.size(); ++i)
        if (m_bodies[i] == body) return m_boneIndices[i];
    return -1;
}

// Gives -1 when Create was not asked for second indices, when the body is not one of ours, and
// when the physics data itself had no index for the name.
zk_int32 PXModelRigidBody::GetSecondIndexOfBody(const hkpRigidBody* body) const {
    if (m_secondIndices == nullptr) return -1;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i)
        if (m_bodies[i] == body) return m_secondIndices[i];
    return -1;
}

namespace PXModelRigidBodyDetail {
// The kit body behind collidable B of a hit, when B is an entity (a phantom or nothing gives null).
const hkpRigidBody* BodyOfHitB(const PXCollisionHit& hit) {
    const hkpCollidable* b = hit.collidableB;
    if (b == nullptr || b->getType() != hkpCollidable::BROAD_PHASE_ENTITY) return nullptr;
    return static_cast<const hkpRigidBody*>(b->getOwner());
}
}  // namespace PXModelRigidBodyDetail

zk_int32 PXModelRigidBody::GetBoneOfHit(const PXCollisionHit& hit) const {
    const hkpRigidBody* body = PXModelRigidBodyDetail::BodyOfHitB(hit);
    return body != nullptr ? GetBoneOfBody(body) : -1;
}

zk_int32 PXModelRigidBody::GetSecondIndexOfHit(const PXCollisionHit& hit) const {
    const hkpRigidBody* body = PXModelRigidBodyDetail::BodyOfHitB(hit);
    return body != nullptr ? GetSecondIndexOfBody(body) : -1;
}

void PXModelRigidBody::SetCollisionFilterInfo(zk_uint32 filterInfo, bool dynamicOnly) {
    for (zk_size_t i = 0; i < m_bodies.size(); ++i)
        if (Selected(i, dynamicOnly ? kDynamicOnly : kAllBodies)) SetBodyCollisionFilterInfo(filterInfo, static_cast<zk_int32>(i));
}

void PXModelRigidBody::SetBodyCollisionFilterInfo(zk_uint32 filterInfo, zk_int32 index) {
    hkpRigidBody* body = GetBodyAt(index);
    if (body == nullptr) return;
    body->setCollisionFilterInfo(filterInfo);
    // The new filter value alone does not change pairs the world has already judged; the update
    // makes it test them again. Outside a world there are none, and the value takes effect when
    // the body is added.
    if (hkpWorld* kitWorld = body->getWorld()) {
        kitWorld->lock();
        kitWorld->updateCollisionFilterOnEntity(body);
        kitWorld->unlock();
    }
}

void PXModelRigidBody::RemoveBodyAt(PXWorld* world, zk_int32 index) {
    (void)world;
    if (hkpRigidBody* body = GetBodyAt(index)) PXModelRigidBodyDetail::RemoveFromItsWorld(body);
}

void PXModelRigidBody::GetTransform(Matrix44* out) const { GetBodyTransform(out, 0); }

// An index without a body gives the identity matrix, so out is always written.
void PXModelRigidBody::GetBodyTransform(Matrix44* out, zk_int32 index) const {
    const hkpRigidBody* body = GetBodyAt(index);
    PXModelRigidBodyDetail::ToMatrix(body != nullptr ? body->getTransform() : hkTransform::identity(), out);
}

void PXModelRigidBody::SetMotionType(zk_int32 kind, bool flag) {
    constexpr zk_float32 kTightPenetration = 0.001f;
    // Kinds 0 and 1 make bodies dynamic, so they skip those cloned without mass. The other kinds
    // reach all the bodies.
    const bool dynamicOnly = kind == 0 || kind == 1;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        if (dynamicOnly && !m_dynamic[i]) continue;
        if (flag) m_bodies[i]->setAllowedPenetrationDepth(kTightPenetration);
        PXSetMotionKind(m_bodies[i], kind, flag);
    }
}

// Scales the dynamic bodies to a new total while keeping their proportions: masses 2 and 6 with a
// total of 16 become 16 * 2 / 8 = 4 and 16 * 6 / 8 = 12. The sum is finished before the first mass
// is changed, as the shares would drift otherwise.
void PXModelRigidBody::DistributeMass(zk_float32 totalMass) {
    // The inverse inertia is taken when the determinant exceeds 2^-23.
    constexpr zk_float32 kInvertTolerance = 1.0f / 8388608.0f;
    zk_float32 sum = 0.0f;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i)
        if (m_dynamic[i]) sum += m_bodies[i]->getMass();
    // Written as a negation so that a NaN sum leaves here as well as zero, before it is used as a
    // divisor.
    if (!(sum > 0.0f)) return;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        if (!m_dynamic[i]) continue;
        hkpRigidBody* body = m_bodies[i];
        const zk_float32 mass = totalMass * body->getMass() / sum;
        body->setMass(mass);
        if (mass > 0.0f) body->setMassInv(1.0f / mass);
        hkMassProperties properties;
        if (hkpInertiaTensorComputer::computeShapeVolumeMassProperties(body->getShape(), mass, properties) != HK_SUCCESS) {
            // Without a result for the shape the body keeps its new mass and its former inertia.
            continue;
        }
        body->setInertiaLocal(properties.m_inertiaTensor);
        // The inversion works in place on a copy; if the matrix is too close to singular, the
        // former inverse stays.
        hkMatrix3 inverse = properties.m_inertiaTensor;
        if (inverse.invert(kInvertTolerance) == HK_SUCCESS) body->setInertiaInvLocal(inverse);
    }
}

void PXModelRigidBody::SetGravityFactor(zk_float32 factor) {
    constexpr zk_float32 kHalfRoundUp = 1.00390625f;
    for (hkpRigidBody* body : m_bodies) body->setGravityFactor(factor * kHalfRoundUp);
}

void PXModelRigidBody::SetMaxLinearVelocity(zk_float32 velocity) {
    for (hkpRigidBody* body : m_bodies) body->setMaxLinearVelocity(velocity);
}

void PXModelRigidBody::SetMaxAngularVelocity(zk_float32 velocity) {
    for (hkpRigidBody* body : m_bodies) body->setMaxAngularVelocity(velocity);
}

void PXModelRigidBody::AddContactListener(hkpContactListener* listener) {
    for (hkpRigidBody* body : m_bodies) body->addContactListener(listener);
}

void PXModelRigidBody::RemoveContactListener(hkpContactListener* listener) {
    for (hkpRigidBody* body : m_bodies) body->removeContactListener(listener);
}

void PXModelRigidBody::SetFriction(zk_float32 friction) {
    for (hkpRigidBody* body : m_bodies) body->setFriction(friction);
}

void PXModelRigidBody::SetRestitution(zk_float32 restitution) {
    for (hkpRigidBody* body : m_bodies) body->setRestitution(restitution);
}

void PXModelRigidBody::SetLinearVelocity(const Vector4& velocity) {
    for (hkpRigidBody* body : m_bodies) {
        body->activate();
        body->setLinearVelocity(PXModelRigidBodyDetail::ToKit(velocity));
    }
}

void PXModelRigidBody::SetAngularVelocity(const Vector4& velocity) {
    for (hkpRigidBody* body : m_bodies) {
        body->activate();
        body->setAngularVelocity(PXModelRigidBodyDetail::ToKit(velocity));
    }
}

// Each body receives the full impulse, not a share of it, so a model of five bodies takes five
// times the given amount in total.
void PXModelRigidBody::ApplyLinearImpulse(const Vector4& impulse) {
    for (hkpRigidBody* body : m_bodies) body->applyLinearImpulse(PXModelRigidBodyDetail::ToKit(impulse));
}

void PXModelRigidBody::ApplyRadialImpulse(const Vector4& centre, zk_float32 strength) {
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) ApplyRadialImpulseAt(static_cast<zk_int32>(i), centre, strength);
}

// Pushes straight away from the centre with the same strength at any distance. From centre (0, 0,
// 0) a body at (3, 0, 4) with strength 10 has length 5 and k = 2, giving the impulse (6, 0, 8).
void PXModelRigidBody::ApplyRadialImpulseAt(zk_int32 index, const Vector4& centre, zk_float32 strength) {
    if (index < 0 || static_cast<zk_size_t>(index) >= m_bodies.size()) return;
    hkpRigidBody* body = m_bodies[static_cast<zk_size_t>(index)];
    const hkVector4 p = body->getPosition();
    const zk_float32 dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
    const zk_float32 length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A body exactly at the centre has no direction to go; k = 0 gives it no push and avoids
    // dividing by zero.
    const zk_float32 k = length > 0.0f ? strength / length : 0.0f;
    body->applyLinearImpulse(hkVector4{dx * k, dy * k, dz * k, 0.0f});
}

zk_int32 PXModelRigidBody::CountDynamicInWorld() const {
    zk_int32 count = 0;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i)
        if (m_dynamic[i] && PXModelRigidBodyDetail::InKitWorld(m_bodies[i])) ++count;
    return count;
}

bool PXModelRigidBody::HasNonDynamic() const {
    for (const bool dynamic : m_dynamic)
        if (!dynamic) return true;
    return false;
}

// Takes the bodies out of the simulation but keeps the clones, so AddBodyToWorld can bring them
// back. Returns how many were removed.
zk_int32 PXModelRigidBody::RemoveDynamicFromWorld(PXWorld* world) {
    (void)world;
    zk_int32 removed = 0;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        if (!m_dynamic[i] || !PXModelRigidBodyDetail::InKitWorld(m_bodies[i])) continue;
        PXModelRigidBodyDetail::RemoveFromItsWorld(m_bodies[i]);
        ++removed;
    }
    return removed;
}

zk_int32 PXModelRigidBody::RemoveRestingDynamic(PXWorld* world) {
    (void)world;
    zk_int32 removed = 0;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        hkpRigidBody* body = m_bodies[i];
        if (!m_dynamic[i] || !PXModelRigidBodyDetail::InKitWorld(body)) continue;
        const hkVector4 v = body->getLinearVelocity();
        const hkVector4 w = body->getAngularVelocity();
        // Resting means exactly zero in all six components. A body that ApplyPackedState left
        // asleep passes, while one it set falling at -0.01 does not.
        if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f || w.x != 0.0f || w.y != 0.0f || w.z != 0.0f) continue;
        PXModelRigidBodyDetail::RemoveFromItsWorld(body);
        ++removed;
    }
    return removed;
}

// Averages x and z of the dynamic bodies and takes the lowest y: positions (0, 2, 0) and (4, 1, 2)
// give (2, 1, 1). These are body positions, so the shapes may reach lower.
void PXModelRigidBody::GetFootPoint(Vector4* out) const {
    zk_float32 sx = 0.0f, sz = 0.0f, lowest = 0.0f;
    zk_int32 count = 0;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        if (!m_dynamic[i]) continue;
        const hkVector4 p = m_bodies[i]->getPosition();
        sx += p.x;
        sz += p.z;
        // The first body sets the value; starting the minimum from 0 would report 0 for a model
        // standing entirely above it.
        lowest = count == 0 ? p.y : std::fmin(lowest, p.y);
        ++count;
    }
    if (count == 0) {
        // With no dynamic body the first body stands in, and with no bodies at all the origin
        // does.
        const hkVector4 p = m_bodies.empty() ? hkVector4{0.0f, 0.0f, 0.0f, 1.0f} : m_bodies[0]->getPosition();
        *out = Vector4{p.x, p.y, p.z, 1.0f};
        return;
    }
    *out = Vector4{sx / static_cast<zk_float32>(count), lowest, sz / static_cast<zk_float32>(count), 1.0f};
}

Vector4 PXModelRigidBody::ModelRotation(const Matrix44& model) {
    Matrix44 axes = model;
    for (int i = 0; i < 3; ++i) {
        const Vector4& r = model.row[i];
        const zk_float32 length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        // Scaling each axis to length 1 takes the model's scale out before the conversion: a row
        // (0, 3, 0) becomes (0, 1, 0). A zero row stays zero instead of dividing by zero.
        const zk_float32 k = length > 0.0f ? 1.0f / length : 0.0f;
        axes.row[i] = Vector4{r.x * k, r.y * k, r.z * k, 0.0f};
    }
    axes.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rotation;
    Matrix44::ToUnitQuaternion(&rotation, &axes);
    return rotation;
}

namespace PXModelRigidBodyDetail {
// The model matrix as a unit rotation of its normalised axes and its position.
struct ModelFrame {
    Vector4 rotation;
    Vector4 position;
};

ModelFrame FrameOf(const Matrix44& model) {
    ModelFrame frame{};
    frame.rotation = PXModelRigidBody::ModelRotation(model);
    frame.position = Vector4{model.row[3].x, model.row[3].y, model.row[3].z, 1.0f};
    return frame;
}

// A bone's model-space transform placed in the world by the frame.
void BoneInWorld(const ModelFrame& frame, const BoneTransform& bone, hkVector4* position, hkQuaternion* rotation) {
    const Vector4 p = BoneTransformMath::Rotate(frame.rotation, bone.translation);
    *position = hkVector4{p.x + frame.position.x, p.y + frame.position.y, p.z + frame.position.z, 1.0f};
    rotation->m_vec = ToKit(BoneTransformMath::QuatNormalizeOrIdentity(BoneTransformMath::QuatMultiply(frame.rotation, bone.rotation)));
}
}  // namespace PXModelRigidBodyDetail

void PXModelRigidBody::PlaceFromPose(const Matrix44& model, ModelBonePose* pose, Selection selection) {
    using namespace PXModelRigidBodyDetail;
    if (pose == nullptr) return;
    const ModelFrame frame = FrameOf(model);
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        if (!Selected(i, selection)) continue;
        hkVector4 position;
        hkQuaternion rotation;
        BoneInWorld(frame, pose->GetWorldMatrix(m_boneIndices[i]), &position, &rotation);
        // Moves the body at once without giving it velocity; DriveToPose is the counterpart that
        // gets there by simulation.
        m_bodies[i]->setPositionAndRotation(position, rotation);
    }
}

void PXModelRigidBody::WritePose(const Matrix44& model, ModelBonePose* pose, Selection selection) {
    using namespace PXModelRigidBodyDetail;
    if (pose == nullptr || pose->GetModelTransforms() == nullptr) return;
    pose->Resolve(-1);
    pose->MarkAll(0, ModelBonePose::kLocalStale);
    const ModelFrame frame = FrameOf(model);
    // Undoes BoneInWorld: subtract the model position, then turn by the inverse rotation. With an
    // unrotated model at (10, 0, 0), a body at (12, 1, 0) gives the bone translation (2, 1, 0).
    const Vector4 inverse = BoneTransformMath::QuatInverse(frame.rotation);
    BoneTransform* transforms = pose->GetModelTransforms();
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        if (!Selected(i, selection)) continue;
        const hkTransform& world = m_bodies[i]->getTransform();
        const Vector4 offset{world.m_translation.x - frame.position.x, world.m_translation.y - frame.position.y,
                             world.m_translation.z - frame.position.z, 0.0f};
        const Vector4 local = BoneTransformMath::Rotate(inverse, offset);
        // Writes just the bones that have a selected body, and in model space, so a parent's new
        // transform is not passed on to its children here.
        BoneTransform& bone = transforms[m_boneIndices[i]];
        bone.translation = Vector4{local.x, local.y, local.z, 1.0f};
        bone.rotation = BoneTransformMath::QuatNormalizeOrIdentity(
            BoneTransformMath::QuatMultiply(inverse, FromKit(m_bodies[i]->getRotation().m_vec)));
    }
}

// Gives the bodies the velocities that take them to the pose within one step of timeStep, so they
// can push what is in the way. There is no selection: dynamic bodies are driven too. A zero,
// negative or NaN step is refused because its inverse is used.
void PXModelRigidBody::DriveToPose(const Matrix44& model, ModelBonePose* pose, zk_float32 timeStep) {
    using namespace PXModelRigidBodyDetail;
    if (pose == nullptr || !(timeStep > 0.0f)) return;
    const ModelFrame frame = FrameOf(model);
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        hkVector4 position;
        hkQuaternion rotation;
        BoneInWorld(frame, pose->GetWorldMatrix(m_boneIndices[i]), &position, &rotation);
        hkpKeyFrameUtility::applyHardKeyFrame(position, rotation, 1.0f / timeStep, m_bodies[i]);
    }
}

// Lays a box on its largest face by bringing its thinnest side upright, then turns it about y.
// Extents (4, 3, 1) have xy = 12 as the largest face, so a quarter turn about x brings the z side
// upright. When zx is the largest, y is already the thin side and no tilt is needed. On a tie xy
// goes before yz, and yz before zx.
Vector4 PXModelRigidBody::ScatterRotation(const Vector4& extents, zk_float32 turn) {
    using namespace PXModelRigidBodyDetail;
    const zk_float32 xy = extents.x * extents.y;
    const zk_float32 yz = extents.y * extents.z;
    const zk_float32 zx = extents.z * extents.x;
    zk_float32 a = 0.0f;  // about x
    zk_float32 b = 0.0f;  // about z
    if (xy >= yz && xy >= zx) {
        a = kPi * 0.5f;
    } else if (yz >= zx) {
        b = kPi * 0.5f;
    }
    return QuatMul(AxisRotation(1, turn), QuatMul(AxisRotation(0, a), AxisRotation(2, b)));
}

void PXModelRigidBody::Scatter(const Vector4& centre, XorShiftRandom* random) {
    using namespace PXModelRigidBodyDetail;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        if (!m_dynamic[i]) continue;
        hkpRigidBody* body = m_bodies[i];
        // Each dynamic body uses three draws in a fixed order: distance, heading, turn. Bodies
        // without mass use none. Changing the order or the skip gives a different layout for the
        // same random sequence.
        const zk_float32 distance = kScatterDistance * random->GetFloat();
        const zk_float32 heading = 2.0f * kPi * random->GetFloat();
        // A draw of 0 gives -30 degrees, 0.5 gives 0, and values near 1 approach +30.
        const zk_float32 turn = (kPi / 3.0f) * random->GetFloat() - kPi / 6.0f;
        // The shape's own box: the body's box with no rotation, wherever it stands.
        body->setRotation(hkQuaternion{});
        const hkAabb box = body->getAabb();
        const Vector4 extents{box.m_max.x - box.m_min.x, box.m_max.y - box.m_min.y, box.m_max.z - box.m_min.z, 0.0f};
        const hkVector4 position{centre.x + distance * std::cos(heading), centre.y, centre.z + distance * std::sin(heading),
                                 centre.w};
        body->setPositionAndRotation(position, ToKitRotation(ScatterRotation(extents, turn)));
    }
}

bool PXModelRigidBody::ApplyPackedState(const Vector4& origin, const zk_uint8* block, zk_size_t length) {
    using namespace PXModelRigidBodyDetail;
    const zk_int64 count = PXPackedBodyState::CountOfBlock(block, length);
    // The block must hold one state per clone, those without mass included. A different count is
    // refused before any body is touched.
    if (count < 0 || static_cast<zk_size_t>(count) != m_bodies.size()) return false;
    for (zk_size_t i = 0; i < m_bodies.size(); ++i) {
        // A skipped body still has its place in the block, since the offset is taken from i: slot
        // 2 is read after the header and two whole states.
        if (!m_dynamic[i]) continue;
        const PXPackedBodyState state = PXPackedBodyState::Decode(
            block + PXPackedBodyState::kHeaderSize + i * PXPackedBodyState::kStateSize, origin);
        hkpRigidBody* body = m_bodies[i];
        body->setPositionAndRotation(ToKit(state.position), ToKitRotation(state.rotation));
        // The kit's setters wake the body, so a resting state puts it back to sleep last.
        const zk_float32 fall = state.motion == PXPackedBodyState::kWakeFalling ? kRestingFallSpeed : 0.0f;
        body->setLinearVelocity(hkVector4{0.0f, fall, 0.0f, 0.0f});
        body->setAngularVelocity(hkVector4{0.0f, 0.0f, 0.0f, 0.0f});
        if (state.motion == PXPackedBodyState::kRestAsleep) {
            body->deactivate();
        } else {
            body->activate();
        }
    }
    return true;
}
