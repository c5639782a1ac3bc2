/*
 * Finds texts by id inside a message file that stays in the caller's buffer. Open checks the
 * header, the id groups and each string once and records which entries are usable, so later
 * lookups can hand out pointers straight into the buffer. A lookup maps an id through its group to
 * a table index, and EntryText then tests the recorded flag. The buffer is borrowed, so it must
 * outlive both the open file and the pointers it gave out.
 */
#include "Title/Source/Game/FrontEnd/Text/FeMessageFile.h"


namespace FeMessageFileDetail {

constexpr zk_size_t kGroupsOffset = 0x1C;
constexpr zk_size_t kGroupSize = 12;

}  // namespace FeMessageFileDetail

// Does no bounds check; callers must have proved that four bytes exist at this offset. Reading
// bytewise makes the table's alignment irrelevant.
zk_uint32 FeMessageFile::ReadU32(zk_size_t at) const {
    return static_cast<zk_uint32>(m_data[at]) | static_cast<zk_uint32>(m_data[at + 1]) << 8 |
           static_cast<zk_uint32>(m_data[at + 2]) << 16 | static_cast<zk_uint32>(m_data[at + 3]) << 24;
}

bool FeMessageFile::Open(zk_uint8* data, zk_size_t size) {
    using namespace FeMessageFileDetail;
    Close();
    // The address must be even because the texts are read in place as 16-bit units.
    if (data == nullptr || size < kGroupsOffset || (reinterpret_cast<zk_uintptr>(data) & 1) != 0) return false;
    m_data = data;
    m_size = size;
    // The counts are widened to 64 bits so that the products below cannot wrap for huge header
    // values.
    const zk_uint64 groupCount = ReadU32(0x0C);
    const zk_uint64 stringCount = ReadU32(0x10);
    const zk_uint64 tableOffset = ReadU32(0x14);
    // Two groups need 28 + 24 = 52 bytes. The table offset is compared with the size before it is
    // subtracted, which keeps the remainder from wrapping.
    const bool fits = kGroupsOffset + groupCount * kGroupSize <= size && tableOffset <= size &&
                      stringCount * 4 <= size - tableOffset && (stringCount == 0 || tableOffset >= kGroupsOffset);
    if (!fits) {
        Close();
        return false;
    }
    m_tableOffset = static_cast<zk_uint32>(tableOffset);
    m_groups.reserve(static_cast<zk_size_t>(groupCount));
    for (zk_uint64 g = 0; g < groupCount; ++g) {
        const zk_size_t at = kGroupsOffset + static_cast<zk_size_t>(g) * kGroupSize;
        Group group{ReadU32(at), static_cast<zk_int32>(ReadU32(at + 4)), static_cast<zk_int32>(ReadU32(at + 8)), true};
        // The search needs sorted, disjoint ranges: anything else is a broken header.
        if (group.lastId < group.firstId || (!m_groups.empty() && group.firstId <= m_groups.back().lastId)) {
            Close();
            return false;
        }
        const zk_uint64 span = static_cast<zk_uint64>(static_cast<zk_int64>(group.lastId) - group.firstId) + 1;
        // A group pointing outside the table loses only its own ids, not the whole file. With 10
        // strings, first index 8 and ids 100 to 104, the span of 5 exceeds the 2 entries left. The
        // group stays in the list, marked as not valid.
        group.valid = group.firstIndex <= stringCount && span <= stringCount - group.firstIndex;
        m_groups.push_back(group);
    }
    m_valid.assign(static_cast<zk_size_t>(stringCount), false);
    for (zk_uint32 i = 0; i < stringCount; ++i) {
        const zk_uint64 offset = ReadU32(m_tableOffset + static_cast<zk_size_t>(i) * 4);
        // Offsets count from the start of the file. A zero, odd or too large one marks just this
        // entry as having no text.
        if (offset == 0 || (offset & 1) != 0 || offset >= size) continue;
        // A text is usable only if its zero unit lies inside the file, so readers can run to the
        // terminator without knowing the size.
        for (zk_size_t at = static_cast<zk_size_t>(offset); at + 1 < size; at += 2) {
            if (m_data[at] == 0 && m_data[at + 1] == 0) {
                m_valid[i] = true;
                break;
            }
        }
    }
    return true;
}

void FeMessageFile::Close() {
    m_data = nullptr;
    m_size = 0;
    m_tableOffset = 0;
    m_groups.clear();
    m_valid.clear();
}

