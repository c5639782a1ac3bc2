/*
 * Checks a filter parameter file once, then answers queries by following offsets through the
 * caller's bytes. OpenUpTo does the checking and sets m_loaded last; the queries rely on that flag
 * and repeat only index range tests. A look-up goes from the group index to a group record,
 * through the field index to a field record, and from there to the packed values and keys, with
 * GroupRecord and FieldRecord doing the offset arithmetic. The base class supplies the empty
 * answers, and the version 2 class adds look-ups in the declared-key table.
 */
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Graphics/Filter/ValueAccessorSlot.h"

namespace RaveloFilterParamReaderLayout {

// Header words.
constexpr zk_size_t kVersion = 0x04;
constexpr zk_size_t kGroupCount = 0x0C;
constexpr zk_size_t kSetCount = 0x10;
// The bases and tables named here are byte offsets from the start of the file; the offset words
// stored inside the tables are relative to one of the bases.
constexpr zk_size_t kGroupIndex = 0x14;
constexpr zk_size_t kGroupBase = 0x18;
constexpr zk_size_t kFieldIndexBase = 0x1C;
constexpr zk_size_t kFieldRecordBase = 0x20;
constexpr zk_size_t kValueBase = 0x24;
// This word changes meaning with the version: in version 0 it is the set table's offset, from
// version 1 on it is the key base and the set table's offset is the next word.
constexpr zk_size_t kKeyBaseOrSetsV0 = 0x28;
constexpr zk_size_t kSetsV1 = 0x2C;
constexpr zk_size_t kDeclaredCount = 0x30;
constexpr zk_size_t kDeclaredTable = 0x34;
constexpr zk_size_t kDeclaredKeyBase = 0x38;

// Indexed by version, so the version must be range-checked first. Each size ends after the last
// header word that version reads: for version 0, 0x28 + 4 = 0x2C.
constexpr zk_size_t kHeaderSize[3] = {0x2C, 0x30, 0x3C};

// Negative inputs are refused before the casts, so the unsigned sum cannot wrap. With size 44,
// offset 40 takes length 4 but not 5; length 0 at offset 44 also fits, so an empty table may sit
// at the very end.
bool Fits(zk_int64 offset, zk_int64 length, zk_size_t size) {
    return offset >= 0 && length >= 0 && static_cast<zk_uint64>(offset) + static_cast<zk_uint64>(length) <= size;
}

// The offset of the file's last NUL byte, or -1: a name that starts at or before it is terminated
// inside the file. Found once, so checking names that share their bytes stays linear in the size.
zk_int64 LastNul(const zk_uint8* bytes, zk_size_t size) {
    // i stays one ahead of the byte it tests, so the unsigned counter can stop at 0 without
    // wrapping; size 0 goes straight to -1.
    for (zk_size_t i = size; i > 0; --i)
        if (bytes[i - 1] == 0) return static_cast<zk_int64>(i - 1);
    return -1;
}

// No scan per name is needed: if a name starts at 20 and the last NUL is at 30, it ends at 30 or
// earlier. Without any NUL lastNul is -1 and every offset fails.
bool HasName(zk_int64 offset, zk_int64 lastNul, zk_size_t size) { return Fits(offset, 1, size) && offset <= lastNul; }

}  // namespace RaveloFilterParamReaderLayout

// ---- Base ----

bool RaveloFilterParamReaderImplBase::Open(const void* bytes, zk_size_t size) {
    m_bytes = static_cast<const zk_uint8*>(bytes);
    m_size = size;
    return false;
}

// The bytes belong to the caller, so only the pointer is dropped. OpenUpTo calls this first and
// again when a check fails, so a refused file leaves nothing behind of itself or of an earlier
// one.
void RaveloFilterParamReaderImplBase::Close() {
    m_loaded = 0;
    m_version = 0;
    m_bytes = nullptr;
    m_size = 0;
}

