/*
 * Appends integers, raw bytes, names and headers to one growing byte vector in the byte order
 * chosen at construction, and spells out two complete Holder archives with it. Appended integers
 * go through Ordered, while PatchU32 rewrites bytes that are already there. WriteHolderArchive
 * writes 3.x object sizes as 0 and patches them once the object's contents are in, so it keeps
 * each start offset until then.
 */
#include "Fixtures/BinaryArchiveBuilder.h"

#include <cstring>

#include "Fixtures/SerializeTestClasses.h"

namespace ZKTest {

// Appends the low size bytes of value. For 0x0102 and size 2, little-endian shifts by 0 then 8 and
// gives 02 01; big-endian shifts by 8 then 0 and gives 01 02.
BinaryArchiveBuilder& BinaryArchiveBuilder::Ordered(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        const int shift = m_bigEndian ? 8 * (size - 1 - i) : 8 * i;
        m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return *this;
}

BinaryArchiveBuilder& BinaryArchiveBuilder::U8(std::uint8_t value) { return Ordered(value, 1); }
BinaryArchiveBuilder& BinaryArchiveBuilder::U16(std::uint16_t value) { return Ordered(value, 2); }
BinaryArchiveBuilder& BinaryArchiveBuilder::U32(std::uint32_t value) { return Ordered(value, 4); }

BinaryArchiveBuilder& BinaryArchiveBuilder::PatchU32(std::size_t offset, std::uint32_t value) {
    // The shifts match Ordered, so a patched word reads like an appended one. at() throws when the
    // four bytes do not all exist yet.
    for (int i = 0; i < 4; ++i) {
        const int shift = m_bigEndian ? 8 * (3 - i) : 8 * i;
        m_bytes.at(offset + i) = static_cast<std::uint8_t>(value >> shift);
    }
    return *this;
}

BinaryArchiveBuilder& BinaryArchiveBuilder::Raw(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    return *this;
}

// The count is in UTF-16 units, not bytes, and no terminator follows: u"hi" takes 4 bytes of count
// and 4 of text.
BinaryArchiveBuilder& BinaryArchiveBuilder::InlineName(const std::u16string& name) {
    U32(static_cast<std::uint32_t>(name.size()));
    for (char16_t unit : name) U16(unit);
    return *this;
}

BinaryArchiveBuilder& BinaryArchiveBuilder::Header(const char* magic, std::uint16_t major, std::uint16_t minor,
                                                   std::uint32_t objectHeapSize, std::uint32_t deferredCount,
                                                   std::uint32_t idTableSize, const std::vector<std::string>& names) {
    Raw(magic, 4);
    // For this magic the header is the four characters alone; the other arguments are ignored.
    if (std::memcmp(magic, "ZKSe", 4) == 0) return *this;
    if (std::memcmp(magic, "ZKsE", 4) == 0) U8(1);
    U16(major).U16(minor);
    // The major version decides first, so 3.0 passes both tests although its minor is 0, while 2.2
    // passes only this one.
    const bool from22 = major > 2 || (major == 2 && minor >= 2);
    const bool from23 = major > 2 || (major == 2 && minor >= 3);
    if (from22) U32(objectHeapSize);
    if (from23) U32(deferredCount).U32(idTableSize);
    U16(static_cast<std::uint16_t>(names.size()));
    for (const std::string& name : names) {
        U32(static_cast<std::uint32_t>(name.size()));
        Raw(name.data(), name.size());
    }
    return *this;
}

std::vector<std::uint8_t> WriteHolderArchive(std::uint16_t major, std::uint16_t minor, bool bigEndian) {
    BinaryArchiveBuilder w(bigEndian);
    const bool v1 = major == 1;
    const bool v3 = major == 3;
    const std::vector<std::string> names = {"Holder", "ZKString", "Bar", "ZKVector"};
    const std::uint32_t barBytes = static_cast<std::uint32_t>(sizeof(Bar));
    if (v1)
        w.Header("ZKSe", 1, 0, 0, 0, 0, {});
    else
        w.Header(v3 ? "ZKsE" : "ZKSE", major, minor, 2 * barBytes, 0, 3, names);
    // A name item: inline in version 1, a table index otherwise.
    auto name = [&](std::uint16_t index) {
        // Indices are 1-based, so index 3 is "Bar"; the order of names above fixes them.
        if (v1)
            w.InlineName(std::u16string(names[index - 1].begin(), names[index - 1].end()));
        else
            w.U16(index);
    };
    // An object start; answers where its size goes (3.x).
    auto object = [&](std::uint16_t index, std::uint32_t version) {
        // Taken before the name, so the patched size counts the object's own index, version and
        // size fields too.
        const std::size_t start = w.Size();
        name(index);
        w.U32(version);
        if (v3) w.U32(0);
        return start;
    };
    auto patchSize = [&](std::size_t start) {
        // The size word sits behind the 2-byte index and the 4-byte version. The size runs to the
        // current end, so the patch must come before the next item is appended: the first Bar gets
        // 2 + 4 + 4 + 4 = 14.
        if (v3) w.PatchU32(start + 2 + 4, static_cast<std::uint32_t>(w.Size() - start));
    };
    const std::size_t holder = object(1, 1);
    w.I32(7);
    name(2);
    w.WideText(u"hi");
    name(3);  // first: a new Bar, id 1
    w.U32(1);
    const std::size_t bar = object(3, 2);
    w.I32(9);
    patchSize(bar);
    // The repeated id 1 refers back to the Bar already written, so no object body follows.
    name(3);  // second: the same
    w.U32(1);
    name(4);  // children
    w.U32(2);
    name(3);
    w.U32(1);
    // The second element: after SkipNextName a 2.0 file stores no index for the pointer.
    if (!(major == 2 && minor == 0)) name(3);
    w.U32(2);
    const std::size_t second = object(3, 2);
    w.I32(4);
    patchSize(second);
    name(4);  // bytes
    w.U32(3);
    w.U8(1).U8(2).U8(3);
    // 2.3 reads the bytes as one block: the same bytes.
    patchSize(holder);
    return w.Bytes();
}

std::vector<std::uint8_t> WriteHolderFailingInsideAChild(std::uint32_t objectHeapBars, bool firstBar) {
    BinaryArchiveBuilder w;
    const std::uint32_t barBytes = static_cast<std::uint32_t>(sizeof(Bar));
    w.Header("ZKsE", 3, 0, objectHeapBars * barBytes, 0, 3, {"Holder", "ZKString", "Bar", "ZKVector"});
    w.ObjectV3(1, 1, 0).I32(7);
    w.U16(2).WideText(u"");
    if (firstBar)
        w.U16(3).U32(1).ObjectV3(3, 2, 14).I32(9);  // first
    else
        w.U16(3).U32(0);
    w.U16(3).U32(0);                             // second: null
    w.U16(4).U32(1);                             // children
    // The id is 2 in both variants, so without firstBar the id 1 never occurs in the archive.
    w.U16(3).U32(2).ObjectV3(3, 2, 0x80000000u).I32(4);
    return w.Bytes();
}

}  // namespace ZKTest
