// Counted holders of packfiles (".hkx") loaded in place: physics set-ups, ragdolls, cloth and
// cloth collidables. Each keeps the loaded block alive while bodies, ragdolls or cloth use the kit
// objects inside it. Load releases what was held, then copies and loads the new image: O(size).
//
// Contract: main thread only. A refused image leaves the holder without kit objects and answers
// false; empty bytes answer true with an empty holder.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Physics/Body/PXModelPhysicsSource.h"

namespace ZKKR {
class ZKAllocator;
}
class hkPackfileContents;
class hkpPhysicsData;
class hkpRigidBody;
class hkaRagdollInstance;
class hkaSkeletonMapper;
class hkaSkeleton;
class hkaAnimationContainer;
class hclClothContainer;
class hclClothData;
class hclCollidable;
class hkxScene;

// What the four holders share: the allocator, the loaded block and its size.
class HavokPackfileHolder : public ZKUT::ZKReferenceCountObject {
public:
    explicit HavokPackfileHolder(ZKKR::ZKAllocator* allocator);
    ~HavokPackfileHolder() override;
    void DeleteSelf() override;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    const void* GetBuffer() const { return m_buffer; }
    zk_uint32 GetBufferSize() const { return m_bufferSize; }
    hkPackfileContents* GetContents() const { return m_contents; }

protected:
    // Releases the previous content, then steps 2-4 of every load; true with no contents for an
    // empty image. The caller finds its objects in GetContents() afterwards.
    bool LoadPackfile(const void* data, zk_uint32 size);
    // Ends the kit objects and frees the block.
    void ReleasePackfile();
    virtual void ClearObjects() = 0;

private:
    ZKKR::ZKAllocator* m_allocator;
    void* m_buffer;
    zk_uint32 m_bufferSize;
    hkPackfileContents* m_contents;
};

// Model bodies read it as their PXModelPhysicsSource.
class HavokPhysicsData : public HavokPackfileHolder, public PXModelPhysicsSource {
public:
    explicit HavokPhysicsData(ZKKR::ZKAllocator* allocator);
    ~HavokPhysicsData() override;

    bool Load(const void* data, zk_uint32 size);
    // The body of that name (ignoring case) of the last system that has one; null when none.
    hkpRigidBody* FindRigidBody(const char* name) const override;
    // Its index within that system, or -1.
    zk_int32 FindRigidBodyIndex(const char* name) const override;
    // Every constraint of every system, in order, with the names of its two bodies.
    zk_int32 GetConstraintCount() const override;
    const hkpConstraintInstance* GetConstraint(zk_int32 index, const char** nameA, const char** nameB) const override;
    hkpPhysicsData* GetPhysicsData() const { return m_physicsData; }

protected:
    void ClearObjects() override { m_physicsData = nullptr; }

private:
    hkpPhysicsData* m_physicsData;
};

class HavokRagdollData : public HavokPackfileHolder {
public:
    explicit HavokRagdollData(ZKKR::ZKAllocator* allocator);
    ~HavokRagdollData() override;

    bool Load(const void* data, zk_uint32 size);
    hkpPhysicsData* GetPhysicsData() const { return m_physicsData; }
    hkaRagdollInstance* GetRagdollInstance() const { return m_ragdollInstance; }
    hkaSkeletonMapper* GetAnimationToRagdollMapper() const { return m_animationToRagdoll; }
    hkaSkeletonMapper* GetRagdollToAnimationMapper() const { return m_ragdollToAnimation; }

protected:
    void ClearObjects() override;

private:
    hkpPhysicsData* m_physicsData;
    hkaRagdollInstance* m_ragdollInstance;
    hkaSkeletonMapper* m_animationToRagdoll;
    hkaSkeletonMapper* m_ragdollToAnimation;
};

// One entry per cloth set-up: the set-up and the index of its first state of each name in
// HavokClothData::kStateNames, 255 (-1) when it has none.
struct HavokClothStateEntry {
    hclClothData* clothData;
    zk_int8 states[6];
};

class HavokClothData : public HavokPackfileHolder {
public:
    static constexpr zk_uint32 kStateCount = 6;
    static const char* const kStateNames[kStateCount];

    explicit HavokClothData(ZKKR::ZKAllocator* allocator);
    ~HavokClothData() override;

    bool Load(const void* data, zk_uint32 size);
    // The skeleton of that name (exact) in the animation container, or null.
    hkaSkeleton* FindSkeleton(const char* name) const;
    hkxScene* GetScene() const { return m_scene; }
    hkaAnimationContainer* GetAnimationContainer() const { return m_animationContainer; }
    hclClothContainer* GetClothContainer() const { return m_clothContainer; }
    const HavokClothStateEntry* GetStateTable() const { return m_stateTable; }
    zk_uint32 GetStateTableCount() const { return m_stateTableCount; }
    // Whether a set-up deforms meshes from bones (operator types 16 or 17).
    bool HasBoneDeformOperator() const { return m_operatorFlag; }

protected:
    void ClearObjects() override;

private:
    hkxScene* m_scene;
    hkaAnimationContainer* m_animationContainer;
    hclClothContainer* m_clothContainer;
    HavokClothStateEntry* m_stateTable;
    zk_uint32 m_stateTableCount;
    bool m_operatorFlag;
};

class HavokClothCollidableData : public HavokPackfileHolder {
public:
    explicit HavokClothCollidableData(ZKKR::ZKAllocator* allocator);
    ~HavokClothCollidableData() override;

    bool Load(const void* data, zk_uint32 size);
    zk_int32 GetCollidableCount() const;
    hclCollidable* GetCollidable(zk_int32 index) const;
    hclClothContainer* GetClothContainer() const { return m_clothContainer; }

protected:
    void ClearObjects() override { m_clothContainer = nullptr; }

private:
    hclClothContainer* m_clothContainer;
};
