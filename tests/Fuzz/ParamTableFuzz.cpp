// Checks arbitrary bytes as a parameter table. An image the check accepts is searched for every id
// its index lists and for ids around them: each look-up ends by itself, and a row it finds lies
// inside the image (one byte of it is read) and belongs to an index entry of the searched id.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"

namespace ParamTableFuzz {

volatile zk_uint8 g_sink;

void Search(const ParamTable& table, const std::uint8_t* data, std::size_t size, zk_uint32 id) {
    const auto* row = static_cast<const zk_uint8*>(table.FindRow(id));
    const zk_int32 index = table.FindRowIndex(id);
    if ((row == nullptr) != (index < 0)) std::abort();
    if (row == nullptr) return;
    if (row < data || row >= data + size) std::abort();
    g_sink = *row;
    const zk_uint8* entry = table.GetEntries() + static_cast<std::size_t>(index) * table.GetEntrySize();
    if (ZKUT::LoadLittleEndian32(entry) != id || data + ZKUT::LoadLittleEndian32(entry + 4) != row) std::abort();
}

}  // namespace ParamTableFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    if (!ParamTable::CheckImage(data, size)) return 0;
    const ParamTable table(data);
    const zk_uint8* entry = table.GetEntries();
    for (zk_uint32 i = 0; i < table.GetRowCount(); ++i, entry += table.GetEntrySize()) {
        const zk_uint32 id = ZKUT::LoadLittleEndian32(entry);
        ParamTableFuzz::Search(table, data, size, id);
        ParamTableFuzz::Search(table, data, size, id - 1);
        ParamTableFuzz::Search(table, data, size, id + 1);
    }
    for (zk_uint32 id : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) ParamTableFuzz::Search(table, data, size, id);
    return 0;
}
