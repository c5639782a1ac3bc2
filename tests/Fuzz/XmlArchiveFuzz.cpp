// Feeds arbitrary bytes to the XML archive loader as a whole kind-1 archive whose root is a Holder
// (a value, a string, two Bar pointers, a vector of Bar pointers and a byte vector): the header
// elements, names in dotted forms, the attributes and their fixed rooms, pointer ids and
// references, text items of sized elements, skipping of unread children, parse errors in the
// middle, and the hand-off with the parser thread that every element takes. Any code is a fine
// answer; a crash, a panic, a hang or a read past a buffer is a finding. Every object a load made
// is reachable from the root and is freed afterwards.
#include <cstdint>
#include <cstdlib>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/SerializeTestClasses.h"
#include "Fixtures/XmlArchiveIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZKTest::PrepareArchiveFuzzing();
    if (size > (1u << 16)) return 0;
    ZKTest::BufferHeap heap(1u << 20);
    {
        ZKTest::Holder holder(heap.get());
        ZKTest::LoadXml(data, size, holder, heap.get());
        ZKTest::FreeLoadedChildren(holder, heap.get());
    }
    return 0;
}
