/*
 * Keeps the pointers through which this library reaches the model system: an atomic one for the
 * model operations and a plain pair for the factory and its steps. Model callers get a callable
 * table at all times, since a do-nothing one stands in while none is installed. The factory steps
 * instead test the factory pointer and return quietly without one.
 */
#include "Framework/Source/Resource/FlverModelHooks.h"

#include <atomic>

namespace FlverModelHooks {

namespace FlverModelHooksDetail {
void* CreateNothing(ZKKR::ZKAllocator*) { return nullptr; }
bool LoadNothing(void*, const void*, zk_uint32, AppFlverResourceFactory*) { return false; }
zk_uint32 NoSize(const void*) { return 0; }
void* AdaptNothing(void*, ZKKR::ZKAllocator*) { return nullptr; }
void ReleaseNothing(void*) {}

// The order must follow FlverModelOps's fields; the two sizes, and likewise the two releases,
// share a signature, so a swap between them would compile.
const FlverModelOps kNoModelSystem = {&CreateNothing, &LoadNothing,  &NoSize,        &NoSize,
                                      &AdaptNothing,  &ReleaseNothing, &ReleaseNothing};
// The release store and acquire load pair up: a thread that sees a new pointer also sees the table
// contents written before it was installed.
std::atomic<const FlverModelOps*> g_ops{nullptr};
AppFlverResourceFactory* g_factory = nullptr;
const FlverFactoryOps* g_factoryOps = nullptr;
}  // namespace FlverModelHooksDetail

const FlverModelOps& GetFlverModelOps() {
    const FlverModelOps* ops = FlverModelHooksDetail::g_ops.load(std::memory_order_acquire);
    return ops != nullptr ? *ops : FlverModelHooksDetail::kNoModelSystem;
}

void SetFlverModelOps(const FlverModelOps* ops) { FlverModelHooksDetail::g_ops.store(ops, std::memory_order_release); }

void SetFlverFactory(AppFlverResourceFactory* factory, const FlverFactoryOps* ops) {
    // Half a pair is stored as two nulls, so a set factory guarantees a set table and the steps
    // need test only the factory.
    FlverModelHooksDetail::g_factory = ops != nullptr ? factory : nullptr;
    FlverModelHooksDetail::g_factoryOps = factory != nullptr ? ops : nullptr;
}

AppFlverResourceFactory* GetFlverFactory() { return FlverModelHooksDetail::g_factory; }

void PrepareWorld() {
    if (FlverModelHooksDetail::g_factory != nullptr)
        FlverModelHooksDetail::g_factoryOps->prepareWorld(FlverModelHooksDetail::g_factory);
}

void AddTextureContainer(TextureContainer* container) {
    if (FlverModelHooksDetail::g_factory != nullptr && container != nullptr)
        FlverModelHooksDetail::g_factoryOps->addTextureContainer(FlverModelHooksDetail::g_factory, container);
}

void RemoveTextureContainer(TextureContainer* container) {
    if (FlverModelHooksDetail::g_factory != nullptr && container != nullptr)
        FlverModelHooksDetail::g_factoryOps->removeTextureContainer(FlverModelHooksDetail::g_factory, container);
}

void DropCaches() {
    if (FlverModelHooksDetail::g_factory != nullptr)
        FlverModelHooksDetail::g_factoryOps->dropCaches(FlverModelHooksDetail::g_factory);
}

void RequestResources(AppResourceManagerBase* manager) {
    const FlverFactoryOps* ops = FlverModelHooksDetail::g_factoryOps;
    // The factory test must come first, because ops is null whenever the factory is.
    if (FlverModelHooksDetail::g_factory != nullptr && ops->requestResources != nullptr)
        ops->requestResources(FlverModelHooksDetail::g_factory, manager);
}

void UpdateResources() {
    const FlverFactoryOps* ops = FlverModelHooksDetail::g_factoryOps;
    if (FlverModelHooksDetail::g_factory != nullptr && ops->updateResources != nullptr)
        ops->updateResources(FlverModelHooksDetail::g_factory);
}

void ReleaseResources() {
    const FlverFactoryOps* ops = FlverModelHooksDetail::g_factoryOps;
    if (FlverModelHooksDetail::g_factory != nullptr && ops->releaseResources != nullptr)
        ops->releaseResources(FlverModelHooksDetail::g_factory);
}

}  // namespace FlverModelHooks
