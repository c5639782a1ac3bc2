// Loads arbitrary bytes as a character's animation-network binder (the bundles, the look-up table,
// the animations and the container they bind) and as a borrowed animation binder, over one
// runtime and resource manager that every input shares. A load answers success or failure; a
// successful character load with a bundle holds a network definition, a successful borrowed load
// with items holds animations. Releasing both leaves the runtime, the manager and the heap as they
// were. Nothing reads outside the bytes (a 16-aligned copy of its own length) and nothing panics.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Platform/Morpheme/MRManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAnimBinderData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"
#include "Fuzz/FuzzMorphemeRuntime.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static FuzzMorphemeRuntime::Runtime* runtime = new FuzzMorphemeRuntime::Runtime(5211);
    ZKKR::ZKAllocator* heap = runtime->heap.get();
    void* copy = heap->AllocateAligned(size != 0 ? size : 1, 16);
    if (copy == nullptr) return 0;
    if (size != 0) std::memcpy(copy, data, size);
    const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
    {
        auto* binder = new (heap) MorphemeBinderData(heap, &runtime->manager, &runtime->system);
        binder->AddRef();
        if (binder->Load(copy, size, 1)) {
            const MorphemeBundleData* bundle = binder->GetBundle();
            if (bundle != nullptr && bundle->GetNetworkDef() == nullptr) std::abort();
        }
        auto* borrowed = new (heap) MorphemeAnimBinderData(heap);
        borrowed->AddRef();
        if (borrowed->Load(copy, size)) {
            for (zk_uint32 i = 0; i < borrowed->GetItemCount(); ++i) {
                const MorphemeAnimBinderData::Item* item = borrowed->GetItem(i);
                if (item == nullptr || item->data == nullptr || item->data->GetAnimation() == nullptr) std::abort();
            }
        }
        borrowed->Unref();
        binder->Unref();
        runtime->manager.ReleaseAll();
    }
    if (MR::Manager::getNumRegisteredObjects() != 0 || runtime->system.GetRegisteredAssetCount() != 0) std::abort();
    if (heap->GetAllocatedBlockCount() != blocksBefore) std::abort();
    heap->Free(copy);
    return 0;
}
