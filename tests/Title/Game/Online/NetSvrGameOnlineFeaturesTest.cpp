// What the bloodstain, ghost and visitor features read of the running game: the network parameter row
// by byte offset, the ghost rows of it, and the answers of a game without a world.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Fixtures/NetParamRowHolder.h"
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"
#include "Title/Source/Game/Online/NetSvrGameGhostGame.h"
#include "Title/Source/Game/Online/NetSvrGameVisitorGame.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSvrGameOnlineFeaturesTest {

// Writes the value low byte first, independent of the machine's byte order: 20 at 180 gives the
// bytes 14 00 00 00 in hex. The caller sizes the row beforehand, since at + 3 has to be a valid
// index.
void PutWord(std::vector<zk_uint8>& row, zk_uint32 at, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) row[at + i] = zk_uint8(value >> (8 * i));
}
// Copies the float's bit pattern instead of converting its value, then stores it through PutWord
// so that floats and integers share one byte order.
void PutFloat(std::vector<zk_uint8>& row, zk_uint32 at, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, 4);
    PutWord(row, at, bits);
}

TEST(NetSvrGameParams, TheRowIsReadAtByteOffsetsWithinItsLength) {
    zk_uint32 word = 7;
    zk_float32 seconds = 7.0f;
    EXPECT_FALSE(NetSvrGameParams::ReadU32(180, word)) << "no registry";
    // With 240 bytes the last whole word starts at 236, since 236 + 4 = 240. The reads at 236 and
    // 237 below sit on either side of that limit.
    std::vector<zk_uint8> row(240, 0);
    PutWord(row, 180, 20);
    PutFloat(row, 196, 30.5f);
    PutWord(row, 236, 0x01020304u);
    ZKTest::NetParamRowHolder holder;
    holder.SetNetworkRow(row);
    NetManagerRegistry registry;
    registry.params = holder.Get();
    SetNetManagerRegistry(&registry);
    EXPECT_TRUE(NetSvrGameParams::ReadU32(180, word));
    EXPECT_EQ(word, 20u);
    EXPECT_TRUE(NetSvrGameParams::ReadFloat(196, seconds));
    EXPECT_EQ(seconds, 30.5f);
    EXPECT_TRUE(NetSvrGameParams::ReadU32(236, word)) << "the last whole word";
    EXPECT_EQ(word, 0x01020304u);
    // A refused read must leave the output alone, so a value that is not in the row is set here
    // and checked after both refusals.
    word = 9;
    EXPECT_FALSE(NetSvrGameParams::ReadU32(237, word)) << "a word past the row's end";
    // In 32 bits 0xFFFFFFFE + 4 wraps to 2, which would pass a plain comparison with the row's
    // length. The read has to be refused all the same.
    EXPECT_FALSE(NetSvrGameParams::ReadU32(0xFFFFFFFEu, word));
    EXPECT_EQ(word, 9u);
    // The bloodstain host answers from the same published row and the same byte offsets as the
    // static reader.
    NetSvrGameBloodstainHost host;
    EXPECT_TRUE(host.GetParamU32(180, word));
    EXPECT_EQ(word, 20u);
    // The ghost rows reach offset 319: this row is too short for them.
    NetSvrGameGhostGame ghosts;
    NetSvrGhostParams params;
    EXPECT_FALSE(ghosts.GetParams(params));
    // The registry stays published here, so the refusal that follows comes from the missing row
    // and not from a missing registry as at the start of the test.
    holder.Clear();
    registry.params = holder.Get();
    EXPECT_FALSE(NetSvrGameParams::ReadU32(180, word)) << "a row not loaded";
    // The registry is a local of this test, so the global pointer to it is cleared before it goes
    // out of scope.
    SetNetManagerRegistry(nullptr);
}

