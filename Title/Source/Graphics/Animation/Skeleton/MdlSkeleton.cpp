#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlObj.h"

namespace MdlSkeletonDetail {

const zk_wchar kRootName[] = u"Root";
const zk_wchar kMasterName[] = u"Master";
const zk_wchar kTrajectoryName[] = u"Trajectory";
const zk_wchar kDefaultBodyName[] = u"c0000";

bool LinkInRange(zk_int16 link, zk_uint32 count) { return link >= -1 && link < static_cast<zk_int32>(count); }

// True when no parent chain loops and the first-child/next-sibling graph is a forest (no cycle,
// and no bone reached by two links), so every walk of a pose ends and visits each bone once; a
// bone reached twice would let a chain of such bones double the walk at every bone. O(bones).
bool HierarchyIsFinite(const MdlSkeletonBone* bones, zk_uint32 count, ZKKR::ZKAllocator* scratchHeap) {
    zk_uint8* state = static_cast<zk_uint8*>(scratchHeap->Allocate(count * 2u + 1u));
    if (state == nullptr) return false;
    std::memset(state, 0, count);
    bool finite = true;
    // At most one link (a parent's first child or a sibling's next) may lead to each bone.
    for (zk_uint32 i = 0; i < count && finite; ++i) {
        for (zk_int32 next : {static_cast<zk_int32>(bones[i].firstChildIndex), static_cast<zk_int32>(bones[i].nextSiblingIndex)}) {
            if (next < 0) continue;
            if (state[next] != 0) finite = false;
            state[next] = 1;
        }
    }
    std::memset(state, 0, count);
    // Parent chains, each bone walked once: 1 marks the walk in progress, 2 a bone whose chain
    // ends at a root. Meeting a 1 again means the chain loops.
    zk_uint8* parentState = state + count;
    std::memset(parentState, 0, count);
    for (zk_uint32 i = 0; i < count && finite; ++i) {
        zk_int32 b = static_cast<zk_int32>(i);
        while (b >= 0 && parentState[b] == 0) {
            parentState[b] = 1;
            b = bones[b].parentIndex;
        }
        if (b >= 0 && parentState[b] == 1) finite = false;
        for (zk_int32 c = static_cast<zk_int32>(i); c >= 0 && parentState[c] == 1; c = bones[c].parentIndex) parentState[c] = 2;
    }
    // Child/sibling graph: iterative depth-first search with colours (1 on the path, 2 done); the
    // out-degree is at most two, so the stack holds (bone, next edge) pairs of at most count depth.
    if (finite) {
        zk_int32* stack = static_cast<zk_int32*>(scratchHeap->Allocate(sizeof(zk_int32) * 2u * (count + 1u)));
        if (stack == nullptr) {
            finite = false;
        } else {
            for (zk_uint32 start = 0; start < count && finite; ++start) {
                if (state[start] != 0) continue;
                zk_uint32 depth = 0;
                stack[0] = static_cast<zk_int32>(start);
                stack[1] = 0;
                state[start] = 1;
                depth = 1;
                while (depth > 0 && finite) {
                    zk_int32 bone = stack[(depth - 1) * 2];
                    zk_int32& edge = stack[(depth - 1) * 2 + 1];
                    if (edge >= 2) {
                        state[bone] = 2;
                        --depth;
                        continue;
                    }
                    zk_int32 next = edge == 0 ? bones[bone].firstChildIndex : bones[bone].nextSiblingIndex;
                    ++edge;
                    if (next < 0 || state[next] == 2) continue;
                    if (state[next] == 1) {
                        finite = false;
                        break;
                    }
                    state[next] = 1;
                    stack[depth * 2] = next;
                    stack[depth * 2 + 1] = 0;
                    ++depth;
                }
            }
            scratchHeap->Free(stack);
        }
    }
    scratchHeap->Free(state);
    return finite;
}

// Reference transform from a 3×4 column-vector matrix: translation from the fourth column, scale
// the lengths of the first three columns, rotation the unit quaternion of the normalised columns.
BoneTransform FromMatrix34(const Matrix34& m) {
    BoneTransform t;
    t.translation = {m.row[0].w, m.row[1].w, m.row[2].w, 1.0f};
    Matrix44 axes;
    zk_float32 lengths[3];
    for (int c = 0; c < 3; ++c) {
        zk_float32 x = (&m.row[0].x)[c], y = (&m.row[1].x)[c], z = (&m.row[2].x)[c];
        zk_float32 length = std::sqrt(x * x + y * y + z * z);
        lengths[c] = length;
        zk_float32 inv = length > 0.0f ? 1.0f / length : 0.0f;
        axes.row[c] = {x * inv, y * inv, z * inv, 0.0f};
    }
    axes.row[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    t.scale = {lengths[0], lengths[1], lengths[2], lengths[2]};
    t.rotation = BoneTransformMath::QuatNormalizeOrZero(Matrix44::ToQuaternion(&axes));
    return t;
}

}  // namespace MdlSkeletonDetail

MdlSkeleton::MdlSkeleton(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_boneCount(0),
      m_rootBoneIndex(0),
      m_masterBoneIndex(-1),
      m_bones(nullptr),
      m_referencePose(nullptr),
      m_nameBlock(nullptr) {}

MdlSkeleton::~MdlSkeleton() { Release(); }

void MdlSkeleton::DeleteSelf() { ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(this)); }

void MdlSkeleton::Release() {
    if (m_bones != nullptr) m_allocator->Free(m_bones);
    if (m_referencePose != nullptr) m_allocator->Free(m_referencePose);
    if (m_nameBlock != nullptr) m_allocator->Free(m_nameBlock);
    m_bones = nullptr;
    m_referencePose = nullptr;
    m_nameBlock = nullptr;
    m_boneCount = 0;
    m_masterBoneIndex = -1;
}

bool MdlSkeleton::BuildFromModel(const Flver::MdlObj& boneList, const Flver::MdlMtx& boneMatrices) {
    using namespace MdlSkeletonDetail;
    Release();
    // A root index kept from an earlier, larger skeleton would point past this one's bones.
    m_rootBoneIndex = 0;
    zk_uint32 count = boneList.boneCount;
    if (count == 0 || boneMatrices.computed) return false;
    // Bad model data: more bones than the signed 16-bit links and master index can name (a larger
    // count would turn a high master or trajectory index negative), missing arrays or matrices.
    if (count > kMaxBoneCount || boneList.bones == nullptr || boneMatrices.matrices == nullptr || boneMatrices.count < count)
        return false;
    m_bones = static_cast<MdlSkeletonBone*>(m_allocator->Allocate(sizeof(MdlSkeletonBone) * count));
    m_referencePose = static_cast<BoneTransform*>(m_allocator->AllocateAligned(sizeof(BoneTransform) * count, 16));
    if (m_bones == nullptr || m_referencePose == nullptr) {
        Release();
        return false;
    }
    m_boneCount = static_cast<zk_uint16>(count);
    static const zk_wchar kEmpty[] = u"";
    zk_size_t nameChars = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const Flver::MdlObjBone& source = boneList.bones[i];
        if (!LinkInRange(source.parentIndex, count) || !LinkInRange(source.firstChildIndex, count) ||
            !LinkInRange(source.nextSiblingIndex, count)) {
            Release();
            return false;
        }
        m_bones[i] = {source.parentIndex, source.firstChildIndex, source.nextSiblingIndex, kEmpty};
        m_referencePose[i] = FromMatrix34(boneMatrices.matrices[i]);
        nameChars += ResourceName::Length(source.name) + 1;
    }
    if (!HierarchyIsFinite(m_bones, count, m_allocator)) {
        Release();
        return false;
    }
    m_nameBlock = static_cast<zk_wchar*>(m_allocator->Allocate(sizeof(zk_wchar) * nameChars));
    if (m_nameBlock == nullptr) {
        Release();
        return false;
    }
    zk_wchar* cursor = m_nameBlock;
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_size_t length = ResourceName::Length(boneList.bones[i].name);
        if (length != 0) std::memcpy(cursor, boneList.bones[i].name, sizeof(zk_wchar) * length);
        cursor[length] = 0;
        m_bones[i].name = cursor;
        cursor += length + 1;
    }
    zk_int32 root = FindBoneIndex(kRootName);
    if (root >= 0) m_rootBoneIndex = static_cast<zk_uint16>(root);
    zk_int32 master = FindBoneIndex(kMasterName);
    if (master < 0) master = FindBoneIndex(kTrajectoryName);
    m_masterBoneIndex = static_cast<zk_int16>(master);
    return true;
}

