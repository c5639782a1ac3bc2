// Feeds arbitrary bytes to the cut-scene timeline reader as a loaded file block, then reads every
// answer it gives through its accessors. Whatever the bytes, Open either refuses the block or
// accepts one whose every record, key array, group list and string lies inside it, and nothing
// reads outside the block or panics.
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MallocFace.h"
#include "Fixtures/MqbDump.h"
#include "Title/Source/Game/Demo/MqbReader.h"

namespace MqbFuzz {

int Run(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // An exact-size copy, so the address sanitizer faults on the first byte read past the block.
    std::vector<zk_uint8> block(data, data + size);
    ZKTest::MallocFace heap(GetSystemHeapAllocator());
    MqbReader reader;
    if (reader.Open(block.data(), static_cast<zk_uint32>(size), &heap) == MqbReader::OpenResult::kOk) {
        ZKTest::DumpMqb(reader);
        // Opening the converted block again must hold as well.
        reader.ReleaseTables();
        reader.Open(block.data(), static_cast<zk_uint32>(size), &heap);
        ZKTest::DumpMqb(reader);
    }
    reader.ReleaseTables();
    return 0;
}

}  // namespace MqbFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return MqbFuzz::Run(data, size); }
