// Keyframed physics bodies that follow a character's animated bones, so hit queries and other
// physics objects touch the limbs rather than only the capsule. A model that carries rigid-body
// data gives its own body set (mode 1); otherwise eleven spheres and capsules are built on twenty
// named bones (mode 0). Nothing is built without a physics world.
//
// Cost: Initialize scans the skeleton once per bone name; Update and the part queries are
// O(bodies). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Physics/Body/PXKeyframedModelRigidBody.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class ChrModelRigidBodyData;
class MdlSkeleton;
class ModelBonePose;
class hkpRigidBody;

class alignas(16) CharacterRigidBody {
public:
    static constexpr zk_int32 kBoneCount = 20;
    static constexpr zk_int32 kBodyCount = 11;
    enum Mode : zk_int32 { kModeBones = 0, kModeModel = 1 };
    // The layers of the bone bodies: 3 normally, 55 for a part set to take hits.
    static constexpr zk_uint32 kLayerBody = 3;
    static constexpr zk_uint32 kLayerPartEnabled = 55;
    // The head body answers this class, every other bone body kOtherClass.
    static constexpr zk_int32 kHeadClass = 4;
    static constexpr zk_int32 kOtherClass = 3;

    // One body of mode 0: a sphere on one bone or a capsule between two, by bone table entries.
    struct BodyShape {
        bool capsule;
        zk_int32 boneA;
        zk_int32 boneB;
        zk_float32 radius;
        // A sphere's offset along its bone's x axis; a capsule's extension of its half length.
        zk_float32 offset;
        zk_int32 partKind;
    };

    // The bone names looked up, in table order; and the eleven bodies.
    static const zk_wchar* GetBoneName(zk_int32 entry);
    static const BodyShape& GetBodyShape(zk_int32 body);

    // The model body set lives on the allocator.
    explicit CharacterRigidBody(ZKKR::ZKAllocator* allocator);
    CharacterRigidBody(const CharacterRigidBody&) = delete;
    CharacterRigidBody& operator=(const CharacterRigidBody&) = delete;
    // Takes the bodies out of their world and releases the model data first.
    virtual ~CharacterRigidBody();

    void Initialize(CharacterCtrl* owner);
    // Drives the bodies towards the current pose (only while there is a physics world).
    void Update(zk_float32 frameTime);
    // Takes every body that is in a world out of it; in mode 1 the model data is released.
    void RemoveFromWorld();

    // Queries about the kit body of a hit; -1 for a body that is not one of these bodies.
    zk_int32 GetPrimaryBone(const hkpRigidBody* body) const;
    zk_int32 GetPartKind(const hkpRigidBody* body) const;
    // Mode 1 only (the part entry's byte); -1 in mode 0.
    zk_int32 GetPartByte(const hkpRigidBody* body) const;
    zk_int32 GetPartClass(const hkpRigidBody* body) const;
    zk_int32 GetPartFlag(const hkpRigidBody* body) const;
    // Mode 1 only: every body of the set whose part byte equals part gets layer 55 (enabled) or
    // 3 with the owner's system group.
    void SetPartsLayer(zk_int32 part, bool enabled);

    zk_int32 GetMode() const { return m_mode; }
    CharacterCtrl* GetOwner() const { return m_owner; }
    zk_int32 GetBoneIndex(zk_int32 entry) const {
        return entry >= 0 && entry < kBoneCount ? m_boneIndices[entry] : -1;
    }
    const PXKeyframedRigidBody& GetBody(zk_int32 body) const { return m_bodies[body]; }
    // The body has a shape (its bones exist and a world was there to build it in).
    bool IsBodyBuilt(zk_int32 body) const;
    const PXKeyframedModelRigidBody& GetModelBodies() const { return m_modelBodies; }

private:
    // The body index of the kit body in mode 0, else -1.
    zk_int32 FindBody(const hkpRigidBody* body) const;
    // The part entry of the kit body in mode 1, else null.
    const void* FindPart(const hkpRigidBody* body) const;
    // The body's world placement from the current pose; false when its bones are missing.
    bool ComputePlacement(zk_int32 body, Vector4* position, Vector4* rotation, zk_float32* halfLength) const;
    // The bone's world transform: its model-space transform under the owner's world matrix.
    Matrix44 BoneWorld(zk_int32 bone) const;
    void InitializeBones(const MdlSkeleton* skeleton);
    void InitializeModel(ChrModelRigidBodyData* data, const MdlSkeleton* skeleton);
    zk_uint32 FilterInfo(zk_uint32 layer) const;

    CharacterCtrl* m_owner = nullptr;
    zk_int32 m_boneIndices[kBoneCount];
    PXKeyframedRigidBody m_bodies[kBodyCount];
    zk_int32 m_mode = kModeBones;
    PXKeyframedModelRigidBody m_modelBodies;
    ChrModelRigidBodyData* m_modelData = nullptr;
};
