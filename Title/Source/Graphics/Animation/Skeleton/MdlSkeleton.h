// The static bone hierarchy of a model: names, parent/child/sibling links and the reference pose.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Flver {
struct MdlObj;
struct MdlMtx;
}  // namespace Flver

// One bone's hierarchy record; -1 means none. The name points into the skeleton's name block.
struct MdlSkeletonBone {
    zk_int16 parentIndex;
    zk_int16 firstChildIndex;
    zk_int16 nextSiblingIndex;
    const zk_wchar* name;
};

// Built once per model and shared by reference count between poses, samplers and mirrored
// skeletons; immutable after building, so any thread may read it. Its arrays come from the
// allocator it was created with. FindBoneIndex is a linear, case-insensitive scan.
//
// A build refuses a bone list whose links leave the list, form a loop or reach a bone twice (the
// poses walk them), so every link of a built skeleton is -1 or a valid index and every walk ends
// after visiting each bone at most once.
class MdlSkeleton : public ZKUT::ZKReferenceCountObject {
public:
    explicit MdlSkeleton(ZKKR::ZKAllocator* allocator);
    ~MdlSkeleton() override;
    // Destroys the skeleton and frees it to the heap that owns its address.
    void DeleteSelf() override;

    // Links and the master index are signed 16-bit, so a skeleton names at most this many bones.
    static constexpr zk_uint32 kMaxBoneCount = 32767;

    // From a model's bone list and its local bind matrices (one per bone). False, leaving the
    // skeleton empty, for an empty list, more than kMaxBoneCount bones, fewer matrices than bones,
    // a model-space (computed) matrix list, bad links, or an allocation failure.
    bool BuildFromModel(const Flver::MdlObj& boneList, const Flver::MdlMtx& boneMatrices);
    // A skeleton of one bone (no links) with the given reference transform.
    bool BuildSingleBone(const zk_wchar* name, const BoneTransform& transform);
    // Appends an unlinked bone (a root of its own) with the name and reference transform; the
    // arrays are rebuilt one longer, so it is O(bones) and meant for building only. False, with
    // the skeleton unchanged, at kMaxBoneCount bones or when memory cannot be had.
    bool AddBone(const zk_wchar* name, const BoneTransform& transform);
    // First bone whose name equals name ignoring case, else -1; the name "c0000" falls back to
    // "Root" when no bone has it.
    zk_int32 FindBoneIndex(const zk_wchar* name) const;
    // Frees the arrays; no bones, master -1 (the root index keeps its value).
    void Release();

    // Read directly by the pose and animation code.
    ZKKR::ZKAllocator* m_allocator;
    zk_uint16 m_boneCount;
    zk_uint16 m_rootBoneIndex;
    zk_int16 m_masterBoneIndex;
    MdlSkeletonBone* m_bones;
    BoneTransform* m_referencePose;
    zk_wchar* m_nameBlock;
};
