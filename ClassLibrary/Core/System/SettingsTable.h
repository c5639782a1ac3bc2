// System properties: a set of wide-text keys and values with typed reads, references to other
// properties of the form ${name}, and the properties text that files carry.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKMap.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKSY {

// Removes blank, tab, carriage return, vertical tab, backspace and bell from both ends (line
// feed and form feed stay).
void TrimBlanks(ZKTX::ZKWString& text);

// An ordered set of properties, keys compared by UTF-16 code units (case-sensitive). Keys,
// values, nodes and the strings Get answers live on the set's allocator. Look-ups and inserts
// are O(log n) plus one key copy; every read expands ${name} references in the value, each
// reference costing one look-up, and one read never copies more than kMaxExpansionWork characters
// however the values refer to each other. No lock: one writer at a time and no reader while it
// writes.
//
// Properties text, one property a line: "key = value", "#" starts a comment, lines without "="
// are skipped, key and value are trimmed (TrimBlanks). Reading a line longer than 1023 bytes
// continues its rest as the next line.
class SettingsTable {
public:
    // References nested deeper than this (a property that refers to itself, directly or through
    // others, or "${" written inside "${" over and over) are left in the text unexpanded.
    static constexpr zk_int32 kMaxReferenceDepth = 16;
    // At most this many references are resolved for one read; the rest stay in the text, so a
    // chain of values that each repeat a reference cannot multiply without end.
    static constexpr zk_int32 kMaxReferenceLookups = 4096;
    // A reference whose value would make the text longer than this stays as it is: four lines of
    // the properties text, far beyond any real value, yet small enough that values repeating
    // references to each other cannot fill the heap.
    static constexpr zk_int32 kMaxExpandedLength = 4096;
    // Characters one read may copy while expanding (values, names, replacements); references met
    // after that stay in the text. Bounds the time a read takes whatever the values hold.
    static constexpr zk_int64 kMaxExpansionWork = 256 * kMaxExpandedLength;

    explicit SettingsTable(ZKKR::ZKAllocator* allocator);
    // Copies every entry, encoding bytes included, onto the given allocator.
    SettingsTable(const SettingsTable& other, ZKKR::ZKAllocator* allocator);
    SettingsTable(const SettingsTable&) = delete;
    SettingsTable& operator=(const SettingsTable&) = delete;
    ~SettingsTable();

    // Inserts the key when absent, then assigns the value and its encoding byte (a key keeps the
    // encoding byte it was inserted with).
    void Set(const ZKTX::ZKWString& key, const ZKTX::ZKWString& value);
    void Set(const zk_wchar* key, const zk_wchar* value);

    // The value (else the default) with its references expanded; encoding byte 1.
    ZKTX::ZKWString Get(const zk_wchar* key, const zk_wchar* defaultValue) const;
    // Leading blanks, an optional sign and decimal digits; 0 without digits; no range check.
    zk_int32 GetInt(const zk_wchar* key, zk_int32 defaultValue) const;
    // True only for exactly "true", "TRUE", "yes" or "YES".
    bool GetBool(const zk_wchar* key, bool defaultValue) const;
    // A decimal number with optional fraction and exponent, read the same in every locale; 0
    // when the text does not start with one.
    zk_float32 GetFloat(const zk_wchar* key, zk_float32 defaultValue) const;
    zk_float64 GetDouble(const zk_wchar* key, zk_float64 defaultValue) const;

    bool Contains(const zk_wchar* key) const;
    // The stored value without expansion; null when absent. Valid until the entry changes.
    const ZKTX::ZKWString* Find(const zk_wchar* key) const;
    zk_uint32 GetCount() const;
    void Clear();

    // Reads properties text line by line in the text encoding (0 UTF-8, 3 Shift-JIS, ...). A key
    // already present is replaced only when overwrite is set. True when at least one line carried
    // a key and a value. A failing stream ends the read with what was read so far.
    bool Load(ZKIO::ZKInputStream* stream, zk_uint8 encoding, bool overwrite);
    bool LoadFromText(const char* text, zk_uint32 length, zk_uint8 encoding, bool overwrite);
    // Writes every entry in key order as "key\t = \tvalue" and a line feed: UTF-16 for encoding 1,
    // else narrow text in the encoding. True.
    bool Save(ZKIO::ZKOutputStream* stream, zk_uint8 encoding) const;

    // Expands ${name} references in place: an inner reference first, a missing or empty value
    // leaves its reference, inserted text is not searched again.
    void ExpandReferences(ZKTX::ZKWString& text) const;

    // In key order.
    template <class F>
    void ForEach(F&& visit) const {
        for (const auto& entry : m_entries) visit(entry.first, entry.second);
    }

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    struct ExpansionBudget {
        zk_int32 depth;
        zk_int32 lookups;
        zk_int64 work;  // characters that may still be copied
    };

    ZKTX::ZKWString MakeString(const zk_wchar* text) const;
    void Expand(ZKTX::ZKWString& text, ExpansionBudget& budget) const;
    // Expands the reference that starts at position; answers the position after the result, or
    // npos when the text holds no closing brace after it.
    zk_size_t ExpandAt(ZKTX::ZKWString& text, zk_size_t position, ExpansionBudget& budget) const;
    // The value of the key, expanded; null when absent.
    const ZKTX::ZKWString* Lookup(const zk_wchar* key) const;

    ZKKR::ZKAllocator* m_allocator;
    ZKMap<ZKTX::ZKWString, ZKTX::ZKWString> m_entries;
};

}  // namespace ZKSY
