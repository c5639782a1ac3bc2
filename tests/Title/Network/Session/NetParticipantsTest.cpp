// The participant queries of the manager context: the empty record for strangers, NPC phantom
// records inside and outside their present phase, player records, the hostile list's local-type
// rule, where end requests go and the bounded character pairs.
#include "Title/Source/Network/Session/NetManagerContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Title/Network/Session/support/NetNpcPhantomGameFake.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetParticipantsTest {

// Type 1 is hostile (column 3 is 2) and can be a phantom.
constexpr zk_uint8 kHostileType = 1;

// Plays the game's side of the participant interface. Requests that leave the context are kept in
// endedPlayers and applied, and what the context asks for comes from localType and serverOrder,
// which a test sets first.
class RecordingParticipantGame : public INetParticipantGame {
public:
    void EndPlayer(zk_int16 networkId) override { endedPlayers.push_back(networkId); }
    CharacterCtrl* ResolvePlayerCharacter(zk_uint32 handle) override {
        // Only the address counts here; nothing looks inside the character. Handle 0 means no
        // character, and any other handle picks one of four marks, so handles 1 and 5 share one.
        return handle != 0 ? reinterpret_cast<CharacterCtrl*>(&marks[handle % 4]) : nullptr;
    }
    void ApplyCharacterValue(CharacterCtrl* character, zk_uint32 value) override {
        applied.push_back(value);
        (void)character;
    }
    zk_int32 GetLocalType() override { return localType; }
    void GetServerPlayerOrder(std::vector<zk_int16>& out) override { out = serverOrder; }
    std::vector<zk_int16> serverOrder;

    zk_int32 localType = 0;
    std::vector<zk_int16> endedPlayers;
    std::vector<zk_uint32> applied;
    int marks[4] = {};
};

class NetParticipantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetNetManagerRegistry(&registry);
        registry.sessionManager = &session;
        NetSetNpcPhantomGame(&phantomGame);
        NetSetParticipantGame(&game);
        // The slots are started before the phantom manager that gets a pointer to them is made,
        // and the context comes last because it is built from the finished managers.
        slots.Start(nullptr);
        phantoms = std::make_unique<NetNpcPhantomManager>(&slots, nullptr);
        context = NetManagerContext(&players, phantoms.get(), nullptr, nullptr);
    }
    void TearDown() override {
        // Roughly the reverse of SetUp: the phantom manager goes first, while the slots and both
        // game fakes are still there, and the interfaces are cleared only after the players are
        // gone.
        phantoms.reset();
        slots.Stop(nullptr);
        NetPlayerTableTestSupport::ClearPlayers(players);
        NetSetParticipantGame(nullptr);
        NetSetNpcPhantomGame(nullptr);
        SetNetManagerRegistry(nullptr);
    }
    // A hostile phantom of generator handle 10 with the stay time, arriving after one frame.
    const NetNpcPhantomEntry& AddPhantom(zk_float32 stay) {
        phantomGame.entries[10].type = kHostileType;
        phantomGame.stayTimes[kHostileType] = stay;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function with a
        // result does not allow.
        EXPECT_TRUE(phantoms->RequestGenerate(10));
        phantoms->Update(1.0f);
        // A reference into the manager and not a copy, so a caller sees the phase change as it
        // runs further updates.
        return phantoms->GetEntry(0);
    }
    CharacterCtrl* PhantomCharacter() { return phantomGame.GetCharacter(10); }
    // The empty record is recognised by its two ids: 0x7FFF where a player has its network id and
    // -1 where a phantom has its own. Its times are 100 of 100, and it does not count as time up.
    static void ExpectEmpty(const NetParticipantInfo& info) {
        EXPECT_FLOAT_EQ(info.timeLeft, 100.0f);
        EXPECT_FLOAT_EQ(info.timeTotal, 100.0f);
        EXPECT_EQ(info.networkId, 0x7FFF);
        EXPECT_EQ(info.phantomId, -1);
        EXPECT_EQ(info.character, nullptr);
        EXPECT_FALSE(info.timeUp);
    }

    NetManagerRegistry registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::NetNpcPhantomGameFake phantomGame;
    RecordingParticipantGame game;
    NetSummonSlotAreaManager slots;
    NetPlayerManager players;
    std::unique_ptr<NetNpcPhantomManager> phantoms;
    NetManagerContext context;
};

