// Writer of message text files: a 0x1C-byte header (group count at 0x0C, string count at 0x10,
// string offset table offset at 0x14), 12-byte groups at 0x1C (first string index, first id,
// last id), the offset table and zero-terminated little-endian UTF-16 texts. The corruption
// options write files a damaged or hostile source could hand over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct FmgCorruption {
    // Values written in place of the computed header fields (when set).
    bool setGroupCount = false;
    std::uint32_t groupCount = 0;
    bool setStringCount = false;
    std::uint32_t stringCount = 0;
    bool setTableOffset = false;
    std::uint32_t tableOffset = 0;
    // The string offset table entry of this index (when >= 0) gets badOffset.
    std::int32_t badEntry = -1;
    std::uint32_t badOffset = 0;
    // The last text loses its terminator (the file ends inside it).
    bool dropLastTerminator = false;
    // The group of this index (when >= 0) gets a first string index of badGroupIndex.
    std::int32_t badGroup = -1;
    std::uint32_t badGroupIndex = 0;
    // Bytes cut off the end of the file.
    std::uint32_t truncate = 0;
};

// The texts by id; runs of consecutive ids form one group each, and an id of groupStarts starts a
// new group even right after the previous id. An empty text is an entry with offset 0 (no text
// for the id).
std::vector<std::uint8_t> WriteFmg(const std::map<std::int32_t, std::u16string>& texts,
                                   const FmgCorruption& corruption = {},
                                   const std::vector<std::int32_t>& groupStarts = {});

}  // namespace ZKTest
