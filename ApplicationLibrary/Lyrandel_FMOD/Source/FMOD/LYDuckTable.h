// The ducking data of a bank pack and the markers of a stream, read from the blocks the game
// hands over. Both blocks come from files: every count, offset and length is checked against
// the block before it is used.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

// One 32-byte entry of a duck block.
struct LYDuckRecord {
    float level;        // percent
    zk_uint32 channel;  // 0 to 5
    char name[24];      // the event's name, not terminated when it fills the field
};
static_assert(sizeof(LYDuckRecord) == 32, "a duck record is one entry of the block");

class LYDuckTable {
public:
    static constexpr zk_uint32 kEntrySize = 32;
    static constexpr zk_uint32 kLastChannel = 5;

    // The block's first word must equal expected, which is also the block's size (the game passes
    // it so). The count is the u16 at 10; the entries start at the offset at 4 when byte 45 is
    // below 3, else at the offset at 48. Each entry's channel is limited to 5 in the block itself.
    // False, with the table left empty, when the word differs, the header does not fit or an
    // entry lies outside the block.
    bool Load(void* block, zk_uint32 expected);
    void Clear() { records.clear(); }

    zk_uint16 GetCount() const { return static_cast<zk_uint16>(records.size()); }
    const LYDuckRecord* GetRecords() const { return records.empty() ? nullptr : records.data(); }
    // The first record whose name equals the event's; null when none does.
    const LYDuckRecord* Find(const char* eventName) const;

private:
    std::vector<LYDuckRecord> records;
};

struct LYStreamMarker {
    std::string name;
    zk_uint32 value;
};

// A block that starts with "LWYL": a u32 count at 8 and from 12 that many markers (u32 name
// length, the name bytes, u32 value). Markers are appended in order; a block without the tag
// gives none, and one whose markers run past its size gives none at all (false).
bool LYReadStreamMarkers(const void* block, zk_uint32 size, std::vector<LYStreamMarker>& markers);

}  // namespace ZKLY
