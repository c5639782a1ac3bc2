/*
 * Drives NetSvrGameSummonSign from three sides: parameters read from a byte row, answers given
 * when no world or summon manager exists, and a server sign's life inside a running world. The
 * object under test finds its surroundings through process-wide pointers, namely the manager
 * registry, the summon manager's flow maker and the two installed game interfaces. The tests
 * therefore point these at local objects and clear or restore them before those objects go away.
 * The row tests write bytes, publish them and then read the parameters again, while the world
 * tests follow one handle from creation to removal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Fixtures/NetParamRowHolder.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Sign/SignSetCtrlAccess.h"
#include "Title/Source/Game/Online/NetSvrGameSummonSign.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace {

// Row bytes travel from row through holder into registry.params, which game reaches through the
// registry set in SetUp. Editing row alone changes nothing until Publish hands it over.
struct SummonSignRowFixture : public ::testing::Test {
    NetManagerRegistry registry;
    ZKTest::NetParamRowHolder holder;
    std::vector<zk_uint8> row;
    NetSvrGameSummonSign game;
    void SetUp() override {
        registry.params = holder.Get();
        SetNetManagerRegistry(&registry);
    }
    // The registry is a member of the fixture, so the global pointer has to be cleared before the
    // fixture is destroyed, or it would dangle into the next test.
    void TearDown() override { SetNetManagerRegistry(nullptr); }
    // Writes the value least significant byte first, whatever the host's byte order: Put(28, 40)
    // gives 40, 0, 0, 0 at bytes 28 to 31. There is no bounds check, so row must already be at
    // least at + 4 bytes long.
    void Put(zk_size_t at, zk_uint32 value) {
        for (int i = 0; i < 4; ++i) row[at + i] = zk_uint8(value >> (8 * i));
    }
    // Copies the float's bit pattern instead of converting its value: 5.0f is 0x40A00000, so
    // PutFloat(20, 5.0f) leaves 00 00 A0 40 at bytes 20 to 23.
    void PutFloat(zk_size_t at, zk_float32 value) {
        zk_uint32 bits;
        std::memcpy(&bits, &value, 4);
        Put(at, bits);
    }
    // Fetches the params pointer again after the row is replaced, so the registry does not depend
    // on the earlier one staying valid.
    void Publish() {
        holder.SetNetworkRow(row);
        registry.params = holder.Get();
    }
};

TEST_F(SummonSignRowFixture, TheParametersComeFromTheRowAndKeepTheirDefaultsPastIt) {
    const INetSvrSummonSignManagerGame::Params defaults;
    INetSvrSummonSignManagerGame::Params read = game.GetParams();
    EXPECT_EQ(read.listTotal, defaults.listTotal) << "no row loaded yet";
    EXPECT_EQ(game.SubstitutionPercent(), 0);

    // A row as long as the sample's (436 bytes): the mirror-knight fields lie past it.
    row.assign(436, 0);
    PutFloat(20, 5.0f);
    PutFloat(24, 30.0f);
    Put(28, 40);
    Put(32, 7);
    PutFloat(36, 15.0f);
    Put(56, 2);
    // All four bytes become 0xFF. The reader caps the count at 16, while the neighbouring 2 and 3
    // come through unchanged.
    Put(60, 0xFFFFFFFFu);  // from outside: far past any cell range
    Put(64, 3);
    Publish();
    read = game.GetParams();
    EXPECT_EQ(read.listMinInterval, 5.0f);
    EXPECT_EQ(read.listRefreshInterval, 30.0f);
    EXPECT_EQ(read.listTotal, 40u);
    EXPECT_EQ(read.signsPerCell, 7u);
    EXPECT_EQ(read.ownSignUpdateInterval, 15.0f);
    EXPECT_EQ(read.cellRadius, 2u);
    EXPECT_EQ(read.cellsAbove, 16u) << "bounded";
    EXPECT_EQ(read.cellsBelow, 3u);
    // The row's last byte is 435, so the fields at 440 and 448 cannot be read from it and must
    // equal those of a default-constructed Params, not zero.
    EXPECT_EQ(read.mirrorKnightListInterval, defaults.mirrorKnightListInterval);
    EXPECT_EQ(read.mirrorKnightListValue, defaults.mirrorKnightListValue);
    EXPECT_EQ(game.SubstitutionPercent(), 0);

    // The last field starts at 448 and takes four bytes, so 452 is the shortest row that holds it
    // whole. Assigning also zeroes the fields set earlier, which is why they are not compared
    // again.
    row.assign(452, 0);
    // The percentage is set as a single byte, and the bytes from 437 to 439 stay zero.
    row[436] = 30;
    PutFloat(440, 12.0f);
    PutFloat(444, 90.0f);
    Put(448, 4);
    Publish();
    read = game.GetParams();
    EXPECT_EQ(game.SubstitutionPercent(), 30);
    EXPECT_EQ(read.mirrorKnightListInterval, 12.0f);
    EXPECT_EQ(read.mirrorKnightSignLifetime, 90.0f);
    EXPECT_EQ(read.mirrorKnightListValue, 4u);
}

TEST(NetSvrGameSummonSignTest, WithoutAWorldNoSignIsReadPlacedOrPreviewedAndTheInstallIsUndone) {
    NetSvrGameSummonSign game;
    NetSvrSummonSignInfo info;
    NetSvrCharacterSignInfo character;
    EXPECT_FALSE(game.ReadSign(0x80000010u, info));
    EXPECT_FALSE(game.ReadCharacterSign(0x80000010u, character));
    EXPECT_EQ(game.CreateOwnSign(1, NetSvrSignPlacement(), NetSvrPlayerIdentity(), 0), 0u);
    // The list starts with an entry so that the check below proves it is emptied even when there
    // is no world to collect from.
    std::vector<zk_uint32> handles = {5};
    game.CollectServerSigns(0x0A020000u, handles);
    EXPECT_TRUE(handles.empty());
    NetSvrSignPlacement place;
    zk_uint32 floor = 0;
    EXPECT_FALSE(game.GetPlacePlacement(place, floor));
    EXPECT_FALSE(game.IsOnlinePlayReady());
    EXPECT_FALSE(game.IsAreaSignFlagSet());
    EXPECT_FALSE(game.IsGroupAllowed(1));
    // A missing floor is -1 here, unlike the sign handle and the origin, whose empty answer is 0.
    EXPECT_EQ(game.FloorHandle(place), -1);
    EXPECT_FALSE(game.FindSign(0x80000010u));
    EXPECT_EQ(game.GetSignOrigin(0x80000010u), 0u);
    // No summon manager: the player is busy for every request.
    EXPECT_TRUE(game.IsSummonManagerBusy());
    EXPECT_FALSE(game.CanAcceptRequest(3, 1));
    // The error-code text names the source file and line.
    EXPECT_FALSE(game.FormatErrorCode(NetSvrJobResult::Failure(), NetSvrSummonSignUtil::kSourceFile, 449).empty());

    game.Install();
    // The casts turn the object into the interface type before comparing, because the two base
    // parts of one object can lie at different addresses.
    EXPECT_EQ(&NetSvrSummonSignUtil::Game(), static_cast<INetSvrSummonSignGame*>(&game));
    EXPECT_EQ(&NetSvrSummonSignManager::Game(), static_cast<INetSvrSummonSignManagerGame*>(&game));
    NetSvrGameSummonSign other;
    other.Uninstall();  // not the installed one: nothing changes
    EXPECT_EQ(&NetSvrSummonSignUtil::Game(), static_cast<INetSvrSummonSignGame*>(&game));
    // The object is a local, so it must be withdrawn before the test returns, or both globals
    // would keep pointing at it.
    game.Uninstall();
    EXPECT_NE(&NetSvrSummonSignUtil::Game(), static_cast<INetSvrSummonSignGame*>(&game));
    EXPECT_NE(&NetSvrSummonSignManager::Game(), static_cast<INetSvrSummonSignManagerGame*>(&game));
}

// Makes stub flows and keeps what the summon manager asked for.
class RecordingFlowMaker : public INetSummonManagerGame {
public:
    // Stores a copy of the record, so the test can still inspect it once the flow is gone. The
    // stub is a bare new that this class keeps no pointer to.
    NetAcceptMultiplayCtrl* CreateSummonAccept(NetSummonSlotAreaManager&, const NetPartnerRecord& partner) override {
        partners.push_back(partner);
        return new NetSummonTestSupport::StubAccept(partner);
    }
    NetJoinMultiplayCtrl* CreateSummonJoin(const NetPartnerRecord& request, const void*, zk_int32 value) override {
        joinValues.push_back(value);
        return new NetSummonTestSupport::StubJoin(request);
    }
    std::vector<NetPartnerRecord> partners;
    std::vector<zk_int32> joinValues;
};

// The summons through a sign is hosted as an accept flow that expects the sign's owner (its
// identity text, kind, player id and the sign's place); a player without a summon manager or
// joining someone else hosts nothing, and a summons whose session does not read joins nothing.
TEST(NetSvrGameSummonSignTest, ASummonsExpectsTheSignsOwnerAsTheGuestOfAnAcceptFlow) {
    NetSvrGameSummonSign game;
    const NetSvrPlayerIdentity identity = NetSvrPlayerIdentity::FromText("0110000100000c02", 16);
    NetSvrSignPlacement place;
    place.mapId = 0x0A000000;
    place.x = 1.0f;
    place.y = 2.0f;
    place.z = 3.0f;
    place.yaw = 0.5f;
    NetManagerRegistry registry;
    SetNetManagerRegistry(&registry);
    // The registry is set but its summons pointer is still unset, so the refusal comes from the
    // missing summon manager.
    EXPECT_FALSE(game.PrepareSummonHost(identity, 1, 7, 0, 1, &place));

    NetSummonManager summons(nullptr, nullptr);
    registry.summons = &summons;
    summons.GetSlotAreaManager().Start(nullptr);
    RecordingFlowMaker maker;
    // The maker is a local as well, so the previous one is remembered here and put back at the end
    // of the test.
    INetSummonManagerGame* previous = &NetGetSummonManagerGame();
    NetSetSummonManagerGame(&maker);
    ASSERT_TRUE(game.PrepareSummonHost(identity, 1, 7, 0, 1, &place));
    // This has to stop the test when it fails, since the next line takes a reference into the
    // vector. That reference holds while nothing more is appended, and the refused call below
    // appends nothing.
    ASSERT_EQ(maker.partners.size(), 1u);
    const NetPartnerRecord& partner = maker.partners[0];
    EXPECT_EQ(partner.multiplayType, 1);
    EXPECT_EQ(partner.partnerId, 7u);
    EXPECT_EQ(partner.name, u"0110000100000c02");
    ASSERT_TRUE(partner.placeValid);
    EXPECT_EQ(partner.position[2], 3.0f);
    EXPECT_EQ(partner.angle, 0.5f);
    EXPECT_TRUE(summons.IsAcceptKnown("0110000100000c02"));

    // Ends the hosted accept flow first, so that the join added next is the one flow running when
    // hosting is tried again.
    summons.EndAllFlows();
    ASSERT_NE(NetSummonTestSupport::AddJoin(summons, new NetSummonTestSupport::StubJoin()), nullptr);
    EXPECT_FALSE(game.PrepareSummonHost(identity, 1, 7, 0, 1, nullptr));
    // The count is still 1, so the refusal came before the maker was asked for a flow.
    EXPECT_EQ(maker.partners.size(), 1u);

    summons.EndAllFlows();
    // Only the summoner's player id is filled in, and the record's session is left as constructed,
    // which does not read as a valid one.
    NetSvrSummonSignSummonsRecord push;
    push.summonerPlayerId = 9;
    game.JoinSummoner(push, 1, 1, 0);
    EXPECT_EQ(summons.GetJoinCtrl(), nullptr);
    EXPECT_TRUE(maker.joinValues.empty());
    NetSetSummonManagerGame(previous);
    SetNetManagerRegistry(nullptr);
}

TEST(NetSvrGameSummonSignTest, WithoutAGameThereIsNoOwnSessionToCarry) {
    NetSvrGameSummonSign game;
    SessionSearchResult out;
    EXPECT_FALSE(game.FillOwnSession(out));
    EXPECT_FALSE(out.IsValid());
}

}  // namespace

namespace NetSvrGameSummonSignWorldTest {

class SummonSignWorldTest : public GameTestSupport::GameTest {};

// Unlike the test above there is a running world, and the answer is still no, because being in
// play does not by itself provide a session.
TEST_F(SummonSignWorldTest, AWorldThatHostsNoSessionHasNoOwnSessionToCarry) {
    ASSERT_NE(StartInPlay(), nullptr);
    NetSvrGameSummonSign game;
    SessionSearchResult out;
    EXPECT_FALSE(game.FillOwnSession(out));
    EXPECT_FALSE(out.IsValid());
}

TEST_F(SummonSignWorldTest, AServerSignIsCreatedReadCollectedDisabledAndRemovedThroughTheSet) {
    GameManagerImp* world = StartInPlay();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(GetSummonSignSetCtrl(), nullptr);
    NetSvrGameSummonSign game;
    NetSvrSignPlacement where;
    where.mapId = 0x0A020000;
    where.x = 4.0f;
    where.z = -3.0f;
    where.cellId = 0x401;
    const NetSvrPlayerIdentity owner = NetSvrPlayerIdentity::FromText("0110000100000b12", 16);
    // Each argument has a distinct value, so a swapped pair would show when the sign is read back:
    // 2 returns as the kind, 31 as firstValue, 77 as secondValue and 5 as thirdValue.
    const zk_uint32 handle = game.CreateServerSign(2, where, 31, 77, owner, 5, 0, u"Peer");
    ASSERT_NE(handle, 0u);

    NetSvrSummonSignInfo info;
    ASSERT_TRUE(game.ReadSign(handle, info));
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.handle, handle);
    EXPECT_EQ(info.firstValue, 31u) << "the server's sign id";
    EXPECT_EQ(info.secondValue, 77u) << "the owner's player id";
    EXPECT_EQ(info.kind, 2u);
    EXPECT_EQ(info.thirdValue, 5);
    EXPECT_EQ(info.placement.mapId, where.mapId);
    EXPECT_EQ(info.placement.cellId, where.cellId);
    EXPECT_TRUE(info.owner == owner);
    NetSvrCharacterSignInfo character;
    EXPECT_FALSE(game.ReadCharacterSign(handle, character)) << "a player's sign";
    EXPECT_TRUE(game.FindSign(handle));
    EXPECT_EQ(game.GetSignOrigin(handle), SignPreviewCache::kServerSign);
    EXPECT_TRUE(game.IsSummonSignType(handle));

    std::vector<zk_uint32> handles;
    game.CollectServerSigns(0x0A020000u, handles);
    // Comparing the whole list shows that the sign appears once and that nothing else is reported
    // for its map.
    EXPECT_EQ(handles, std::vector<zk_uint32>{handle});

    EXPECT_FALSE(game.IsDisabled(handle));
    game.Disable(handle);
    EXPECT_TRUE(game.IsDisabled(handle));
    game.Enable(handle);
    EXPECT_FALSE(game.IsDisabled(handle));
    // The kind changes in place: the same handle reads back with 3 where it had 2.
    game.SetKind(handle, 3);
    ASSERT_TRUE(game.ReadSign(handle, info));
    EXPECT_EQ(info.kind, 3u);

    game.RemoveSign(handle);
    EXPECT_FALSE(game.ReadSign(handle, info));
    EXPECT_FALSE(game.FindSign(handle));
    game.RemoveSign(handle);  // gone already: nothing
}

}  // namespace NetSvrGameSummonSignWorldTest
