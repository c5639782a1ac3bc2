// Bone index maps between a model skeleton and the rigs of a network definition, shared between
// every character that uses the same pair.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace MR {
class Network;
class NetworkDef;
struct AttribDataTransformBuffer;
}  // namespace MR
class MdlSkeleton;
class ModelBonePose;

// Built once per (model skeleton, network definition) on the main thread; read-only afterwards,
// so ApplyToBonePose may run for several characters at once, each writing only its own pose.
// Holds one map record per distinct rig of the definition (in order of first use by the sets):
// model-to-rig (one rig bone index per model bone) and rig-to-model, -1 where a side lacks a
// bone. Build costs O(model bones x rig bones) per distinct rig; ApplyToBonePose O(model bones).
class MorphemeSkeletonMapper {
public:
    explicit MorphemeSkeletonMapper(ZKKR::ZKAllocator* allocator);
    // Frees every map, the map records and the per-set bytes.
    virtual ~MorphemeSkeletonMapper();
    MorphemeSkeletonMapper(const MorphemeSkeletonMapper&) = delete;
    MorphemeSkeletonMapper& operator=(const MorphemeSkeletonMapper&) = delete;

    // Builds the maps for the pair; false when memory gives out, for a missing skeleton or
    // definition, a set without a rig, or a rig too large for 16-bit indices. Build once.
    bool Build(MdlSkeleton* skeleton, MR::NetworkDef* definition);

    // Writes the network's last output into the pose (nothing when it has none). Answers the
    // number of bones that took the network's transform.
    zk_uint32 ApplyToBonePose(ModelBonePose& pose, const MR::Network& network) const;
    // The same from an output buffer of a given animation set: every model bone the set's rig
    // holds and the buffer marks as used takes the rig bone's transform in the game's frame (a
    // bone whose output holds a NaN keeps its previous local transform); every other bone takes
    // its reference transform; roots are then turned half a turn about Y. A set outside the
    // definition leaves the pose as it is. Answers the number of bones that took the rig's
    // transform (0 when the pose was left as it is).
    zk_uint32 ApplyTransforms(ModelBonePose& pose, const MR::AttribDataTransformBuffer& buffer, zk_uint32 animSet) const;

    MdlSkeleton* GetModelSkeleton() const { return m_skeleton; }
    MR::NetworkDef* GetNetworkDef() const { return m_definition; }
    zk_uint16 GetAnimSetCount() const { return m_animSetCount; }
    // Index of the set's rig among the distinct rigs; -1 outside the range.
    zk_int32 GetRigIndex(zk_uint32 animSet) const;
    zk_uint32 GetRigCount() const { return m_rigCount; }
    // Null outside the range.
    const zk_int16* GetModelToRig(zk_uint32 rig) const;
    const zk_int16* GetRigToModel(zk_uint32 rig) const;
    zk_int32 GetUseCount() const { return m_useCount; }

private:
    friend class MorphemeSkeletonMapperCache;

    struct MapRecord {
        zk_int16* modelToRig;
        zk_int16* rigToModel;
    };

    void FreeMaps();

    ZKKR::ZKAllocator* m_allocator;
    MdlSkeleton* m_skeleton;
    MR::NetworkDef* m_definition;
    zk_uint16 m_animSetCount;
    zk_uint8* m_rigIndices;
    MapRecord* m_maps;
    zk_uint32 m_rigCount;
    zk_int32 m_useCount;
    MorphemeSkeletonMapper* m_next;
    class MorphemeSkeletonMapperCache* m_cache;
};

// The system's list of mappers, one per pair; main thread only (characters acquire and release
// their mapper while they are set up and torn down). Acquire is O(mappers) plus a build.
class MorphemeSkeletonMapperCache {
public:
    explicit MorphemeSkeletonMapperCache(ZKKR::ZKAllocator* allocator);
    // Destroys every mapper.
    virtual ~MorphemeSkeletonMapperCache();
    MorphemeSkeletonMapperCache(const MorphemeSkeletonMapperCache&) = delete;
    MorphemeSkeletonMapperCache& operator=(const MorphemeSkeletonMapperCache&) = delete;

    // The listed mapper of the pair with one more use, else a newly built one with one use; null
    // when it cannot be had or built.
    MorphemeSkeletonMapper* Acquire(MdlSkeleton* skeleton, MR::NetworkDef* definition);
    // One use less; the last use destroys and frees the mapper. A mapper not in the list changes
    // nothing.
    void Release(MorphemeSkeletonMapper* mapper);
    // Destroys and frees every mapper.
    void Clear();

    zk_uint32 GetMapperCount() const { return m_mapperCount; }

private:
    void DestroyMapper(MorphemeSkeletonMapper* mapper);

    ZKKR::ZKAllocator* m_allocator;
    MorphemeSkeletonMapper* m_head;
    zk_uint32 m_mapperCount;
};