TEST(NetSvrGameGhostGame, GhostParametersComeFromOffsets236To316) {
    // ReadParams takes the bytes directly, so no registry is needed. The last field starts at 316
    // and takes 4 bytes, which makes 320 the shortest row it accepts.
    std::vector<zk_uint8> row(320, 0);
    PutWord(row, 236, 3);
    PutWord(row, 240, 2);
    PutWord(row, 244, 10);
    PutFloat(row, 256, 60.0f);
    PutFloat(row, 264, 12.0f);
    PutFloat(row, 276, 30.0f);
    PutFloat(row, 280, 15.0f);
    PutFloat(row, 296, 1.5f);
    PutFloat(row, 300, 4.5f);
    PutFloat(row, 304, 90.0f);
    PutWord(row, 308, 1);
    PutWord(row, 312, 2);
    // Read as a signed number this is -1, which the reader raises to 0 for the levels below.
    PutWord(row, 316, 0xFFFFFFFFu);
    NetSvrGhostParams p;
    ASSERT_TRUE(NetSvrGameGhostGame::ReadParams(row.data(), row.size(), p));
    EXPECT_EQ(p.ghostsPerRequest, 3u);
    EXPECT_EQ(p.perCellLimit, 2);
    EXPECT_EQ(p.ghostsKept, 10u);
    EXPECT_EQ(p.uploadInterval, 60.0f);
    EXPECT_EQ(p.recordingSetting, 12.0f);
    EXPECT_EQ(p.inViewDistance, 30.0f);
    EXPECT_EQ(p.outOfViewDistance, 15.0f);
    EXPECT_EQ(p.delayMin, 1.5f);
    EXPECT_EQ(p.delayMax, 4.5f);
    EXPECT_EQ(p.reloadInterval, 90.0f);
    EXPECT_EQ(p.cellRadius, 1);
    EXPECT_EQ(p.cellsAbove, 2);
    EXPECT_EQ(p.cellsBelow, 0) << "a negative range walks no levels";
    // Only the radius is overwritten, and the read still succeeds: a value that is too large is
    // clamped to 16, not treated as an unreadable row.
    PutWord(row, 308, 1000000);
    ASSERT_TRUE(NetSvrGameGhostGame::ReadParams(row.data(), row.size(), p));
    EXPECT_EQ(p.cellRadius, 16) << "a damaged range is held to 16";
    // The vector still holds 320 bytes, so it is the length passed in that decides. One byte less
    // cuts the word at 316, and a null row is refused even with a sufficient length.
    EXPECT_FALSE(NetSvrGameGhostGame::ReadParams(row.data(), 319, p));
    EXPECT_FALSE(NetSvrGameGhostGame::ReadParams(nullptr, 320, p));
}

