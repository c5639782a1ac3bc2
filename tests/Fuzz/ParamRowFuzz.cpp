// Reads arbitrary bytes as a parameter table through the row accessors, with the image's size and
// no prior check: every row view and found row lies inside the image (its data's first byte and its
// whole name are read), searches agree with each other, and nothing reads past the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"

namespace ParamRowFuzz {

volatile zk_uint8 g_sink;

void Check(const ParamRowView& view, const std::uint8_t* data, std::size_t size) {
    if (view.IsEmpty()) {
        if (view.id != ParamRowView::kNoId || view.name[0] != 0 || view.format != 0) std::abort();
        return;
    }
    const auto* row = static_cast<const std::uint8_t*>(view.data);
    if (row < data || row >= data + size) std::abort();
    g_sink = *row;
    const auto* name = reinterpret_cast<const std::uint8_t*>(view.name);
    if (name[0] != 0) {
        if (name < data || name >= data + size) std::abort();
        if (std::memchr(name, 0, static_cast<std::size_t>(data + size - name)) == nullptr) std::abort();
    }
    g_sink = static_cast<zk_uint8>(std::strlen(view.name));
}

void Search(const ParamTable& table, const std::uint8_t* data, std::size_t size, zk_uint32 id) {
    const zk_int32 index = table.FindRowIndex(id);
    zk_int32 position = -1;
    const bool found = table.FindRowPosition(id, position);
    if (found != (index >= 0) || position < 0 || position > table.GetRowCount()) std::abort();
    if (found && position != index) std::abort();
    Check(table.GetRowById(id), data, size);
    if (found) Check(table.GetRow(index), data, size);
    // The forms given the index's start stay inside the sized image too and agree with the rest.
    const zk_uint8* entries = table.GetEntries();
    if (table.FindRowIndex(id, entries, table.GetEntrySize()) != index) std::abort();
    const void* row = table.HasRowNames() ? table.FindRowData(id, entries) : table.FindRowDataCompact(id, entries);
    if (row != table.FindRow(id)) std::abort();
    if (row != nullptr) {
        const auto* first = static_cast<const std::uint8_t*>(row);
        if (first < data || first >= data + size) std::abort();
        g_sink = *first;
    }
}

}  // namespace ParamRowFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size, so that the sanitizers see any read past the end.
    std::vector<std::uint8_t> image(data, data + size);
    const std::uint8_t* bytes = image.data();
    const ParamTable table(bytes, size);
    const zk_int32 count = table.GetRowCount();
    for (zk_int32 i = -1; i <= count && i < 4096; ++i) ParamRowFuzz::Check(table.GetRow(i), bytes, size);
    const zk_uint8* entries = table.GetEntries();
    const std::size_t entrySize = table.GetEntrySize();
    for (zk_int32 i = 0; i < count && entries != nullptr && 64 + (i + 1) * entrySize <= size && i < 256; ++i) {
        const zk_uint32 id = ZKUT::LoadLittleEndian32(entries + i * entrySize);
        ParamRowFuzz::Search(table, bytes, size, id);
        ParamRowFuzz::Search(table, bytes, size, id + 1);
    }
    for (zk_uint32 id : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) ParamRowFuzz::Search(table, bytes, size, id);
    return 0;
}
