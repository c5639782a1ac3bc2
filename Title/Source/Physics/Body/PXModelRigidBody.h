// A model's physics: one kit rigid body per bone whose name the physics data knows, kept in
// step with the model's skeleton. Breakable and movable map objects and the pieces that scatter
// when they burst use it. Per-body operations are O(bodies); nothing allocates after Create.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Physics/Body/PXEntity.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUT {
class ZKReferenceCountObject;
}
class MdlSkeleton;
class ModelBonePose;
class hkpContactListener;
class hkpConstraintInstance;
class PXModelPhysicsSource;
class XorShiftRandom;
struct PXCollisionHit;

class PXModelRigidBody : public PXEntity {
public:
    // Selections of the per-body operations.
    enum Selection : zk_int32 { kAllBodies = 0, kDynamicOnly = 1, kNonDynamicOnly = 2 };

    explicit PXModelRigidBody(ZKKR::ZKAllocator* allocator);
    ~PXModelRigidBody() override;

    hkpWorldObject* GetBody() const override { return nullptr; }
    bool IsGround() const override { return m_ground != 0; }
    bool IsModelBody() const override { return true; }
    // Adds the bodies that are in no kit world in one batch; false without bodies.
    bool AddBodyToWorld(PXWorld* world) override;
    // Removes the bodies that are in a kit world in one batch; false without bodies.
    bool RemoveBodyFromWorld(PXWorld* world) override;

    // Clones the data's body of every bone whose name it knows (ignoring case), and each of the
    // data's constraints whose two bodies were both cloned. False, leaving the model empty, when
    // no bone matches or an index array cannot be allocated. Counted data (the loaded resource)
    // is held until Reset, since the clones share the shapes in its block.
    bool Create(const MdlSkeleton* skeleton, const PXModelPhysicsSource* physics, bool wantSecondIndex);
    // Releases every body and forgets the skeleton and the data; the count's flag bit stays.
    void Reset();

    zk_int32 GetBodyCount() const { return static_cast<zk_int32>(m_bodies.size()); }
    zk_int32 GetConstraintCount() const { return static_cast<zk_int32>(m_constraints.size()); }
    hkpConstraintInstance* GetConstraintAt(zk_int32 index) const;
    hkpRigidBody* GetBodyAt(zk_int32 index) const;
    bool IsDynamic(zk_int32 index) const;
    const PXEntityLink& GetLink() const { return m_link; }
    void SetGround(bool ground) { m_ground = ground ? 1u : 0u; }
    // The flag bit kept across resets alongside the body count.
    bool GetCountFlag() const { return m_countFlag; }
    void SetCountFlag(bool flag) { m_countFlag = flag; }

    zk_int32 FindBodyOfBone(zk_int32 bone) const;
    zk_int32 GetBoneOfBody(const hkpRigidBody* body) const;
    // -1 unless collidable B of the hit is a kit entity that is one of this model's bodies.
    zk_int32 GetBoneOfHit(const PXCollisionHit& hit) const;
    zk_int32 GetSecondIndexOfBody(const hkpRigidBody* body) const;
    zk_int32 GetSecondIndexOfHit(const PXCollisionHit& hit) const;

