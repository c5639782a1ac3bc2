/*
 * Clones the bodies and constraints of a loaded ragdoll and moves the clones between
 * animation-driven, partly simulated and fully simulated modes. Bone poses are held in model space
 * and m_modelTransform carries them to the world. SetAnimationPose refreshes the target pose.
 * Update applies filters, drives the bodies for the current mode, then switches to a requested
 * mode and brings world membership into line. ReadBackPose goes the other way, from the bodies
 * through the ragdoll and animation poses to the character's pose. Mode changes only mark
 * membership as dirty, and ApplyMembership does the actual adding and removing.
 */
#include "Title/Source/Physics/Body/PXRagdoll.h"

#include <cmath>
#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Platform/Havok/hkBulletConversion.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Platform/Havok/hkpCollisionFilter.h"
#include "Platform/Havok/hkpConstraint.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpPhysicsData.h"
#include "Platform/Havok/hkpQuery.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXRagdollImpl {
using hkBulletConversion::FromBt;
using hkBulletConversion::ToBt;
// Rotation and translation only: a btTransform has no scale, so callers hand the scale to FromBtQs
// separately when they convert back.
btTransform ToBtQs(const hkQsTransform& t) {
    btQuaternion q(t.m_rotation.x, t.m_rotation.y, t.m_rotation.z, t.m_rotation.w);
    // An all-zero quaternion has no direction to normalize and the division would give NaN, so it
    // counts as no rotation.
    if (q.length2() > 0.0f) q.normalize();
    else q = btQuaternion::getIdentity();
    return btTransform(q, ToBt(t.m_translation));
}

// The scale comes from the caller unchanged, because the transform product it accompanies never
// contained one.
hkQsTransform FromBtQs(const btTransform& t, const hkVector4& scale) {
    const btQuaternion q = t.getRotation();
    hkQsTransform out;
    out.m_translation = FromBt(t.getOrigin());
    out.m_rotation = {q.x(), q.y(), q.z(), q.w()};
    out.m_scale = scale;
    return out;
}

// Rows 0-2 are the axes and row 3 the translation (points are row vectors).
btTransform ToBtMatrix(const Matrix44& m) {
    // btMatrix3x3 takes its elements row by row, so listing the x of all three axes first puts
    // each axis in a column. That transposes the row-vector layout into Bullet's column-vector
    // one.
    btMatrix3x3 basis(m.row[0].x, m.row[1].x, m.row[2].x, m.row[0].y, m.row[1].y, m.row[2].y, m.row[0].z, m.row[1].z,
                      m.row[2].z);
    return btTransform(basis, btVector3(m.row[3].x, m.row[3].y, m.row[3].z));
}

// Inverse of ToBtMatrix: columns of the Bullet basis go back into rows 0 to 2, with w 0 for the
// axes and 1 for the translation.
void ToMatrix(const btTransform& t, Matrix44* out) {
    const btMatrix3x3& b = t.getBasis();
    for (int i = 0; i < 3; ++i) out->row[i] = Vector4{b[0][i], b[1][i], b[2][i], 0.0f};
    const btVector3& o = t.getOrigin();
    out->row[3] = Vector4{o.x(), o.y(), o.z(), 1.0f};
}

void Identity(Matrix44* m) {
    for (int i = 0; i < 4; ++i) m->row[i] = Vector4{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, i == 3 ? 1.0f : 0.0f};
}

// Model space from local space and back; parents precede children.
void LocalToModel(const hkaSkeleton* skeleton, const hkQsTransform* local, hkQsTransform* model, int32_t count) {
    // Ascending order matters, since model[parent] must be finished before a child reads it. With
    // no rotations, a parent at (0, 1, 0) and a child offset of (0, 0.5, 0) give (0, 1.5, 0). A
    // parent index that is negative or not below b makes the bone a root. Scales are copied, not
    // accumulated down the chain.
    for (int32_t b = 0; b < count; ++b) {
        const int16_t parent = skeleton->getParentIndex(b);
        if (parent < 0 || parent >= b) model[b] = local[b];
        else model[b] = FromBtQs(ToBtQs(model[parent]) * ToBtQs(local[b]), local[b].m_scale);
    }
}

// Undoes LocalToModel with the same root rule: the parent's inverse times the bone, so (0, 1.5, 0)
// under a parent at (0, 1, 0) gives back (0, 0.5, 0). It reads only model, so the two arrays must
// be different ones.
void ModelToLocal(const hkaSkeleton* skeleton, const hkQsTransform* model, hkQsTransform* local, int32_t count) {
    for (int32_t b = 0; b < count; ++b) {
        const int16_t parent = skeleton->getParentIndex(b);
        if (parent < 0 || parent >= b) local[b] = model[b];
        else local[b] = FromBtQs(ToBtQs(model[parent]).inverse() * ToBtQs(model[b]), model[b].m_scale);
    }
}

// The type a body gets when it is to be simulated. Keyframed and fixed would not respond to forces
// and become plain dynamic; a loaded type that already simulates is kept. ApplyMotion filters out
// both special cases first, so the replacement matters for the partly dynamic bones of mode 3.
hkpMotion::MotionType DynamicType(hkpMotion::MotionType loaded) {
    return loaded == hkpMotion::MOTION_KEYFRAMED || loaded == hkpMotion::MOTION_FIXED ? hkpMotion::MOTION_DYNAMIC : loaded;
}
}  // namespace PXRagdollImpl

// Ray test for the penetration detector, run against what the phantom overlaps. It reports no hit
// while the phantom is outside a world, and on a miss hitPoint and hitNormal are left as they
// were.
bool HavokPenetrationRagdollRaycast::castRay(const hkpAabbPhantom* phantom, const hkVector4& from, const hkVector4& to,
                                             hkVector4& hitPoint, hkVector4& hitNormal) {
    if (phantom == nullptr || phantom->getWorld() == nullptr) return false;
    hkpWorldRayCastInput input;
    input.m_from = from;
    input.m_to = to;
    input.m_filterInfo = m_filterInfo;
    hkpWorldRayCastOutput output;
    phantom->castRay(input, output);
    if (!output.hasHit()) return false;
    const float f = output.m_hitFraction;
    // The fraction runs from 0 at from to 1 at to: from x = 2 to x = 6 with a fraction of 0.25 the
    // hit lies at x = 3.
    hitPoint = {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f, 0.0f};
    hitNormal = output.m_normal;
    return true;
}

PXRagdoll::PXRagdoll(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    PXRagdollImpl::Identity(&m_modelTransform);
    PXRagdollImpl::Identity(&m_rootTransform);
    // The bodies' user data will hold the address of this link, so the ragdoll must stay at its
    // address for as long as it has bodies.
    m_link.kind = PXEntityLink::kRagdoll;
    m_link.owner = this;
}

PXRagdoll::~PXRagdoll() { Destroy(); }

