// One message text file held in memory: groups of consecutive message ids, each pointing into a
// table of 32-bit text offsets relative to the file's start. Open checks the whole file once:
// a header whose groups or offset table do not fit, or whose groups are not sorted and disjoint,
// refuses the file; a group whose strings run past the table, or an entry whose text lies outside
// the file, is odd-aligned or has no terminator, is missing (its id has no text). Look-ups are a
// binary search over the groups; the offsets stay relative and are read through the base.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeMessageFile {
public:
    FeMessageFile() = default;

    // Takes the bytes (which must stay alive and 2-byte aligned while the file is open); false
    // and closed when the header is bad.
    bool Open(zk_uint8* data, zk_size_t size);
    void Close();
    bool IsOpen() const { return m_data != nullptr; }

    // The text of the id, null when the id has none.
    const zk_wchar* FindText(zk_int32 id) const;
    // The offset table index of the id, -1 when no group holds it.
    zk_int32 FindTextIndex(zk_int32 id) const;
    // The text at an offset table index, null past the end or without text.
    const zk_wchar* TextAt(zk_int32 index) const;
    zk_int32 GetStringCount() const { return static_cast<zk_int32>(m_valid.size()); }
    // The ids with a text.
    zk_int32 CountTexts() const;
    // The n-th present text in file order, null past the end.
    const zk_wchar* GetNthText(zk_int32 n) const;

    // Trades U+2472 and U+2473 in every text (the button glyph swap; applying it twice restores
    // the file).
    void SwapButtonGlyphs();

    // A linear scan of the groups, for comparison with FindText.
    const zk_wchar* FindTextLinear(zk_int32 id) const;

private:
    struct Group {
        zk_uint32 firstIndex;
        zk_int32 firstId;
        zk_int32 lastId;
        bool valid;
    };
    zk_uint32 ReadU32(zk_size_t at) const;
    const zk_wchar* EntryText(zk_uint32 index) const;

    zk_uint8* m_data = nullptr;
    zk_size_t m_size = 0;
    zk_uint32 m_tableOffset = 0;
    std::vector<Group> m_groups;
    std::vector<bool> m_valid;  // per offset table entry: a checked text
};
