// The area's break-object table: entries found by both keys in a loaded file, nothing before the
// file has loaded, and entries that do not lie wholly inside the file never read past it.
#include "Title/Source/Game/Map/Area/MapAreaBreakobjCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"

namespace MapAreaBreakobjCtrlTest {

// One entry as File writes it: a 16-byte head of two keys, strength and pair count, then 8 bytes
// for each pair written.
struct Record {
    zk_int32 key1;
    zk_int32 key2;
    zk_uint32 pairs;
    // Pairs written (fewer than the count above makes a truncated last entry).
    zk_uint32 written;
};

void Put(std::vector<zk_uint8>& out, zk_uint32 value) {
    const zk_size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &value, 4);
}

// The count is passed apart from the records, so a test can make the header claim more or fewer
// entries than follow. The header takes 12 bytes, so the first entry starts at offset 12.
std::vector<zk_uint8> File(const std::vector<Record>& records, zk_uint32 count) {
    std::vector<zk_uint8> out{'O', 'B', 'J', 'B', 1, 0, 0, 0};
    Put(out, count);
    for (const Record& r : records) {
        Put(out, static_cast<zk_uint32>(r.key1));
        Put(out, static_cast<zk_uint32>(r.key2));
        // These are the bits of 3.0f, the value GetStrength has to return.
        Put(out, 0x40400000u);
        Put(out, r.pairs);
        for (zk_uint32 i = 0; i < r.written; ++i) {
            Put(out, i);
            Put(out, 0x3F800000u);
        }
    }
    return out;
}

TEST(MapAreaBreakobjCtrlTest, FindsNothingUntilTheFileHasLoaded) {
    PXBreakobjResourceObject file(u"map:/Breakobj/m10_00_00_00.breakobj", ZKKR::GetDefaultHeap());
    MapAreaBreakobjCtrl table;
    EXPECT_FALSE(table.Find(1000, 0).IsValid()) << "no resource";
    const std::vector<zk_uint8> bytes = File({{1000, 0, 0, 0}}, 1);
    table.Set(&file);
    EXPECT_FALSE(table.Find(1000, 0).IsValid()) << "not read yet";
    ASSERT_TRUE(file.OnFileRead(const_cast<zk_uint8*>(bytes.data()), static_cast<zk_uint32>(bytes.size())));
    EXPECT_FALSE(table.Find(1000, 0).IsValid()) << "read but its load state is not loaded";
    file.SetLoadState(kResourceLoadLoaded);
    const MapObjBreakEntry entry = table.Find(1000, 0);
    ASSERT_TRUE(entry.IsValid());
    EXPECT_EQ(entry.GetStrength(), 3.0f);
    // The bytes are in place and an entry was found a moment ago, so this shows that Find looks at
    // the load state again.
    file.SetLoadState(kResourceLoadFailed);
    EXPECT_FALSE(table.Find(1000, 0).IsValid());
}

TEST(MapAreaBreakobjCtrlTest, TheFirstEntryWithBothKeysFollowsEntriesOfTheirOwnLength) {
    const std::vector<zk_uint8> bytes =
        File({{1000, 1, 2, 2}, {1001, 0, 3, 3}, {1000, 0, 1, 1}, {1000, 0, 0, 0}}, 4);
    const MapObjBreakEntry found = MapAreaBreakobjCtrl::FindIn(bytes.data(), bytes.size(), 1000, 0);
    ASSERT_TRUE(found.IsValid());
    // 12 + 32 + 40 = 84. Entry lengths vary with their pair counts, so a wrong step past either of
    // the first two would miss this address.
    EXPECT_EQ(found.data, bytes.data() + 12 + (16 + 16) + (16 + 24)) << "the third entry, not the fourth";
    EXPECT_EQ(found.size, 24u);
    EXPECT_EQ(found.GetPairCount(), 1);
    EXPECT_EQ(MapAreaBreakobjCtrl::FindIn(bytes.data(), bytes.size(), 1001, 0).size, 40u);
    // Key 1001 and second key 1 both occur, but in different entries.
    EXPECT_FALSE(MapAreaBreakobjCtrl::FindIn(bytes.data(), bytes.size(), 1001, 1).IsValid());
    // The count bounds the scan even where more entries follow.
    const std::vector<zk_uint8> counted = File({{1000, 1, 0, 0}, {1000, 0, 0, 0}}, 1);
    EXPECT_FALSE(MapAreaBreakobjCtrl::FindIn(counted.data(), counted.size(), 1000, 0).IsValid());
}

TEST(MapAreaBreakobjCtrlTest, EntriesPastTheFileAreNeverRead) {
    struct Case {
        const char* name;
        std::vector<zk_uint8> bytes;
    };
    // The file shrinks from 44 to 40 bytes. The last entry keeps both its keys but has 12 of its
    // 16 head bytes, so matching keys are not enough.
    std::vector<zk_uint8> cutHeader = File({{1, 0, 0, 0}, {1000, 0, 0, 0}}, 2);
    cutHeader.resize(cutHeader.size() - 4);
    // In the overflow case 0x20000000 pairs of 8 bytes make 2^32 bytes, which wraps to 0 in 32
    // bits. The entry would then pass for 16 bytes long, and the search would go on to the match
    // behind it.
    const Case cases[] = {
        {"shorter than the count", {'O', 'B', 'J', 'B', 1, 0, 0, 0, 1}},
        {"count larger than the entries", File({{1, 0, 0, 0}}, 0x7FFFFFFF)},
        {"pair count past the end", File({{1000, 0, 5, 1}}, 1)},
        {"pair count that overflows", File({{1, 0, 0x20000000u, 0}, {1000, 0, 0, 0}}, 2)},
        {"an entry cut in its header", cutHeader},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(MapAreaBreakobjCtrl::FindIn(c.bytes.data(), c.bytes.size(), 1000, 0).IsValid()) << c.name;
    EXPECT_FALSE(MapAreaBreakobjCtrl::FindIn(nullptr, 64, 1000, 0).IsValid());
}

}  // namespace MapAreaBreakobjCtrlTest
