#include "Fixtures/BinaryArchiveBuilder.h"

#include <cstring>

namespace ZKTest {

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

BinaryArchiveBuilder& BinaryArchiveBuilder::InlineName(const std::u16string& name) {
    U32(static_cast<std::uint32_t>(name.size()));
    for (char16_t unit : name) U16(unit);
    return *this;
}

BinaryArchiveBuilder& BinaryArchiveBuilder::Header(const char* magic, std::uint16_t major, std::uint16_t minor,
                                                   std::uint32_t objectHeapSize, std::uint32_t deferredCount,
                                                   std::uint32_t idTableSize, const std::vector<std::string>& names) {
    Raw(magic, 4);
    if (std::memcmp(magic, "ZKSe", 4) == 0) return *this;
    if (std::memcmp(magic, "ZKsE", 4) == 0) U8(1);
    U16(major).U16(minor);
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

}  // namespace ZKTest