TEST_F(NetParticipantsTest, StrangersAndNoCharacterGiveTheEmptyRecord) {
    int stranger = 0;
    ExpectEmpty(context.GetParticipant(nullptr));
    ExpectEmpty(context.GetParticipant(reinterpret_cast<CharacterCtrl*>(&stranger)));
    AddPhantom(20.0f);
    // Asked again with a phantom present, so that the look-up has an entry to compare and must
    // still reject the address.
    ExpectEmpty(context.GetParticipant(reinterpret_cast<CharacterCtrl*>(&stranger)));
    EXPECT_FALSE(context.IsParticipant(reinterpret_cast<CharacterCtrl*>(&stranger)));
}

TEST_F(NetParticipantsTest, APhantomOutsideItsPresentPhaseHasNoTimeLeft) {
    const NetNpcPhantomEntry& entry = AddPhantom(20.0f);
    ASSERT_EQ(entry.phase, NetNpcPhantomEntry::kPhaseArriving);
    NetParticipantInfo info = context.GetParticipant(PhantomCharacter());
    // Still arriving, so none of the 20 counts as left although the full stay is reported, and the
    // record already says time up.
    EXPECT_FLOAT_EQ(info.timeLeft, 0.0f);
    EXPECT_FLOAT_EQ(info.timeTotal, 20.0f);
    EXPECT_TRUE(info.timeUp);
    EXPECT_EQ(info.networkId, 0x7FFF);
    EXPECT_EQ(info.phantomId, entry.id);
    EXPECT_EQ(info.type, kHostileType);
    EXPECT_TRUE(context.IsParticipant(PhantomCharacter()));
    EXPECT_FALSE(NetManagerContext::IsFriendly(info));

    // Present: the phase timer is the time left.
    for (int i = 0; i < 5 && entry.phase != NetNpcPhantomEntry::kPhasePresent; ++i) phantoms->Update(1.0f);
    phantoms->Update(1.0f);
    ASSERT_EQ(entry.phase, NetNpcPhantomEntry::kPhasePresent);
    info = context.GetParticipant(PhantomCharacter());
    EXPECT_FLOAT_EQ(info.timeLeft, entry.phaseTimer);
    EXPECT_GT(info.timeLeft, 0.0f);
    EXPECT_FALSE(info.timeUp);
}

TEST_F(NetParticipantsTest, APhantomWithoutAStayTimeIsNeverTimeUp) {
    // A negative stay means no limit. This phantom is still arriving too, a phase in which one
    // with a stay of 20 does report time up.
    AddPhantom(-1.0f);
    EXPECT_FALSE(context.GetParticipant(PhantomCharacter()).timeUp);
}

TEST_F(NetParticipantsTest, APlayerRecordCarriesItsNetworkIdAndNoPhantomId) {
    int body = 0;
    CharacterCtrl* player = reinterpret_cast<CharacterCtrl*>(&body);
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(5), player, 0x102, 1));
    const NetParticipantInfo info = context.GetParticipant(player);
    EXPECT_EQ(info.networkId, 0x102);
    EXPECT_EQ(info.phantomId, -1);
    EXPECT_EQ(info.character, player);
    EXPECT_EQ(info.type, 1);
    // A phantom of the same type 1 is not friendly, as the arriving phantom above shows, so the
    // type alone does not decide this.
    EXPECT_TRUE(NetManagerContext::IsFriendly(info));
    EXPECT_TRUE(context.IsParticipant(player));
    EXPECT_EQ(context.FindCharacterOfType(1), player);
    EXPECT_EQ(context.ListParticipants().size(), 1u);
}

TEST_F(NetParticipantsTest, TheHostileListIsEmptyForALocalTypeOfSixOrAbove) {
    AddPhantom(20.0f);
    for (zk_int32 local : {0, 5}) {
        game.localType = local;
        const NetParticipantList list = context.ListHostileParticipants();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].type, kHostileType);
    }
    for (zk_int32 local : {6, 12, 19}) {
        game.localType = local;
        EXPECT_TRUE(context.ListHostileParticipants().empty());
    }
    // The local type is still 19 here: the count does not follow the rule that empties the list,
    // and with no players in the table it equals the phantoms' count.
    EXPECT_EQ(context.CountAllHostile(), phantoms->CountHostile());
}

