// Feeds arbitrary bytes to the binary archive loader as a whole archive whose root is a Holder
// (a value, a string, two Bar pointers, a vector of Bar pointers and a byte vector): the header
// forms and the name table, the type indices and inline names, pointer ids against the id table
// and the id map, the object sizes of 3.x files and the skipping they drive, and the switch to a
// big-endian reader. Each input loads with kind 0 (objects on the test heap) and kind 2 (objects in
// the linear heap the header sizes). Any code is a fine answer; a crash, a panic or a read past the
// input is a finding. Every object a load made is reachable from the root and is freed afterwards,
// after which no heap the load made is still registered with the heap manager (one left there
// would be read after its memory went, by the next heap creation).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/SerializeTestClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKTest::PrepareArchiveFuzzing();
    if (size > (1u << 20)) return 0;
    const std::vector<std::uint8_t> bytes(data, data + size);
    // The heap grows with the input, so small inputs (most of them) do not pay for laying out a
    // large heap twice per run.
    const std::size_t heapSize = std::max<std::size_t>(256u << 10, size * 4);
    for (zk_int32 kind : {0, 2}) {
        ZKTest::BufferHeap heap(heapSize);
        const zk_uint32 areas = ZKKR::GetHeapManager()->GetAreaCount();
        {
            ZKTest::Holder holder(heap.get());
            ZKTest::LoadBinary(bytes, holder, heap.get(), kind);
            ZKTest::FreeLoadedChildren(holder, heap.get());
        }
        if (ZKKR::GetHeapManager()->GetAreaCount() != areas) std::abort();
    }
    return 0;
}
