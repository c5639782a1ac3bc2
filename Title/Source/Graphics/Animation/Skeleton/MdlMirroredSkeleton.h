// Left-right mirroring of a skeleton's poses: bone pairs and the components that change sign.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlSkeleton;

// Sign flags: bits 0-2 negate the rotation's x, y, z; bits 3-5 the translation's x, y, z. 14, 21
// and 35 reflect across the planes normal to x, y and z.
enum MdlMirrorSignFlags : zk_uint16 {
    kMdlMirrorAcrossX = 14,
    kMdlMirrorAcrossY = 21,
    kMdlMirrorAcrossZ = 35,
};

// One entry per bone. kind 1: paired with pairIndex; 0: mirrored in place.
struct MdlMirrorEntry {
    zk_int32 kind;
    zk_int16 pairIndex;
    zk_uint16 signFlags;
};

// Filled by the game before mirrored playback (pairs written directly into the entries), then only
// read while sampling. Shared by reference count.
class MdlMirroredSkeleton : public ZKUT::ZKReferenceCountObject {
public:
    explicit MdlMirroredSkeleton(ZKKR::ZKAllocator* allocator);
    ~MdlMirroredSkeleton() override;
    void DeleteSelf() override;

    // Takes a reference to the skeleton; every bone kind 0, pair -1, flags 0. False when the table
    // cannot be allocated (the skeleton reference stays).
    bool Init(MdlSkeleton* skeleton);
    // The bone's index, or a negative value (table unchanged) when the skeleton has no such bone.
    zk_int32 SetBoneFlags(const zk_wchar* boneName, zk_uint16 flags);

    // T mirrored about the references: A is the pair bone's reference (the bone's own when not
    // paired), B the bone's own. Mode 0 normal, 1 additive; any other mode and flags 0 leave T.
    static BoneTransform MirrorTransform(const BoneTransform& t, const BoneTransform& pairReference,
                                         const BoneTransform& ownReference, zk_uint32 flags, zk_int32 mode);
    // Exchanges every pair once (poses and weights), then mirrors each bone with weight > 0.
    void MirrorPose(BoneTransform* pose, zk_float32* weights, zk_int32 mode) const;
    // A motion delta mirrored with the master bone's entry (unchanged without a master bone).
    BoneTransform MirrorMotionDelta(const BoneTransform& delta, zk_int32 mode) const;
    // A marker mirrored with the object flags against identity references.
    BoneTransform MirrorMarker(const BoneTransform& marker) const;

    MdlSkeleton* GetSkeleton() const { return m_skeleton; }
    zk_uint32 GetEntryCount() const { return m_entryCount; }

    ZKKR::ZKAllocator* m_allocator;
    MdlSkeleton* m_skeleton;  // counted
    MdlMirrorEntry* m_entries;
    zk_uint32 m_entryCount;
    zk_uint32 m_objectSignFlags;
};
