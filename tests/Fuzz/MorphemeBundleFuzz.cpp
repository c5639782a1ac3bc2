// Drives network bundles (our format) through the entry walk and the bundle load: the walk must
// yield only entries whose data lies inside the bytes at their alignment, the load must register
// and share what it accepts and refuse the rest, and the unload must leave the runtime, the
// resource manager and the heap as they were. Whatever the bytes, nothing reads outside them and
// nothing panics.
//
// Input: the bundle's bytes, loaded from a 16-aligned copy.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Platform/Morpheme/MRManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"
#include "Fuzz/FuzzMorphemeRuntime.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static FuzzMorphemeRuntime::Runtime* runtime = new FuzzMorphemeRuntime::Runtime(5201);
    ZKKR::ZKAllocator* heap = runtime->heap.get();
    void* copy = heap->AllocateAligned(size != 0 ? size : 1, 16);
    if (copy == nullptr) return 0;
    if (size != 0) std::memcpy(copy, data, size);

    // The walk over the input itself, so a read past it shows at once.
    MorphemeBundleReader reader(data, size);
    MorphemeBundleEntry entry;
    while (reader.Next(entry)) {
        if (entry.data < data || entry.data + entry.size > data + size) std::abort();
        if (entry.alignment == 0 || (entry.alignment & (entry.alignment - 1)) != 0 || entry.alignment > 16) std::abort();
        if ((entry.data - data) % entry.alignment != 0) std::abort();
    }

    const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
    {
        // Two bundles of the same bytes share what the first registered.
        MorphemeBundleData first(heap, &runtime->manager, &runtime->system);
        MorphemeBundleData second(heap, &runtime->manager, &runtime->system);
        const bool loaded = first.Load(copy, size, 0);
        second.Load(copy, size, 0);
        if (loaded && size != 0 && !first.IsLoaded()) std::abort();
        if (first.GetNetworkDef() != nullptr && first.GetNetworkDef() != second.GetNetworkDef()) std::abort();
        first.Unload();
    }
    if (MR::Manager::getNumRegisteredObjects() != 0 || runtime->system.GetRegisteredAssetCount() != 0) std::abort();
    if (heap->GetAllocatedBlockCount() != blocksBefore) std::abort();
    heap->Free(copy);
    return 0;
}
