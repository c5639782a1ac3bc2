// The cloth world's one global wind: a kit wind action added to the kit cloth world, whose time
// advances with every cloth step.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Havok/hclClothInstance.h"

namespace ZKKR {
class ZKAllocator;
}
class PXClothWorld;

// The kit's simple wind with nothing of its own.
class PXClothGlobalDirectionWindAction : public hclSimpleWindAction {
public:
    explicit PXClothGlobalDirectionWindAction(const hkVector4& direction) : hclSimpleWindAction(direction) {}
};

class PXClothForceManager {
public:
    explicit PXClothForceManager(ZKKR::ZKAllocator* allocator);
    virtual ~PXClothForceManager();
    PXClothForceManager(const PXClothForceManager&) = delete;
    PXClothForceManager& operator=(const PXClothForceManager&) = delete;

    // Makes the wind (direction (0, 0, 1); -1, 5, 0.5, 3) and adds it to the kit cloth world.
    bool Setup(PXClothWorld* world);
    void Update(zk_float32 dt);
    PXClothGlobalDirectionWindAction* GetWindAction() const { return m_action; }

private:
    ZKKR::ZKAllocator* m_allocator;
    PXClothWorld* m_world = nullptr;
    PXClothGlobalDirectionWindAction* m_action = nullptr;
};