const char* RaveloFilterParamReaderImplBase::GetGroupName(zk_int32) const { return nullptr; }
zk_int32 RaveloFilterParamReaderImplBase::GetFieldCount(zk_int32) const { return 0; }
const char* RaveloFilterParamReaderImplBase::GetFieldName(zk_int32, zk_int32) const { return nullptr; }
zk_int32 RaveloFilterParamReaderImplBase::GetFieldValues(const void** values, zk_int32* count, zk_int32, zk_int32) const {
    if (values != nullptr) *values = nullptr;
    if (count != nullptr) *count = 0;
    return 0;
}
zk_int32 RaveloFilterParamReaderImplBase::GetField(const void** values, const char** name, zk_int32* count, zk_int32,
                                                   zk_int32) const {
    if (name != nullptr) *name = nullptr;
    // -1 names no group and no field, so this call only clears the outputs and answers type code
    // 0.
    return GetFieldValues(values, count, -1, -1);
}
const zk_uint8* RaveloFilterParamReaderImplBase::FindSet(zk_int32) const { return nullptr; }
const zk_uint8* RaveloFilterParamReaderImplBase::GetSet(zk_int32) const { return nullptr; }
bool RaveloFilterParamReaderImplBase::GetFieldKeys(const void** keys, zk_int32* count, zk_int32, zk_int32) const {
    if (keys != nullptr) *keys = nullptr;
    if (count != nullptr) *count = 0;
    return false;
}
bool RaveloFilterParamReaderImplBase::HasDeclaredKeys(zk_int32) const { return false; }
zk_int32 RaveloFilterParamReaderImplBase::GetDeclaredKeyCount(zk_int32) const { return 0; }
zk_int32 RaveloFilterParamReaderImplBase::GetDeclaredKey(zk_int32, zk_int32) const { return 0; }
bool RaveloFilterParamReaderImplBase::GetDeclaredEntry(zk_int32, zk_int32* group, const void** keys, zk_int32* count) const {
    // -1 marks the missing entry because 0 is a valid group index.
    if (group != nullptr) *group = -1;
    if (keys != nullptr) *keys = nullptr;
    if (count != nullptr) *count = 0;
    return false;
}

// ---- Versions 0 and 1 ----

namespace FilterParamVer1 {

using namespace RaveloFilterParamReaderLayout;

// Does no bounds check: the offset must already have been tested by OpenUpTo. The result is
// signed, so a stored offset can be negative, which is why sums of base and offset go through Fits
// before they are used.
zk_int32 RaveloFilterParamReaderImplVer1::Word(zk_size_t offset) const {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(m_bytes + offset));
}

