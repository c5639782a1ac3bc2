// The cloth of one model: the kit instances of the set-ups of one loaded cloth file that the
// model's mapping file selects, fed with the model's animated bones, switched between animation
// and simulation states by name, and writing simulated transforms back into the model's pose
// when the file deforms bones.
//
// Contract: main thread, never during the cloth world's step. Create is O(set-ups × transforms
// + mapping build); UpdateFromPose and WritePose are O(mapped transforms).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Platform/Havok/hclClothInstance.h"
#include "Title/Source/Physics/Body/PXEntity.h"

namespace ZKKR {
class ZKAllocator;
}
class HavokClothData;
class MdlSkeleton;
class ModelBonePose;
class PXClothCollidableSet;
class PXClothMesh;
class PXClothModelMappingData;
class PXSkeletonMapper;
class PXSystem;

// What the instantiation utility builds buffers for: the instance being built, the allocator, the
// cloth file and the mapping file (the mesh source).
class PXClothInstantiationInput : public hclInstantiationInput {
public:
    hclClothInstance* instance = nullptr;
    ZKKR::ZKAllocator* allocator = nullptr;
    HavokClothData* clothData = nullptr;
    PXClothModelMappingData* mappingData = nullptr;
};

// What it reports: whether a buffer could not be made, and the meshes it created (PXClothMesh*).
class PXClothInstantiationOutput : public hclInstantiationOutput {
public:
    explicit PXClothInstantiationOutput(ZKKR::ZKAllocator* allocator)
        : meshes(allocator, sizeof(PXClothMesh*), alignof(PXClothMesh*)) {}
    bool failed = false;
    ZKUT::PODVectorBase meshes;
};

// One simulated cloth of a cloth's instances as the model layer reads it: its axis-aligned box and
// its particles (four floats each), with normals when the cloth has triangles.
struct PXClothSimulatedCloth {
    hkAabb box{};
    zk_uint32 vertexCount = 0;
    const hkVector4* positions = nullptr;
    const hkVector4* normals = nullptr;
};

class PXCloth : public PXEntity {
public:
    // The states the game uses by name, in HavokClothData::kStateNames order.
    enum State : zk_uint8 {
        kInvalidate = 0,
        kSimulate = 1,
        kAnimate = 2,
        kAnimToSim0 = 3,
        kAnimToSim1 = 4,
        kSimToAnim = 5,
    };
    struct InstanceEntry {
        hclClothInstance* instance;  // null when the set-up is not used
        zk_uint8 state;              // State
        zk_uint8 mode;               // requested: 0 off, 1 simulate
        zk_uint8 firstMesh;          // index into the owned meshes
    };
    struct BoneMapping {
        hclTransformSet* set;
        PXSkeletonMapper* mapper;  // null: the set gets no bone input and writes no bones
    };

    explicit PXCloth(ZKKR::ZKAllocator* allocator);
    ~PXCloth() override;

    hkpWorldObject* GetBody() const override { return nullptr; }
    bool IsGround() const override { return true; }
    bool IsModelBody() const override { return false; }
    // Into or out of the world's cloth world; true.
    bool AddBodyToWorld(PXWorld* world) override;
    bool RemoveBodyFromWorld(PXWorld* world) override;

    // A set-up is used when its mapping entry is present and (mask1 AND the entry's mask 1) OR
    // (mask2 AND the entry's mask 2) is non-zero, and it gets every buffer it defines. False when
    // the cloth data holds no cloth or the instance table cannot be made (nothing is then held).
    bool Create(PXSystem* system, HavokClothData* clothData, PXClothModelMappingData* mappingData,
                const MdlSkeleton* modelSkeleton, const Matrix44& initial, zk_uint32 mask1, zk_uint32 mask2);
    // Gives back everything Create made; safe to call twice.
    void Release();

    // The requested mode of every instance (0 off, 1 simulate).
    void SetMode(zk_uint8 mode);
    void AddAction(hclAction* action);
    void RemoveAction(hclAction* action);
    void AddCollidables(PXClothCollidableSet* set);
    void RemoveCollidables(PXClothCollidableSet* set);
    // Teleports from the stored transform when one is pending or teleport is set, then stores m.
    void SetTransform(const Matrix44& m, bool teleport);
    // Bone input into the transform sets, then each instance's next state.
    void UpdateFromPose(zk_float32 dt, ModelBonePose& pose);
    // Simulated transforms back into the pose's model space; only for files with bone operators.
    void WritePose(zk_float32 dt, ModelBonePose& pose);

    // A cloth with at least one instance table entry (made by Create, not yet released).
    bool IsValid() const { return m_instanceCount != 0; }
    // The simulated cloths of every instance, instance by instance in set-up order.
    zk_uint32 GetSimulatedClothCount() const;
    // False, with out reset, past the count.
    bool GetSimulatedCloth(zk_uint32 index, PXClothSimulatedCloth& out) const;

    zk_uint32 GetInstanceCount() const { return m_instanceCount; }
    // Null past the count.
    const InstanceEntry* GetInstanceEntry(zk_uint32 index) const {
        return index < m_instanceCount ? &m_instances[index] : nullptr;
    }
    hclClothInstance* GetInstance(zk_uint32 index) const {
        return index < m_instanceCount ? m_instances[index].instance : nullptr;
    }
    zk_uint32 GetMeshCount() const { return m_meshCount; }
    PXClothMesh* GetMesh(zk_uint32 index) const { return index < m_meshCount ? m_meshes[index] : nullptr; }
    zk_uint32 GetBoneMappingCount() const { return m_boneMappingCount; }
    const BoneMapping* GetBoneMapping(zk_uint32 index) const {
        return index < m_boneMappingCount ? &m_boneMappings[index] : nullptr;
    }
    const Matrix44& GetTransform() const { return m_transform; }
    bool IsTeleport() const { return m_teleport; }
    bool IsTransformPending() const { return m_transformPending; }
    const PXEntityLink& GetLink() const { return m_link; }
    HavokClothData* GetClothData() const { return m_clothData; }
    PXClothModelMappingData* GetMappingData() const { return m_mappingData; }
    // The list a model's cloth control asked for when adding the cloth (kept, not used).
    zk_int32 GetWorldKind() const { return m_worldKind; }
    void SetWorldKind(zk_int32 kind) { m_worldKind = kind; }

private:
    bool CreateInstance(zk_uint32 index, const MdlSkeleton* modelSkeleton, ZKUT::PODVectorBase& meshes,
                        ZKUT::PODVectorBase& mappings);
    void ReleaseMappings();

    ZKKR::ZKAllocator* m_allocator;
    PXSystem* m_system = nullptr;
    HavokClothData* m_clothData = nullptr;
    PXClothModelMappingData* m_mappingData = nullptr;
    InstanceEntry* m_instances = nullptr;
    zk_uint32 m_instanceCount = 0;
    PXEntityLink m_link;
    PXClothMesh** m_meshes = nullptr;
    zk_uint32 m_meshCount = 0;
    BoneMapping* m_boneMappings = nullptr;
    zk_uint32 m_boneMappingCount = 0;
    Matrix44 m_transform;
    bool m_teleport = false;
    bool m_transformPending = false;
    zk_int32 m_worldKind = 0;
};
