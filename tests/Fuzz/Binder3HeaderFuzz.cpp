// Feeds arbitrary BND3 header blocks to the header view, with and without the legacy conversion,
// and drives every look-up over them: the records by index with all their fields and names, by
// id, by name in both text forms, the directory-name, directory and existence tests (with and
// without the query cache and a built path index), a listing of the root, and the header size of
// the block read as a file. Whatever the bytes, the view either refuses the block or reads inside
// it, and nothing panics.
//
// Input: byte 0 holds options (bit 0: accept flagged headers; bit 1: build the path index; bit 2:
// give the view a query cache; bit 3: convert legacy headers, with the mode in bits 4-5 and the
// variant in bit 6), byte 1 is the length of the name that follows (8-bit), and the rest is the
// header block.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

namespace Binder3HeaderFuzz {

zk_uint64 WalkRecords(const ZKIO::ZKBinder3Header& view) {
    zk_uint64 sum = 0;
    const bool wide = view.GetNameEncoding() != 0;
    for (zk_uint32 i = 0; i < view.GetEntryCount(); ++i) {
        ZKIO::ZKBinder3Entry entry;
        if (view.GetEntryByIndex(i, &entry) != 0) __builtin_trap();
        sum += entry.GetFlags() + entry.GetStoredSize() + entry.GetUncompressedSize() + entry.GetDataOffset() +
               entry.GetId();
        if (view.HasNames() && !wide) sum += std::char_traits<char>::length(entry.GetNarrowName());
        if (view.HasNames() && wide)
            for (const zk_uint8* p = entry.GetWideName(); p[0] != 0 || p[1] != 0; p += 2) ++sum;
        ZKIO::ZKBinder3Entry found;
        if (view.HasIds() && view.GetEntryById(entry.GetId(), &found) == 0 && found.GetId() != entry.GetId())
            __builtin_trap();
    }
    return sum;
}

}  // namespace Binder3HeaderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t options = data[0];
    const std::size_t nameLength = std::min<std::size_t>(data[1], size - 2);
    const std::string name(reinterpret_cast<const char*>(data + 2), nameLength);
    // The block alone on the heap, so a read past its end is caught.
    std::vector<std::uint8_t> block(data + 2 + nameLength, data + size);
    if (block.empty()) return 0;

    {
        ZKIO::ZKMemoryInputStream file(block.data(), static_cast<zk_uint32>(block.size()));
        volatile zk_uint32 headerSize = ZKIO::ZKBinder3Header::GetBinder3HeaderSize(&file);
        (void)headerSize;
    }

    const ZKIO::ZKBinder3ConversionOptions conversion{static_cast<zk_uint32>((options >> 4) & 3),
                                                      static_cast<zk_uint32>((options >> 6) & 1)};
    ZKIO::ZKBinder3Header view;
    const zk_int32 opened = view.Open(block.data(), block.size(), (options & 1) != 0,
                                      (options & 8) != 0 ? &conversion : nullptr,
                                      (options & 4) != 0 ? GetSystemHeapAllocator() : nullptr);
    if (opened != 0) return 0;
    if ((options & 2) != 0) view.SetIndex(nullptr);
    volatile zk_uint64 sink = Binder3HeaderFuzz::WalkRecords(view);
    (void)sink;

    std::u16string wide;
    for (char c : name) wide.push_back(static_cast<unsigned char>(c));
    ZKIO::ZKBinder3Entry entry;
    view.GetEntryByName(name.c_str(), &entry);
    view.GetEntryByName(wide.c_str(), &entry);
    view.IsDirectoryName(name.c_str());
    view.IsDirectory(name.c_str());
    view.IsDirectory(wide.c_str());
    view.Exists(name.c_str());
    view.Exists(name.c_str());
    view.Exists(wide.c_str());
    view.NamesAreRooted();

    zk_uint32 handle = view.FindDirectory(wide.c_str());
    ZKTX::ZKWString listed(ZKTX::GetStringSystemAllocator());
    for (int steps = 0; steps < 4096 && view.GetNextName(handle, listed); ++steps) {
    }
    view.Close();
    return 0;
}