    void SetCollisionFilterInfo(zk_uint32 filterInfo, bool dynamicOnly);
    void SetBodyCollisionFilterInfo(zk_uint32 filterInfo, zk_int32 index);
    void RemoveBodyAt(PXWorld* world, zk_int32 index);
    void GetTransform(Matrix44* out) const;
    void GetBodyTransform(Matrix44* out, zk_int32 index) const;
    // Kinds of PXSetMotionKind; kinds 0 and 1 reach only the dynamic bodies. With the flag each
    // body's allowed penetration depth becomes 0.001 first.
    void SetMotionType(zk_int32 kind, bool flag);
    // Shares the total among the dynamic bodies in proportion to their masses, with the inertia
    // of each shape for its new mass. Nothing changes when the dynamic masses sum to zero.
    void DistributeMass(zk_float32 totalMass);
    // Stored in the kit's 16-bit form of value × 1.00390625 (so that the truncation lands on the
    // intended value rather than below it).
    void SetGravityFactor(zk_float32 factor);
    void SetMaxLinearVelocity(zk_float32 velocity);
    void SetMaxAngularVelocity(zk_float32 velocity);
    void AddContactListener(hkpContactListener* listener);
    void RemoveContactListener(hkpContactListener* listener);
    void SetFriction(zk_float32 friction);
    void SetRestitution(zk_float32 restitution);
    void SetLinearVelocity(const Vector4& velocity);
    void SetAngularVelocity(const Vector4& velocity);
    void ApplyLinearImpulse(const Vector4& impulse);
    // Pushes every body away from the centre; a body on the centre gets no impulse.
    void ApplyRadialImpulse(const Vector4& centre, zk_float32 strength);
    // The same for the body at the index alone (an index out of range changes nothing).
    void ApplyRadialImpulseAt(zk_int32 index, const Vector4& centre, zk_float32 strength);
    zk_int32 CountDynamicInWorld() const;
    bool HasNonDynamic() const;
    zk_int32 RemoveDynamicFromWorld(PXWorld* world);
    // Removes the dynamic bodies in a world whose velocities are exactly zero.
    zk_int32 RemoveRestingDynamic(PXWorld* world);
    // Average x and z and lowest y of the dynamic bodies, w = 1; body 0's position without any.
    void GetFootPoint(Vector4* out) const;

    // Places the selected bodies where their bones stand: the pose's model-space transform turned
    // by the model matrix's normalised axes and offset by its position.
    void PlaceFromPose(const Matrix44& model, ModelBonePose* pose, Selection selection);
    // The inverse: the selected bodies' transforms brought back into model space by the inverse
    // of the same normalised rotation and position (the axes' scale is left to the pose) and
    // written as their bones' model-space transforms; every local transform is then outdated.
    void WritePose(const Matrix44& model, ModelBonePose* pose, Selection selection);
    // Gives every body the velocities that bring it to its bone's place within the time step;
    // a step that is not positive changes nothing.
    void DriveToPose(const Matrix44& model, ModelBonePose* pose, zk_float32 timeStep);

    // Throws the dynamic pieces around the centre: three draws per body (distance, heading,
    // turn), the largest face of its shape's box laid flat, then turned about the vertical.
    void Scatter(const Vector4& centre, XorShiftRandom* random);
    // Places the dynamic bodies from a block of packed states (one per body). False, changing
    // nothing, when the block is short or its count is not the body count.
    bool ApplyPackedState(const Vector4& origin, const zk_uint8* block, zk_size_t length);

    // The quaternion that lays a box of the extents with its largest face flat and turns it by
    // turn about the vertical axis (ties go to ex·ey, then ey·ez).
    static Vector4 ScatterRotation(const Vector4& extents, zk_float32 turn);
    // The rotation of a model matrix: the quaternion of its axes made unit length (a zero axis stays
    // zero), not normalised further.
    static Vector4 ModelRotation(const Matrix44& model);

private:
    bool Selected(zk_size_t index, Selection selection) const;
    void CloneConstraints(const PXModelPhysicsSource* physics);
    // The clone made for the bone of that name, or null.
    hkpRigidBody* CloneOfName(const char* name) const;

    ZKKR::ZKAllocator* m_allocator;
    PXEntityLink m_link;
    const MdlSkeleton* m_skeleton = nullptr;
    const PXModelPhysicsSource* m_physics = nullptr;
    // The data as a counted object, when it is one: the clones share its shapes and constraint
    // data, which live in its loaded block, so it must outlive them.
    ZKUT::ZKReferenceCountObject* m_physicsHeld = nullptr;
    zk_int16* m_boneIndices = nullptr;
    zk_int16* m_secondIndices = nullptr;
    zk_uint32 m_count = 0;
    bool m_countFlag = false;
    zk_uint32 m_ground = 1;
    std::vector<hkpRigidBody*> m_bodies;
    std::vector<bool> m_dynamic;
    std::vector<hkpConstraintInstance*> m_constraints;  // references held
};
