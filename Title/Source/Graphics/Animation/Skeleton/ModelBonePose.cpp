/*
 * Keeps each bone of a skeleton in two forms, model space and parent-relative, and converts
 * between them only on demand. One array holds the model transforms first and the local ones after
 * them; a flag byte per bone says which form is stale, and m_poseFlags sums this up for the whole
 * pose. Setters write one form and mark what depends on it, while getters and the resolve calls
 * recompute what is marked. The setters never leave both forms of a bone stale, because each form
 * is rebuilt from the other.
 */
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

// The flag block holds one flag byte per bone followed by two arrays of unsigned 16-bit slots (a
// skeleton has at most 32767 bones), one per bone
// each: walks of a sibling chain and its descendants keep their pending siblings in the first, and
// bringing a bone's model transform up to date keeps its stale ancestors in the second. So no walk
// recurses or allocates, however deep the hierarchy is.

ModelBonePose::ModelBonePose(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_skeleton(nullptr), m_boneCount(0), m_boneFlags(nullptr), m_transforms(nullptr), m_poseFlags(0) {}

ModelBonePose::~ModelBonePose() { Release(); }

void ModelBonePose::Release() {
    if (m_boneFlags != nullptr) m_allocator->Free(m_boneFlags);
    if (m_transforms != nullptr) m_allocator->Free(m_transforms);
    m_boneFlags = nullptr;
    m_transforms = nullptr;
    m_boneCount = 0;
    m_poseFlags = 0;
    if (m_skeleton != nullptr) m_skeleton->Unref();
    m_skeleton = nullptr;
}

bool ModelBonePose::Init(MdlSkeleton* skeleton, const BoneTransform* pose) {
    // Everything held is dropped first, so pose must not point into this object's own arrays, and
    // the caller needs its own count on the skeleton if this pose already holds it.
    Release();
    if (skeleton == nullptr) return false;
    skeleton->AddRef();
    m_skeleton = skeleton;
    zk_uint32 count = skeleton->m_boneCount;
    if (count == 0) return true;
    // One flag byte per bone, room for a padding byte when the count is odd, and two 16-bit slots
    // per bone. For 3 bones the flags take bytes 0-2, the pending slots 4-9 and the path slots
    // 10-15, 16 bytes in all.
    m_boneFlags = static_cast<zk_uint8*>(m_allocator->AllocateAligned(count * 5u + 1u, 2));
    m_transforms = static_cast<BoneTransform*>(m_allocator->AllocateAligned(sizeof(BoneTransform) * 2u * count, 16));
    if (m_boneFlags == nullptr || m_transforms == nullptr) {
        Release();
        return false;
    }
    m_boneCount = count;
    // Only the local half is filled; marking every model transform stale makes the first read
    // compute it.
    std::memcpy(m_transforms + count, pose != nullptr ? pose : skeleton->m_referencePose, sizeof(BoneTransform) * count);
    std::memset(m_boneFlags, kModelStale, count);
    m_poseFlags = kModelStale;
    return true;
}

void ModelBonePose::SetToReferencePose() {
    if (m_boneCount == 0) return;
    std::memcpy(m_transforms + m_boneCount, m_skeleton->m_referencePose, sizeof(BoneTransform) * m_boneCount);
    std::memset(m_boneFlags, kModelStale, m_boneCount);
    m_poseFlags = kModelStale;
}

void ModelBonePose::CheckBone(zk_int32 bone) const {
    if (bone < 0 || static_cast<zk_uint32>(bone) >= m_boneCount)
        ZK_PANIC("ModelBonePose: bone index %d outside the pose of %u bones", bone, m_boneCount);
}

zk_uint16* ModelBonePose::PendingSlots() const {
    return reinterpret_cast<zk_uint16*>(m_boneFlags + m_boneCount + (m_boneCount & 1u));
}

// Kept apart from the pending slots because ResolveChain calls UpdateModel while siblings of its
// own walk are still waiting there.
zk_uint16* ModelBonePose::PathSlots() const { return PendingSlots() + m_boneCount; }

zk_uint8 ModelBonePose::GetBoneFlags(zk_int32 bone) const {
    CheckBone(bone);
    return m_boneFlags[bone];
}

void ModelBonePose::UpdateModel(zk_int32 bone) {
    const MdlSkeletonBone* bones = m_skeleton->m_bones;
    BoneTransform* model = m_transforms;
    const BoneTransform* local = m_transforms + m_boneCount;
    if (!(m_boneFlags[bone] & kModelStale)) return;
    // The stale ancestors are noted on the way up and brought up to date on the way down, so a
    // deep hierarchy needs no recursion and each bone is computed once.
    zk_uint16* path = PathSlots();
    zk_uint32 depth = 0;
    // The climb stops at the first ancestor whose model transform is current, as that value is
    // enough to compose from. For a fully stale chain 0, 1, 2 the path holds 2, 1, 0 and is read
    // from its end, so a parent is ready before its child.
    for (zk_int32 b = bone; b >= 0 && (m_boneFlags[b] & kModelStale) && depth < m_boneCount; b = bones[b].parentIndex)
        path[depth++] = static_cast<zk_uint16>(b);
    while (depth > 0) {
        zk_int32 b = path[--depth];
        zk_int32 p = bones[b].parentIndex;
        model[b] = p < 0 ? local[b] : BoneTransformMath::Compose(model[p], local[b]);
        m_boneFlags[b] &= static_cast<zk_uint8>(~kModelStale);
    }
}

void ModelBonePose::UpdateLocal(zk_int32 bone) {
    if (!(m_boneFlags[bone] & kLocalStale)) return;
    const BoneTransform* model = m_transforms;
    BoneTransform* local = m_transforms + m_boneCount;
    zk_int32 p = m_skeleton->m_bones[bone].parentIndex;
    if (p < 0) {
        local[bone] = model[bone];
    } else {
        // The parent's model transform may be stale too and has to be current before it is
        // inverted. With no rotation and unit scale, a parent at x = 10 and a bone at x = 14 give
        // a local x of 4.
        UpdateModel(p);
        // local = P⁻¹ ∘ model with the shared inverse: the parent's translation is divided by its
        // scale before it is taken off, so the two directions agree only for unit parent scale.
        local[bone] = BoneTransformMath::Compose(BoneTransformMath::Inverse(model[p]), model[bone]);
    }
    m_boneFlags[bone] &= static_cast<zk_uint8>(~kLocalStale);
}

// The returned reference points into the pose's own array: a later write to the bone shows through
// it, and Release leaves it dangling.
const BoneTransform& ModelBonePose::GetLocalMatrix(zk_int32 bone) {
    CheckBone(bone);
    UpdateLocal(bone);
    return m_transforms[m_boneCount + bone];
}

const BoneTransform& ModelBonePose::GetWorldMatrix(zk_int32 bone) {
    CheckBone(bone);
    UpdateModel(bone);
    return m_transforms[bone];
}

// Covers first, its later siblings and all their descendants, so starting at a bone's first child
// covers everything below that bone.
void ModelBonePose::ResolveChain(zk_int32 first, zk_uint8 bit) {
    const MdlSkeletonBone* bones = m_skeleton->m_bones;
    zk_uint16* pending = PendingSlots();
    zk_uint32 top = 0;
    pending[top++] = static_cast<zk_uint16>(first);
    while (top > 0) {
        for (zk_int32 b = pending[--top]; b >= 0; b = bones[b].firstChildIndex) {
            UpdateBone(b, bit);
            // A built skeleton's link graph has no cycle, so fewer siblings than bones are pending.
            if (bones[b].nextSiblingIndex >= 0 && top < m_boneCount) pending[top++] = static_cast<zk_uint16>(bones[b].nextSiblingIndex);
        }
    }
}

void ModelBonePose::MarkChain(zk_int32 first, zk_uint8 clearBits, zk_uint8 setBits) {
    const MdlSkeletonBone* bones = m_skeleton->m_bones;
    zk_uint16* pending = PendingSlots();
    zk_uint32 top = 0;
    pending[top++] = static_cast<zk_uint16>(first);
    while (top > 0) {
        for (zk_int32 b = pending[--top]; b >= 0; b = bones[b].firstChildIndex) {
            m_boneFlags[b] = static_cast<zk_uint8>((m_boneFlags[b] & ~clearBits) | setBits);
            if (bones[b].firstChildIndex >= 0) m_poseFlags |= setBits;
            if (bones[b].nextSiblingIndex >= 0 && top < m_boneCount) pending[top++] = static_cast<zk_uint16>(bones[b].nextSiblingIndex);
        }
    }
}

void ModelBonePose::UpdateBone(zk_int32 bone, zk_uint8 bit) {
    if (bit == kModelStale)
        UpdateModel(bone);
    else
        UpdateLocal(bone);
}

void ModelBonePose::ResolveStale(zk_int32 bone, zk_uint8 bit) {
    if (!(m_poseFlags & bit)) return;
    // A negative index means the whole pose. Plain index order works even where a child precedes
    // its parent, since each update first brings the ancestors it needs up to date.
    if (bone < 0) {
        for (zk_uint32 i = 0; i < m_boneCount; ++i)
            if (m_boneFlags[i] & bit) UpdateBone(static_cast<zk_int32>(i), bit);
        // Only this full pass lowers the summary bit; after a walk from one bone, stale bones may
        // remain elsewhere.
        m_poseFlags &= static_cast<zk_uint8>(~bit);
        return;
    }
    CheckBone(bone);
    ResolveChain(bone, bit);
}

void ModelBonePose::Resolve(zk_int32 bone) { ResolveStale(bone, kModelStale); }

void ModelBonePose::ResolveLocal(zk_int32 bone) { ResolveStale(bone, kLocalStale); }

// Touches flags only, so clearing a stale bit declares that form current without computing it. The
// summary bits are raised but not lowered here, which costs at most a needless scan later.
void ModelBonePose::MarkAll(zk_uint8 clearBits, zk_uint8 setBits) {
    for (zk_uint32 i = 0; i < m_boneCount; ++i) m_boneFlags[i] = static_cast<zk_uint8>((m_boneFlags[i] & ~clearBits) | setBits);
    m_poseFlags |= setBits;
}

void ModelBonePose::MarkSubtree(zk_int32 first, zk_uint8 clearBits, zk_uint8 setBits) {
    if (first < 0) return;
    CheckBone(first);
    MarkChain(first, clearBits, setBits);
}

void ModelBonePose::SetLocal(zk_int32 bone, const BoneTransform& transform) {
    CheckBone(bone);
    zk_int32 child = m_skeleton->m_bones[bone].firstChildIndex;
    // Stale local transforms below must be derived while this bone still has its old transform.
    // MarkSubtree later clears their local-stale bits without computing anything, so skipping this
    // step would leave outdated values marked as current.
    if (child >= 0) ResolveLocal(child);
    m_transforms[m_boneCount + bone] = transform;
    m_boneFlags[bone] = static_cast<zk_uint8>((m_boneFlags[bone] & ~kLocalStale) | kModelStale);
    m_poseFlags |= kModelStale;
    if (child >= 0) MarkSubtree(child, kLocalStale, kModelStale);
}

// With propagate the descendants keep their local transforms and follow; without it they stay
// where they are in model space. Take an unrotated, unscaled bone at x = 10 with a child at local
// x = 4, moved to x = 20: the child ends at model x = 24, or stays at 14 and its local x becomes
// -6.
void ModelBonePose::SetModel(zk_int32 bone, const BoneTransform& transform, bool propagate) {
    CheckBone(bone);
    const MdlSkeletonBone* bones = m_skeleton->m_bones;
    zk_int32 child = bones[bone].firstChildIndex;
    if (propagate) {
        if (child >= 0) ResolveLocal(child);
    } else {
        for (zk_int32 c = child; c >= 0; c = bones[c].nextSiblingIndex) {
            // The child's model transform is fixed against the bone's old position before its
            // local one is given up. Deeper bones need no marking, because their own parents do
            // not move.
            UpdateModel(c);
            m_boneFlags[c] |= kLocalStale;
        }
    }
    m_transforms[bone] = transform;
    m_boneFlags[bone] = static_cast<zk_uint8>((m_boneFlags[bone] & ~kModelStale) | kLocalStale);
    m_poseFlags |= kLocalStale;
    if (propagate && child >= 0) {
        m_poseFlags |= kLocalStale | kModelStale;
        MarkSubtree(child, kLocalStale, kModelStale);
    }
}
