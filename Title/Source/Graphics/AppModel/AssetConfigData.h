#pragma once
// Asset configuration (".acb") and model link tables ("_m.mlb"): small tables in a model's binder
// that tune how the model is drawn. Both are read in place with every stored offset and count
// checked against the bytes first, so a damaged file is refused instead of read past its end.
// Load and SetData are O(size); FindEntry is O(entries * name length).
#include <string_view>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"



// Case-insensitive (ASCII) comparison of the file-name part of a stored name.
std::u16string_view AppModelFileNamePart(std::u16string_view name);
bool AppModelEqualsNoCase(std::u16string_view a, std::u16string_view b);

class AssetConfigData {
public:
    // Bytes of an entry the model data reads (its model settings end at byte 55).
    static constexpr zk_uint32 kEntrySize = 56;

    struct Entry {
        std::u16string_view name;
        // Null (empty data) when the name has no separator: such an entry is never found by name.
        std::u16string_view fileName;
        bool hasFileName = false;
        const zk_uint8* bytes = nullptr;  // kEntrySize bytes inside the loaded block

        zk_int32 GetKind() const;
        zk_uint16 GetU16(zk_uint32 offset) const;
        zk_int32 GetI32(zk_uint32 offset) const;
        zk_uint8 GetU8(zk_uint32 offset) const;
    };

    AssetConfigData() = default;
    // Empty input loads nothing and succeeds; a wrong magic, version, offset or count fails and
    // leaves the data empty.
    bool Load(const void* bytes, zk_size_t size);
    const Entry* FindEntry(std::u16string_view fileName) const;
    zk_size_t GetEntryCount() const { return m_entries.size(); }
    const Entry& GetEntry(zk_size_t i) const { return m_entries[i]; }
    zk_size_t GetDataSize() const { return m_block.size(); }
    void Reset();

private:
    std::vector<zk_uint8> m_block;
    std::vector<Entry> m_entries;
};

// One model data's model link table: the table's bytes (kept or copied) and name look-ups.
class ModelLinkHolder {
public:
    static constexpr zk_uint32 kEntrySize = 36;
    static constexpr zk_uint32 kSettingsSize = 30;

    struct Entry {
        zk_uint32 offset = 0;  // from the start of the table's bytes
        bool valid = false;
        explicit operator bool() const { return valid; }
    };

    void Init() { Reset(); }
    // False for no bytes. With copy set the holder keeps its own copy, else the caller's bytes,
    // which must outlive the holder's use of them.
    bool SetData(const void* bytes, zk_size_t size, bool copy);
    void Reset();
    void Destroy() { Reset(); }
    // The entry whose name's file-name part equals the name ignoring case; entries whose offsets
    // or names leave the table are skipped.
    Entry FindEntry(std::u16string_view name) const;
    // The entry's settings record (kSettingsSize bytes) or null when it has none or it does not fit.
    const zk_uint8* GetSettings(Entry entry) const;
    const zk_uint8* GetData() const { return m_data; }

private:
    bool ReadName(zk_uint32 entry, std::u16string_view& name) const;

    std::vector<zk_uint8> m_copy;
    const zk_uint8* m_data = nullptr;
    zk_size_t m_size = 0;
};