TEST_F(NetParticipantsTest, TheServerOrderSortsThePlayersAndThePhantomsFollow) {
    int bodies[2] = {};
    CharacterCtrl* a = reinterpret_cast<CharacterCtrl*>(&bodies[0]);
    CharacterCtrl* b = reinterpret_cast<CharacterCtrl*>(&bodies[1]);
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(5), a, 0x101, 1));
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(6), b, 0x102, 2));
    AddPhantom(20.0f);
    game.localType = 1;
    ASSERT_EQ(context.ListHostileParticipants().size(), 3u);
    // 0x7FFF belongs to no player in the table and is passed over. 0x102 comes first, so b leads
    // although it was added second.
    game.serverOrder = {0x102, 0x7FFF, 0x101};
    const NetParticipantList list = context.ListHostileParticipantsInServerOrder();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].character, b);
    EXPECT_EQ(list[1].character, a);
    EXPECT_EQ(list[2].phantomId, phantoms->GetEntry(0).id);
}

TEST_F(NetParticipantsTest, ShorteningTheStayReachesTheLocalPlayerAndTimedGuestsOnly) {
    // Type 1 is of category 2 (timed), type 6 of category 8.
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(5), nullptr, 0x101, 1));
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(6), nullptr, 0x102, 6));
    context.ShortenStay(4.0f);
    EXPECT_FLOAT_EQ(players.GetOwnEntry().runningTotal, 4.0f);
    EXPECT_FLOAT_EQ(players.GetEntry(0)->runningTotal, 4.0f);
    EXPECT_FLOAT_EQ(players.GetEntry(1)->runningTotal, 0.0f);
}

TEST_F(NetParticipantsTest, EndingAPhantomNeverReachesThePlayerTable) {
    const NetNpcPhantomEntry& entry = AddPhantom(20.0f);
    // A phantom id other than -1 sends the request to the phantoms; with -1, as below, it goes to
    // the game with the player's network id.
    context.EndParticipant(0x7FFF, entry.id);
    EXPECT_TRUE(game.endedPlayers.empty());
    context.EndParticipant(0x102, -1);
    EXPECT_EQ(game.endedPlayers, std::vector<zk_int16>{0x102});
}

TEST_F(NetParticipantsTest, CharacterPairsBeyondThreeOrCutShortAreIgnored) {
    // Five pairs announced, all five present: three are applied.
    std::vector<zk_uint8> list = {5};
    // A pair is 8 bytes, a 32-bit handle and a 32-bit value, low byte first: pair i has handle i
    // and value 10 + i. With the count byte the list is 1 + 5 * 8 = 41 bytes long.
    for (zk_uint8 i = 1; i <= 5; ++i) list.insert(list.end(), {i, 0, 0, 0, zk_uint8(10 + i), 0, 0, 0});
    context.ApplyCharacterPairs(list.data(), list.size());
    EXPECT_EQ(game.applied, (std::vector<zk_uint32>{11, 12, 13}));
    // Two announced, one and a half present: only the whole one.
    game.applied.clear();
    // 12 bytes: the count, one whole pair (1, 7) and 3 bytes of the second. The announced count
    // does not lead the reader past the size passed in.
    const std::vector<zk_uint8> cut = {2, 1, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0};
    context.ApplyCharacterPairs(cut.data(), cut.size());
    EXPECT_EQ(game.applied, std::vector<zk_uint32>{7});
    // A null list and a size of 0 are both accepted and apply nothing, so the 7 from above stays
    // the only value.
    context.ApplyCharacterPairs(nullptr, 4);
    context.ApplyCharacterPairs(cut.data(), 0);
    EXPECT_EQ(game.applied.size(), 1u);
}

TEST_F(NetParticipantsTest, TheActivityStateFollowsTheNpcPhantoms) {
    EXPECT_EQ(context.GetActivityState(), 0);
    EXPECT_FALSE(context.IsActive());
    AddPhantom(20.0f);
    EXPECT_EQ(context.GetActivityState(), 1);
    EXPECT_EQ(context.GetMultiplayStateCode(), 0u);
}

}  // namespace NetParticipantsTest
