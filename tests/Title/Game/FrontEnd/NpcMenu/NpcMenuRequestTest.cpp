// NPC menu requests: the entries an NpcEventParam row's flag bits choose (always ending in 27),
// a missing row, single-entry and shared empty requests, and the list's capacity.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/PanicText.h"
#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"

namespace NpcMenuRequestTest {

// Checks how a talk row's flag bits become an ordered list of contents, and what the other ways of
// making a request leave in it. FromFlags builds a row from one number and lets NpcMenuRequest
// read it, and Contents turns the result into plain integers to compare. Several tests reuse one
// request on purpose: each call must replace its list and talk row, not add to them. The last test
// reads rows through the event manager instead of a local array.
std::vector<zk_int32> Contents(const NpcMenuRequest& menuRequest) {
    std::vector<zk_int32> out;
    for (const EventMenuContent c : menuRequest.GetContents()) out.push_back(c);
    return out;
}

NpcMenuRequest FromFlags(zk_uint32 flags) {
    zk_uint8 row[36] = {};
    // Low byte first, so bit 30 of flags becomes bit 6 of byte 3. Use only the contents of the
    // returned request: its talk information looks into row, which ends with this function.
    for (int i = 0; i < 4; ++i) row[i] = static_cast<zk_uint8>(flags >> (8 * i));
    const NpcTalkInfo talk(row, sizeof(row));
    NpcMenuRequest menuRequest;
    NpcMenuRequest::FromTalkInfo(&menuRequest, &talk);
    return menuRequest;
}

// Bit order is not content order: bit 0 gives 3, bit 1 gives 2 and bit 30 gives 1. The last case
// holds the ten bits that choose nothing, which leaves 22 bits for contents 1 to 22. Contents 23
// to 26 have no bit.
TEST(NpcMenuRequestFlags, FlagBitsChooseTheirEntriesInContentOrderThen27) {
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

TEST(NpcMenuRequestFlags, NoTalkInformationGivesNothingAndARowKeepsItsView) {
    NpcMenuRequest menuRequest;
    // Gives the request a content first, so that the null call has something to empty.
    NpcMenuRequest::Single(&menuRequest, 5);
    NpcMenuRequest::FromTalkInfo(&menuRequest, nullptr);
    EXPECT_TRUE(menuRequest.IsEmpty());
    EXPECT_EQ(menuRequest.GetTalkInfo(), nullptr);
    // A short row reads its missing flag bytes as 0.
    const zk_uint8 shortRow[2] = {0x01, 0x01};
    const NpcTalkInfo talk(shortRow, sizeof(shortRow));
    NpcMenuRequest::FromTalkInfo(&menuRequest, &talk);
    EXPECT_EQ(Contents(menuRequest), (std::vector<zk_int32>{3, 12, 27}));
    ASSERT_NE(menuRequest.GetTalkInfo(), nullptr);
    EXPECT_EQ(menuRequest.GetTalkInfo()->GetRow(), shortRow);
    EXPECT_EQ(menuRequest.GetTalkInfo()->GetTitleText(), 0);
}

// Flags 0x3 give 2, 3 and the closing 27, hence three contents. The list takes 28 entries and
// panics on the next one; adding the same content each time shows that duplicates are not merged.
TEST(NpcMenuRequestFlags, SingleDefaultCopyAndCapacity) {
    NpcMenuRequest menuRequest;
    NpcMenuRequest::Single(&menuRequest, 24);
    EXPECT_EQ(Contents(menuRequest), std::vector<zk_int32>{24});
    EXPECT_EQ(menuRequest.GetTalkInfo(), nullptr);
    EXPECT_TRUE(NpcMenuRequest::GetDefault().IsEmpty());
    EXPECT_EQ(&NpcMenuRequest::GetDefault(), &NpcMenuRequest::GetDefault());
    NpcMenuRequest::ContentList list;
    NpcMenuRequest::CopyContents(FromFlags(0x3), &list);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2], 27);
    NpcMenuRequest::ContentList full;
    for (int i = 0; i < 28; ++i) NpcMenuRequest::AddContent(&full, 1);
    EXPECT_EQ(ZKTest::PanicText([&] { NpcMenuRequest::AddContent(&full, 1); }), "out of memory.");
}

TEST(NpcMenuRequestTable, RowsAndOutOfTableContents) {
    EXPECT_EQ(EventMenuContentTable::Row(4).kind, EventMenuContentKind::kGroup);
    EXPECT_EQ(EventMenuContentTable::Row(4).entryText, 10103);
    EXPECT_EQ(EventMenuContentTable::Row(27).result, 17);
    EXPECT_EQ(EventMenuContentTable::Row(24).kind, EventMenuContentKind::kWorldInfoJob);
    // Content 200 lies outside the table and reads as a row of zeros.
    EXPECT_EQ(EventMenuContentTable::Row(200).kind, 0);
    EXPECT_EQ(EventMenuContentTable::Row(200).result, 0);
}

class NpcMenuRequestRows : public EventTablesTestSupport::EventTablesTest {};

// Word 0 holds the flags: 0x6 has bits 1 and 2, which give contents 2 and 4. Word 7 is the title
// text. Row 51 exists with no flags and still gets 27, while 52 doesn't exist and gives an empty
// request.
TEST_F(NpcMenuRequestRows, TheEventManagersRowGivesItsEntriesAndAMissingRowNone) {
    Deliver(EventManager::kNpcEventParam, {Words(50, {0x6, 0, 0, 0, 0, 0, 0, 0x1234}, 9), Words(51, {0})});
    NpcMenuRequest menuRequest;
    NpcMenuRequest::FromNpcEventParam(&menuRequest, 50);
    EXPECT_EQ(Contents(menuRequest), (std::vector<zk_int32>{2, 4, 27}));
    ASSERT_NE(menuRequest.GetTalkInfo(), nullptr);
    EXPECT_EQ(menuRequest.GetTalkInfo()->GetTitleText(), 0x1234);
    NpcMenuRequest::FromNpcEventParam(&menuRequest, 51);
    EXPECT_EQ(Contents(menuRequest), std::vector<zk_int32>{27});
    NpcMenuRequest::FromNpcEventParam(&menuRequest, 52);
    EXPECT_TRUE(menuRequest.IsEmpty());
    EXPECT_EQ(menuRequest.GetTalkInfo(), nullptr);
}

}  // namespace NpcMenuRequestTest
