/*
 * Checks the blood message feature's view of the game in two states: with a published network
 * parameter row, and with no world at all. The fixture builds the row as raw bytes, hands it to
 * the holder and publishes the holder's parameters through the manager registry, where the game
 * object's reads find them. A test therefore fills the bytes first, calls Publish, and reads
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Fixtures/NetParamRowHolder.h"
#include "Title/Source/Game/Online/NetSvrGameBloodMessage.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

namespace {

// A registry whose current network row the test writes, then publishes.
struct BloodMessageRowFixture : public ::testing::Test {
    NetManagerRegistry registry;
    ZKTest::NetParamRowHolder holder;
    std::vector<zk_uint8> row;
    NetSvrGameBloodMessage game;
    void SetUp() override {
        registry.params = holder.Get();
        SetNetManagerRegistry(&registry);
    }
    // The registry is a member of the fixture, so it is unpublished before it is destroyed along
    // with it.
    void TearDown() override { SetNetManagerRegistry(nullptr); }
    // Stores the low byte first whatever the machine's own order: 0x01020304 at 136 becomes 04 03
    // 02 01. The row must already reach at + 3, because indexing a vector neither checks nor grows
    // it.
    void Put(zk_size_t at, zk_uint32 value) {
        for (int i = 0; i < 4; ++i) row[at + i] = zk_uint8(value >> (8 * i));
    }
    void Publish() {
        holder.SetNetworkRow(row);
        registry.params = holder.Get();
    }
};

TEST_F(BloodMessageRowFixture, ParametersAreLittleEndianFieldsTheRowHoldsWhole) {
    zk_uint32 u = 0;
    zk_uint8 b = 0;
    zk_float32 f = 0.0f;
    EXPECT_FALSE(game.GetParamU32(136, u)) << "no row loaded yet";
    row.assign(424, 0);
    Put(136, 0x01020304u);
    zk_uint32 bits;
    const zk_float32 interval = 12.5f;
    std::memcpy(&bits, &interval, 4);
    Put(144, bits);
    row[423] = 40;
    Publish();
    ASSERT_TRUE(game.GetParamU32(136, u));
    EXPECT_EQ(u, 0x01020304u);
    ASSERT_TRUE(game.GetParamFloat(144, f));
    EXPECT_EQ(f, 12.5f);
    ASSERT_TRUE(game.GetParamByte(423, b));
    EXPECT_EQ(b, 40);
    // A field running past the row is not read, however short the rest.
    u = 7;
    // Offset 421 needs bytes 421 to 424, and the last one is 423. At 0xFFFFFFFF, adding the width
    // of 4 in 32 bits would wrap to 3 and look in range, so the bounds check must not rest on that
    // sum.
    EXPECT_FALSE(game.GetParamU32(421, u));
    EXPECT_FALSE(game.GetParamU32(424, u));
    EXPECT_FALSE(game.GetParamU32(0xFFFFFFFFu, u));
    EXPECT_EQ(u, 7u);
    EXPECT_FALSE(game.GetParamByte(424, b));
}

TEST(NetSvrGameBloodMessageTest, WithoutAWorldNothingIsPlacedWrittenOrSent) {
    NetSvrGameBloodMessage game;
    zk_int32 column = 0, mapId = 0;
    std::vector<zk_uint32> cells;
    EXPECT_FALSE(game.GetPlayerModeColumn1(column));
    EXPECT_FALSE(game.IsAreaOnline());
    EXPECT_FALSE(game.CanPlaceMessages());
    EXPECT_FALSE(game.GetCellsAboutPlayer(mapId, cells));
    EXPECT_EQ(game.CreateOwnMessage(NetSvrSignPlacement(), 0, BloodMessageContent()), 0u);
    EXPECT_EQ(game.MakeRemoveJob(10020000, 0, 1), nullptr);
    NetSvrBloodMessageAppData data;
    zk_uint32 id = 0;
    EXPECT_EQ(game.MakeCreateJob(10020000, 0, data, &id), nullptr);
    // Only a server message's sign is read as one: an own message's handle is refused at once.
    BloodMessageInfo read;
    EXPECT_FALSE(game.ReadServerMessageSign(SignHandleBits::Make(kSignOriginOwn, 3, kSignTypeOwnMessage), read));
    EXPECT_FALSE(game.ReadServerMessageSign(SignHandleBits::Make(kSignOriginServer, 3, kSignTypeMessage), read));
}

}  // namespace
