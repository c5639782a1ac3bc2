// Reads arbitrary bytes as a map filter parameter file: the reader either refuses them or answers
// every query with addresses inside the bytes (names terminated inside, values and keys wholly
// inside), and a value accessor table built from it over fields of every type code steps without
// reading outside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "Title/Source/Graphics/Filter/FilterFieldMetadata.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"
#include "Title/Source/Graphics/Filter/ValueAccessorSlot.h"
#include "Title/Source/Graphics/Filter/ValueAccessorTable.h"

namespace FilterParamFuzz {

volatile zk_uint8 g_sink;

void Inside(const void* p, std::size_t length, const std::uint8_t* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(p);
    if (length == 0) return;
    if (at < data || at + length > data + size) std::abort();
    g_sink = at[0];
    g_sink = at[length - 1];
}

void Name(const char* name, const std::uint8_t* data, std::size_t size) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(name);
    if (at < data || at >= data + size) std::abort();
    if (std::memchr(at, 0, static_cast<std::size_t>(data + size - at)) == nullptr) std::abort();
}

// One field of every type code in the groups the seeds use, each in its own 16-byte cell.
struct Fields {
    alignas(16) zk_uint8 cells[16][16] = {};
    FilterFieldMetadata metadata;
    Fields() {
        static const char* const kGroups[] = {"SSAO", "Bloom", "Fog"};
        static const char* const kNames[] = {"", "I8", "I16", "I32", "I64", "U8", "U16", "U32",
                                             "U64", "Alpha", "F64", "On", "V2", "V3", "V4", "Colour"};
        for (const char* group : kGroups) {
            FilterFieldGroup g{group, {}};
            for (zk_int32 code = 1; code <= 15; ++code) {
                FilterFieldDescriptor field;
                field.name = kNames[code];
                field.address = cells[code];
                field.typeCode = code;
                field.timed = static_cast<zk_uint8>(code & 1);
                g.fields.push_back(field);
            }
            metadata.groups.push_back(g);
        }
    }
};

}  // namespace FilterParamFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FilterParamFuzz;
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size, so that the sanitizers see any read past the end.
    std::vector<std::uint8_t> image(data, data + size);
    const std::uint8_t* bytes = image.data();
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    if (!reader.Open(bytes, size)) {
        if (reader.IsLoaded() || reader.GetGroupCount() != 0) std::abort();
        return 0;
    }
    const zk_int32 groups = reader.GetGroupCount();
    for (zk_int32 g = 0; g < groups && g < 256; ++g) {
        Name(reader.GetGroupName(g), bytes, size);
        for (zk_int32 f = 0; f < reader.GetFieldCount(g) && f < 256; ++f) {
            const void* values = nullptr;
            const char* name = nullptr;
            zk_int32 count = 0;
            const zk_int32 code = reader.GetField(&values, &name, &count, g, f);
            Name(name, bytes, size);
            Inside(values, static_cast<std::size_t>(count) * ValueAccessorTypeWidth(code), bytes, size);
            const void* keys = nullptr;
            if (reader.GetFieldKeys(&keys, &count, g, f)) Inside(keys, static_cast<std::size_t>(count) * 4, bytes, size);
        }
        // Each per-group look-up walks the declared-key table; the entries are walked once below.
        const zk_int32 declared = reader.GetDeclaredKeyCount(g);
        if (declared > 0) g_sink = static_cast<zk_uint8>(reader.GetDeclaredKey(g, declared - 1));
    }
    for (zk_int32 e = 0; e < reader.GetDeclaredEntryCount(); ++e) {
        const void* keys = nullptr;
        zk_int32 count = 0;
        if (!reader.GetDeclaredEntry(e, nullptr, &keys, &count) || count < 0) std::abort();
        Inside(keys, static_cast<std::size_t>(count) * 4, bytes, size);
    }
    for (zk_int32 s = 0; s < reader.GetSetCount() && s < 256; ++s)
        Inside(reader.GetSet(s), static_cast<std::size_t>(groups) + 1, bytes, size);
    for (zk_int32 id : {0, 1, 255}) {
        const zk_uint8* set = reader.FindSet(id);
        if (set != nullptr) Inside(set, static_cast<std::size_t>(groups) + 1, bytes, size);
    }

    Fields fields;
    ValueAccessorTable table(ZKKR::GetDefaultHeap());
    table.Build(&fields.metadata, &reader);
    table.Update(0.5f);
    table.PushKeyB(0, 20, 0.0f);
    table.Update(0.5f);
    table.Clear();
    return 0;
}