TEST(NetSvrGameOnlineFeatures, WithoutAGameWorldNothingStartsAndNothingIsTouched) {
    NetSvrGameBloodstainHost host;
    EXPECT_FALSE(host.HasPlayerCharacter());
    EXPECT_FALSE(host.IsPlayerDead());
    EXPECT_FALSE(host.IsDeathRecordable());
    EXPECT_TRUE(host.IsCurrencyKept()) << "no player data: nothing is taken";
    EXPECT_FALSE(host.MaySignsBeShown());
    EXPECT_FALSE(host.IsInGame());
    EXPECT_FALSE(host.IsBloodstainAreaOn());
    EXPECT_FALSE(host.HasSignSet());
    EXPECT_FALSE(host.IsDeathReplayActive());
    zk_uint32 stainId = 5;
    NetSvrSignPlacement place;
    EXPECT_FALSE(host.ReadServerBloodstain(SignHandleBits::Make(kSignOriginServer, 5, 9), stainId, place));
    zk_uint8 buffer[16];
    // The placement is given a valid-looking map id first, so that the -1 afterwards shows the
    // failed export resetting it. This differs from the parameter reads, which leave their output
    // unchanged on failure.
    place.mapId = 7;
    EXPECT_EQ(host.ExportDeathReplay(buffer, sizeof buffer, 8.0f, place), 0u);
    EXPECT_EQ(place.mapId, -1);
    host.GetDeathPlacement(place);
    EXPECT_EQ(place.mapId, -1);
    // Only a server bloodstain's handle (type 9, origin 2) starts a fetch.
    EXPECT_TRUE(host.IsServerBloodstainHandle(SignHandleBits::Make(kSignOriginServer, 5, kSignTypeServerBloodstain)));
    // Each refused handle differs from the accepted one in a single part, first the origin and
    // then the type, so both parts are shown to count.
    EXPECT_FALSE(host.IsServerBloodstainHandle(SignHandleBits::Make(kSignOriginOwn, 5, kSignTypeServerBloodstain)));
    EXPECT_FALSE(host.IsServerBloodstainHandle(SignHandleBits::Make(kSignOriginServer, 5, kSignTypeOwnBloodstain)));

    NetSvrGameGhostGame ghosts;
    EXPECT_FALSE(ghosts.HasReplayManager());
    EXPECT_FALSE(ghosts.AcceptsGhostKind(1));
    EXPECT_FALSE(ghosts.IsOnline());
    NetSvrGhostLocation at;
    EXPECT_EQ(ghosts.WriteRecording(buffer, sizeof buffer, 12.0f, at), 0u);
    const zk_float32 point[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(ghosts.IsOnScreen(point));
    // Without a world the draw yields the lower bound, which is still within the requested range,
    // so an exact comparison works here.
    EXPECT_EQ(ghosts.RandomBetween(2.0f, 3.0f), 2.0f);
}

TEST(NetSvrGameVisitorGame, ReadsTheVisitorFieldsOfTheRowAndRefusesVisitsWithoutAWorld) {
    // The same shared instance is used before and after the registry is published. Its first read
    // fails and the later ones succeed, so it must look the row up on each call and not keep the
    // early failure.
    NetSvrGameVisitorGame& game = NetSvrGameVisitorGame::Instance();
    zk_uint8 byte = 7;
    EXPECT_FALSE(game.GetParamU8(420, byte)) << "no registry";
    // The row ends at index 423, so the byte read there succeeds while the one at 424 is already
    // outside.
    std::vector<zk_uint8> row(424, 0);
    PutFloat(row, 332, 45.0f);
    PutWord(row, 344, 6);
    PutFloat(row, 368, 90.0f);
    row[420] = 30;
    row[423] = 55;
    ZKTest::NetParamRowHolder holder;
    holder.SetNetworkRow(row);
    NetManagerRegistry registry;
    registry.params = holder.Get();
    SetNetManagerRegistry(&registry);
    zk_float32 seconds = 0.0f;
    zk_uint32 count = 0;
    EXPECT_TRUE(game.GetParamFloat(332, seconds));
    EXPECT_EQ(seconds, 45.0f);
    EXPECT_TRUE(game.GetParamU32(344, count));
    EXPECT_EQ(count, 6u);
    EXPECT_TRUE(game.GetParamFloat(368, seconds));
    EXPECT_EQ(seconds, 90.0f);
    EXPECT_TRUE(game.GetParamU8(420, byte));
    EXPECT_EQ(byte, 30);
    EXPECT_TRUE(game.GetParamU8(423, byte)) << "the row's last byte";
    EXPECT_EQ(byte, 55);
    EXPECT_FALSE(game.GetParamU8(424, byte));
    SetNetManagerRegistry(nullptr);

    // No world, no summon manager: not in game, no player, and a visitor counts as busy.
    EXPECT_FALSE(game.IsInGame());
    EXPECT_FALSE(game.HasLocalPlayer());
    INetSvrVisitorGame::AvailabilityInputs inputs;
    EXPECT_FALSE(game.GetAvailabilityInputs(inputs));
    // Busy is the cautious answer when there is no summon manager to ask: it keeps visits from
    // starting, in line with the refused request below.
    EXPECT_TRUE(game.IsSummonManagerBusy());
    EXPECT_FALSE(game.CanAcceptMultiplayRequest(5));
}

// Makes stub accept flows and keeps their partner records.
class VisitorAcceptRecorder : public INetSummonManagerGame {
public:
    // The record is copied, so the test can inspect it after the call. The new flow is handed to
    // the caller, and the test keeps no pointer to it.
    NetAcceptMultiplayCtrl* CreateSummonAccept(NetSummonSlotAreaManager&, const NetPartnerRecord& partner) override {
        partners.push_back(partner);
        return new NetSummonTestSupport::StubAccept(partner);
    }
    std::vector<NetPartnerRecord> partners;
};

// The host expects the visitor (its identity, the kind code as the multiplay type, its player id)
// through the summon manager and forgets it again; a visitor's join from a session record that
// does not read starts nothing.
TEST(NetSvrGameVisitorGame, TheHostExpectsTheVisitorThroughTheSummonManager) {
    NetSvrGameVisitorGame& game = NetSvrGameVisitorGame::Instance();
    const NetSvrPlayerIdentity visitor = NetSvrPlayerIdentity::FromText("0110000100000c04", 16);
    NetManagerRegistry registry;
    SetNetManagerRegistry(&registry);
    // The registry is published but its summon manager is not set yet, so this refusal is due to
    // the manager alone.
    EXPECT_FALSE(game.PrepareGuest(visitor, 2, 21, 0, 1)) << "no summon manager";

    NetSummonManager summons(nullptr, nullptr);
    registry.summons = &summons;
    summons.GetSlotAreaManager().Start(nullptr);
    VisitorAcceptRecorder maker;
    // The maker in use is remembered and put back at the end, because the replacement is a local
    // object that must not stay installed after the test. It is installed before PrepareGuest,
    // whose accept flow is created through it.
    INetSummonManagerGame* previous = &NetGetSummonManagerGame();
    NetSetSummonManagerGame(&maker);
    ASSERT_TRUE(game.PrepareGuest(visitor, 2, 21, 0, 1));
    ASSERT_EQ(maker.partners.size(), 1u);
    EXPECT_EQ(maker.partners[0].multiplayType, 2);
    EXPECT_EQ(maker.partners[0].partnerId, 21u);
    EXPECT_EQ(maker.partners[0].name, u"0110000100000c04");
    EXPECT_TRUE(summons.IsAcceptKnown("0110000100000c04"));
    game.GiveUpGuest(visitor);

    // Ending the guest's flow first leaves the manager without flows, so the empty join control
    // below shows that the default session record started none.
    summons.EndAllFlows();
    EXPECT_FALSE(game.JoinHost(SessionSearchResult(), 2));
    EXPECT_EQ(summons.GetJoinCtrl(), nullptr);
    NetSetSummonManagerGame(previous);
    SetNetManagerRegistry(nullptr);
}

}  // namespace NetSvrGameOnlineFeaturesTest
