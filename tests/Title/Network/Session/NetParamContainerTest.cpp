// The network parameter container: map ids to area rows, the fallbacks of every reader without
// parameters, rows read at their offsets and bounded by the bytes they own, and letting the
// tables go.
#include "Title/Source/Network/Session/NetParamContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Fixtures/ParamTableWriter.h"
#include "Title/Network/Session/support/NetParamTestSupport.h"

namespace NetParamContainerTest {

using NetParamTestSupport::NetParamTest;
typedef NetParamContainer C;

// Each byte of the map id becomes two decimal digits of the row id: 0x0B010203 has the bytes 11,
// 1, 2 and 3, which give 11 * 1000000 + 1 * 10000 + 2 * 100 + 3 = 11010203.
TEST(NetParamContainerIds, MapIdsTurnIntoDecimalAreaRowIdsAndBack) {
    struct Case {
        zk_uint32 mapId;
        zk_uint32 rowId;
    };
    const Case cases[] = {{0x0B010203u, 11010203u}, {0x0A020000u, 10020000u}, {0, 0}, {0x63636363u, 99999999u}};
    for (const Case& c : cases) {
        EXPECT_EQ(C::AreaRowIdOfMap(c.mapId), c.rowId) << std::hex << c.mapId;
        // Going back works by digit pairs, so it is checked for bytes up to 99 only. From 100 on a
        // byte carries into the pair above it: 0x64 in the lowest byte gives 100, the row id that
        // 0x00000100 has too.
        EXPECT_EQ(C::MapIdOfAreaRow(c.rowId), c.mapId) << c.rowId;
    }
    // Bytes above 99 still give one id each (no overflow of the 32-bit id).
    EXPECT_EQ(C::AreaRowIdOfMap(0xFFFFFFFFu), 255u * 1000000u + 255u * 10000u + 255u * 100u + 255u);
}

TEST_F(NetParamTest, AMapWithoutItsOwnAreaRowGetsRowZero) {
    NetParamContainer& params = MakeContainer();
    // The second number of each pair is a marker that is read back at byte 24 of the row, so the
    // value tells which row answered. The maps are not given in the order of their row ids, which
    // matters for the list below.
    Deliver(C::kNetworkAreaParam, ZKTest::WriteNetworkAreaParamTable(
                                      {{0, 1}, {0x0B010203u, 2}, {0x0A020000u, 3}, {0x0B010300u, 4}}));
    EXPECT_EQ(params.GetAreaParam(0x0B010203u).U8(24, 0), 2);
    EXPECT_EQ(params.GetAreaParam(0x0A020000u).U8(24, 0), 3);
    // Map 0x0B010204 turns into row id 11010204, which the table lacks, so the look-up falls back
    // to row 0 and its marker 1.
    EXPECT_EQ(params.GetAreaParam(0x0B010204u).U8(24, 0), 1) << "no row of its own";
    EXPECT_EQ(params.GetAreaParam(0x0B010203u).size, ZKTest::kNetworkAreaParamRowSize);

    // Every map but row 0's, in row order (ascending row ids).
    std::vector<zk_uint32> maps = {7};
    // The ids are added behind what the vector already holds; the 7 put in first has to survive.
    params.ListAreaMapIds(maps);
    // The row ids behind these maps are 10020000, 11010203 and 11010300. Row 0 is left out because
    // it is the default and stands for no map.
    EXPECT_EQ(maps, (std::vector<zk_uint32>{7, 0x0A020000u, 0x0B010203u, 0x0B010300u}));

    // Without a default row a map without a row gets nothing.
    Deliver(C::kNetworkAreaParam, ZKTest::WriteNetworkAreaParamTable({{0x0B010203u, 2}}));
    // Delivering again replaced the whole table, default row included, so the look-up has nothing
    // to fall back to.
    EXPECT_TRUE(params.GetAreaParam(0x0B010204u).IsEmpty());
    EXPECT_EQ(params.GetAreaParam(0x0B010203u).U8(24, 0), 2);
}

TEST_F(NetParamTest, WithoutParametersEveryReaderAnswersItsFallback) {
    // No container; a container never loaded; one loaded without a resource manager; one whose
    // files have not been read.
    std::unique_ptr<NetParamContainer> unloaded = std::make_unique<NetParamContainer>();
    std::unique_ptr<NetParamContainer> noResources = std::make_unique<NetParamContainer>();
    // Loading without a resource manager asks for no file at all, which the count of 0 at the end
    // confirms.
    noResources->Load(nullptr);
    NetParamContainer& unread = MakeContainer();
    const NetParamContainer* cases[] = {nullptr, unloaded.get(), noResources.get(), &unread};
    for (const NetParamContainer* params : cases) {
        SCOPED_TRACE(params == nullptr ? "none" : params == unloaded.get() ? "unloaded" : params == &unread ? "unread" : "no resources");
        EXPECT_EQ(C::ReadHostJoinTimeout(params), 0.0f) << "a waiting host times out at once";
        EXPECT_EQ(C::ReadHostSetupWait(params), 5);
        EXPECT_EQ(C::ReadGuestMessageTime(params), 5);
        EXPECT_EQ(C::ReadMemberWait(params), 30);
        const NetPenaltyParams penalty = C::ReadPenaltyParams(params);
        EXPECT_EQ(penalty.threshold, 0);
        EXPECT_EQ(penalty.signOutPoints + penalty.dropOutPoints, 0);
        EXPECT_EQ(penalty.duration, 0.0f);
        zk_uint8 block[C::kPenaltyBlockSize];
        // Filled with 0xAB first, so the zeros below prove that the block is cleared when there
        // are no parameters, not merely left alone.
        std::memset(block, 0xAB, sizeof block);
        C::ReadPenaltyBlock(params, block);
        EXPECT_EQ(std::vector<zk_uint8>(block, block + sizeof block), std::vector<zk_uint8>(sizeof block, 0));
        // Unlike the readers above, this one has no fallback value: it returns false and leaves
        // the output as the caller set it.
        zk_float32 multiplier = -2.0f;
        EXPECT_FALSE(C::ReadTimeMultiplier(params, 1, &multiplier));
        EXPECT_EQ(multiplier, -2.0f);
        // The Read functions are static and take the container as a pointer, null included; the
        // calls below are members and need an object.
        if (params == nullptr) continue;
        EXPECT_TRUE(params->GetCurrentParam().IsEmpty());
        EXPECT_TRUE(params->GetAreaParam(0).IsEmpty());
        const NetOnlineEventRecord record = params->GetParamRecord();
        for (zk_uint8 byte : record.bytes) EXPECT_EQ(byte, 0);
        const NetMessageIdRow ids = params->GetMessageRow(47);
        for (zk_uint32 id : ids.ids) EXPECT_EQ(id, 0u);
        std::vector<zk_uint32> maps;
        params->ListAreaMapIds(maps);
        EXPECT_TRUE(maps.empty());
    }
    EXPECT_EQ(unread.GetTableCount().asked, 4);
    EXPECT_EQ(unread.GetTableCount().loaded, 0);
    EXPECT_EQ(noResources->GetTableCount().asked, 0);
}

TEST_F(NetParamTest, TheFourTablesAnswerTheirRows) {
    ZKTest::NetworkParamRowValues values;
    values.hostJoinTimeout = 12.5f;
    values.multiplierCategory2And3 = 2.0f;
    values.multiplierKind2 = 3.0f;
    values.multiplierCategory4To6 = 4.0f;
    values.multiplierCategory11 = 5.0f;
    values.signOutPoints = 7;
    values.dropOutPoints = 3;
    values.penaltyThreshold = 10;
    values.penaltyDuration = 600.0f;
    values.hostSetupWait = 8;
    values.guestMessageTime = 9;
    values.memberWait = 45;
    NetParamContainer& params = WithNetworkRow(values);
    const zk_uint8 record[16] = {1, 0, 0x34, 0x12, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Deliver(C::kOnlineEventParam, ZKTest::WriteOnlineEventParamTable(record));
    ZKTest::NetworkMessageParamRowValues notice;
    notice.notice = 47;
    // The ids count up with their index, so a row read from a shifted offset gives a wrong number;
    // the last one, ids[21], is 1000021.
    for (zk_uint32 i = 0; i < 22; ++i) notice.ids[i] = 1000000u + i;
    Deliver(C::kNetworkMessageParam, ZKTest::WriteNetworkMessageParamTable({notice}));
    Deliver(C::kNetworkAreaParam, ZKTest::WriteNetworkAreaParamTable({{0, 1}}));

    EXPECT_EQ(params.GetTableCount().loaded, 4);
    EXPECT_EQ(C::ReadHostJoinTimeout(&params), 12.5f);
    EXPECT_EQ(C::ReadHostSetupWait(&params), 8);
    EXPECT_EQ(C::ReadGuestMessageTime(&params), 9);
    EXPECT_EQ(C::ReadMemberWait(&params), 45);
    const NetPenaltyParams penalty = C::ReadPenaltyParams(&params);
    EXPECT_EQ(penalty.signOutPoints, 7);
    EXPECT_EQ(penalty.dropOutPoints, 3);
    EXPECT_EQ(penalty.threshold, 10);
    EXPECT_EQ(penalty.duration, 600.0f);
    zk_uint8 block[C::kPenaltyBlockSize];
    C::ReadPenaltyBlock(&params, block);
    EXPECT_EQ(block[34], 10);
    EXPECT_EQ(block[25], 8) << "the block's bytes 25-27 are the row's waits";
    EXPECT_EQ(block[27], 45);

    // Column 1 = 2 first, then the category; types of other categories have no multiplier.
    struct Case {
        zk_int32 type;
        zk_float32 multiplier;
    };
    // Types 2 and 4 take the multiplier of column 1 and so answer 3 whatever their category, while
    // 1 and 3 go by category and answer 2. Types 0, 6 and 16 have no multiplier, which still
    // counts as success with a factor of 1.
    const Case cases[] = {{1, 2.0f}, {2, 3.0f}, {3, 2.0f}, {4, 3.0f}, {7, 4.0f}, {9, 4.0f},
                          {15, 4.0f}, {13, 5.0f}, {0, 1.0f}, {6, 1.0f}, {16, 1.0f}};
    for (const Case& c : cases) {
        zk_float32 multiplier = 0.0f;
        EXPECT_TRUE(C::ReadTimeMultiplier(&params, c.type, &multiplier)) << c.type;
        EXPECT_EQ(multiplier, c.multiplier) << c.type;
    }
    // Types outside the known range, here 20 and -1, are refused, and one variable serves both
    // calls because neither may write to it.
    zk_float32 untouched = -1.0f;
    EXPECT_FALSE(C::ReadTimeMultiplier(&params, 20, &untouched));
    EXPECT_FALSE(C::ReadTimeMultiplier(&params, -1, &untouched));
    EXPECT_EQ(untouched, -1.0f);

    const NetOnlineEventRecord read = params.GetParamRecord();
    EXPECT_EQ(std::vector<zk_uint8>(read.bytes, read.bytes + 16), std::vector<zk_uint8>(record, record + 16));
    const NetMessageIdRow ids = params.GetMessageRow(47);
    EXPECT_EQ(ids.ids[0], 1000000u);
    EXPECT_EQ(ids.ids[21], 1000021u);
    EXPECT_EQ(params.GetMessageRow(48).ids[0], 0u) << "no such notice";
}

TEST_F(NetParamTest, RowsShorterThanAFieldAnswerTheFieldsFallback) {
    // A row that ends at byte 407: the member wait and the penalty block are not in it.
    ZKTest::NetworkParamRowValues values;
    // The cut falls between two of the waits: the host setup wait is still inside the row and
    // reads 8, while the member wait falls back to 30.
    values.rowSize = 407;
    values.hostSetupWait = 8;
    values.penaltyThreshold = 10;
    NetParamContainer& params = WithNetworkRow(values);
    EXPECT_EQ(params.GetCurrentParam().size, 407u);
    EXPECT_EQ(C::ReadHostSetupWait(&params), 8);
    EXPECT_EQ(C::ReadMemberWait(&params), 30);
    EXPECT_EQ(C::ReadPenaltyParams(&params).threshold, 0) << "the block is taken whole or not at all";

    // A row of 6 bytes: even the join time-out at 8 is outside it.
    values.rowSize = 6;
    Deliver(C::kNetworkParam, ZKTest::WriteNetworkParamTable(values));
    EXPECT_EQ(C::ReadHostJoinTimeout(&params), 0.0f);

    // A message row of 10 bytes gives its first two ids and zeros after them; an event row of 3
    // bytes its three bytes.
    ZKTest::ParamTableDescription messages;
    messages.namedRows = false;
    ZKTest::ParamTableRow row;
    row.id = 47;
    // Little-endian 32-bit ids: 1 and 2 are complete, then two bytes of a third follow. That half
    // id must read as 0, not as 3.
    row.data = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
    messages.rows.push_back(row);
    Deliver(C::kNetworkMessageParam, ZKTest::WriteParamTable(messages).bytes);
    const NetMessageIdRow ids = params.GetMessageRow(47);
    EXPECT_EQ(ids.ids[0], 1u);
    EXPECT_EQ(ids.ids[1], 2u);
    EXPECT_EQ(ids.ids[2], 0u);
    row.id = 0;
    row.data = {9, 8, 7};
    messages.rows = {row};
    Deliver(C::kOnlineEventParam, ZKTest::WriteParamTable(messages).bytes);
    const NetOnlineEventRecord record = params.GetParamRecord();
    EXPECT_EQ(record.bytes[2], 7);
    EXPECT_EQ(record.bytes[3], 0);
}

TEST_F(NetParamTest, ReleasingLetsEveryTableGoAndLoadingAgainTakesThemBack) {
    NetParamContainer& params = WithNetworkRow({});
    ParamFileResourceObject* file = params.GetResource(C::kNetworkParam);
    ASSERT_NE(file, nullptr);
    file->AddReference();  // keeps the object alive to be looked at
    // Counted with the reference just taken, so the release below must bring it down by exactly
    // one, the container's own.
    const zk_uint32 uses = file->GetUseCount();
    params.ReleaseAll();
    EXPECT_EQ(file->GetUseCount(), uses - 1);
    for (zk_int32 i = 0; i < C::kTableCount; ++i) EXPECT_EQ(params.GetResource(i), nullptr) << i;
    EXPECT_EQ(params.GetTableCount().asked, 0);
    EXPECT_TRUE(params.GetCurrentParam().IsEmpty());
    EXPECT_EQ(C::ReadMemberWait(&params), 30);

    // Loading again holds the same registered file, which still has its bytes.
    params.Load(resources.get());
    EXPECT_EQ(params.GetResource(C::kNetworkParam), file);
    EXPECT_EQ(file->GetUseCount(), uses);
    file->Release();
    // kTableCount is one past the last table index; both look-ups answer null for it instead of
    // reading past their tables.
    EXPECT_EQ(params.GetResource(C::kTableCount), nullptr);
    EXPECT_EQ(C::GetTablePath(C::kTableCount), nullptr);
}

}  // namespace NetParamContainerTest