// Returns false when the data has no ragdoll instance or skeleton. On success the bodies are
// keyframed, nothing has been added to a world and the mode is -1; a mode request followed by
// Update brings the ragdoll to life.
bool PXRagdoll::Create(const PXRagdollSetup& setup) {
    using namespace PXRagdollImpl;
    // Runs before the checks, so a failed Create leaves an empty ragdoll and not the previous one.
    Destroy();
    HavokRagdollData* data = setup.ragdollData;
    const hkaRagdollInstance* source = data != nullptr ? data->GetRagdollInstance() : nullptr;
    if (source == nullptr || source->getSkeleton() == nullptr) return false;
    // The new instance borrows its skeleton from this data, so the reference has to outlast the
    // instance. Destroy drops it after deleting the instance.
    ZKUT::HoldRef(m_data, data);
    // A fresh instance: the loaded bodies stay untouched for the next character.
    m_instance = new hkaRagdollInstance();
    m_instance->m_skeleton = source->getSkeleton();
    const int32_t bones = source->getNumBones();
    for (int32_t b = 0; b < bones; ++b) {
        hkpRigidBody* loaded = source->getRigidBodyOfBone(b);
        hkpRigidBody* body = loaded != nullptr ? loaded->clone() : nullptr;
        // A bone without a body still gets a null entry, which keeps the list index equal to the
        // bone index. Every loop over the bodies therefore tests for null.
        m_instance->m_rigidBodies.push_back(body);
        const hkpMotion::MotionType t = loaded != nullptr ? loaded->getMotionType() : hkpMotion::MOTION_DYNAMIC;
        // Remembers the loaded motion type, because the end of Create turns the clones keyframed.
        // ApplyMotion and mode 3 need it to know which bodies may be simulated.
        m_dataMotion.push_back(static_cast<zk_int8>(t));
        if (body == nullptr) continue;
        hkVector4 p = body->getPosition();
        p.x += setup.positionOffset.x;
        p.y += setup.positionOffset.y;
        p.z += setup.positionOffset.z;
        body->setPosition(p);
        // Lets code that meets one of these bodies in the world find its way back to this ragdoll.
        body->setUserData(static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(&m_link)));
    }
    // The ragdoll's constraints: those of the data joining two of its bones.
    if (hkpPhysicsData* physics = data->GetPhysicsData()) {
        for (int32_t s = 0; s < physics->getNumPhysicsSystems(); ++s) {
            const hkpPhysicsSystem* system = physics->getPhysicsSystem(s);
            for (int32_t c = 0; c < system->getNumConstraints(); ++c) {
                const hkpConstraintInstance* constraint = system->getConstraint(c);
                int32_t boneA = -1;
                int32_t boneB = -1;
                // Finds the bone at either end by comparing body pointers with the loaded
                // instance. A constraint with an end that is not found there is skipped, as it has
                // no cloned body to attach to.
                for (int32_t b = 0; b < bones; ++b) {
                    if (source->getRigidBodyOfBone(b) == constraint->getRigidBodyA()) boneA = b;
                    if (source->getRigidBodyOfBone(b) == constraint->getRigidBodyB()) boneB = b;
                }
                if (boneA < 0 || boneB < 0) continue;
                hkpConstraintInstance* copy = constraint->clone(m_instance->m_rigidBodies[boneA], m_instance->m_rigidBodies[boneB]);
                if (copy == nullptr) continue;
                m_constraints.push_back(copy);
                // Two entries per constraint, so constraint c has its bones at 2c and 2c + 1;
                // constraint 3 uses entries 6 and 7. Both lists must grow together.
                m_constraintBodies.push_back(boneA);
                m_constraintBodies.push_back(boneB);
            }
        }
    }
    const hkaSkeleton* skeleton = source->getSkeleton();
    std::vector<hkQsTransform> local(static_cast<size_t>(skeleton->getNumBones()));
    for (int32_t b = 0; b < skeleton->getNumBones(); ++b) local[b] = skeleton->getReferencePose(b);
    m_ragdollPose.resize(local.size());
    // Gives m_ragdollPose a valid model-space pose before any animation arrives. Bones without a
    // body keep taking their values from it.
    LocalToModel(skeleton, local.data(), m_ragdollPose.data(), static_cast<int32_t>(local.size()));
    m_controller = new hkaRagdollRigidBodyController(m_instance);
    m_rootBone = setup.rootBoneIndex;
    m_secondBone = setup.secondReferenceBoneIndex;
    for (hkpRigidBody* body : m_instance->m_rigidBodies) {
        if (body == nullptr) continue;
        // The factors multiply values fresh from the clone, so calling Create again does not
        // compound them. The gravity factor is the exception: it replaces the loaded value.
        body->setMass(body->getMass() * setup.massFactor);
        body->setLinearDamping(body->getLinearDamping() * setup.linearDampingFactor);
        body->setAngularDamping(body->getAngularDamping() * setup.angularDampingFactor);
        body->setMaxLinearVelocity(body->getMaxLinearVelocity() * setup.maxLinearVelocityFactor);
        body->setMaxAngularVelocity(body->getMaxAngularVelocity() * setup.maxAngularVelocityFactor);
        body->setGravityFactor(setup.gravityFactor);
    }
    hkAabb aabb{{0, 0, 0, 0}, {0, 0, 0, 0}};
    for (size_t b = 0; b < m_ragdollPose.size(); ++b) {
        const hkVector4& t = m_ragdollPose[b].m_translation;
        // Starts the box at the first bone. Without this the zero box would stretch every result
        // to include the origin.
        if (b == 0) aabb = {t, t};
        aabb.m_min = {std::fmin(aabb.m_min.x, t.x), std::fmin(aabb.m_min.y, t.y), std::fmin(aabb.m_min.z, t.z), 0.0f};
        aabb.m_max = {std::fmax(aabb.m_max.x, t.x), std::fmax(aabb.m_max.y, t.y), std::fmax(aabb.m_max.z, t.z), 0.0f};
    }
    // The box covers the bone origins of the reference pose in model space. Phantom and ray cast
    // get the same filter word, so both look for the same kinds of obstacle.
    m_phantom = new hkpAabbPhantom(aabb, setup.queryFilterInfo);
    m_raycast = new HavokPenetrationRagdollRaycast(setup.queryFilterInfo);
    m_detector = new hkaDetectRagdollPenetration(skeleton, m_raycast, m_phantom);
    m_escapeFilterInfo = setup.escapeFilterInfo;
    // Equal values mean that no switch is pending, so Update leaves the mode alone until another
    // one is requested.
    m_mode = -1;
    m_requestedMode = -1;
    // The animation side: the kit animation skeleton is the second of the ragdoll-to-animation mapper.
    const hkaSkeletonMapper* toAnimation = data->GetRagdollToAnimationMapper();
    const hkaSkeleton* animation = toAnimation != nullptr ? toAnimation->getSkeletonB() : nullptr;
    m_modelSkeleton = setup.modelSkeleton;
    if (animation != nullptr) {
        // Without a mapper the ragdoll still works on its kit poses, but nothing is copied from or
        // to the character's own pose.
        if (setup.system != nullptr && setup.system->GetSkeletonMapperCache() != nullptr && setup.modelSkeleton != nullptr)
            m_mapper = setup.system->GetSkeletonMapperCache()->Acquire(setup.modelSkeleton, animation, nullptr);
        // Both kit poses are in model space, as the skeleton mapper copies them.
        std::vector<hkQsTransform> reference(static_cast<size_t>(animation->getNumBones()));
        for (int32_t b = 0; b < animation->getNumBones(); ++b) reference[b] = animation->getReferencePose(b);
        m_animationPose.resize(reference.size());
        LocalToModel(animation, reference.data(), m_animationPose.data(), static_cast<int32_t>(reference.size()));
        // One flag per animation bone: nonzero lets ReadBackPose write that bone to the
        // character's pose. SwitchMode sets them again for most modes.
        m_animationBoneFlags.assign(m_animationPose.size(), 1);
    }
    for (hkpRigidBody* body : m_instance->m_rigidBodies) {
        if (body == nullptr) continue;
        // Fixed bodies keep their motion type here, as they do in ApplyMotion.
        if (!body->isFixed()) body->setMotionType(hkpMotion::MOTION_KEYFRAMED);
        body->setQualityType(hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED);
    }
    m_bodyFlags.assign(static_cast<size_t>(bones), 0);
    return true;
}