bool MdlSkeleton::BuildSingleBone(const zk_wchar* name, const BoneTransform& transform) {
    using namespace MdlSkeletonDetail;
    Release();
    m_bones = static_cast<MdlSkeletonBone*>(m_allocator->Allocate(sizeof(MdlSkeletonBone)));
    m_referencePose = static_cast<BoneTransform*>(m_allocator->AllocateAligned(sizeof(BoneTransform), 16));
    zk_size_t length = ResourceName::Length(name);
    m_nameBlock = static_cast<zk_wchar*>(m_allocator->Allocate(sizeof(zk_wchar) * (length + 1)));
    if (m_bones == nullptr || m_referencePose == nullptr || m_nameBlock == nullptr) {
        Release();
        return false;
    }
    if (length != 0) std::memcpy(m_nameBlock, name, sizeof(zk_wchar) * length);
    m_nameBlock[length] = 0;
    m_bones[0] = {-1, -1, -1, m_nameBlock};
    m_referencePose[0] = transform;
    m_boneCount = 1;
    m_rootBoneIndex = 0;  // not searched: the one bone is the only valid index
    m_masterBoneIndex = static_cast<zk_int16>(FindBoneIndex(kMasterName));
    return true;
}

bool MdlSkeleton::AddBone(const zk_wchar* name, const BoneTransform& transform) {
    using namespace MdlSkeletonDetail;
    if (m_boneCount >= kMaxBoneCount) return false;
    const zk_uint32 count = m_boneCount + 1u;
    zk_size_t names = ResourceName::Length(name) + 1;
    for (zk_uint32 i = 0; i < m_boneCount; ++i) names += ResourceName::Length(m_bones[i].name) + 1;
    auto* bones = static_cast<MdlSkeletonBone*>(m_allocator->Allocate(sizeof(MdlSkeletonBone) * count));
    auto* pose = static_cast<BoneTransform*>(m_allocator->AllocateAligned(sizeof(BoneTransform) * count, 16));
    auto* block = static_cast<zk_wchar*>(m_allocator->Allocate(sizeof(zk_wchar) * names));
    if (bones == nullptr || pose == nullptr || block == nullptr) {
        if (bones != nullptr) m_allocator->Free(bones);
        if (pose != nullptr) m_allocator->Free(pose);
        if (block != nullptr) m_allocator->Free(block);
        return false;
    }
    // The names move into the new block, so every bone's name pointer is set again.
    zk_wchar* at = block;
    auto copyName = [&at](const zk_wchar* text) {
        const zk_size_t length = ResourceName::Length(text);
        if (length != 0) std::memcpy(at, text, sizeof(zk_wchar) * length);
        at[length] = 0;
        const zk_wchar* start = at;
        at += length + 1;
        return start;
    };
    for (zk_uint32 i = 0; i < m_boneCount; ++i) {
        bones[i] = m_bones[i];
        bones[i].name = copyName(m_bones[i].name);
        pose[i] = m_referencePose[i];
    }
    bones[m_boneCount] = {-1, -1, -1, copyName(name)};
    pose[m_boneCount] = transform;
    const bool first = m_boneCount == 0;
    if (m_bones != nullptr) m_allocator->Free(m_bones);
    if (m_referencePose != nullptr) m_allocator->Free(m_referencePose);
    if (m_nameBlock != nullptr) m_allocator->Free(m_nameBlock);
    m_bones = bones;
    m_referencePose = pose;
    m_nameBlock = block;
    m_boneCount = static_cast<zk_uint16>(count);
    if (first) m_rootBoneIndex = 0;
    m_masterBoneIndex = static_cast<zk_int16>(FindBoneIndex(kMasterName));
    return true;
}

zk_int32 MdlSkeleton::FindBoneIndex(const zk_wchar* name) const {
    using namespace MdlSkeletonDetail;
    if (name == nullptr) return -1;
    for (zk_uint32 i = 0; i < m_boneCount; ++i)
        if (ResourceName::EqualNoCase(m_bones[i].name, name)) return static_cast<zk_int32>(i);
    if (ResourceName::EqualNoCase(name, kDefaultBodyName)) return FindBoneIndex(kRootName);
    return -1;
}
