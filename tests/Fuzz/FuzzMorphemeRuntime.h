// The animation-network runtime the Morpheme fuzz targets load into, made once per process: the
// runtime's heap, a heap for each input's copy and objects, and a resource manager whose buckets
// keep their storage for the process.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace FuzzMorphemeRuntime {

struct Runtime {
    // heapIds: the first of the three heaps' ids (each target its own, so reports tell them apart).
    explicit Runtime(zk_uint32 heapIds)
        : runtimeHeap(32u << 20, heapIds), heap(32u << 20, heapIds + 1), tableHeap(1u << 20, heapIds + 2),
          system(runtimeHeap.get()), manager(tableHeap.get(), 1000, 500, 0, 31) {
        RegisterTitleMorphemeModule();
        system.Initialize();
    }
    ZKTest::BufferHeap runtimeHeap;
    ZKTest::BufferHeap heap;
    ZKTest::BufferHeap tableHeap;
    MorphemeSystem system;
    LiveResourceManager manager;
};

}  // namespace FuzzMorphemeRuntime
