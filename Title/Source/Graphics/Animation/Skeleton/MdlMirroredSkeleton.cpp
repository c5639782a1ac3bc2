/*
 * Reflects poses, motion deltas and markers by swapping paired bones and flipping the signs of
 * chosen rotation and translation components. Init binds a skeleton and builds an entry table in
 * its bone order, so an entry index is also a pose index; sign flags and pairs must be filled in
 * before mirroring. The mirroring methods share MirrorTransform, which measures a transform from
 * one reference, flips it and rebuilds it on another.
 */
#include "Title/Source/Graphics/Animation/Skeleton/MdlMirroredSkeleton.h"

#include <utility>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace MdlMirroredSkeletonDetail {

// The rotation's w and the whole scale are left alone. Flags 14 (2 + 4 + 8) negate rotation y and
// z and translation x, so a translation of (3, 1, 2) becomes (-3, 1, 2).
void ApplySigns(BoneTransform& t, zk_uint32 flags) {
    if (flags & 1u) t.rotation.x = -t.rotation.x;
    if (flags & 2u) t.rotation.y = -t.rotation.y;
    if (flags & 4u) t.rotation.z = -t.rotation.z;
    if (flags & 8u) t.translation.x = -t.translation.x;
    if (flags & 16u) t.translation.y = -t.translation.y;
    if (flags & 32u) t.translation.z = -t.translation.z;
}

// The bone whose reference a bone mirrors against: its pair when it has a valid one, else itself.
zk_uint32 PairOf(const MdlMirrorEntry& entry, zk_uint32 bone, zk_uint32 count) {
    return entry.kind == 1 && entry.pairIndex >= 0 && static_cast<zk_uint32>(entry.pairIndex) < count
               ? static_cast<zk_uint32>(entry.pairIndex)
               : bone;
}

}  // namespace MdlMirroredSkeletonDetail

MdlMirroredSkeleton::MdlMirroredSkeleton(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_skeleton(nullptr), m_entries(nullptr), m_entryCount(0), m_objectSignFlags(0) {}

MdlMirroredSkeleton::~MdlMirroredSkeleton() {
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    if (m_skeleton != nullptr) m_skeleton->Unref();
}

void MdlMirroredSkeleton::DeleteSelf() { ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(this)); }

bool MdlMirroredSkeleton::Init(MdlSkeleton* skeleton) {
    // The new reference is taken before the old one is dropped, so a repeated call with the same
    // skeleton cannot release its last count in between.
    if (skeleton != nullptr) skeleton->AddRef();
    if (m_skeleton != nullptr) m_skeleton->Unref();
    m_skeleton = skeleton;
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    m_entries = nullptr;
    // The count stays 0 until a table exists, so after a failed allocation the mirroring loops run
    // over nothing and SetBoneFlags rejects every index.
    m_entryCount = 0;
    if (skeleton == nullptr) return false;
    zk_uint32 count = skeleton->m_boneCount;
    if (count == 0) return true;
    m_entries = static_cast<MdlMirrorEntry*>(m_allocator->Allocate(sizeof(MdlMirrorEntry) * count));
    if (m_entries == nullptr) return false;
    m_entryCount = count;
    for (zk_uint32 i = 0; i < count; ++i) m_entries[i] = {0, -1, 0};
    return true;
}

zk_int32 MdlMirroredSkeleton::SetBoneFlags(const zk_wchar* boneName, zk_uint16 flags) {
    if (m_skeleton == nullptr) return -1;
    zk_int32 bone = m_skeleton->FindBoneIndex(boneName);
    if (bone < 0 || static_cast<zk_uint32>(bone) >= m_entryCount) return -1;
    m_entries[bone].signFlags = flags;
    return bone;
}

BoneTransform MdlMirroredSkeleton::MirrorTransform(const BoneTransform& t, const BoneTransform& pairReference,
                                                   const BoneTransform& ownReference, zk_uint32 flags, zk_int32 mode) {
    using namespace BoneTransformMath;
    if (flags == 0) return t;
    if (mode == 0) {
        // The offset from the pair's reference is flipped and put on the bone's own reference.
        // With unit scales, a transform equal to pairReference gives an identity offset, which the
        // signs leave alone, and so lands on ownReference.
        BoneTransform d = Compose(t, Inverse(pairReference));
        MdlMirroredSkeletonDetail::ApplySigns(d, flags);
        return Compose(d, ownReference);
    }
    if (mode == 1) {
        // The delta is carried out of the pair's frame, flipped, then carried into the bone's own
        // frame; with unit scales an identity delta stays identity.
        BoneTransform m = Compose(Compose(pairReference, t), Inverse(pairReference));
        MdlMirroredSkeletonDetail::ApplySigns(m, flags);
        return Compose(Compose(Inverse(ownReference), m), ownReference);
    }
    return t;
}

void MdlMirroredSkeleton::MirrorPose(BoneTransform* pose, zk_float32* weights, zk_int32 mode) const {
    if (m_skeleton == nullptr) return;
    const BoneTransform* reference = m_skeleton->m_referencePose;
    zk_uint32 count = m_entryCount;
    for (zk_uint32 i = 0; i < count; ++i) {
        const MdlMirrorEntry& entry = m_entries[i];
        // Only the lower index of a pair swaps: with bones 2 and 5 naming each other, i = 2 swaps
        // and i = 5 is skipped, since a second swap would undo the first.
        if (entry.kind != 1 || entry.pairIndex <= static_cast<zk_int32>(i) || static_cast<zk_uint32>(entry.pairIndex) >= count)
            continue;
        std::swap(pose[i], pose[entry.pairIndex]);
        if (weights != nullptr) std::swap(weights[i], weights[entry.pairIndex]);
    }
    for (zk_uint32 i = 0; i < count; ++i) {
        if (weights != nullptr && !(weights[i] > 0.0f)) continue;
        const MdlMirrorEntry& entry = m_entries[i];
        const zk_uint32 pair = MdlMirroredSkeletonDetail::PairOf(entry, i, count);
        // After the swap, slot i holds the pair's transform, so it is measured from the pair's
        // reference, while the signs come from the destination bone's entry.
        pose[i] = MirrorTransform(pose[i], reference[pair], reference[i], entry.signFlags, mode);
    }
}

BoneTransform MdlMirroredSkeleton::MirrorMotionDelta(const BoneTransform& delta, zk_int32 mode) const {
    if (m_skeleton == nullptr) return delta;
    zk_int32 master = m_skeleton->m_masterBoneIndex;
    if (master < 0 || static_cast<zk_uint32>(master) >= m_entryCount) return delta;
    const MdlMirrorEntry& entry = m_entries[master];
    const zk_uint32 pair = MdlMirroredSkeletonDetail::PairOf(entry, static_cast<zk_uint32>(master), m_entryCount);
    const BoneTransform* reference = m_skeleton->m_referencePose;
    return MirrorTransform(delta, reference[pair], reference[master], entry.signFlags, mode);
}

BoneTransform MdlMirroredSkeleton::MirrorMarker(const BoneTransform& marker) const {
    if (m_objectSignFlags == 0) return marker;
    // Identity references reduce mode 0 to the sign flips alone.
    BoneTransform identity = BoneTransform::Identity();
    return MirrorTransform(marker, identity, identity, m_objectSignFlags, 0);
}
