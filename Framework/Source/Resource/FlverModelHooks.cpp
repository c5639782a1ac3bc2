#include "Framework/Source/Resource/FlverModelHooks.h"

#include <atomic>

namespace FlverModelHooks {

namespace FlverModelHooksDetail {
void* CreateNothing(ZKKR::ZKAllocator*) { return nullptr; }
bool LoadNothing(void*, const void*, zk_uint32, AppFlverResourceFactory*) { return false; }
zk_uint32 NoSize(const void*) { return 0; }
void* AdaptNothing(void*, ZKKR::ZKAllocator*) { return nullptr; }
void ReleaseNothing(void*) {}

const FlverModelOps kNoModelSystem = {&CreateNothing, &LoadNothing,  &NoSize,        &NoSize,
                                      &AdaptNothing,  &ReleaseNothing, &ReleaseNothing};
std::atomic<const FlverModelOps*> g_ops{nullptr};
}  // namespace FlverModelHooksDetail

const FlverModelOps& GetFlverModelOps() {
    const FlverModelOps* ops = FlverModelHooksDetail::g_ops.load(std::memory_order_acquire);
    return ops != nullptr ? *ops : FlverModelHooksDetail::kNoModelSystem;
}

void SetFlverModelOps(const FlverModelOps* ops) { FlverModelHooksDetail::g_ops.store(ops, std::memory_order_release); }

}  // namespace FlverModelHooks