bool RaveloFilterParamReaderImplVer1::OpenUpTo(const void* bytes, zk_size_t size, zk_int32 maxVersion) {
    Close();
    const auto* data = static_cast<const zk_uint8*>(bytes);
    // The size test comes before the magic and version reads, since those touch the first 8 bytes.
    if (data == nullptr || size < 8 || std::memcmp(data, "filt", 4) != 0) return false;
    const zk_int32 version = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + kVersion));
    if (version < 0 || version > maxVersion || size < kHeaderSize[version]) return false;
    // Checked against the size before anything is answered: the file is game data, but a damaged
    // or truncated one must never make a query read outside it.
    m_bytes = data;
    // Word and GroupRecord work through these members, so they are set while the file is still
    // unproven. m_loaded stays 0 until the end, which keeps FieldRecord and the queries shut
    // meanwhile.
    m_size = size;
    m_version = version;
    const zk_int64 lastNul = LastNul(data, size);
    const zk_int64 groupCount = Word(kGroupCount);
    const zk_int64 setCount = Word(kSetCount);
    const zk_int64 groupIndex = Word(kGroupIndex);
    const zk_int64 fieldIndexBase = Word(kFieldIndexBase);
    const zk_int64 fieldRecordBase = Word(kFieldRecordBase);
    const zk_int64 valueBase = Word(kValueBase);
    const zk_int64 keyBase = version == 0 ? 0 : Word(kKeyBaseOrSetsV0);
    const zk_int64 sets = version == 0 ? Word(kKeyBaseOrSetsV0) : Word(kSetsV1);
    // The products are formed in 64 bits from 32-bit counts, so they cannot overflow before Fits
    // sees them. A set record is an id byte plus one byte per group: 5 sets over 3 groups need 5 *
    // 4 = 20 bytes. The loop below depends on this test, because GroupRecord reads the group index
    // without checking it.
    bool ok = groupCount >= 0 && setCount >= 0 && Fits(groupIndex, groupCount * 4, size) &&
              Fits(sets, setCount * (groupCount + 1), size);
    // Each field has its own index word in a sound file, so more fields than words is damage (and
    // would let a small file ask for a quadratic walk).
    zk_int64 fieldsSeen = 0;
    // A version 0 field record holds the value offset at 0, type code at 4, value count at 5 and
    // name at 8. From version 1 a key offset at 4 moves these to 8, 9 and 12. The type code is
    // thus 4 bytes before the name in both layouts.
    const zk_int64 nameAt = version == 0 ? 8 : 12;
    for (zk_int64 group = 0; ok && group < groupCount; ++group) {
        const zk_int64 record = GroupRecord(static_cast<zk_int32>(group));
        // The 8 bytes are the field count and the field index offset, and the name follows them
        // directly. Both words are read only after this test.
        if (!Fits(record, 8, size) || !HasName(record + 8, lastNul, size)) {
            ok = false;
            break;
        }
        const zk_int64 fieldCount = Word(static_cast<zk_size_t>(record));
        const zk_int64 index = fieldIndexBase + Word(static_cast<zk_size_t>(record) + 4);
        fieldsSeen += fieldCount;
        // The sum runs over all groups, so groups that share one index range still count
        // separately: a 400-byte file may claim at most 100 fields in total.
        if (fieldCount < 0 || fieldsSeen > static_cast<zk_int64>(size / 4) || !Fits(index, fieldCount * 4, size)) {
            ok = false;
            break;
        }
        for (zk_int64 field = 0; ok && field < fieldCount; ++field) {
            const zk_int64 at = fieldRecordBase + Word(static_cast<zk_size_t>(index + field * 4));
            if (!Fits(at, nameAt, size) || !HasName(at + nameAt, lastNul, size)) {
                ok = false;
                break;
            }
            const zk_size_t codeAt = static_cast<zk_size_t>(at + nameAt - 4);
            const zk_uint32 width = ValueAccessorTypeWidth(data[codeAt]);
            const zk_int64 count = data[codeAt + 1];
            // An unknown type code has width 0 and refuses the whole file. Otherwise count * width
            // bytes must lie inside it: three values of a 16-byte type need 48.
            ok = width != 0 && Fits(valueBase + Word(static_cast<zk_size_t>(at)), count * width, size);
            // Keys take 4 bytes each whatever the value's width, and share the value count.
            if (ok && version > 0) ok = Fits(keyBase + Word(static_cast<zk_size_t>(at) + 4), count * 4, size);
        }
    }
    if (ok && version == 2) {
        const zk_int64 entries = Word(kDeclaredCount);
        const zk_int64 table = Word(kDeclaredTable);
        const zk_int64 keyBaseV2 = Word(kDeclaredKeyBase);
        // An entry is three words: group index, key count and key offset from the declared key
        // base. The group index is not compared with the group count here.
        ok = entries >= 0 && Fits(table, entries * 12, size);
        // As with fields: each declared key has its own word in a sound file, so entries that claim
        // more keys in all than the file has words are damage (and would multiply the work of
        // everyone who reads them).
        zk_int64 keysSeen = 0;
        for (zk_int64 i = 0; ok && i < entries; ++i) {
            const zk_size_t entry = static_cast<zk_size_t>(table + i * 12);
            const zk_int64 keyCount = Word(entry + 4);
            keysSeen += keyCount;
            ok = keyCount >= 0 && keysSeen <= static_cast<zk_int64>(size / 4) &&
                 Fits(keyBaseV2 + Word(entry + 8), keyCount * 4, size);
        }
    }
    if (!ok) {
        Close();
        return false;
    }
    m_loaded = 1;
    return true;
}

zk_int64 RaveloFilterParamReaderImplVer1::GroupRecord(zk_int32 group) const {
    // OpenUpTo calls this while m_loaded is still 0, so having bytes is enough; a closed reader
    // has neither and gets -1.
    if (m_loaded == 0 && m_bytes == nullptr) return -1;
    if (group < 0 || group >= Word(kGroupCount)) return -1;
    return static_cast<zk_int64>(Word(kGroupBase)) + Word(static_cast<zk_size_t>(Word(kGroupIndex)) + 4u * group);
}

