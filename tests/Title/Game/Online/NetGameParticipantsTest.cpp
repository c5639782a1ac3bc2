// The game's answers to the participant queries over a game in play: the character pairs reach
// only player characters, names come from the characters, and a remote player's end request
// reaches the summon manager's expulsion only for an id the player table holds; the local
// player's type is the summon manager's active type.
#include "Title/Source/Game/Online/NetGameParticipants.h"

#include <gtest/gtest.h>

#include <vector>

#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetSummonStateSupport.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetEventListener.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace NetGameParticipantsTest {

class MembersListener : public NetEventListener {
public:
    void OnSessionMembersChanged() override { ++changes; }
    zk_int32 changes = 0;
};

void PutWord(std::vector<zk_uint8>& out, zk_uint32 word) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(word >> (8 * i)));
}

class Participants : public ChrParamTableTestSupport::LocalPlayerWorldTest {
protected:
    void SetUp() override {
        LocalPlayerWorldTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(game->GetNetBasicManager(), nullptr);
    }
};

TEST_F(Participants, TheGameAnswersWhileItHasABasicManagerAndPairsReachOnlyPlayerCharacters) {
    ASSERT_EQ(&NetGetParticipantGame(), &NetGameParticipants::Instance());
    EXPECT_EQ(NetGetParticipantGame().GetCharacterName(player), std::u16string(player->GetName()));
    EXPECT_TRUE(NetGetParticipantGame().GetCharacterName(nullptr).empty());

    // Three pairs: the player's handle, a map-entity word and the player again; a fourth beyond
    // the three is not read.
    const zk_uint32 handle = GameEntityHandle::FromCharacter(player).GetWord();
    ASSERT_NE(handle, 0u);
    std::vector<zk_uint8> list{4};
    PutWord(list, handle);
    PutWord(list, 77);
    PutWord(list, 0x00000011u);
    PutWord(list, 5);
    PutWord(list, handle);
    PutWord(list, 0xFFFFFFFEu);
    PutWord(list, handle);
    PutWord(list, 9);
    NetManagerContext context;
    context.ApplyCharacterPairs(list.data(), list.size());
    EXPECT_EQ(player->GetExtraValue(), -2);
    // A list cut inside its first pair hands nothing over.
    player->SetExtraValue(0);
    context.ApplyCharacterPairs(list.data(), 6);
    EXPECT_EQ(player->GetExtraValue(), 0);
}

TEST_F(Participants, EndingARemotePlayerReachesTheSummonManagerOnlyForAnIdOfThePlayerTable) {
    NetManagerRegistry ownRegistry;
    const bool published = GetNetManagerRegistry() == nullptr;
    if (published) SetNetManagerRegistry(&ownRegistry);
    NetManagerRegistry* registry = GetNetManagerRegistry();
    NetPlayerManager* before = registry->players;
    NetPlayerManager players;
    registry->players = &players;
    MembersListener listener;
    NetAddEventListener(&listener);
    NetSummonStateSupport::SummonState summon;
    NetSummonManager* summonsBefore = registry->summons;
    registry->summons = &summon.manager;
    summon.context.players = &players;
    game->GetNetBasicManager()->SetNetContext(&summon.context);
    ASSERT_TRUE(NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(30), nullptr,
                                                           0x0102, 1));

    summon.context.EndParticipant(0x0305, -1);
    EXPECT_EQ(listener.changes, 0) << "an id the table does not hold";
    summon.context.EndParticipant(NetParticipantInfo::kPhantomNetworkId, -1);
    EXPECT_EQ(listener.changes, 0);
    summon.context.EndParticipant(0x0102, -1);
    EXPECT_EQ(listener.changes, 1) << "the expulsion of the player's entry tells the members changed";

    // The local player's type is the summon manager's active type.
    EXPECT_EQ(NetGetParticipantGame().GetLocalType(), 0);
    NetSummonTestSupport::StubJoin* join = summon.StartJoin(2);
    ASSERT_NE(join, nullptr);
    join->activeType = 7;
    EXPECT_EQ(NetGetParticipantGame().GetLocalType(), 7);
    EXPECT_TRUE(summon.context.ListHostileParticipants().empty()) << "a local type of 6 or above lists none";

    game->GetNetBasicManager()->SetNetContext(nullptr);
    NetRemoveEventListener(&listener);
    NetPlayerTableTestSupport::ClearPlayers(players);
    registry->players = before;
    registry->summons = summonsBefore;
    if (published) SetNetManagerRegistry(nullptr);
}

// The item uses' multiplay classes: byte 67 of the ChrNetworkPhantomParam row of the local
// player's multiplay type (type 0 without a flow), none while online play is not set up.
TEST_F(Participants, TheItemUsesReadTheLocalPlayersClassFromItsTypesPhantomRow) {
    ItemInventory2Services services;
    MultiplayClasses classes;
    game->GetNetBasicManager()->SetNetContext(nullptr);
    EXPECT_FALSE(services.GetMultiplayClasses(classes));

    NetManagerContext context;
    game->GetNetBasicManager()->SetNetContext(&context);
    const struct {
        zk_uint32 rowSize;
        zk_uint8 byte67;
        zk_int32 localClass;
    } cases[] = {{ZKTest::kChrNetworkPhantomRowSize, 2, 2}, {ZKTest::kChrNetworkPhantomRowSize, 1, 1}, {60, 0, 0}};
    for (const auto& c : cases) {
        ZKTest::ChrParamRow row(0, c.rowSize);
        if (c.rowSize > 67) row.U8(67, c.byte67);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrNetworkPhantomParam, ZKTest::WriteChrParamTable({row})));
        classes.localClass = -1;
        ASSERT_TRUE(services.GetMultiplayClasses(classes));
        EXPECT_EQ(classes.localClass, c.localClass) << c.rowSize;
        EXPECT_EQ(classes.memberCount, 0);
    }
    game->GetNetBasicManager()->SetNetContext(nullptr);
}

}  // namespace NetGameParticipantsTest
