// Feeds arbitrary BND4 header blocks to the header view and drives every look-up over them: the
// records by index with all their fields and names, by id, by name in both text forms, the
// directory and existence tests (with and without the query cache and the path index) and a
// listing of the root. Whatever the bytes, the view either refuses the block or reads inside it,
// and nothing panics.
//
// Input: byte 0 holds options (bit 0: accept flagged headers; bit 1: build the path index; bit 2:
// give the view a query cache), byte 1 is the length of the name that follows (8-bit), and the
// rest is the header block.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"

namespace Binder4HeaderFuzz {

// Touches every field of every record through the cursors.
zk_uint64 WalkRecords(const ZKIO::ZKBinder4Header& view) {
    zk_uint64 sum = 0;
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    for (zk_uint32 i = 0; i < view.GetEntryCount(); ++i) {
        ZKIO::ZKBinder4Entry entry;
        if (view.GetEntryByIndex(i, &entry) != 0) __builtin_trap();
        sum += entry.GetFlags() + entry.GetStoredSize() + entry.GetUncompressedSize() + entry.GetDataOffset() +
               entry.GetId();
        if (entry.GetNameW(name)) sum += name.size();
        if (const char* narrow = entry.GetNarrowName()) sum += std::char_traits<char>::length(narrow);
        ZKIO::ZKBinder4Entry found;
        if (view.HasIds() && view.GetEntryById(entry.GetId(), &found) == 0 && found.GetId() != entry.GetId())
            __builtin_trap();
    }
    return sum;
}

}  // namespace Binder4HeaderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool acceptFlagged = (data[0] & 1) != 0;
    const bool buildIndex = (data[0] & 2) != 0;
    const bool cache = (data[0] & 4) != 0;
    const std::size_t nameLength = std::min<std::size_t>(data[1], size - 2);
    const std::string name(reinterpret_cast<const char*>(data + 2), nameLength);
    // The block alone on the heap, so a read past its end is caught.
    const std::vector<std::uint8_t> block(data + 2 + nameLength, data + size);
    if (block.empty()) return 0;

    ZKIO::ZKBinder4Header view;
    if (view.Open(block.data(), block.size(), acceptFlagged, cache ? GetSystemHeapAllocator() : nullptr) != 0) return 0;
    if (buildIndex) view.BuildIndex(nullptr);
    volatile zk_uint64 sink = Binder4HeaderFuzz::WalkRecords(view);
    (void)sink;

    std::u16string wide;
    for (char c : name) wide.push_back(static_cast<unsigned char>(c));
    ZKIO::ZKBinder4Entry entry;
    view.GetEntryByName(name.c_str(), &entry);
    view.GetEntryByName(wide.c_str(), &entry);
    view.IsDirectory(name.c_str());
    view.IsDirectory(wide.c_str());
    view.Exists(name.c_str());
    view.Exists(name.c_str());
    view.Exists(wide.c_str());

    zk_uint32 handle = view.FindDirectory(wide.c_str());
    ZKTX::ZKWString listed(ZKTX::GetStringSystemAllocator());
    for (int steps = 0; steps < 4096 && view.GetNextName(handle, listed); ++steps) {
    }
    view.Close();
    return 0;
}
