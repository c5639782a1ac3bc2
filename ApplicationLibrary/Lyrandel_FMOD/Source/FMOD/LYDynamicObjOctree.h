// The octree of emitters that move: a guarded list that every query answers whole.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYOctreeBase.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKLY {

class LYDynamicObjOctree : public LYOctreeBase {
public:
    void Rebuild() override {}
    // False, adding nothing, when the object is listed already.
    bool Add(ILYEmitter* object) override;
    bool RemoveAt(zk_uint32 index) override;
    bool Remove(ILYEmitter* object) override;
    bool SetEnabled(bool value) override;
    zk_uint32 GetCount() override { return static_cast<zk_uint32>(objects.size()); }
    // The object list, or null when it is empty; the point plays no part.
    void Query(const LYEmitterList** out, const Vector4& point) override;
    void SetDepth(zk_uint32 value) override;
    void SetBounds(const Aabb& box) override;

private:
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> mutex;
};

}  // namespace ZKLY