// Tears down in order of dependence: the detector before the ray cast and phantom it was given,
// the controller before the instance, constraints before the bodies they join, and the data last.
// Each step copes with null or empty members, so it can run on a ragdoll that was never created or
// twice in a row.
void PXRagdoll::Destroy() {
    m_bodyFlags.clear();
    m_animationBoneFlags.clear();
    m_animationPose.clear();
    if (m_mapper != nullptr) m_mapper->Release();
    m_mapper = nullptr;
    delete m_detector;
    m_detector = nullptr;
    delete m_raycast;
    m_raycast = nullptr;
    if (m_phantom != nullptr) {
        // A phantom still in a world is taken out before this reference to it is dropped.
        if (m_phantom->getWorld() != nullptr) m_phantom->getWorld()->removePhantom(m_phantom);
        m_phantom->removeReference();
    }
    m_phantom = nullptr;
    delete m_controller;
    m_controller = nullptr;
    m_ragdollPose.clear();
    for (hkpConstraintInstance* c : m_constraints) {
        if (c->getWorld() != nullptr) c->getWorld()->removeConstraint(c);
        c->removeReference();
    }
    m_constraints.clear();
    m_constraintBodies.clear();
    if (m_instance != nullptr) {
        for (hkpRigidBody* body : m_instance->m_rigidBodies) {
            if (body == nullptr) continue;
            if (body->getWorld() != nullptr) body->getWorld()->removeEntity(body);
            // Someone else may still hold a reference to the body, and its user data would then
            // point at a link whose ragdoll has gone.
            body->setUserData(0);
            body->removeReference();
        }
        delete m_instance;
    }
    m_instance = nullptr;
    m_dataMotion.clear();
    m_results.clear();
    ZKUT::DropRef(m_data);
    // Forgets membership wishes and pending work too, so a later Create starts without flags from
    // the old ragdoll.
    m_stateFlags = 0;
    m_mode = -1;
}

zk_int32 PXRagdoll::GetBodyCount() const { return m_instance != nullptr ? m_instance->getNumBones() : 0; }

hkpRigidBody* PXRagdoll::GetBodyOfBone(zk_int32 bone) const {
    return m_instance != nullptr ? m_instance->getRigidBodyOfBone(bone) : nullptr;
}


// The filter a body carries when it is not escaping a penetration: word 1 for bodies flagged
// kSecondFilter, word 0 for the rest. The index is used unchecked, so it must be below the body
// count.
zk_uint32 PXRagdoll::NormalFilter(zk_int32 body) const {
    return m_filterInfo[(m_bodyFlags[body] & kSecondFilter) != 0 ? 1 : 0];
}

// What enters the world depends on the flags SwitchMode has set, not on this call. In mode -1
// nothing is added, and the result is true either way.
bool PXRagdoll::AddBodyToWorld(PXWorld* world) {
    ApplyMembership(world);
    return true;
}

// Clears the three membership wishes, so the pass below finds everything unwanted and takes it
// out. The wishes are not kept for a later add; SwitchMode sets them.
bool PXRagdoll::RemoveBodyFromWorld(PXWorld* world) {
    for (zk_uint32 f : {kBodiesInWorld, kConstraintsInWorld, kPhantomInWorld})
        if ((m_stateFlags & f) != 0) m_stateFlags = (m_stateFlags & ~f) | kMembershipDirty;
    ApplyMembership(world);
    return true;
}