zk_int64 RaveloFilterParamReaderImplVer1::FieldRecord(zk_int32 group, zk_int32 field) const {
    // Unlike GroupRecord this needs the finished check, because the field index words it follows
    // are proven only once OpenUpTo has been through all groups.
    if (m_loaded == 0) return -1;
    const zk_int64 record = GroupRecord(group);
    if (record < 0 || field < 0 || field >= Word(static_cast<zk_size_t>(record))) return -1;
    const zk_int64 index = static_cast<zk_int64>(Word(kFieldIndexBase)) + Word(static_cast<zk_size_t>(record) + 4);
    return static_cast<zk_int64>(Word(kFieldRecordBase)) + Word(static_cast<zk_size_t>(index + 4 * field));
}

zk_int32 RaveloFilterParamReaderImplVer1::GetGroupCount() const { return m_loaded != 0 ? Word(kGroupCount) : 0; }

const char* RaveloFilterParamReaderImplVer1::GetGroupName(zk_int32 group) const {
    if (m_loaded == 0) return nullptr;
    const zk_int64 record = GroupRecord(group);
    return record < 0 ? nullptr : reinterpret_cast<const char*>(m_bytes + record + 8);
}

zk_int32 RaveloFilterParamReaderImplVer1::GetFieldCount(zk_int32 group) const {
    if (m_loaded == 0) return 0;
    const zk_int64 record = GroupRecord(group);
    return record < 0 ? 0 : Word(static_cast<zk_size_t>(record));
}

const char* RaveloFilterParamReaderImplVer1::GetFieldName(zk_int32 group, zk_int32 field) const {
    const zk_int64 record = FieldRecord(group, field);
    if (record < 0) return nullptr;
    return reinterpret_cast<const char*>(m_bytes + record + (m_version == 0 ? 8 : 12));
}

zk_int32 RaveloFilterParamReaderImplVer1::GetFieldValues(const void** values, zk_int32* count, zk_int32 group,
                                                         zk_int32 field) const {
    // Cleared before the look-up, so a missing field leaves null and 0 instead of the caller's old
    // values. Either pointer may be null.
    if (values != nullptr) *values = nullptr;
    if (count != nullptr) *count = 0;
    const zk_int64 record = FieldRecord(group, field);
    if (record < 0) return 0;
    const zk_size_t codeAt = static_cast<zk_size_t>(record) + (m_version == 0 ? 4 : 8);
    if (values != nullptr) *values = m_bytes + Word(kValueBase) + Word(static_cast<zk_size_t>(record));
    if (count != nullptr) *count = m_bytes[codeAt + 1];
    return m_bytes[codeAt];
}

zk_int32 RaveloFilterParamReaderImplVer1::GetField(const void** values, const char** name, zk_int32* count,
                                                   zk_int32 group, zk_int32 field) const {
    if (name != nullptr) *name = GetFieldName(group, field);
    return GetFieldValues(values, count, group, field);
}

zk_int32 RaveloFilterParamReaderImplVer1::GetSetCount() const { return m_loaded != 0 ? Word(kSetCount) : 0; }

const zk_uint8* RaveloFilterParamReaderImplVer1::GetSet(zk_int32 index) const {
    if (m_loaded == 0 || index < 0 || index >= Word(kSetCount)) return nullptr;
    const zk_int64 sets = m_version == 0 ? Word(kKeyBaseOrSetsV0) : Word(kSetsV1);
    // Records are packed without padding: with 3 groups each takes 4 bytes, so set 2 starts 8
    // bytes into the table.
    return m_bytes + sets + static_cast<zk_int64>(index) * (Word(kGroupCount) + 1);
}

const zk_uint8* RaveloFilterParamReaderImplVer1::FindSet(zk_int32 id) const {
    const zk_uint8* found = nullptr;
    const zk_int32 count = GetSetCount();
    // The loop runs on after a match, so the last duplicate wins: with ids 3, 5, 3 a search for 3
    // gives the third record.
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_uint8* set = GetSet(i);
        // The id byte holds 0..255; a wider id must not alias its low byte.
        if (static_cast<zk_int32>(set[0]) == id) found = set;
    }
    return found;
}

