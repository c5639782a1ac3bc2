// NPC menu requests: the entries an NpcEventParam row's flag bits choose (always ending in 27),
// a missing row, single-entry and shared empty requests, and the list's capacity.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/PanicText.h"
#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuSpec.h"

namespace NpcMenuSpecTest {

// Tests NpcMenuSpec by giving it talk rows and comparing the contents it lists. FromFlags makes a
// row out of one number, and Contents widens the list to integers so that whole lists can be
// compared at once. One spec is often filled several times in a test, which also checks that each
// fill drops the previous contents and talk row. Rows come from local arrays, or from a parameter
// table delivered to the event manager.
std::vector<zk_int32> Contents(const NpcMenuSpec& spec) {
    std::vector<zk_int32> out;
    for (const EventMenuContent c : spec.GetContents()) out.push_back(c);
    return out;
}

NpcMenuSpec FromFlags(zk_uint32 flags) {
    zk_uint8 row[36] = {};
    // Splits the number into bytes 0 to 3, lowest first: 0x4000 becomes bit 6 of byte 1. The row
    // is local, so the returned spec's talk information must not be read; its contents can be.
    for (int i = 0; i < 4; ++i) row[i] = static_cast<zk_uint8>(flags >> (8 * i));
    const NpcTalkInfo talk(row, sizeof(row));
    NpcMenuSpec spec;
    NpcMenuSpec::FromTalkInfo(&spec, &talk);
    return spec;
}

// Each of the 22 contents has its own bit, in mixed order: bit 24 gives 22 but bit 27 gives 6.
// With all bits set the list runs from 1 to 22 and then jumps to 27.
TEST(NpcMenuSpecFlags, FlagBitsChooseTheirEntriesInContentOrderThen27) {
    EXPECT_EQ(Contents(FromFlags(0)), std::vector<zk_int32>{27});
    std::vector<zk_int32> all;
    for (zk_int32 c = 1; c <= 22; ++c) all.push_back(c);
    all.push_back(27);
    EXPECT_EQ(Contents(FromFlags(0xFFFFFFFFu)), all);
    // Single bits across the bytes, and the bits that choose nothing.
    const struct {
        zk_uint32 flags;
        std::vector<zk_int32> contents;
    } cases[] = {
        {0x40000000u, {1, 27}}, {0x00000001u, {3, 27}}, {0x00000002u, {2, 27}}, {0x08000000u, {6, 27}},
        {0x00000080u, {10, 27}}, {0x00004000u, {18, 27}}, {0x01000000u, {22, 27}}, {0x10000000u, {11, 27}},
        {0x80FF8000u, {27}},
    };
    for (const auto& c : cases) EXPECT_EQ(Contents(FromFlags(c.flags)), c.contents) << std::hex << c.flags;
}

TEST(NpcMenuSpecFlags, NoTalkInformationGivesNothingAndARowKeepsItsView) {
    NpcMenuSpec spec;
    NpcMenuSpec::Single(&spec, 5);
    NpcMenuSpec::FromTalkInfo(&spec, nullptr);
    EXPECT_TRUE(spec.IsEmpty());
    EXPECT_EQ(spec.GetTalkInfo(), nullptr);
    // A short row reads its missing flag bytes as 0.
    const zk_uint8 shortRow[2] = {0x01, 0x01};
    const NpcTalkInfo talk(shortRow, sizeof(shortRow));
    // Bit 0 of byte 0 gives 3 and bit 0 of byte 1 gives 12. The title lies beyond the two bytes,
    // so it reads as 0.
    NpcMenuSpec::FromTalkInfo(&spec, &talk);
    EXPECT_EQ(Contents(spec), (std::vector<zk_int32>{3, 12, 27}));
    ASSERT_NE(spec.GetTalkInfo(), nullptr);
    EXPECT_EQ(spec.GetTalkInfo()->GetRow(), shortRow);
    EXPECT_EQ(spec.GetTalkInfo()->GetTitleText(), 0);
}

TEST(NpcMenuSpecFlags, SingleDefaultCopyAndCapacity) {
    NpcMenuSpec spec;
    NpcMenuSpec::Single(&spec, 24);
    EXPECT_EQ(Contents(spec), std::vector<zk_int32>{24});
    EXPECT_EQ(spec.GetTalkInfo(), nullptr);
    EXPECT_TRUE(NpcMenuSpec::GetDefault().IsEmpty());
    EXPECT_EQ(&NpcMenuSpec::GetDefault(), &NpcMenuSpec::GetDefault());
    NpcMenuSpec::ContentList list;
    NpcMenuSpec::CopyContents(FromFlags(0x3), &list);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2], 27);
    NpcMenuSpec::ContentList full;
    // Fills the list to its capacity of 28 with one repeated content, so the next call is the
    // first that has no room.
    for (int i = 0; i < 28; ++i) NpcMenuSpec::AddContent(&full, 1);
    EXPECT_EQ(ZKTest::PanicText([&] { NpcMenuSpec::AddContent(&full, 1); }), "out of memory.");
}

TEST(NpcMenuSpecTable, RowsAndOutOfTableContents) {
    EXPECT_EQ(EventMenuContentTable::Row(4).kind, EventMenuContentKind::kGroup);
    EXPECT_EQ(EventMenuContentTable::Row(4).entryText, 10103);
    EXPECT_EQ(EventMenuContentTable::Row(27).result, 17);
    EXPECT_EQ(EventMenuContentTable::Row(24).kind, EventMenuContentKind::kSpecialJob);
    EXPECT_EQ(EventMenuContentTable::Row(200).kind, 0);
    EXPECT_EQ(EventMenuContentTable::Row(200).result, 0);
}

class NpcMenuSpecRows : public EventTablesTestSupport::EventTablesTest {};

// A missing row and a row without flags differ: 52 leaves the spec empty with no talk information,
// while 51 gives the single content 27. In row 50 the flags 0x6 give 2 and 4.
TEST_F(NpcMenuSpecRows, TheEventManagersRowGivesItsEntriesAndAMissingRowNone) {
    Deliver(EventManager::kNpcEventParam, {Words(50, {0x6, 0, 0, 0, 0, 0, 0, 0x1234}, 9), Words(51, {0})});
    NpcMenuSpec spec;
    NpcMenuSpec::FromNpcEventParam(&spec, 50);
    EXPECT_EQ(Contents(spec), (std::vector<zk_int32>{2, 4, 27}));
    ASSERT_NE(spec.GetTalkInfo(), nullptr);
    EXPECT_EQ(spec.GetTalkInfo()->GetTitleText(), 0x1234);
    NpcMenuSpec::FromNpcEventParam(&spec, 51);
    EXPECT_EQ(Contents(spec), std::vector<zk_int32>{27});
    NpcMenuSpec::FromNpcEventParam(&spec, 52);
    EXPECT_TRUE(spec.IsEmpty());
    EXPECT_EQ(spec.GetTalkInfo(), nullptr);
}

}  // namespace NpcMenuSpecTest