// Compares what the flags want with what is in a world and applies just the difference. A null
// owner makes everything unwanted. It does nothing unless the dirty flag is set, so whoever
// changes a wish must set that flag as well.
void PXRagdoll::ApplyMembership(PXWorld* owner) {
    if ((m_stateFlags & kMembershipDirty) == 0 || m_instance == nullptr) return;
    hkpWorld* world = owner != nullptr ? owner->GetKitWorld() : nullptr;
    hkpWorld* bodyWorld = nullptr;
    // With no owner, the world is taken from the bodies and then from the phantom, so parts can
    // still be removed after the ragdoll has lost its owner.
    for (hkpRigidBody* body : m_instance->m_rigidBodies)
        if (body != nullptr && body->getWorld() != nullptr) bodyWorld = body->getWorld();
    if (world == nullptr) world = bodyWorld;
    if (world == nullptr && m_phantom != nullptr) world = m_phantom->getWorld();
    if (world == nullptr) return;  // nothing is in a kit world yet: kept pending until added
    const int32_t bones = m_instance->getNumBones();
    const bool wantBodies = (m_stateFlags & kBodiesInWorld) != 0 && owner != nullptr;
    std::vector<hkpEntity*> remove;
    std::vector<hkpEntity*> add;
    std::vector<bool> bodyIn(static_cast<size_t>(bones), false);
    for (int32_t b = 0; b < bones; ++b) {
        hkpRigidBody* body = m_instance->m_rigidBodies[b];
        if (body == nullptr) continue;
        // An excluded bone stays out even while the other bodies are in.
        const bool want = wantBodies && (m_bodyFlags[b] & kExcluded) == 0;
        bodyIn[b] = want;
        if (!want && body->getWorld() != nullptr) remove.push_back(body);
        if (want && body->getWorld() == nullptr) add.push_back(body);
    }
    const bool wantConstraints = (m_stateFlags & kConstraintsInWorld) != 0 && owner != nullptr;
    std::vector<bool> constraintIn(m_constraints.size(), false);
    for (size_t c = 0; c < m_constraints.size(); ++c) {
        const int32_t a = m_constraintBodies[2 * c];
        const int32_t b = m_constraintBodies[2 * c + 1];
        // The child is the deeper bone: parents precede their children in a skeleton.
        const int32_t child = a > b ? a : b;
        // A constraint needs both bodies admitted and its child not flagged kConstraintsOut. For
        // one joining bones 2 and 5 that last flag is read from bone 5, so flagging a bone cuts it
        // from its parent but not from its own children.
        constraintIn[c] = wantConstraints && (m_bodyFlags[a] & kExcluded) == 0 && (m_bodyFlags[b] & kExcluded) == 0 &&
                          (m_bodyFlags[child] & kConstraintsOut) == 0;
    }
    const bool wantPhantom = (m_stateFlags & kPhantomInWorld) != 0 && owner != nullptr;
    // Constraints go out before any body and come in after all of them, because a constraint may
    // only be in the world while both its bodies are. Keep this order when adding steps.
    for (size_t c = 0; c < m_constraints.size(); ++c)
        if (!constraintIn[c] && m_constraints[c]->getWorld() != nullptr)
            m_constraints[c]->getWorld()->removeConstraint(m_constraints[c]);
    if (m_phantom != nullptr && !wantPhantom && m_phantom->getWorld() != nullptr) m_phantom->getWorld()->removePhantom(m_phantom);
    // The whole batch goes through the first body's world, which relies on all bodies of a ragdoll
    // sharing one world.
    if (!remove.empty()) remove.front()->getWorld()->removeEntityBatch(remove.data(), static_cast<int32_t>(remove.size()));
    if (!add.empty()) {
        world->addEntityBatch(add.data(), static_cast<int32_t>(add.size()));
        // A body may arrive asleep and would then hang still until something touched it.
        for (hkpEntity* e : add) static_cast<hkpRigidBody*>(e)->activate();
    }
    if (m_phantom != nullptr && wantPhantom && m_phantom->getWorld() == nullptr) world->addPhantom(m_phantom);
    for (size_t c = 0; c < m_constraints.size(); ++c) {
        hkpConstraintInstance* constraint = m_constraints[c];
        if (!constraintIn[c] || constraint->getWorld() != nullptr) continue;
        // Checks the bodies' real state and not the wishes, so a constraint whose bodies did not
        // enter is passed over.
        if (constraint->getRigidBodyA()->getWorld() != nullptr && constraint->getRigidBodyB()->getWorld() != nullptr)
            world->addConstraint(constraint);
    }
    m_stateFlags &= ~static_cast<zk_uint32>(kMembershipDirty);
}

// Sets motion type and quality on all bodies that may move. Even when dynamic is asked for, a body
// loaded as keyframed stays keyframed, and a fixed one is skipped along with its quality.
void PXRagdoll::ApplyMotion(bool dynamic, zk_int8 quality) {
    if (m_instance == nullptr) return;
    for (int32_t b = 0; b < m_instance->getNumBones(); ++b) {
        hkpRigidBody* body = m_instance->m_rigidBodies[b];
        if (body == nullptr) continue;
        const auto loaded = static_cast<hkpMotion::MotionType>(m_dataMotion[b]);
        if (loaded == hkpMotion::MOTION_FIXED) continue;
        hkpMotion::MotionType want = hkpMotion::MOTION_KEYFRAMED;
        if (dynamic && loaded != hkpMotion::MOTION_KEYFRAMED) want = PXRagdollImpl::DynamicType(loaded);
        // Keyframed is set again even on a body that already has it; a simulated type is set only
        // when it differs from the current one.
        if (want == hkpMotion::MOTION_KEYFRAMED || body->getMotionType() != want)
            body->setMotionType(want, HK_ENTITY_ACTIVATION_DO_ACTIVATE, HK_UPDATE_FILTER_ON_ENTITY_FULL_CHECK);
        body->setQualityType(static_cast<hkpCollidableQualityType::Type>(quality));
    }
}

void PXRagdoll::ZeroVelocities() {
    if (m_instance == nullptr) return;
    for (hkpRigidBody* body : m_instance->m_rigidBodies) {
        if (body == nullptr) continue;
        body->setLinearVelocity({0, 0, 0, 0});
        body->setAngularVelocity({0, 0, 0, 0});
    }
}

// Works in two hops: the character's pose into the kit animation pose, then that into
// m_ragdollPose. With a null pose or no mapper the first hop is skipped and the last animation
// pose is used again. The bodies do not move here; callers do that from m_ragdollPose.
void PXRagdoll::CopyAnimationToRagdoll(ModelBonePose* pose, zk_int32 source) {
    using namespace PXRagdollImpl;
    if (m_instance == nullptr) return;
    if (m_mapper != nullptr && pose != nullptr && !m_animationPose.empty()) m_mapper->CopyToKitPose(m_animationPose.data(), *pose);
    const hkaSkeletonMapper* toRagdoll = m_data->GetAnimationToRagdollMapper();
    // The mapper comes from the file: both of its skeletons must match the poses it writes and reads.
    if (toRagdoll == nullptr || m_animationPose.empty() ||
        toRagdoll->getSkeletonA()->getNumBones() != static_cast<int32_t>(m_animationPose.size()) ||
        toRagdoll->getSkeletonB()->getNumBones() != static_cast<int32_t>(m_ragdollPose.size()))
        return;
    toRagdoll->mapPose(m_animationPose.data(), m_ragdollPose.data(), static_cast<hkaSkeletonMapper::ConstraintSource>(source));
}

// Teleports the bodies to the animated pose. Velocities are cleared so that a body does not carry
// its old motion on from the new place. KeyframeBodies is the counterpart that moves them through
// velocity.
void PXRagdoll::PlaceBodiesAtPose(ModelBonePose* pose) {
    using namespace PXRagdollImpl;
    CopyAnimationToRagdoll(pose, hkaSkeletonMapper::NO_CONSTRAINTS);
    const btTransform model = ToBtMatrix(m_modelTransform);
    for (int32_t b = 0; b < GetBodyCount(); ++b) {
        hkpRigidBody* body = m_instance->m_rigidBodies[b];
        if (body == nullptr) continue;
        btTransform world = model * ToBtQs(m_ragdollPose[b]);
        btQuaternion q = world.getRotation();
        // Takes out the rounding error of the matrix product and the conversion, since the body
        // expects a unit rotation.
        q.normalize();
        body->setPositionAndRotation(FromBt(world.getOrigin()), hkQuaternion{{q.x(), q.y(), q.z(), q.w()}});
        body->activate();
        body->setLinearVelocity({0, 0, 0, 0});
        body->setAngularVelocity({0, 0, 0, 0});
    }
}

