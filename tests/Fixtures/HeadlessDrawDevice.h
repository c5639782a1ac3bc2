// Draw devices over the headless device layer for the graphics tests, fuzz targets and benchmarks:
// the graphics allocators set to one allocator, a small windowed device made as the draw system
// makes it, and its teardown; plus an allocator that counts its live blocks, so a test can see
// that everything went home. No test framework here: the gtest fixture builds on it.
#pragma once

#include <atomic>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Fixtures/CappedAllocator.h"

namespace ZKTest {

// Counts the blocks it hands out and takes back.
class CountingAllocator : public CappedAllocator {
public:
    void* Allocate(zk_size_t size) override {
        void* block = CappedAllocator::Allocate(size);
        if (block != nullptr) ++live;
        return block;
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        void* block = CappedAllocator::AllocateAligned(size, alignment);
        if (block != nullptr) ++live;
        return block;
    }
    void Free(void* block) override {
        if (block != nullptr) --live;
        CappedAllocator::Free(block);
    }
    std::atomic<zk_int32> live{0};
};

// The small windowed A8R8G8B8 device most users run on (64 x 64, D24S8 depth).
inline ZKGR::ZKDrawDeviceCreationParams SmallWindowedParams() {
    ZKGR::ZKDrawDeviceCreationParams params{};
    params.width = 64;
    params.height = 64;
    params.backBufferFormat = 6;  // A8R8G8B8
    params.depthFormat = 17;      // D24S8
    params.presentIntervalType = 1;
    params.backBufferCount = 1;
    params.behaviourFlags = 2;  // hardware vertex processing
    params.swapEffect = 1;
    params.windowed = 1;
    params.autoDepthBuffer = 1;
    return params;
}

// Makes allocator the graphics resource allocator and allocator 1 (null: neither is set).
inline void UseGraphicsAllocator(ZKKR::ZKAllocator* allocator) {
    ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(allocator);
    ZKGR::GraphicsAllocators::GetInstance()->SetAllocator1(allocator);
}

// A draw device with its object factory, both from allocator, holding one reference the caller
// drops (DropDrawDevice); null when Initialize fails (the object is gone then).
inline ZKGR::ZKDrawDevice* MakeDrawDevice(ZKKR::ZKAllocator* allocator,
                                          const ZKGR::ZKDrawDeviceCreationParams& params) {
    auto* factory = ZKGR::NewGfxObject<ZKGR::ZKSDObjectFactory>(allocator, allocator);
    auto* device = ZKGR::NewGfxObject<ZKGR::ZKDrawDevice>(allocator, factory);
    device->AddRef();
    if (!device->Initialize(params)) {
        device->Unref();
        return nullptr;
    }
    return device;
}

inline void DropDrawDevice(ZKGR::ZKDrawDevice*& device) {
    if (device != nullptr) device->Unref();
    device = nullptr;
}

// One draw device for the whole process, as fuzz targets and benchmarks want it: made by the first
// call, with params, on the system heap, which also becomes the graphics allocator; never dropped.
// Aborts when the device cannot be made.
inline ZKGR::ZKDrawDevice* ProcessDrawDevice(const ZKGR::ZKDrawDeviceCreationParams& params = SmallWindowedParams()) {
    static ZKGR::ZKDrawDevice* device = [&params] {
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        UseGraphicsAllocator(heap);
        ZKGR::ZKDrawDevice* made = MakeDrawDevice(heap, params);
        if (made == nullptr) std::abort();
        return made;
    }();
    return device;
}

}  // namespace ZKTest
