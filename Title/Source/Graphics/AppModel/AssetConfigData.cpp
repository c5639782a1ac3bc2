/*
 * Reads two little-endian tables, checking stored offsets against the byte range before following
 * them. AssetConfigData::Load copies the data part, validates it as a whole and builds entries
 * that point into that copy, so one bad offset refuses the file. ModelLinkHolder instead keeps a
 * pointer to raw bytes and checks during each look-up, skipping a bad entry and going on. Both
 * compare names by file-name part through the same case-folding helper.
 */
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace AssetConfigDataDetail {

inline zk_uint32 LoadU32(const zk_uint8* p) { return ZKUT::LoadLittleEndian32(p); }

// The length in characters of a terminated UTF-16 text inside the range, or -1.
zk_int64 WideTextLength(const zk_uint8* base, zk_size_t size, zk_uint64 offset) {
    if (offset >= size) return -1;
    // Steps one UTF-16 unit at a time from the offset, so a zero pair straddling two units is not
    // taken for the end. With offset 10 and text "ab", the terminator is at 14 and the length is
    // (14 - 10) / 2 = 2.
    for (zk_uint64 at = offset; at + 2 <= size; at += 2)
        if (base[at] == 0 && base[at + 1] == 0) return static_cast<zk_int64>((at - offset) / 2);
    return -1;
}

}  // namespace AssetConfigDataDetail

// The result is empty both for "abc", which has no separator, and for "abc/", which has nothing
// after it. Load therefore records hasFileName separately.
std::u16string_view AppModelFileNamePart(std::u16string_view name) {
    const zk_size_t at = name.find_last_of(u"/\\");
    return at == std::u16string_view::npos ? std::u16string_view() : name.substr(at + 1);
}

bool AppModelEqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (zk_size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        // Folds A to Z alone, 'A' (65) becoming 'a' (97); letters outside ASCII must match
        // exactly.
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

zk_int32 AssetConfigData::Entry::GetKind() const { return GetI32(8); }
zk_uint16 AssetConfigData::Entry::GetU16(zk_uint32 offset) const {
    return offset + 2 <= kEntrySize ? ZKUT::LoadLittleEndian16(bytes + offset) : 0;
}
zk_int32 AssetConfigData::Entry::GetI32(zk_uint32 offset) const {
    return offset + 4 <= kEntrySize ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + offset)) : 0;
}
zk_uint8 AssetConfigData::Entry::GetU8(zk_uint32 offset) const { return offset < kEntrySize ? bytes[offset] : 0; }

void AssetConfigData::Reset() {
    m_entries.clear();
    m_block.clear();
}

bool AssetConfigData::Load(const void* bytes, zk_size_t size) {
    using namespace AssetConfigDataDetail;
    // Clearing first means that every failure return below leaves the object empty, not holding
    // the previous file.
    Reset();
    if (bytes == nullptr || size == 0) return true;
    const zk_uint8* p = static_cast<const zk_uint8*>(bytes);
    if (size < 16 || std::memcmp(p, "ACB\0", 4) != 0 || p[4] != 2 || p[5] != 1) return false;
    // The entry count is at byte 8 and the data size at byte 12. Entry pointers start at byte 16,
    // four bytes apiece, so a data size of 24 leaves room for at most two.
    const zk_uint32 count = LoadU32(p + 8);
    const zk_uint32 dataSize = LoadU32(p + 12);
    // The data part holds the header and the entry pointers; the rest is the relocation table.
    if (dataSize < 16 || dataSize > size || count > (dataSize - 16) / 4) return false;
    // Every relocated slot must lie in the data part, and the entry pointers must all be relocated
    // slots; the slots are resolved through accessors, never rewritten into addresses.
    std::vector<bool> relocated(dataSize / 4 + 1, false);
    for (zk_size_t at = dataSize; at + 4 <= size; at += 4) {
        const zk_uint32 slot = LoadU32(p + at);
        // The data size is at least 16 here, so the subtraction cannot wrap. Slots must be
        // multiples of four because the flags hold one bit per four-byte word.
        if (slot > dataSize - 4 || (slot & 3) != 0) return false;
        relocated[slot / 4] = true;
    }
    // Entries point into this copy, so the caller may free its bytes once Load returns.
    std::vector<zk_uint8> block(p, p + dataSize);
    std::vector<Entry> entries;
    entries.reserve(count);
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint32 slot = 16 + 4 * i;
        const zk_uint32 entryOffset = LoadU32(block.data() + slot);
        // The offset is compared with the data size before the subtraction, which would otherwise
        // wrap and accept an entry beyond the end.
        if (!relocated[slot / 4] || entryOffset > dataSize || dataSize - entryOffset < kEntrySize) return false;
        const zk_uint32 nameOffset = LoadU32(block.data() + entryOffset);
        // The name offset is the entry's first word, so the entry's own offset must be a relocated
        // slot. Without the alignment test, the division by four would look up the flag of a
        // neighbouring word.
        if (!relocated[entryOffset / 4] || (entryOffset & 3) != 0) return false;
        const zk_int64 length = WideTextLength(block.data(), dataSize, nameOffset);
        // An odd offset cannot be viewed as char16_t text.
        if (length < 0 || (nameOffset & 1) != 0) return false;
        Entry entry;
        entry.bytes = block.data() + entryOffset;
        entry.name = std::u16string_view(reinterpret_cast<const char16_t*>(block.data() + nameOffset),
                                         static_cast<zk_size_t>(length));
        entries.push_back(entry);
    }
    m_block = std::move(block);  // the data pointers move with the buffer
    m_entries = std::move(entries);
    for (Entry& entry : m_entries) {
        entry.fileName = AppModelFileNamePart(entry.name);
        entry.hasFileName = entry.name.find_last_of(u"/\\") != std::u16string_view::npos;
    }
    return true;
}