// Enters m_requestedMode. Mode 0 keyframes the bodies, 1 drives keyframed bodies through the
// controller, 2, 5 and 6 simulate them, 3 simulates just the flagged bones, 4 makes the bodies
// keyframed without a new pose, and -1 takes everything out. Membership is only marked here;
// Update calls ApplyMembership right after.
void PXRagdoll::SwitchMode(ModelBonePose* pose) {
    const zk_int32 mode = m_requestedMode;
    const zk_int32 previous = m_mode;
    const bool inWorld = GetWorld() != nullptr;
    auto setFlag = [this](zk_uint32 flag, bool on) {
        // Marks membership dirty only on a real change, so switching between modes with the same
        // wishes costs no pass over the world.
        if (((m_stateFlags & flag) != 0) != on) m_stateFlags = (on ? m_stateFlags | flag : m_stateFlags & ~flag) | kMembershipDirty;
    };
    if (inWorld) {
        if (mode == 1 || mode == 2 || mode == 3 || mode == 5 || mode == 6) {
            setFlag(kBodiesInWorld, true);
            setFlag(kConstraintsInWorld, true);
            setFlag(kPhantomInWorld, true);
        } else if (mode == 0 || mode == 4) {
            // These modes follow given poses or hold still, so neither joints nor the penetration
            // phantom are needed.
            setFlag(kBodiesInWorld, true);
            setFlag(kConstraintsInWorld, false);
            setFlag(kPhantomInWorld, false);
        }
    } else if (mode >= -1 && mode <= 6) {
        // Outside a world the wish is remembered and applied when the ragdoll is added; otherwise a
        // mode requested before adding would never bring the ragdoll into the world.
        const zk_uint32 all = kBodiesInWorld | kConstraintsInWorld | kPhantomInWorld;
        // For example, mode 4 wants the bodies alone, mode 3 wants bodies, constraints and
        // phantom, and -1 wants nothing. The dirty flag is then set even if the wishes are
        // unchanged, so the next add acts on them.
        const zk_uint32 want = mode == -1 ? 0u : mode == 0 || mode == 4 ? static_cast<zk_uint32>(kBodiesInWorld) : all;
        m_stateFlags = (m_stateFlags & ~all) | want | kMembershipDirty;
    }
    using Q = hkpCollidableQualityType::Type;
    const auto setAnimationFlags = [this](zk_uint8 v) { std::fill(m_animationBoneFlags.begin(), m_animationBoneFlags.end(), v); };
    switch (mode) {
    case 0:
        ApplyMotion(false, Q::HK_COLLIDABLE_QUALITY_KEYFRAMED);
        PlaceBodiesAtPose(pose);
        ZeroVelocities();
        setAnimationFlags(0);
        break;
    case 1: {
        ApplyMotion(false, Q::HK_COLLIDABLE_QUALITY_KEYFRAMED);
        const size_t bodies = static_cast<size_t>(GetBodyCount());
        // The palette grows to one entry per body and never shrinks. The identity mapping below
        // gives body i palette entry i, so gains can be set for one body without affecting
        // another.
        if (m_controller->m_controlDataPalette.size() < bodies) m_controller->m_controlDataPalette.resize(bodies);
        m_controller->m_bodyIndexToPaletteIndex.resize(bodies);
        for (size_t i = 0; i < bodies; ++i) m_controller->m_bodyIndexToPaletteIndex[i] = static_cast<int32_t>(i);
        // Comes after the palette and index tables have their final size.
        m_controller->reinitialize();
        // Coming from 2 or 4, the bodies are where the simulation left them, so m_ragdollPose is
        // kept as the start and sent out to the animation and character poses. From any other mode
        // the animation supplies the start.
        if (previous == 2 || previous == 4) {
            const hkaSkeletonMapper* toAnimation = m_data->GetRagdollToAnimationMapper();
            if (toAnimation != nullptr && !m_animationPose.empty()) {
                toAnimation->mapPose(m_ragdollPose.data(), m_animationPose.data(), hkaSkeletonMapper::REFERENCE_POSE);
                if (m_mapper != nullptr && pose != nullptr) m_mapper->CopyFromKitPose(*pose, m_animationPose.data());
            }
        } else {
            CopyAnimationToRagdoll(pose, hkaSkeletonMapper::REFERENCE_POSE);
        }
        ZeroVelocities();
        setAnimationFlags(1);
        break;
    }
    case 2:
    case 5:
        ApplyMotion(true, Q::HK_COLLIDABLE_QUALITY_DEBRIS_SIMPLE_TOI);
        // Lets mode 2 look for penetrations from its first Update, without waiting for the root to
        // exceed the speed limit in HandlePenetration. Update runs no penetration handling in mode
        // 5.
        m_stateFlags |= kCorrecting;
        // Must come before PlaceBodiesAtPose: it records where the root was before the teleport.
        // PushBoneOut pulls the root towards this place, and ReadBackPose refreshes it.
        GetRootTransform(&m_rootTransform);
        PlaceBodiesAtPose(pose);
        // The one step in which modes 2 and 5 differ here: mode 2 loosens the joints.
        if (mode == 2)
            for (hkpConstraintInstance* c : m_constraints) hkpConstraintUtils::relaxConstraint(c, 0.05f, 0.8f);
        setAnimationFlags(1);
        break;
    case 6:
        ApplyMotion(true, Q::HK_COLLIDABLE_QUALITY_DEBRIS_SIMPLE_TOI);
        PlaceBodiesAtPose(pose);
        setAnimationFlags(1);
        break;
    case 3: {
        // Everything is made keyframed and placed first, then the flagged bones are released, so
        // the simulated bones start from the animated pose.
        ApplyMotion(false, Q::HK_COLLIDABLE_QUALITY_KEYFRAMED);
        PlaceBodiesAtPose(pose);
        ZeroVelocities();
        std::vector<bool> dynamicBone(static_cast<size_t>(GetBodyCount()), false);
        for (int32_t b = 0; b < GetBodyCount(); ++b) {
            hkpRigidBody* body = m_instance->m_rigidBodies[b];
            // Unlike in ApplyMotion, a body loaded as keyframed does become dynamic here if its
            // bone is flagged. Fixed bodies stay as they are.
            if (body == nullptr || (m_bodyFlags[b] & kPartialDynamic) == 0 || m_dataMotion[b] == hkpMotion::MOTION_FIXED) continue;
            body->setMotionType(PXRagdollImpl::DynamicType(static_cast<hkpMotion::MotionType>(m_dataMotion[b])),
                                HK_ENTITY_ACTIVATION_DO_ACTIVATE, HK_UPDATE_FILTER_ON_ENTITY_FULL_CHECK);
            body->setQualityType(Q::HK_COLLIDABLE_QUALITY_DEBRIS);
            dynamicBone[b] = true;
        }
        setAnimationFlags(0);
        if (const hkaSkeletonMapper* toAnimation = m_data->GetRagdollToAnimationMapper()) {
            std::vector<bool> seen(m_animationBoneFlags.size(), false);
            for (int32_t i = 0; i < toAnimation->getNumPairs(); ++i) {
                const int16_t rag = toAnimation->getPair(i)[0];
                const int16_t anim = toAnimation->getPair(i)[1];
                // The first pair naming an animation bone decides for it. With pairs (4, 9) and
                // (6, 9), animation bone 9 is read back only if ragdoll bone 4 is simulated; bone
                // 6 is not consulted.
                if (anim < 0 || anim >= static_cast<int32_t>(seen.size()) || seen[anim]) continue;
                seen[anim] = true;
                if (rag >= 0 && rag < static_cast<int32_t>(dynamicBone.size()) && dynamicBone[rag]) m_animationBoneFlags[anim] = 1;
            }
        }
        break;
    }
    case 4:
        // No new pose, velocities or bone flags are given, so the bodies stop where the last mode
        // left them and a later switch to mode 1 can start from there.
        ApplyMotion(false, Q::HK_COLLIDABLE_QUALITY_KEYFRAMED);
        break;
    case -1:
        if (inWorld)
            for (zk_uint32 f : {kBodiesInWorld, kConstraintsInWorld, kPhantomInWorld})
                if ((m_stateFlags & f) != 0) m_stateFlags = (m_stateFlags & ~f) | kMembershipDirty;
        setAnimationFlags(0);
        break;
    default:
        break;
    }
    m_mode = mode;
}

