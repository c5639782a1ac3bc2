// The octree of emitters that stay put: a linear octree whose cells are found by code in a hash
// map. Any change of the objects, the depth or the bounds marks it dirty, and the next enabled
// query rebuilds it (O(objects)); a query then costs one map look-up per level plus the objects
// it answers.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYOctreeBase.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKLY {

class LYCueManager;

class LYStaticObjOctree : public LYOctreeBase {
public:
    // cues: bounds each emitter by the margin of the cue that plays on it.
    explicit LYStaticObjOctree(LYCueManager* cues);
    ~LYStaticObjOctree() override;

    void Rebuild() override;
    // Null: false. Duplicates are kept.
    bool Add(ILYEmitter* object) override;
    bool RemoveAt(zk_uint32 index) override;
    bool Remove(ILYEmitter* object) override;
    // False when unchanged.
    bool SetEnabled(bool value) override;
    zk_uint32 GetCount() override { return static_cast<zk_uint32>(objects.size()); }
    void Query(const LYEmitterList** out, const Vector4& point) override;
    void SetDepth(zk_uint32 value) override;
    void SetBounds(const Aabb& box) override;

    bool IsDirty() const { return dirty != 0; }
    const LYEmitterList& GetOutside() const { return outside; }

private:
    void ClearNodes();

    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> mutex;
    LYEmitterList result;
    LYCueManager* cues;
    std::vector<LYOctreeNode*> nodeList;
    std::vector<Aabb> boxes;
};

}  // namespace ZKLY