const zk_wchar* FeMessageFile::EntryText(zk_uint32 index) const {
    if (index >= m_valid.size() || !m_valid[index]) return nullptr;
    return reinterpret_cast<const zk_wchar*>(m_data + ReadU32(m_tableOffset + static_cast<zk_size_t>(index) * 4));
}

// Binary search over the sorted, disjoint groups. With groups 0 to 9 and 100 to 104, the latter
// starting at index 10, id 102 gives 12, while id 50 falls in the gap and gives -1. The index may
// still belong to an entry without a usable text, which EntryText turns into null.
zk_int32 FeMessageFile::FindTextIndex(zk_int32 id) const {
    if (m_groups.empty() || id < m_groups.front().firstId || id > m_groups.back().lastId) return -1;
    zk_size_t low = 0;
    zk_size_t high = m_groups.size();
    while (low < high) {
        const zk_size_t middle = low + (high - low) / 2;
        const Group& group = m_groups[middle];
        if (group.lastId < id) {
            low = middle + 1;
        } else if (group.firstId > id) {
            high = middle;
        } else {
            if (!group.valid) return -1;
            return static_cast<zk_int32>(group.firstIndex + static_cast<zk_uint32>(id - group.firstId));
        }
    }
    return -1;
}

const zk_wchar* FeMessageFile::FindText(zk_int32 id) const {
    const zk_int32 index = FindTextIndex(id);
    return index < 0 ? nullptr : EntryText(static_cast<zk_uint32>(index));
}

// Gives the same answer as FindText by walking the groups in order.
const zk_wchar* FeMessageFile::FindTextLinear(zk_int32 id) const {
    for (const Group& group : m_groups) {
        if (group.valid && group.firstId <= id && id <= group.lastId) {
            return EntryText(group.firstIndex + static_cast<zk_uint32>(id - group.firstId));
        }
    }
    return nullptr;
}

const zk_wchar* FeMessageFile::TextAt(zk_int32 index) const {
    return index < 0 ? nullptr : EntryText(static_cast<zk_uint32>(index));
}

zk_int32 FeMessageFile::CountTexts() const {
    zk_int32 count = 0;
    for (const Group& group : m_groups) {
        if (!group.valid) continue;
        // The 64-bit counter lets the loop end even when lastId is the largest 32-bit value. Ids
        // are counted, not entries, so a text shared by two ids counts twice.
        for (zk_int64 id = group.firstId; id <= group.lastId; ++id) {
            if (EntryText(group.firstIndex + static_cast<zk_uint32>(id - group.firstId)) != nullptr) ++count;
        }
    }
    return count;
}

const zk_wchar* FeMessageFile::GetNthText(zk_int32 n) const {
    if (n < 0) return nullptr;
    for (const Group& group : m_groups) {
        if (!group.valid) continue;
        for (zk_int64 id = group.firstId; id <= group.lastId; ++id) {
            const zk_wchar* text = EntryText(group.firstIndex + static_cast<zk_uint32>(id - group.firstId));
            // n drops only for texts that are present: if ids 1 and 3 have texts and 2 has none, n
            // = 1 answers id 3. An n at or above CountTexts gives null.
            if (text != nullptr && n-- == 0) return text;
        }
    }
    return nullptr;
}

void FeMessageFile::SwapButtonGlyphs() {
    // Entries may share or overlap their texts: each character is traded once.
    std::vector<bool> done(m_size / 2, false);
    for (zk_uint32 i = 0; i < m_valid.size(); ++i) {
        if (!m_valid[i]) continue;
        // Halving turns the byte offset into a unit index; Open accepted only even offsets.
        zk_size_t unit = ReadU32(m_tableOffset + static_cast<zk_size_t>(i) * 4) / 2;
        zk_wchar* text = reinterpret_cast<zk_wchar*>(m_data);
        // A unit already done means an earlier pass went on from there to the same terminator, so
        // the rest can be skipped. Without this, a shared text would be swapped back.
        for (; text[unit] != 0 && !done[unit]; ++unit) {
            done[unit] = true;
            // The change is made in the caller's buffer, and a second call undoes it. Terminators
            // are untouched, so the recorded flags still hold.
            if (text[unit] == u'\u2472') {
                text[unit] = u'\u2473';
            } else if (text[unit] == u'\u2473') {
                text[unit] = u'\u2472';
            }
        }
    }
}
