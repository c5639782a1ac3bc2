// Feeds arbitrary binder files to the two-stage header parse of the binder header resource, as its
// reads would deliver them: the first 1536 bytes (the whole file when it is shorter), then, when
// the header asks for more, the first header-size bytes (fewer when the file ends first). A header
// the probe takes is copied into a block of exactly its size and opened as the resource does; every
// entry is then looked up by index and by its own name as an entry resource would. Whatever the
// bytes, the probe and the view read inside what they were given and nothing panics.
//
// Input: the binder file.
#include <climits>
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "Framework/Source/Resource/BinderResourceObject.h"

namespace BinderHeaderParseFuzz {

// One read's bytes alone on the heap, so a read past their end is caught.
std::vector<std::uint8_t> Read(const std::uint8_t* data, std::size_t size, std::size_t length) {
    return std::vector<std::uint8_t>(data, data + (length < size ? length : size));
}

void CheckLocation(BinderEntryLookup result, const BinderEntryLocation& location) {
    if (result != kBinderEntryFound) return;
    if (location.dataOffset > INT32_MAX || location.storedSize > INT32_MAX ||
        location.uncompressedSize > INT32_MAX)
        __builtin_trap();
    if (!location.compressed && location.uncompressedSize != 0) __builtin_trap();
}

void LookUpEntries(const ZKIO::ZKBinder4Header& index) {
    const zk_uint32 count = index.GetEntryCount();
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    for (zk_uint32 i = 0; i < count && i < 4096; ++i) {
        BinderEntryLocation location;
        const BinderEntryLookup byIndex =
            BinderResourceObject::FindEntry(index, nullptr, static_cast<zk_int32>(i), location);
        if (byIndex == kBinderEntryMissing) __builtin_trap();  // every index below the count is an entry
        CheckLocation(byIndex, location);
        ZKIO::ZKBinder4Entry entry;
        if (index.GetEntryByIndex(i, &entry) == 0 && entry.GetNameW(name))
            CheckLocation(BinderResourceObject::FindEntry(index, name.c_str(), -1, location), location);
    }
    BinderEntryLocation location;
    CheckLocation(BinderResourceObject::FindEntry(index, u"NetworkTest_Preset00.bin", -1, location),
                  location);
    if (BinderResourceObject::FindEntry(index, nullptr, static_cast<zk_int32>(count), location) !=
        kBinderEntryMissing)
        __builtin_trap();
}

}  // namespace BinderHeaderParseFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using BinderHeaderParseFuzz::Read;
    const zk_int32 first = BinderHeaderResourceObject::kInitialReadSize;
    // A file shorter than the first read is read whole.
    zk_int32 requested = size < static_cast<std::size_t>(first) ? INT32_MAX : first;
    std::vector<std::uint8_t> bytes = Read(data, size, static_cast<std::size_t>(first));
    zk_int32 headerSize = 0;
    BinderHeaderProbeResult probe =
        BinderHeaderResourceObject::ProbeHeader(bytes.data(), bytes.size(), requested, &headerSize);
    if (probe == kBinderHeaderNeedsMore) {
        if (headerSize <= first) __builtin_trap();  // more is asked only beyond what was read
        requested = headerSize;
        bytes = Read(data, size, static_cast<std::size_t>(headerSize));
        probe = BinderHeaderResourceObject::ProbeHeader(bytes.data(), bytes.size(), requested, &headerSize);
        // The second read holds the whole header or is refused: never a third read.
        if (probe == kBinderHeaderNeedsMore) __builtin_trap();
    }
    if (probe != kBinderHeaderComplete) return 0;
    if (headerSize <= 0 || static_cast<std::size_t>(headerSize) > bytes.size()) __builtin_trap();

    const std::vector<std::uint8_t> block(bytes.begin(), bytes.begin() + headerSize);
    ZKIO::ZKBinder4Header index;
    if (index.Open(block.data(), block.size(), false, nullptr) != 0) return 0;
    BinderHeaderParseFuzz::LookUpEntries(index);
    index.Close();
    return 0;
}