// When several entries share a file name, the first in table order is returned. The pointer stays
// good until the next Load or Reset.
const AssetConfigData::Entry* AssetConfigData::FindEntry(std::u16string_view fileName) const {
    for (const Entry& entry : m_entries)
        if (entry.hasFileName && AppModelEqualsNoCase(entry.fileName, fileName)) return &entry;
    return nullptr;
}

bool ModelLinkHolder::SetData(const void* bytes, zk_size_t size, bool copy) {
    if (bytes == nullptr) return false;
    m_copy.clear();
    if (copy) {
        m_copy.assign(static_cast<const zk_uint8*>(bytes), static_cast<const zk_uint8*>(bytes) + size);
        m_data = m_copy.data();
    } else {
        m_data = static_cast<const zk_uint8*>(bytes);
    }
    m_size = size;
    return true;
}

void ModelLinkHolder::Reset() {
    m_copy.clear();
    m_copy.shrink_to_fit();
    m_data = nullptr;
    m_size = 0;
}

// Name offsets count from the entry, not from the table start: entry 64 with a stored 36 has its
// name at byte 100. Zero means no name. The caller must already have checked that the entry lies
// inside the bytes.
bool ModelLinkHolder::ReadName(zk_uint32 entry, std::u16string_view& name) const {
    const zk_uint32 relative = ZKUT::LoadLittleEndian32(m_data + entry);
    if (relative == 0) return false;
    // Added in 64 bits so that a huge stored offset cannot wrap back into the table.
    const zk_uint64 at = zk_uint64(entry) + relative;
    if ((at & 1) != 0) return false;
    const zk_int64 length = AssetConfigDataDetail::WideTextLength(m_data, m_size, at);
    if (length < 0) return false;
    name = std::u16string_view(reinterpret_cast<const char16_t*>(m_data + at), static_cast<zk_size_t>(length));
    return true;
}

ModelLinkHolder::Entry ModelLinkHolder::FindEntry(std::u16string_view name) const {
    if (m_data == nullptr || m_size < 8) return {};
    const zk_uint32 table = ZKUT::LoadLittleEndian32(m_data);
    const zk_uint32 count = ZKUT::LoadLittleEndian32(m_data + 4);
    // The first word is the position of the offset list and the second its length. Dividing the
    // remaining bytes by four avoids a multiplication of the count that could overflow.
    if (table == 0 || table > m_size || count > (m_size - table) / 4) return {};
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint32 entry = ZKUT::LoadLittleEndian32(m_data + table + 4 * i);
        if (entry > m_size || m_size - entry < kEntrySize || (entry & 1) != 0) continue;
        std::u16string_view stored;
        if (!ReadName(entry, stored)) continue;
        // Trailing separators do not count: "a/b/" names "b".
        while (!stored.empty() && (stored.back() == u'/' || stored.back() == u'\\')) stored.remove_suffix(1);
        const zk_size_t cut = stored.find_last_of(u"/\\");
        const std::u16string_view part = cut == std::u16string_view::npos ? stored : stored.substr(cut + 1);
        if (AppModelEqualsNoCase(part, name)) return Entry{entry, true};
    }
    return {};
}

// Checks the handle again, since the holder's data may have been replaced or reset after FindEntry
// returned it.
const zk_uint8* ModelLinkHolder::GetSettings(Entry entry) const {
    if (!entry.valid || m_data == nullptr || entry.offset > m_size || m_size - entry.offset < kEntrySize)
        return nullptr;
    // The last word of the 36-byte entry is the settings offset, again relative to the entry, with
    // zero meaning none.
    const zk_uint32 relative = ZKUT::LoadLittleEndian32(m_data + entry.offset + 32);
    if (relative == 0) return nullptr;
    const zk_uint64 at = zk_uint64(entry.offset) + relative;
    if (at > m_size || m_size - at < kSettingsSize) return nullptr;
    return m_data + at;
}
