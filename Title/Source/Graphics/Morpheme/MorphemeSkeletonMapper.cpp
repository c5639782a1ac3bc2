/*
 * Matches the bones of a model skeleton by name to those of each rig in a network definition, then
 * uses the resulting index arrays to copy a network's output into a model pose. The cache hands
 * out one mapper per pair of skeleton and definition: Acquire builds it on first demand and counts
 * further users, and Release destroys it with the last one. Build does the name lookups and
 * allocations up front, so ApplyTransforms only has to index arrays through the rig of the given
 * animation set. The arrays, the mappers and the blocks for long names come from the allocator
 * given at construction.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeSkeletonMapper.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Platform/Morpheme/MRNetwork.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MorphemeSkeletonMapperDetail {

// Bone indices are kept in 16 bits, and a set's rig index in one byte.
constexpr zk_uint32 kMaxBones = 32767;
constexpr zk_uint32 kMaxRigs = 256;
// Names up to this many characters convert on the stack; longer ones take a block.
constexpr zk_int32 kStackName = 128;

// Returns uninitialized memory, so callers fill each element before it is read. A count of 0 still
// asks for one element, which lets callers take null as failure and not as an empty skeleton or
// definition.
template <class T>
T* AllocateArray(ZKKR::ZKAllocator* allocator, zk_uint32 count) {
    if (count == 0) count = 1;
    return static_cast<T*>(allocator->AllocateAligned(sizeof(T) * count, alignof(T) < 4 ? 4 : alignof(T)));
}

zk_int32 WideLength(const zk_wchar* text) {
    zk_int32 length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// bLength leaves out b's terminator. A shorter a stops the loop at its own terminator, so
// a[bLength] is read only after the first bLength units matched, and it then rejects an a that
// merely starts with b.
bool WideEquals(const zk_wchar* a, const zk_wchar* b, zk_int32 bLength) {
    for (zk_int32 i = 0; i < bLength; ++i)
        if (a[i] != b[i]) return false;
    return a[bLength] == 0;
}

// The rig bone of the model bone's (wide) name, -1 when the rig lacks it; false when memory for a
// long name cannot be had.
bool RigBoneOfModelName(ZKKR::ZKAllocator* allocator, const MR::AnimRigDef& rig, const zk_wchar* name, zk_int16& out) {
    out = -1;
    if (name == nullptr) return true;
    // The count passed to the conversion is units + 1, so the terminator is converted along with
    // the name and can be checked afterwards.
    const zk_int32 units = WideLength(name);
    const zk_int32 capacity = ZKTX::EncodedLengthFromWide(name, units + 1, ZKTX::CS_PLATFORM) + 1;
    char stack[kStackName * 3 + 4];
    char* narrow = stack;
    if (capacity > static_cast<zk_int32>(sizeof stack)) {
        narrow = static_cast<char*>(allocator->Allocate(static_cast<zk_size_t>(capacity)));
        if (narrow == nullptr) return false;
    }
    zk_int32 consumed = units + 1;
    const zk_int32 written = ZKTX::EncodeFromWide(ZKTX::CS_PLATFORM, narrow, capacity, name, consumed);
    // A name the encoding cannot carry in full is no name of the rig.
    if (consumed == units + 1 && written > 0 && narrow[written - 1] == 0) {
        const zk_int32 index = rig.getBoneIndexFromName(narrow);
        // An index that does not fit zk_int16 is treated as a missing bone, since the cast would
        // turn it into another number.
        if (index >= 0 && index <= static_cast<zk_int32>(kMaxBones)) out = static_cast<zk_int16>(index);
    }
    if (narrow != stack) allocator->Free(narrow);
    return true;
}

// The first model bone whose name equals the rig bone's (narrow) name exactly, -1 when none does;
// false when memory for a long name cannot be had.
bool ModelBoneOfRigName(ZKKR::ZKAllocator* allocator, const MdlSkeleton& skeleton, const char* name, zk_int16& out) {
    out = -1;
    if (name == nullptr) return true;
    zk_int32 bytes = 0;
    while (name[bytes] != 0) ++bytes;
    // The rig name is converted once and compared in wide form, which saves a conversion for each
    // model bone in the loop below.
    const zk_int32 capacity = ZKTX::EncodedLengthToWide(name, bytes + 1, ZKTX::CS_PLATFORM) + 1;
    zk_wchar stack[kStackName + 4];
    zk_wchar* wide = stack;
    if (capacity > kStackName + 4) {
        wide = static_cast<zk_wchar*>(allocator->Allocate(sizeof(zk_wchar) * static_cast<zk_size_t>(capacity)));
        if (wide == nullptr) return false;
    }
    zk_int32 consumed = bytes + 1;
    const zk_int32 written = ZKTX::DecodeToWide(ZKTX::CS_PLATFORM, wide, capacity, name, consumed);
    if (consumed == bytes + 1 && written > 0 && wide[written - 1] == 0) {
        const zk_int32 length = written - 1;
        // The first match wins. When two model bones share a name, both map to the same rig bone
        // in modelToRig, while rigToModel names only the lower index, so the two arrays need not
        // be exact inverses.
        for (zk_uint32 bone = 0; bone < skeleton.m_boneCount; ++bone) {
            const zk_wchar* boneName = skeleton.m_bones[bone].name;
            if (boneName != nullptr && WideEquals(boneName, wide, length)) {
                out = static_cast<zk_int16>(bone);
                break;
            }
        }
    }
    if (wide != stack) allocator->Free(wide);
    return true;
}

bool HasNaN(const Vector4& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || std::isnan(v.w); }

// The rotation by half a turn about Y that takes a root from the network's facing to the game's,
// as the runtime's frames have always been joined: from sin and cos of a quarter turn, the x and
// z parts forced to 0.
Vector4 HalfTurnAboutY() {
    // This is half of the turn's angle, as a quaternion needs: sin gives 1 and cos a value within
    // rounding of 0, so the result is very nearly (0, 1, 0, 0), which takes (x, y, z) to (-x, y,
    // -z).
    const zk_float32 half = 1.5707964f;
    return Vector4{0.0f, std::sin(half), 0.0f, std::cos(half)};
}

}  // namespace MorphemeSkeletonMapperDetail

MorphemeSkeletonMapper::MorphemeSkeletonMapper(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_skeleton(nullptr),
      m_definition(nullptr),
      m_animSetCount(0),
      m_rigIndices(nullptr),
      m_maps(nullptr),
      m_rigCount(0),
      m_useCount(0),
      m_next(nullptr),
      m_cache(nullptr) {}

MorphemeSkeletonMapper::~MorphemeSkeletonMapper() { FreeMaps(); }

// Also cleans up after a Build that stopped halfway: records not yet filled hold null arrays, and
// m_rigCount stays 0 until the records exist.
void MorphemeSkeletonMapper::FreeMaps() {
    if (m_maps != nullptr) {
        for (zk_uint32 i = 0; i < m_rigCount; ++i) {
            if (m_maps[i].modelToRig != nullptr) m_allocator->Free(m_maps[i].modelToRig);
            if (m_maps[i].rigToModel != nullptr) m_allocator->Free(m_maps[i].rigToModel);
        }
        m_allocator->Free(m_maps);
        m_maps = nullptr;
    }
    if (m_rigIndices != nullptr) {
        m_allocator->Free(m_rigIndices);
        m_rigIndices = nullptr;
    }
    m_rigCount = 0;
}

// On failure, whatever was already allocated stays in the members until the destructor frees it.
// m_rigIndices doubles as the mark that a build was begun, so a mapper that failed after that
// allocation refuses a second try.
bool MorphemeSkeletonMapper::Build(MdlSkeleton* skeleton, MR::NetworkDef* definition) {
    using namespace MorphemeSkeletonMapperDetail;
    if (skeleton == nullptr || definition == nullptr || m_rigIndices != nullptr) return false;
    m_skeleton = skeleton;
    m_definition = definition;
    const zk_uint32 setCount = definition->getNumAnimSets();
    m_animSetCount = static_cast<zk_uint16>(setCount);
    m_rigIndices = AllocateArray<zk_uint8>(m_allocator, setCount);
    if (m_rigIndices == nullptr) return false;

    // The distinct rigs in order of first use, kept only while building.
    const MR::AnimRigDef** rigs = AllocateArray<const MR::AnimRigDef*>(m_allocator, setCount);
    if (rigs == nullptr) return false;
    zk_uint32 rigCount = 0;
    bool ok = true;
    for (zk_uint32 set = 0; set < setCount && ok; ++set) {
        const MR::AnimRigDef* rig = definition->getRig(static_cast<MR::AnimSetIndex>(set));
        if (rig == nullptr || rig->getNumBones() > kMaxBones) {
            ok = false;
            break;
        }
        // Rigs are told apart by address. Sets using rigs A, B, A get the indices 0, 1, 0 and
        // share two map records.
        zk_uint32 index = 0;
        while (index < rigCount && rigs[index] != rig) ++index;
        if (index == rigCount) {
            // Index 255 is the last one a byte can hold, so a 257th distinct rig fails the build
            // instead of wrapping round to 0.
            if (rigCount == kMaxRigs) {
                ok = false;
                break;
            }
            rigs[rigCount++] = rig;
        }
        m_rigIndices[set] = static_cast<zk_uint8>(index);
    }
    if (ok) {
        m_maps = AllocateArray<MapRecord>(m_allocator, rigCount);
        ok = m_maps != nullptr;
    }
    if (ok) {
        // The records are nulled before m_rigCount is set and before any array is allocated,
        // because FreeMaps walks m_rigCount records and frees each non-null pointer in them.
        for (zk_uint32 i = 0; i < rigCount; ++i) m_maps[i] = MapRecord{nullptr, nullptr};
        m_rigCount = rigCount;
        const zk_uint32 modelBones = skeleton->m_boneCount;
        for (zk_uint32 r = 0; r < rigCount && ok; ++r) {
            const MR::AnimRigDef& rig = *rigs[r];
            const zk_uint32 rigBones = rig.getNumBones();
            MapRecord& map = m_maps[r];
            map.modelToRig = AllocateArray<zk_int16>(m_allocator, modelBones);
            map.rigToModel = AllocateArray<zk_int16>(m_allocator, rigBones);
            // Both results are tested together; if either is null the loops below do not run, and
            // the array that was obtained is left for FreeMaps.
            ok = map.modelToRig != nullptr && map.rigToModel != nullptr;
            for (zk_uint32 bone = 0; bone < modelBones && ok; ++bone)
                ok = RigBoneOfModelName(m_allocator, rig, skeleton->m_bones[bone].name, map.modelToRig[bone]);
            for (zk_uint32 bone = 0; bone < rigBones && ok; ++bone)
                ok = ModelBoneOfRigName(m_allocator, *skeleton, rig.getBoneName(bone), map.rigToModel[bone]);
        }
    }
    // Reached on success and on failure alike, as the loops above leave through ok and do not
    // return.
    m_allocator->Free(rigs);
    return ok;
}

zk_int32 MorphemeSkeletonMapper::GetRigIndex(zk_uint32 animSet) const {
    return animSet < m_animSetCount && m_rigIndices != nullptr ? m_rigIndices[animSet] : -1;
}

const zk_int16* MorphemeSkeletonMapper::GetModelToRig(zk_uint32 rig) const {
    return rig < m_rigCount ? m_maps[rig].modelToRig : nullptr;
}

const zk_int16* MorphemeSkeletonMapper::GetRigToModel(zk_uint32 rig) const {
    return rig < m_rigCount ? m_maps[rig].rigToModel : nullptr;
}

zk_uint32 MorphemeSkeletonMapper::ApplyToBonePose(ModelBonePose& pose, const MR::Network& network) const {
    const MR::AttribDataTransformBuffer* buffer = network.getTransforms();
    if (buffer == nullptr) return 0;
    return ApplyTransforms(pose, *buffer, network.getActiveAnimSetIndex());
}

// Works in two steps per bone: take the rig's output or the reference transform, then turn the
// bone if it is a root. The mapper itself is only read; all writes go to the pose.
zk_uint32 MorphemeSkeletonMapper::ApplyTransforms(ModelBonePose& pose, const MR::AttribDataTransformBuffer& buffer,
                                                  zk_uint32 animSet) const {
    using namespace MorphemeSkeletonMapperDetail;
    const zk_int32 rig = GetRigIndex(animSet);
    // After a failed Build the set may already have a rig index while m_rigCount is still 0, so
    // the index is checked against the records too.
    if (rig < 0 || static_cast<zk_uint32>(rig) >= m_rigCount) return 0;
    const zk_int16* map = m_maps[rig].modelToRig;
    MdlSkeleton* skeleton = pose.GetSkeleton();
    if (skeleton == nullptr || map == nullptr) return 0;
    zk_uint32 posed = 0;
    // Done before the local array is fetched and written, since a bone skipped for a NaN keeps
    // whatever that array holds at this point.
    pose.ResolveLocal(-1);
    pose.MarkAll(ModelBonePose::kLocalStale, ModelBonePose::kModelStale);
    BoneTransform* local = pose.GetLocalTransforms();
    // A pose of another skeleton than the mapper's is walked only as far as both go.
    zk_uint32 boneCount = pose.GetBoneCount();
    if (m_skeleton != nullptr && m_skeleton->m_boneCount < boneCount) boneCount = m_skeleton->m_boneCount;
    const Vector4 halfTurn = HalfTurnAboutY();
    for (zk_uint32 i = 0; i < boneCount; ++i) {
        const zk_int32 d = map[i];
        // A rig bone the buffer does not mark as used is handled like a bone the rig lacks: its
        // slot in the buffer is not read.
        if (d >= 0 && buffer.isUsed(static_cast<zk_uint32>(d))) {
            const NMP::Vector3& p = buffer.m_pos[d];
            const NMP::Quat& q = buffer.m_quat[d];
            // Y and Z trade places between the two frames: a network position (1, 2, 3) becomes
            // (1, 3, 2), and on a root the half turn below makes it (-1, 3, -2).
            const Vector4 translation{p.x, p.z, p.y, 1.0f};
            // Swapping two axes mirrors space and so reverses the sense of every turn, hence the
            // negated w. A quarter turn about the network's Y, (0, 0.707, 0, 0.707), becomes (0,
            // 0, 0.707, -0.707), a quarter turn the other way about Z.
            const Vector4 rotation{q.x, q.z, q.y, -q.w};
            // A broken output keeps the bone where it was, without turning it again.
            if (HasNaN(translation) || HasNaN(rotation)) continue;
            local[i].translation = translation;
            local[i].rotation = rotation;
            local[i].scale = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
            ++posed;
        } else {
            local[i] = skeleton->m_referencePose[i];
        }
        // Roots are turned whether they took the network's transform or the reference one. Child
        // bones are left alone, as their local transforms follow the turned parent.
        if (skeleton->m_bones[i].parentIndex < 0) {
            // The w of the translation is put back after the rotation, so it does not depend on
            // what Rotate leaves there.
            const zk_float32 w = local[i].translation.w;
            local[i].rotation = BoneTransformMath::QuatMultiply(halfTurn, local[i].rotation);
            local[i].translation = BoneTransformMath::Rotate(halfTurn, local[i].translation);
            local[i].translation.w = w;
        }
    }
    return posed;
}

MorphemeSkeletonMapperCache::MorphemeSkeletonMapperCache(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_head(nullptr), m_mapperCount(0) {}

MorphemeSkeletonMapperCache::~MorphemeSkeletonMapperCache() { Clear(); }

// Mappers are made by placement new in a block of m_allocator, so the destructor call and the
// freeing are separate steps, in this order.
void MorphemeSkeletonMapperCache::DestroyMapper(MorphemeSkeletonMapper* mapper) {
    mapper->~MorphemeSkeletonMapper();
    m_allocator->Free(mapper);
}

// Pairs are matched by address and the mapper keeps plain pointers, so the skeleton must outlive
// it: ApplyTransforms still reads its bone count.
MorphemeSkeletonMapper* MorphemeSkeletonMapperCache::Acquire(MdlSkeleton* skeleton, MR::NetworkDef* definition) {
    for (MorphemeSkeletonMapper* mapper = m_head; mapper != nullptr; mapper = mapper->m_next) {
        if (mapper->m_skeleton == skeleton && mapper->m_definition == definition) {
            ++mapper->m_useCount;
            return mapper;
        }
    }
    void* block = m_allocator->AllocateAligned(sizeof(MorphemeSkeletonMapper), alignof(MorphemeSkeletonMapper));
    if (block == nullptr) return nullptr;
    MorphemeSkeletonMapper* mapper = new (block) MorphemeSkeletonMapper(m_allocator);
    // The mapper joins the list only after a successful build, so a failure leaves the list and
    // the count unchanged.
    if (!mapper->Build(skeleton, definition)) {
        DestroyMapper(mapper);
        return nullptr;
    }
    mapper->m_useCount = 1;
    mapper->m_cache = this;
    mapper->m_next = m_head;
    m_head = mapper;
    ++m_mapperCount;
    return mapper;
}

// After two Acquires of one pair the count is 2: the first Release lowers it to 1 and keeps the
// mapper, the second destroys it.
void MorphemeSkeletonMapperCache::Release(MorphemeSkeletonMapper* mapper) {
    if (mapper == nullptr) return;
    // link points at the pointer that leads to the mapper, so unlinking the head needs no special
    // case. The search compares addresses only, and the mapper is not dereferenced until it has
    // been found in the list.
    MorphemeSkeletonMapper** link = &m_head;
    while (*link != nullptr && *link != mapper) link = &(*link)->m_next;
    if (*link == nullptr) return;
    if (--mapper->m_useCount > 0) return;
    *link = mapper->m_next;
    --m_mapperCount;
    DestroyMapper(mapper);
}

// Use counts are not consulted, so pointers obtained from Acquire are invalid afterwards. The next
// pointer is read before its mapper is destroyed.
void MorphemeSkeletonMapperCache::Clear() {
    while (m_head != nullptr) {
        MorphemeSkeletonMapper* mapper = m_head;
        m_head = mapper->m_next;
        DestroyMapper(mapper);
    }
    m_mapperCount = 0;
}
