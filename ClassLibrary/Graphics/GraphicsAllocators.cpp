#include "ClassLibrary/Graphics/GraphicsAllocators.h"

#include "ClassLibrary/Core/Kernel/ZKSingleton.h"

namespace ZKGR {

// The holder lives until the process ends: nothing tears it down at shutdown, because device
// objects released late still free through the allocators it names.
GraphicsAllocators* GraphicsAllocators::GetInstance() {
    return ZKUT::ZKSingleton<GraphicsAllocators, ZKUT::ZKRecreateLifetime>::GetInstance();
}

}  // namespace ZKGR
