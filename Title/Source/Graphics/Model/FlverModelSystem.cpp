// The model operations the file capability calls, over FlverModelData.
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"

#include <atomic>

namespace Flver {

namespace FlverModelSystemDetail {

// Null until InstallFlverModelHooks runs. The release store there pairs with the acquire load in
// LoadModelData, so a loading thread sees a fully built factory.
std::atomic<FlverResourceFactory*> g_factory{nullptr};

// The caller receives one reference and gives it back through ReleaseModelData.
void* CreateModelData(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    FlverModelData* model = new (allocator) FlverModelData(allocator);
    if (model != nullptr) model->AddRef();
    return model;
}

// Fails while no factory is installed. The factory comes from g_factory; the last argument is not
// used.
bool LoadModelData(void* modelData, const void* data, zk_uint32 size, AppFlverResourceFactory*) {
    FlverResourceFactory* factory = g_factory.load(std::memory_order_acquire);
    if (modelData == nullptr || factory == nullptr) return false;
    return static_cast<FlverModelData*>(modelData)->Load(data, size, factory);
}

zk_uint32 MainMemorySize(const void* modelData) {
    return modelData != nullptr ? static_cast<const FlverModelData*>(modelData)->GetMainMemorySize() : 0;
}

zk_uint32 GraphicsMemorySize(const void* modelData) {
    return modelData != nullptr ? static_cast<const FlverModelData*>(modelData)->GetGraphicsMemorySize() : 0;
}

// The adapter carries its own reference, separate from the model's, and is given back through
// ReleaseAdapter.
void* CreateAdapter(void* modelData, ZKKR::ZKAllocator* allocator) {
    if (modelData == nullptr || allocator == nullptr) return nullptr;
    FlverModelDataAdapter* adapter = FlverModelDataAdapter::Create(static_cast<FlverModelData*>(modelData), allocator);
    if (adapter != nullptr) adapter->AddRef();
    return adapter;
}

void ReleaseModelData(void* modelData) {
    if (modelData != nullptr) static_cast<FlverModelData*>(modelData)->Unref();
}

void ReleaseAdapter(void* adapter) {
    if (adapter != nullptr) static_cast<FlverModelDataAdapter*>(adapter)->Unref();
}

// Entries are matched by position, so their order must follow the members of FlverModelOps.
const FlverModelOps kModelOps = {&CreateModelData, &LoadModelData,    &MainMemorySize, &GraphicsMemorySize,
                                 &CreateAdapter,   &ReleaseModelData, &ReleaseAdapter};

}  // namespace FlverModelSystemDetail

void InstallFlverModelHooks(FlverResourceFactory* factory) {
    // The factory is stored before the table is handed out, so the first load through the table
    // finds it. Passing null withdraws both, after which LoadModelData returns false.
    FlverModelSystemDetail::g_factory.store(factory, std::memory_order_release);
    FlverModelHooks::SetFlverModelOps(factory != nullptr ? &FlverModelSystemDetail::kModelOps : nullptr);
}

}  // namespace Flver
