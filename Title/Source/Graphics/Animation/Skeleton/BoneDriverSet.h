// Helper bones (twist and auxiliary bones) that follow a weighted part of another bone's rotation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlSkeleton;
class ModelBonePose;

// What a caller hands to AddDriver: bone names of the model's skeleton, a weight and a kind
// (0: partial rotation by spherical interpolation, 1: partial rotation by angle).
struct BoneDriverDescription {
    const zk_wchar* targetName;
    const zk_wchar* sourceAName;
    const zk_wchar* sourceBName;
    zk_float32 weight;
    zk_int32 kind;
};

// One bone record of a model's driver table: the bone's name, its kind byte (0: no driver,
// 1: kind 1, 2: kind 0) and the records of its two source bones.
struct BoneDriverBoneRecord {
    const zk_wchar* name;
    zk_uint8 kindByte;
    zk_int16 sourceAIndex;
    zk_int16 sourceBIndex;
    zk_float32 weight;
};

// The description of records[index], naming the record and the two records it points to. False
// for a kind byte 0, a kind byte other than 1 or 2, or a source index outside the table.
bool MakeBoneDriverDescription(const BoneDriverBoneRecord* records, zk_int32 count, zk_int32 index,
                               BoneDriverDescription* out);

// The drivers of one model, kept in dependency order: a driver is placed before every driver that
// reads its target, so chains of helper bones see their sources already written. Apply costs one
// quaternion blend per driver.
class BoneDriverSet {
public:
    struct Driver {
        zk_int16 target;
        zk_int16 sourceA;
        zk_int16 sourceB;
        zk_uint16 kind;
        zk_float32 weight;
        Vector4 (*partialRotation)(const Vector4& relative, zk_float32 weight);
        Vector4 referenceRotation;  // normalised inverse of B's reference rotation
    };

    explicit BoneDriverSet(ZKKR::ZKAllocator* heap);
    ~BoneDriverSet();
    BoneDriverSet(const BoneDriverSet&) = delete;
    BoneDriverSet& operator=(const BoneDriverSet&) = delete;

    // Takes a reference (dropping the older one); answers whether the set is now active.
    bool SetSkeleton(MdlSkeleton* skeleton);
    // False when inactive, a name is missing or not a bone of the skeleton, or the kind is not 0/1.
    bool AddDriver(const BoneDriverDescription& description);
    // Only when active and the pose has as many bones as the skeleton.
    void Apply(ModelBonePose& pose) const;
    void Clear();

    bool IsActive() const { return m_active; }
    zk_uint32 GetDriverCount() const { return static_cast<zk_uint32>(m_drivers.size()); }
    const Driver& GetDriver(zk_uint32 index) const { return m_drivers[index]; }

    // The two partial rotations, exposed for their tests.
    static Vector4 PartialBySlerp(const Vector4& relative, zk_float32 weight);
    static Vector4 PartialByAngle(const Vector4& relative, zk_float32 weight);

private:
    ZKKR::ZKAllocator* m_heap;
    bool m_active;
    MdlSkeleton* m_skeleton;  // counted
    ZKUT::PODVector<Driver> m_drivers;
};
