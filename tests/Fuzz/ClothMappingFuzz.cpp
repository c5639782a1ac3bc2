// Reads arbitrary bytes as a cloth model mapping file, then walks every entry of the three
// tables and every pointer field of tables 1 and 2, and looks entries up by name. Nothing may
// read outside the copy.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"

namespace ClothMappingFuzz {
volatile std::uint32_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ClothMappingFuzz::g_sink;
    if (size > (1u << 20)) return 0;
    static ZKTest::CappedAllocator heap;
    std::vector<std::uint8_t> copy(data, data + size);
    PXClothModelMappingData mapping(&heap);
    if (!mapping.Load(copy.data(), static_cast<zk_uint32>(copy.size()))) return 0;
    for (zk_uint32 i = 0; i < mapping.GetEntryCount(1); ++i) {
        const zk_uint8* entry = mapping.GetEntry(1, i);
        for (zk_uint32 field : {4u, 8u})
            if (const zk_uint8* p = mapping.ResolvePointer(entry, field)) g_sink = *p;
        PXClothMeshRecord record;
        if (mapping.GetMeshRecord(i, record)) {
            // Past the arrays' ends the record must answer "not driven" without reading.
            for (zk_uint32 v = 0; v <= record.vertexMapCount; ++v) g_sink = record.GetMapEntry(v);
            for (zk_uint32 v = 0; v <= record.vertexByteCount; ++v) g_sink = record.GetVertexByte(v);
        }
    }
    for (zk_uint32 i = 0; i < mapping.GetEntryCount(2); ++i) {
        const zk_uint8* entry = mapping.GetEntry(2, i);
        if (const zk_uint8* name = mapping.ResolvePointer(entry, 0)) g_sink = static_cast<std::uint32_t>(std::strlen(reinterpret_cast<const char*>(name)));
        for (zk_uint32 field = 4; field <= 0x14; field += 4)
            if (const zk_uint8* p = mapping.ResolvePointer(entry, field)) g_sink = *p;
        g_sink = entry[0x20];
    }
    for (zk_uint32 i = 0; i < mapping.GetEntryCount(3); ++i) g_sink = mapping.GetEntry(3, i)[0x0F];
    g_sink = mapping.FindEntry("cape", 1) != nullptr;
    return 0;
}