bool RaveloFilterParamReaderImplVer1::GetFieldKeys(const void** keys, zk_int32* count, zk_int32 group,
                                                   zk_int32 field) const {
    if (keys != nullptr) *keys = nullptr;
    if (count != nullptr) *count = 0;
    // Version 0 has no keys, and its word at 0x28 is the set table's offset, so it must not reach
    // the key base read below.
    if (m_version == 0) return false;
    const zk_int64 record = FieldRecord(group, field);
    if (record < 0) return false;
    // The keys are little-endian int32 in place; callers read them with LoadLittleEndian32.
    if (keys != nullptr)
        *keys = (m_bytes + Word(kKeyBaseOrSetsV0) + Word(static_cast<zk_size_t>(record) + 4));
    // Byte 9 is the same count that GetFieldValues answers, so key i goes with value i.
    if (count != nullptr) *count = m_bytes[static_cast<zk_size_t>(record) + 9];
    return true;
}

// The first entry naming the group wins; a later one for the same group can be reached only
// through GetDeclaredEntry. The version test matters because the header of versions 0 and 1 ends
// before these words.
zk_int64 RaveloFilterParamReaderImplVer1::DeclaredEntry(zk_int32 group) const {
    if (m_loaded == 0 || m_version != 2) return -1;
    const zk_int32 entries = Word(kDeclaredCount);
    const zk_int64 table = Word(kDeclaredTable);
    for (zk_int32 i = 0; i < entries; ++i)
        if (Word(static_cast<zk_size_t>(table + 12 * i)) == group) return table + 12 * i;
    return -1;
}

}  // namespace FilterParamVer1

// ---- Version 2 ----

namespace FilterParamVer2 {

// True also for an entry with no keys, which tells a group listed with an empty key list from one
// not listed; GetDeclaredKeyCount answers 0 for both.
bool RaveloFilterParamReaderImplVer2::HasDeclaredKeys(zk_int32 group) const { return DeclaredEntry(group) >= 0; }

zk_int32 RaveloFilterParamReaderImplVer2::GetDeclaredKeyCount(zk_int32 group) const {
    const zk_int64 entry = DeclaredEntry(group);
    return entry < 0 ? 0 : Word(static_cast<zk_size_t>(entry) + 4);
}

zk_int32 RaveloFilterParamReaderImplVer2::GetDeclaredKey(zk_int32 group, zk_int32 index) const {
    const zk_int64 entry = DeclaredEntry(group);
    // 0 may also be a stored key, so a caller needs GetDeclaredKeyCount to tell a real key from a
    // missing one.
    if (entry < 0 || index < 0 || index >= Word(static_cast<zk_size_t>(entry) + 4)) return 0;
    const zk_int64 keys = static_cast<zk_int64>(Word(RaveloFilterParamReaderLayout::kDeclaredKeyBase)) +
                          Word(static_cast<zk_size_t>(entry) + 8);
    return Word(static_cast<zk_size_t>(keys + 4 * static_cast<zk_int64>(index)));
}

zk_int32 RaveloFilterParamReaderImplVer2::GetDeclaredEntryCount() const {
    return m_loaded != 0 && m_version == 2 ? Word(RaveloFilterParamReaderLayout::kDeclaredCount) : 0;
}

bool RaveloFilterParamReaderImplVer2::GetDeclaredEntry(zk_int32 index, zk_int32* group, const void** keys,
                                                       zk_int32* count) const {
    // The entry count is 0 for a closed reader and for versions 0 and 1, so this test also keeps
    // the table words below from being read there. The base call clears the outputs.
    if (index < 0 || index >= GetDeclaredEntryCount())
        return RaveloFilterParamReaderImplBase::GetDeclaredEntry(index, group, keys, count);
    const zk_size_t entry = static_cast<zk_size_t>(Word(RaveloFilterParamReaderLayout::kDeclaredTable)) + 12u * index;
    // Handed out as stored; a caller that uses it as an index has to compare it with GetGroupCount
    // first.
    if (group != nullptr) *group = Word(entry);
    if (keys != nullptr) *keys = m_bytes + (static_cast<zk_int64>(Word(RaveloFilterParamReaderLayout::kDeclaredKeyBase)) + Word(entry + 8));
    if (count != nullptr) *count = Word(entry + 4);
    return true;
}

}  // namespace FilterParamVer2
