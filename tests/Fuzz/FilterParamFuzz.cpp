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
#include "Framework/Source/Draw/Filter/MetaInfo.h"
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
    MetaInfoRegistry registry{nullptr};

    template <class T, class U, zk_int32 Code, zk_int32 Display>
    void Add(zk_int32 group, const char* name, zk_int32 code) {
        registry.AddParameter(group, name, MetaInfo<T, U, Code, Display, 1>(reinterpret_cast<T*>(cells[code]), U{}, U{}, U{}),
                              0, static_cast<zk_uint8>(code & 1), 0);
    }

    Fields() {
        static const char* const kGroups[] = {"SSAO", "Bloom", "Fog"};
        registry.BeginRegistration(nullptr);
        for (const char* name : kGroups) {
            zk_int32 g = -1;
            registry.AddGroup(&g, name);
            Add<zk_int8, zk_int8, 1, 0>(g, "I8", 1);
            Add<zk_int16, zk_int16, 2, 0>(g, "I16", 2);
            Add<zk_int32, zk_int32, 3, 0>(g, "I32", 3);
            Add<zk_int64, zk_int64, 4, 0>(g, "I64", 4);
            Add<zk_uint8, zk_uint8, 5, 0>(g, "U8", 5);
            Add<zk_uint16, zk_uint16, 6, 0>(g, "U16", 6);
            Add<zk_uint32, zk_uint32, 7, 0>(g, "U32", 7);
            Add<zk_uint64, zk_uint64, 8, 0>(g, "U64", 8);
            Add<zk_float32, zk_float32, 9, 0>(g, "Alpha", 9);
            Add<zk_float64, zk_float64, 10, 0>(g, "F64", 10);
            registry.AddParameter(g, "On", MetaInfoBool(reinterpret_cast<bool*>(cells[11])), 0, 1, 0);
            Add<ZKMT::ZK_VECTOR2AL, zk_float32, 12, 5>(g, "V2", 12);
            Add<ZKMT::ZK_VECTOR3AL, zk_float32, 13, 0>(g, "V3", 13);
            Add<ZKMT::ZK_VECTOR4AL, zk_float32, 14, 0>(g, "V4", 14);
            Add<ZKMT::ZK_COLOR_32, zk_uint8, 15, 1>(g, "Colour", 15);
        }
        registry.EndRegistration();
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
    table.Build(&fields.registry, &reader);
    table.Update(0.5f);
    table.PushKeyB(0, 20, 0.0f);
    table.Update(0.5f);
    table.Clear();
    return 0;
}
