// Feeds arbitrary bytes to the cut-scene scene binder's resource object as the resource system
// would hand it a read file, then opens the timeline it kept. Whatever the bytes, the read either
// fails keeping nothing or keeps a timeline and animations, and nothing reads outside the buffer or
// panics.
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MallocFace.h"
#include "Fixtures/MqbDump.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Demo/DemoResourceObject.h"
#include "Title/Source/Game/Demo/MqbReader.h"

namespace DemoSceneBinderFuzz {

int Run(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    RegisterTitleDemoModule();
    std::vector<zk_uint8> block(data, data + size);
    ZKTest::MallocFace heap(GetSystemHeapAllocator());
    {
        DemoResourceObject object(u"map:/model/scn/scn000100.scnbnd", &heap);
        if (object.OnFileRead(block.data(), static_cast<zk_uint32>(size)) && object.GetMqbData() != nullptr) {
            MqbReader reader;
            if (reader.Open(object.GetMqbData(), object.GetMqbSize(), &heap) == MqbReader::OpenResult::kOk)
                ZKTest::DumpMqb(reader);
            reader.ReleaseTables();
        }
        object.Release();
    }
    return 0;
}

}  // namespace DemoSceneBinderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return DemoSceneBinderFuzz::Run(data, size);
}
