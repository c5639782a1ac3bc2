/*
 * Writes a message file: a 0x1C-byte header, 12-byte groups of consecutive ids, a table of string
 * offsets, then the UTF-16 texts. The layout always follows the real counts; the corruption
 * settings only replace stored values, drop the last terminator or cut the end.
 */
#include "Fixtures/FmgWriter.h"

#include <algorithm>

namespace ZKTest {

namespace FmgWriterDetail {

// Grows the buffer only if the value lies past its end, so it serves both for adding records and
// for patching the header.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace FmgWriterDetail

std::vector<std::uint8_t> WriteFmg(const std::map<std::int32_t, std::u16string>& texts,
                                   const FmgCorruption& corruption, const std::vector<std::int32_t>& groupStarts) {
    using FmgWriterDetail::PutU32;
    // An id's string is entry firstIndex + (id - firstId) of the offset table.
    struct Group {
        std::uint32_t firstIndex;
        std::int32_t firstId;
        std::int32_t lastId;
    };
    std::vector<Group> groups;
    std::vector<const std::u16string*> strings;
    for (const auto& [id, text] : texts) {
        const bool forced = std::find(groupStarts.begin(), groupStarts.end(), id) != groupStarts.end();
        // The map yields ids in ascending order, so a gap starts a new group: 1, 2, 5 become (0,
        // 1, 2) and (2, 5, 5). The sum is 64-bit because lastId may be the largest 32-bit value.
        if (groups.empty() || forced || static_cast<std::int64_t>(groups.back().lastId) + 1 != id) {
            groups.push_back({static_cast<std::uint32_t>(strings.size()), id, id});
        } else {
            groups.back().lastId = id;
        }
        strings.push_back(&text);
    }
    std::vector<std::uint8_t> bytes(0x1C, 0);
    bytes[0] = 0;
    bytes[1] = 0;
    bytes[2] = 1;  // a version word the reader ignores
    const std::uint32_t groupCount = static_cast<std::uint32_t>(groups.size());
    const std::uint32_t stringCount = static_cast<std::uint32_t>(strings.size());
    const std::uint32_t tableOffset = 0x1C + groupCount * 12;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::uint32_t index = static_cast<std::int32_t>(g) == corruption.badGroup ? corruption.badGroupIndex
                                                                                         : groups[g].firstIndex;
        PutU32(bytes, 0x1C + g * 12, index);
        PutU32(bytes, 0x1C + g * 12 + 4, static_cast<std::uint32_t>(groups[g].firstId));
        PutU32(bytes, 0x1C + g * 12 + 8, static_cast<std::uint32_t>(groups[g].lastId));
    }
    // Reserved before any text is appended, so the texts start behind the table.
    bytes.resize(tableOffset + stringCount * 4, 0);
    for (std::size_t s = 0; s < strings.size(); ++s) {
        // Empty texts keep offset 0 and take no bytes.
        std::uint32_t offset = 0;
        if (!strings[s]->empty()) {
            offset = static_cast<std::uint32_t>(bytes.size());
            for (char16_t c : *strings[s]) {
                bytes.push_back(static_cast<std::uint8_t>(c));
                bytes.push_back(static_cast<std::uint8_t>(c >> 8));
            }
            const bool last = s + 1 == strings.size();
            if (!(last && corruption.dropLastTerminator)) {
                bytes.push_back(0);
                bytes.push_back(0);
            }
        }
        if (static_cast<std::int32_t>(s) == corruption.badEntry) offset = corruption.badOffset;
        PutU32(bytes, tableOffset + s * 4, offset);
    }
    // Taken before truncation, so a cut file still states its full size.
    PutU32(bytes, 0x04, static_cast<std::uint32_t>(bytes.size()));
    PutU32(bytes, 0x0C, corruption.setGroupCount ? corruption.groupCount : groupCount);
    PutU32(bytes, 0x10, corruption.setStringCount ? corruption.stringCount : stringCount);
    PutU32(bytes, 0x14, corruption.setTableOffset ? corruption.tableOffset : tableOffset);
    bytes.resize(bytes.size() - std::min<std::size_t>(bytes.size(), corruption.truncate));
    return bytes;
}

}  // namespace ZKTest
