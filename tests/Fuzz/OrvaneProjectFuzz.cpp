// Feeds arbitrary bytes to the reflective loader as a script project archive, once as a binary
// archive and once as an XML one, with an OrvaneProject as the root: the model's reading orders of
// every version, pointer elements naming any class (registered, unregistered, of another tree),
// ids that point back at objects already read, delayed pointers, stored parameter counts beyond an
// external event's slots and "array" counts other than 16. Any code is a fine answer; a crash, a
// panic or a read past the input is a finding. The loaded project is destroyed afterwards; what a
// failed read made and no member took stays in the input's own heap, which goes with it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/OrvaneProjectBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
        ZKTest::RegisterOrvaneProjectClasses();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20)) return 0;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::size_t heapSize = std::max<std::size_t>(512u << 10, size * 8);
    for (zk_int32 kind : {0, 1}) {
        ZKTest::BufferHeap heap(heapSize);
        Orvane23Loader::OrvaneProject project(heap.get());
        ZKTest::LoadBinary(bytes, project, heap.get(), kind);
    }
    return 0;
}