// Copies the requested filter words over and gives each body its normal one. The dirty flag covers
// the case where the words are the same but a body should use the other one. A body holding the
// escape filter is reset too; HandlePenetration runs later in Update and hands it out again if
// needed.
void PXRagdoll::ApplyFilters() {
    if (m_instance == nullptr) return;
    const bool changed = m_requestedFilterInfo[0] != m_filterInfo[0] || m_requestedFilterInfo[1] != m_filterInfo[1];
    if (!changed && (m_stateFlags & kFilterDirty) == 0) return;
    m_filterInfo[0] = m_requestedFilterInfo[0];
    m_filterInfo[1] = m_requestedFilterInfo[1];
    for (int32_t b = 0; b < GetBodyCount(); ++b) {
        hkpRigidBody* body = m_instance->m_rigidBodies[b];
        if (body == nullptr) continue;
        const zk_uint32 filter = NormalFilter(b);
        if (body->getCollisionFilterInfo() == filter) continue;
        body->setCollisionFilterInfo(filter);
        // The new word alone does not affect pairs the world already tracks, so the world has to
        // filter the body again.
        if (body->getWorld() != nullptr) body->getWorld()->updateCollisionFilterOnEntity(body);
    }
    m_stateFlags &= ~static_cast<zk_uint32>(kFilterDirty);
}

// Moves bodies by giving them the velocity that reaches the target in one step, so they push what
// they meet. At dt = 1/60 the factor is 60, and a body 0.1 short of its target gets a speed of 6.
// The division needs dt above zero, which Update ensures.
void PXRagdoll::KeyframeBodies(zk_float32 dt, bool skipPartial) {
    using namespace PXRagdollImpl;
    const btTransform model = ToBtMatrix(m_modelTransform);
    for (int32_t b = 0; b < GetBodyCount(); ++b) {
        hkpRigidBody* body = m_instance->m_rigidBodies[b];
        if (body == nullptr || (skipPartial && (m_bodyFlags[b] & kPartialDynamic) != 0)) continue;
        const btTransform world = model * ToBtQs(m_ragdollPose[b]);
        btQuaternion q = world.getRotation();
        q.normalize();
        hkpKeyFrameUtility::applyHardKeyFrame(FromBt(world.getOrigin()), hkQuaternion{{q.x(), q.y(), q.z(), q.w()}}, 1.0f / dt, body);
    }
}

// Order matters: the current mode is driven first, then a requested mode is entered, then
// membership follows the new wishes. A new mode is therefore first driven in the next Update. With
// dt at zero the drive is skipped, but mode and membership changes still happen.
void PXRagdoll::Update(zk_float32 dt, ModelBonePose* pose) {
    using namespace PXRagdollImpl;
    if (m_instance == nullptr) return;
    ApplyFilters();
    if (dt > 0.0f) {
        switch (m_mode) {
        case 0:
            KeyframeBodies(dt, false);
            break;
        case 1: {
            const btTransform model = ToBtMatrix(m_modelTransform);
            std::vector<hkQsTransform> targets(m_ragdollPose.size());
            // The controller steers bodies in the world, so the model-space pose has to be carried
            // there first.
            for (size_t b = 0; b < targets.size(); ++b)
                targets[b] = FromBtQs(model * ToBtQs(m_ragdollPose[b]), m_ragdollPose[b].m_scale);
            m_controller->driveToPose(dt, targets.data());
            break;
        }
        case 3:
            // Flagged bones are left to the simulation, and the penetration check below looks
            // after them.
            KeyframeBodies(dt, true);
            HandlePenetration(dt);
            break;
        case 2:
            HandlePenetration(dt);
            break;
        default:
            break;
        }
    }
    if (m_requestedMode != m_mode) SwitchMode(pose);
    ApplyMembership(GetWorld());
}

// Body transforms brought into model space. It starts from m_ragdollPose so that bones without a
// body keep their last pose, and scales come from there too because a rigid body has none.
void PXRagdoll::ReadBodies(std::vector<hkQsTransform>& modelSpace) const {
    using namespace PXRagdollImpl;
    const btTransform toModel = ToBtMatrix(m_modelTransform).inverse();
    modelSpace = m_ragdollPose;
    for (int32_t b = 0; b < GetBodyCount(); ++b) {
        const hkpRigidBody* body = m_instance->m_rigidBodies[b];
        if (body == nullptr) continue;
        modelSpace[b] = FromBtQs(toModel * ToBt(body->getTransform()), m_ragdollPose[b].m_scale);
    }
}

