// Drives the in-memory binder reader over arbitrary BND4 images: opens them (as one block, or
// split into a header block and a data block), walks every entry by index, seeks each by its own
// name and id, and reads each into a bounded buffer (inflating deflated ones) and into a block of
// exactly the stated size from a heap that refuses large blocks. Whatever the bytes, nothing reads
// outside the blocks or the buffer, and nothing panics.
//
// Input: byte 0 bit 0 splits the image; bytes 1 and 2 (little-endian) are then the header block's
// length; the rest is the image.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fixtures/CappedAllocator.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"

namespace BinderMemoryReaderFuzz {

// Touches the first and last byte of a range so the sanitizer checks that it lies inside a block.
void Touch(const void* data, zk_uint64 size) {
    if (data == nullptr || size == 0) return;
    const volatile zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    (void)bytes[0];
    (void)bytes[size - 1];
}

// The data block, for checking where the reader points.
struct Block {
    const zk_uint8* start;
    std::size_t size;
};

void ReadSelected(BinderMemoryReader& reader, ZKTest::CappedAllocator& heap, std::vector<zk_uint8>& buffer,
                  Block data) {
    if (!reader.HasEntry()) return;
    reader.GetEntrySize();
    // The stored bytes start inside the data block (or at its end, for an empty entry).
    const zk_uint8* stored = static_cast<const zk_uint8*>(reader.GetEntryData());
    if (stored != nullptr && (stored < data.start || stored > data.start + data.size)) __builtin_trap();
    // A size offered for a caller's own block always comes with stored bytes inside the block.
    if (reader.GetReadableEntrySize() != 0 && stored == nullptr) __builtin_trap();
    reader.GetEntryNameWide();
    reader.GetEntryNameNarrow();
    const zk_uint32 got = reader.ReadEntryInto(buffer.data(), static_cast<zk_uint32>(buffer.size()));
    if (got > buffer.size()) __builtin_trap();
    Memory memory(&heap);
    const zk_uint32 read = reader.ReadEntry(memory);
    if (read > memory.GetSize()) __builtin_trap();
    Touch(memory.GetData(), read);
}

}  // namespace BinderMemoryReaderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const bool split = (data[0] & 1) != 0;
    const std::vector<zk_uint8> image(data + 3, data + size);
    std::size_t headerLength = image.size();
    if (split) {
        headerLength = static_cast<std::size_t>(data[1]) | (static_cast<std::size_t>(data[2]) << 8);
        if (headerLength > image.size()) headerLength = image.size();
    }
    // Separate exact-size blocks, so a read past either one is caught.
    const std::vector<zk_uint8> header(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(headerLength));
    const std::vector<zk_uint8> rest(image.begin() + static_cast<std::ptrdiff_t>(headerLength), image.end());

    static ZKTest::CappedAllocator heap;
    BinderMemoryReader reader(&heap);
    const bool opened =
        split ? reader.OpenSplit(header.data(), static_cast<zk_uint32>(header.size()), rest.data(),
                                 static_cast<zk_uint32>(rest.size()))
              : reader.Open(header.data(), static_cast<zk_uint32>(header.size()));
    if (!opened) return 0;
    const BinderMemoryReaderFuzz::Block block = split ? BinderMemoryReaderFuzz::Block{rest.data(), rest.size()}
                                                      : BinderMemoryReaderFuzz::Block{header.data(), header.size()};
    reader.GetVersionNumber();

    std::vector<zk_uint8> buffer(4096);
    const zk_uint32 count = reader.GetEntryCount();
    for (zk_uint32 i = 0; i < count && i < 256; ++i) {
        if (!reader.SeekEntry(i)) continue;
        BinderMemoryReaderFuzz::ReadSelected(reader, heap, buffer, block);
        ZKTX::ZKWString name(GetSystemHeapAllocator());
        reader.GetEntryName(name);
        if (!name.empty() && reader.SeekEntryByName(name.c_str())) BinderMemoryReaderFuzz::ReadSelected(reader, heap, buffer, block);
        reader.SeekEntry(i);
    }
    for (zk_uint32 id : {0u, 1u, 10u, 0xFFFFFFFFu})
        if (reader.SeekEntryById(id)) BinderMemoryReaderFuzz::ReadSelected(reader, heap, buffer, block);
    Memory memory(&heap);
    reader.ReadEntryByName(memory, u"chr\\packed.bin");
    reader.Close();
    return 0;
}
