// Writes binary serialisation archives by hand, field by field, for the loader's tests and the
// fuzz corpus: every header form ("ZKSe" 1.0, "ZKSE" and "ZKsE" 2.0 to 3.x) in either byte order,
// and the data items as the loader reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZKTest {

class BinaryArchiveBuilder {
public:
    explicit BinaryArchiveBuilder(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    // The header: the four magic characters, then (except for "ZKSe") the marker byte 1 when the
    // magic is "ZKsE", the versions, the object-heap size from 2.2, the deferred-pointer count and
    // the id-table size from 2.3, and the type-name table (u16 count, u32 length + bytes each).
    BinaryArchiveBuilder& Header(const char* magic, std::uint16_t major, std::uint16_t minor,
                                 std::uint32_t objectHeapSize, std::uint32_t deferredCount,
                                 std::uint32_t idTableSize, const std::vector<std::string>& names);

    BinaryArchiveBuilder& U8(std::uint8_t value);
    BinaryArchiveBuilder& U16(std::uint16_t value);
    BinaryArchiveBuilder& U32(std::uint32_t value);
    BinaryArchiveBuilder& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    // Raw bytes, never swapped.
    BinaryArchiveBuilder& Raw(const void* data, std::size_t size);
    // A version 1 inline name: u32 count and the UTF-16 units.
    BinaryArchiveBuilder& InlineName(const std::u16string& name);
    // u32 count and UTF-16 units (a wide string item after its name).
    BinaryArchiveBuilder& WideText(const std::u16string& text) { return InlineName(text); }

    // An object's start in 2.x and 3.x files: type index, version, and (3.x) the size in bytes.
    BinaryArchiveBuilder& ObjectV3(std::uint16_t index, std::uint32_t version, std::uint32_t size) {
        return U16(index).U32(version).U32(size);
    }

    // Overwrites the four bytes at offset with value (a size known only later).
    BinaryArchiveBuilder& PatchU32(std::size_t offset, std::uint32_t value);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    BinaryArchiveBuilder& Ordered(std::uint64_t value, int size);

    bool m_bigEndian;
    std::vector<std::uint8_t> m_bytes;
};

// A Holder (SerializeTestClasses.h) as a hand-written archive of the version: value 7, name "hi",
// first and second the same Bar (value 9, id 1), children {that Bar, a new Bar of value 4, id 2},
// bytes 1 2 3. 1.0 is "ZKSe", 3.x "ZKsE", 2.x "ZKSE"; 2.2 and later carry an object-heap size of
// two Bars, 2.3 and later an id table of 3. For 3.0 these are the bytes the saver writes.
std::vector<std::uint8_t> WriteHolderArchive(std::uint16_t major, std::uint16_t minor, bool bigEndian);

// A 3.0 Holder archive (little-endian) whose load fails after it made objects: first a new Bar
// (value 9, id 1) or, without firstBar, null; then children {a new Bar whose object size runs
// 2 GiB past the end, id 2}, so the read fails inside that Bar once it exists. The object-heap
// size is objectHeapBars Bars: with 1 and the first Bar, the second finds no room there and is
// made on the serializer's heap.
std::vector<std::uint8_t> WriteHolderFailingInsideAChild(std::uint32_t objectHeapBars, bool firstBar);

}  // namespace ZKTest