// Frees bones that have ended up inside other geometry. The kCorrecting flag keeps it running
// while any bone still needs help; after that it rests until the root moves faster than 1.
void PXRagdoll::HandlePenetration(zk_float32 dt) {
    using namespace PXRagdollImpl;
    if (m_freeze != 0) return;
    hkpRigidBody* root = GetRootBody();
    if ((m_stateFlags & kCorrecting) == 0 && root != nullptr && ToBt(root->getLinearVelocity()).length() > 1.0f) {
        // Clears the bone states of the previous episode, so the new one is judged from the
        // present pose.
        m_detector->reset();
        m_stateFlags |= kCorrecting;
    }
    if ((m_stateFlags & kCorrecting) == 0) return;
    std::vector<hkQsTransform> modelSpace;
    ReadBodies(modelSpace);
    const btTransform model = ToBtMatrix(m_modelTransform);
    std::vector<hkQsTransform> world(modelSpace.size());
    // The detector casts in world space. For a bone with a body this gives back the body's own
    // transform; the others follow m_ragdollPose.
    for (size_t b = 0; b < world.size(); ++b) world[b] = FromBtQs(model * ToBtQs(modelSpace[b]), modelSpace[b].m_scale);
    m_detector->detectPenetration(world.data(), m_results);
    bool correcting = false;
    for (int32_t b = 0; b < GetBodyCount(); ++b) {
        hkpRigidBody* body = m_instance->m_rigidBodies[b];
        if (body == nullptr) continue;
        const hkaDetectRagdollPenetration::BonePenetration* result = nullptr;
        for (const auto& r : m_results)
            if (r.m_boneIndex == b) result = &r;
        const uint8_t state = m_detector->getBoneState(b);
        // A body without mass is left out because the impulses scale with mass. The root counts as
        // freed once the detector has no result for it, whatever its state says.
        if (state != 0 && body->getMass() > 0.0f && !(body == root && result == nullptr)) {
            // Only a bone in the penetration state is pushed. In any other nonzero state it just
            // keeps the escape filter until the detector returns its state to 0, when the branch
            // below restores the normal one.
            if (state == hkaDetectRagdollPenetration::HK_PENETRATION) PushBoneOut(b, result, dt);
            else if (body->getCollisionFilterInfo() != m_escapeFilterInfo) {
                body->setCollisionFilterInfo(m_escapeFilterInfo);
                if (body->getWorld() != nullptr) body->getWorld()->updateCollisionFilterOnEntity(body);
            }
            correcting = true;
        } else if (body->getCollisionFilterInfo() != NormalFilter(b)) {
            body->setCollisionFilterInfo(NormalFilter(b));
            if (body->getWorld() != nullptr) body->getWorld()->updateCollisionFilterOnEntity(body);
        }
    }
    // One bone still in trouble keeps the whole check going for the next step.
    m_stateFlags = correcting ? m_stateFlags | kCorrecting : m_stateFlags & ~static_cast<zk_uint32>(kCorrecting);
}

// Gives the bone the escape filter, then an impulse out of the obstacle. Without a result there is
// no point or normal to push along, so just the filter changes.
void PXRagdoll::PushBoneOut(zk_int32 bone, const hkaDetectRagdollPenetration::BonePenetration* result, zk_float32 dt) {
    using namespace PXRagdollImpl;
    hkpRigidBody* body = m_instance->m_rigidBodies[bone];
    if (body->getCollisionFilterInfo() != m_escapeFilterInfo) {
        body->setCollisionFilterInfo(m_escapeFilterInfo);
        if (body->getWorld() != nullptr) body->getWorld()->updateCollisionFilterOnEntity(body);
    }
    if (result == nullptr) return;
    const float m = body->getMass();
    if (body == GetRootBody()) {
        const btVector3 target(m_rootTransform.row[3].x, m_rootTransform.row[3].y, m_rootTransform.row[3].z);
        // The root is drawn back to its recorded place and not along the normal. Mass cancels out:
        // 2 units away at dt = 1/60 the speed changes by 2/60, about 0.033.
        body->applyLinearImpulse(FromBt((target - ToBt(body->getPosition())) * (m * dt)));
        return;
    }
    const btVector3 point = ToBt(result->m_penetrationPoint);
    const btVector3 normal = ToBt(result->m_penetrationNormal);
    // Velocity at the contact point: the body's own plus the part its spin adds there.
    const btVector3 v = ToBt(body->getLinearVelocity()) + ToBt(body->getAngularVelocity()).cross(point - ToBt(body->getPosition()));
    const float speed = v.length();
    // The cosine between that velocity and the normal. A speed near zero has no direction, so it
    // counts as 0 instead of dividing by it.
    const float c = speed < 1.1920929e-7f ? 0.0f : (v / speed).dot(normal);
    // speed * c is the velocity along the normal, so the impulse aims for 5 along it. A bone going
    // in at -2 gets 7 times its mass, one leaving at 5 gets nothing, and one leaving at 8 is
    // slowed by 3 times its mass.
    body->applyPointImpulse(FromBt(normal * (m * (5.0f - speed * c))), result->m_penetrationPoint);
}

// Refreshes m_ragdollPose in modes that use an animated target. In 2, 4, 6 and -1 the call does
// nothing, so the simulated or held pose is not overwritten.
void PXRagdoll::SetAnimationPose(ModelBonePose* pose) {
    if (m_mode == 0 || m_mode == 3) CopyAnimationToRagdoll(pose, hkaSkeletonMapper::NO_CONSTRAINTS);
    else if (m_mode == 1 || m_mode == 5) CopyAnimationToRagdoll(pose, hkaSkeletonMapper::REFERENCE_POSE);
}

// Brings the bodies' pose back to the character, scaled by m_blendWeight. It overwrites
// m_ragdollPose, which Update also uses as the target in modes 1 and 3, so SetAnimationPose has to
// run again before the next Update or the bodies are driven to their own pose.
void PXRagdoll::ReadBackPose(zk_float32 dt, ModelBonePose* pose) {
    using namespace PXRagdollImpl;
    if (m_instance == nullptr) return;
    const bool reading = m_mode == 1 || m_mode == 2 || m_mode == 3 || m_mode == 5 || m_mode == 6;
    // With a weight of 0 both the kit poses and the character's pose stay as they were.
    if (dt > 0.0f && reading && m_blendWeight > 0.0f) {
        const float w = m_blendWeight;
        std::vector<hkQsTransform> bodies;
        ReadBodies(bodies);
        if (w >= 1.0f) {
            m_ragdollPose = bodies;
        } else {
            for (size_t b = 0; b < m_ragdollPose.size(); ++b) {
                hkQsTransform& t = m_ragdollPose[b];
                const hkQsTransform& s = bodies[b];
                auto lerp = [w](hkVector4& a, const hkVector4& z) {
                    a = {a.x + (z.x - a.x) * w, a.y + (z.y - a.y) * w, a.z + (z.z - a.z) * w, a.w + (z.w - a.w) * w};
                };
                lerp(t.m_translation, s.m_translation);
                lerp(t.m_scale, s.m_scale);
                hkVector4 r = s.m_rotation;
                const float dot = t.m_rotation.x * r.x + t.m_rotation.y * r.y + t.m_rotation.z * r.z + t.m_rotation.w * r.w;
                // q and -q are the same rotation. A negative dot product means the blend would go
                // the long way round, so one side is flipped.
                if (dot < 0.0f) r = {-r.x, -r.y, -r.z, -r.w};
                lerp(t.m_rotation, r);
                // A straight blend of two unit quaternions comes out shorter than 1 and has to be
                // scaled back up to be a rotation.
                const float len = std::sqrt(t.m_rotation.x * t.m_rotation.x + t.m_rotation.y * t.m_rotation.y +
                                            t.m_rotation.z * t.m_rotation.z + t.m_rotation.w * t.m_rotation.w);
                if (len > 0.0f) t.m_rotation = {t.m_rotation.x / len, t.m_rotation.y / len, t.m_rotation.z / len, t.m_rotation.w / len};
            }
        }
        const hkaSkeleton* skeleton = m_instance->getSkeleton();
        const int32_t count = static_cast<int32_t>(m_ragdollPose.size());
        std::vector<hkQsTransform> local(m_ragdollPose.size());
        // Excluded bones are reset in local space, so they follow their parent in the reference
        // pose and ignore a body that is no longer in the world.
        ModelToLocal(skeleton, m_ragdollPose.data(), local.data(), count);
        bool reset = false;
        for (int32_t b = 0; b < count && b < GetBodyCount(); ++b)
            if ((m_bodyFlags[b] & kExcluded) != 0) {
                local[b] = skeleton->getReferencePose(b);
                reset = true;
            }
        if (reset) LocalToModel(skeleton, local.data(), m_ragdollPose.data(), count);
        const hkaSkeletonMapper* toAnimation = m_data->GetRagdollToAnimationMapper();
        if (toAnimation != nullptr && !m_animationPose.empty()) {
            const hkaSkeletonMapper::ConstraintSource source = m_readBackSource == kReadBackReference ? hkaSkeletonMapper::REFERENCE_POSE
                                                               : m_readBackSource == kReadBackCurrent ? hkaSkeletonMapper::CURRENT_POSE
                                                                                                       : hkaSkeletonMapper::NO_CONSTRAINTS;
            toAnimation->mapPose(m_ragdollPose.data(), m_animationPose.data(), source);
            // Bones with flag 0 keep the animation's values, which in mode 3 leaves just the
            // simulated part of the body overwritten.
            if (m_mapper != nullptr && pose != nullptr)
                m_mapper->CopyFromKitPoseMasked(*pose, m_animationPose.data(), m_animationBoneFlags.data());
        }
    }
    // Runs whatever the step and weight, so the place PushBoneOut pulls the root towards is where
    // the root was at the last read-back.
    if ((m_mode == 2 || m_mode == 5) && GetRootBody() != nullptr) GetRootTransform(&m_rootTransform);
}

