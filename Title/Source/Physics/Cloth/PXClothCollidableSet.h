// The collision shapes of a character's cloth (spheres, capsules, planes named after bones),
// glued to the bones of a skeleton pose. Setup is O(collidables × bones); Update O(collidables).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
struct Matrix44;
class HavokClothCollidableData;
class MdlSkeleton;
class ModelBonePose;
class hclCollidable;
struct hkTransform;

class PXClothCollidableSet {
public:
    explicit PXClothCollidableSet(ZKKR::ZKAllocator* allocator);
    virtual ~PXClothCollidableSet();
    PXClothCollidableSet(const PXClothCollidableSet&) = delete;
    PXClothCollidableSet& operator=(const PXClothCollidableSet&) = delete;

    // Binds each collidable to the bone its name gives ("Collidable_" dropped, any case); true.
    bool Setup(HavokClothCollidableData* data, const MdlSkeleton* skeleton);
    // Hands each bone-bound collidable its new place with the previous one; nothing when dt <= 0.
    void Update(zk_float32 dt, ModelBonePose& pose, const Matrix44& world);

    zk_uint32 GetCollidableCount() const { return m_count; }
    hclCollidable* GetCollidable(zk_uint32 index) const { return index < m_count ? m_collidables[index] : nullptr; }
    zk_int16 GetBoneIndex(zk_uint32 index) const { return index < m_count ? m_boneIndices[index] : -1; }

private:
    void Free();

    ZKKR::ZKAllocator* m_allocator;
    HavokClothCollidableData* m_data = nullptr;
    hclCollidable** m_collidables = nullptr;
    hkTransform* m_previous = nullptr;
    zk_int16* m_boneIndices = nullptr;
    zk_uint32 m_count = 0;
};
