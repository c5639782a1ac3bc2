// Readers of map filter parameter files ("filt", versions 0 to 2): per filter group the values of
// its tunable fields for one or more keys, and a table of filter sets with one byte per group.
// They read the caller's bytes in place and never copy; the bytes must outlive the open reader.
//
// Open checks the whole file against its size once (every base, offset, count, name and value
// range), so every query after a successful Open stays inside the bytes; a file that fails any
// check is refused as a bad magic is. Queries on a closed reader, or with an index out of range,
// answer null, 0 or false. Open is O(size); queries are O(1) except FindSet (O(sets)) and the
// declared-key look-ups (O(entries)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class RaveloFilterParamReaderImplBase {
public:
    virtual ~RaveloFilterParamReaderImplBase() = default;
    // The base only keeps the address and refuses the bytes.
    virtual bool Open(const void* bytes, zk_size_t size);
    virtual void Close();
    virtual zk_int32 GetGroupCount() const { return 0; }
    virtual const char* GetGroupName(zk_int32 group) const;
    virtual zk_int32 GetFieldCount(zk_int32 group) const;
    virtual const char* GetFieldName(zk_int32 group, zk_int32 field) const;
    // The packed values and their count; answers the type code (0 when there is no such field).
    virtual zk_int32 GetFieldValues(const void** values, zk_int32* count, zk_int32 group, zk_int32 field) const;
    virtual zk_int32 GetField(const void** values, const char** name, zk_int32* count, zk_int32 group,
                              zk_int32 field) const;
    virtual zk_int32 GetSetCount() const { return 0; }
    // The last set record whose first byte is id, or null. A record is the id byte and then one
    // byte per group.
    virtual const zk_uint8* FindSet(zk_int32 id) const;
    virtual const zk_uint8* GetSet(zk_int32 index) const;
    // Versions 1 and 2: the field's per-value keys (one per value); false for version 0.
    virtual bool GetFieldKeys(const void** keys, zk_int32* count, zk_int32 group, zk_int32 field) const;
    virtual bool HasDeclaredKeys(zk_int32 group) const;
    virtual zk_int32 GetDeclaredKeyCount(zk_int32 group) const;
    virtual zk_int32 GetDeclaredKey(zk_int32 group, zk_int32 index) const;
    // Version 2: the declared-key table's entries in file order: the group index the entry names
    // and its keys (little-endian int32 in place). Reading every group's keys through these is
    // linear in the table, where a look-up per group is not.
    virtual zk_int32 GetDeclaredEntryCount() const { return 0; }
    virtual bool GetDeclaredEntry(zk_int32 index, zk_int32* group, const void** keys, zk_int32* count) const;

    bool IsLoaded() const { return m_loaded != 0; }
    zk_int32 GetVersion() const { return m_version; }
    const zk_uint8* GetBytes() const { return m_bytes; }

protected:
    zk_int32 m_loaded = 0;
    zk_int32 m_version = 0;
    const zk_uint8* m_bytes = nullptr;
    zk_size_t m_size = 0;
};

namespace FilterParamVer1 {
// Versions 0 and 1.
class RaveloFilterParamReaderImplVer1 : public RaveloFilterParamReaderImplBase {
public:
    bool Open(const void* bytes, zk_size_t size) override { return OpenUpTo(bytes, size, 1); }
    zk_int32 GetGroupCount() const override;
    const char* GetGroupName(zk_int32 group) const override;
    zk_int32 GetFieldCount(zk_int32 group) const override;
    const char* GetFieldName(zk_int32 group, zk_int32 field) const override;
    zk_int32 GetFieldValues(const void** values, zk_int32* count, zk_int32 group, zk_int32 field) const override;
    zk_int32 GetField(const void** values, const char** name, zk_int32* count, zk_int32 group,
                      zk_int32 field) const override;
    zk_int32 GetSetCount() const override;
    const zk_uint8* FindSet(zk_int32 id) const override;
    const zk_uint8* GetSet(zk_int32 index) const override;
    bool GetFieldKeys(const void** keys, zk_int32* count, zk_int32 group, zk_int32 field) const override;

protected:
    // Accepts "filt" with a version up to maxVersion when every structure fits the size.
    bool OpenUpTo(const void* bytes, zk_size_t size, zk_int32 maxVersion);
    zk_int32 Word(zk_size_t offset) const;
    // Offsets of a group record and a field record, or -1 when there is no such one.
    zk_int64 GroupRecord(zk_int32 group) const;
    zk_int64 FieldRecord(zk_int32 group, zk_int32 field) const;
    // Offset of the declared-key entry of a group, or -1.
    zk_int64 DeclaredEntry(zk_int32 group) const;
};
}  // namespace FilterParamVer1

namespace FilterParamVer2 {
// Adds version 2: the declared keys of each group.
class RaveloFilterParamReaderImplVer2 : public FilterParamVer1::RaveloFilterParamReaderImplVer1 {
public:
    bool Open(const void* bytes, zk_size_t size) override { return OpenUpTo(bytes, size, 2); }
    bool HasDeclaredKeys(zk_int32 group) const override;
    zk_int32 GetDeclaredKeyCount(zk_int32 group) const override;
    zk_int32 GetDeclaredKey(zk_int32 group, zk_int32 index) const override;
    zk_int32 GetDeclaredEntryCount() const override;
    bool GetDeclaredEntry(zk_int32 index, zk_int32* group, const void** keys, zk_int32* count) const override;
};
}  // namespace FilterParamVer2

namespace FilterParamVer3 {
// The reader the game uses: every version.
class RaveloFilterParamReaderImplVer3 : public FilterParamVer2::RaveloFilterParamReaderImplVer2 {
public:
    // Forgets the bytes, the version and the loaded flag (Close).
    void Reset() { Close(); }
};
}  // namespace FilterParamVer3