// Makes the root follow the animation horizontally while the simulation keeps its spin and, unless
// keepVertical is set, its vertical speed. It borrows the hard keyframe to work out the velocity,
// then restores the rest.
void PXRagdoll::KeyframeRootToPose(zk_float32 dt, ModelBonePose* pose, bool keepVertical) {
    using namespace PXRagdollImpl;
    hkpRigidBody* root = GetRootBody();
    if (root == nullptr || dt <= 0.0f) return;
    CopyAnimationToRagdoll(pose, hkaSkeletonMapper::NO_CONSTRAINTS);
    const hkVector4 oldLinear = root->getLinearVelocity();
    const hkVector4 oldAngular = root->getAngularVelocity();
    const btTransform world = ToBtMatrix(m_modelTransform) * ToBtQs(m_ragdollPose[m_rootBone]);
    btQuaternion q = world.getRotation();
    q.normalize();
    hkpKeyFrameUtility::applyHardKeyFrame(FromBt(world.getOrigin()), hkQuaternion{{q.x(), q.y(), q.z(), q.w()}}, 1.0f / dt, root);
    hkVector4 linear = root->getLinearVelocity();
    // With an old velocity of (0, -3, 0) and a computed one of (2, 1, 0) the root gets (2, -3, 0),
    // so it goes on falling. With keepVertical it gets (2, 1, 0) and follows the animation's
    // height.
    if (!keepVertical) linear.y = oldLinear.y;
    root->setLinearVelocity(linear);
    root->setAngularVelocity(oldAngular);
}

void PXRagdoll::SetGravityFactor(zk_float32 factor) {
    for (zk_int32 b = 0; b < GetBodyCount(); ++b)
        if (hkpRigidBody* body = GetBodyOfBone(b)) body->setGravityFactor(factor);
}

Vector4 PXRagdoll::GetRootLinearVelocity() const {
    const hkpRigidBody* body = GetBodyOfBone(m_rootBone);
    // Falls back to bone 1 when the root bone has no body, which GetRootBody does not do. With
    // neither the velocity is zero.
    if (body == nullptr) body = GetBodyOfBone(1);
    if (body == nullptr) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const hkVector4 v = body->getLinearVelocity();
    return Vector4{v.x, v.y, v.z, 0.0f};
}

void PXRagdoll::ScaleLinearVelocities(zk_float32 factor) {
    for (zk_int32 b = 0; b < GetBodyCount(); ++b)
        if (hkpRigidBody* body = GetBodyOfBone(b)) {
            // Wakes the body first, since a sleeping one would not act on the changed velocity.
            body->activate();
            const hkVector4 v = body->getLinearVelocity();
            body->setLinearVelocity({v.x * factor, v.y * factor, v.z * factor, 0.0f});
        }
}

void PXRagdoll::ScaleAngularVelocities(zk_float32 factor) {
    for (zk_int32 b = 0; b < GetBodyCount(); ++b)
        if (hkpRigidBody* body = GetBodyOfBone(b)) {
            body->activate();
            const hkVector4 v = body->getAngularVelocity();
            body->setAngularVelocity({v.x * factor, v.y * factor, v.z * factor, 0.0f});
        }
}

hkpRigidBody* PXRagdoll::GetRootBody() const { return GetBodyOfBone(m_rootBone); }

// Writes the identity when there is no root body, so callers get a usable matrix but cannot tell
// the two cases apart from it.
void PXRagdoll::GetRootTransform(Matrix44* out) const {
    using namespace PXRagdollImpl;
    const hkpRigidBody* root = GetRootBody();
    if (root == nullptr) {
        PXRagdollImpl::Identity(out);
        return;
    }
    PXRagdollImpl::ToMatrix(ToBt(root->getTransform()), out);
}

// An upright frame at the root: row 2 is the horizontal direction from the second bone to the root
// and row 0 lies at right angles to it. With the root at (3, 1, 0) and the second bone at (0, 1,
// 0), row 2 is (1, 0, 0) and row 0 is (0, 0, -1). If either body is absent the result is the
// identity, at the origin.
void PXRagdoll::GetRootFrame(Matrix44* out) const {
    PXRagdollImpl::Identity(out);
    const hkpRigidBody* root = GetRootBody();
    const hkpRigidBody* second = GetBodyOfBone(m_secondBone);
    if (root == nullptr || second == nullptr) return;
    const hkVector4 p = root->getPosition();
    const hkVector4 q = second->getPosition();
    float dx = p.x - q.x;
    float dz = p.z - q.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len > 1e-6f) {
        dx /= len;
        dz /= len;
    } else {
        // One bone straight above the other gives no heading. The length test avoids dividing by
        // almost nothing, and rows 0 and 2 then come out as zero.
        dx = dz = 0.0f;
    }
    out->row[0] = Vector4{dz, 0.0f, -dx, 0.0f};  // (0, 1, 0) x direction
    out->row[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    out->row[2] = Vector4{dx, 0.0f, dz, 0.0f};
    out->row[3] = Vector4{p.x, p.y, p.z, 1.0f};
}

zk_int32 PXRagdoll::GetSecondBoneMapping() const {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one. -1 stands for no mapper or no second bone.
    return m_mapper != nullptr && m_secondBone >= 0 ? m_mapper->GetModelBone(static_cast<zk_uint32>(m_secondBone)) : -1;
}
