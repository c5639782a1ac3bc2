// The result manager in a game in play: the death decisions (the local player's own death, the
// types by the victim's mode), the player events and the arena comparison, the session notices,
// the listener list, the results that wait between maps.
#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/ChrResultStandIns.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace EventResultManagerTest {

// A player character of a mode.
class ModedPlayer : public ZKTest::PlayerTestCharacter {
public:
    explicit ModedPlayer(zk_uint8 mode) {
        attributes.mode = mode;
        m_attributeRecord = &attributes;
    }
    // The record is a member of this class and is destroyed before the base destructor runs, so
    // the base must not find the pointer still set.
    ~ModedPlayer() override { m_attributeRecord = nullptr; }
    ChrAttributeRecord attributes;
};

class ResultManagerTest : public EventTablesTestSupport::EventTablesTest {
protected:
    void SetUp() override {
        EventTablesTest::SetUp();
        if (HasFatalFailure()) return;
        // Roles: mode 0 the owner, 1 a visitor, 8 a visitor with byte 8, 16 the arena.
        modes = ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(0, ZKTest::kChrModeRowSize).U8(1, 0),
                                            ZKTest::ChrParamRow(1, ZKTest::kChrModeRowSize).U8(1, 1),
                                            ZKTest::ChrParamRow(8, ZKTest::kChrModeRowSize).U8(1, 1).U8(8, 1),
                                            ZKTest::ChrParamRow(16, ZKTest::kChrModeRowSize).U8(1, 3)});
        // The bytes are kept in a member so that they last as long as the table is installed;
        // TearDown takes the table out again before the fixture ends.
        ASSERT_TRUE(GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, modes.data(), modes.size()));
        results = events->GetResultManager();
        ASSERT_NE(results, nullptr);
    }
    void TearDown() override {
        if (results != nullptr) results->Stop();
        game->TakePlayer(nullptr);
        GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, nullptr, 0);
        ChrClearResultStandIns();
        EventTablesTest::TearDown();
    }
    // The manager started anew with the player as the local one.
    void Play(CharacterCtrl* player) {
        // Stop drops the queue and the last killer of the earlier run, and the player is set
        // before Start so that the new run begins with it. A null player is allowed and gives a
        // game without a local one.
        results->Stop();
        game->TakePlayer(player);
        results->Start();
        ASSERT_NE(results->GetResult(), nullptr);
    }
    // A slot of type 0 is free and is left out, so the list holds the waiting types in slot order.
    std::vector<zk_int32> Queued() const {
        std::vector<zk_int32> types;
        for (zk_int32 i = 0; i < EventResultBase::kQueueSize; ++i)
            if (results->GetResult()->GetSlot(i).type != 0) types.push_back(results->GetResult()->GetSlot(i).type);
        return types;
    }

    ZKTest::Bytes modes;
    EventResultManager* results = nullptr;
    // The HUD the game's front end shows its messages on; it outlives the game.
    FeHudTest::GameHud hud;
};

// A death of the local player gives its own result first, 27 in the arena and 1 elsewhere, and
// then the one by the victim's mode. For mode 16 that makes 27, 26; for mode 0 the second is type
// 0, which queues nothing.
TEST_F(ResultManagerTest, TheLocalPlayersDeathQueuesTwentySevenInTheArenaElseOneAndKeepsTheKiller) {
    for (zk_uint8 mode : {0, 16}) {
        SCOPED_TRACE(int(mode));
        ModedPlayer player(mode);
        ModedPlayer killer(1);
        Play(&player);
        results->OnCharacterDead(&player, &killer);
        const zk_int32 own = mode == 16 ? EventResultManager::kArenaLoss : EventResultManager::kOwnDeath;
        // Mode 16's own death is also an arena result by its mode (26); mode 0 gives none offline.
        const std::vector<zk_int32> expected =
            mode == 16 ? std::vector<zk_int32>{own, EventResultManager::kArenaWin} : std::vector<zk_int32>{own};
        EXPECT_EQ(Queued(), expected);
        EXPECT_EQ(results->GetLastKiller(), GameEntityHandle::FromCharacter(&killer).GetWord());
        results->OnCharacterDead(nullptr, &killer);
        EXPECT_EQ(Queued(), expected) << "no victim, nothing";
        results->Stop();
        EXPECT_EQ(results->GetLastKiller(), 0u);
        game->TakePlayer(nullptr);
    }
}

// Type 0 means no result. In modes 5 and 15 the killer decides: 25 if it is the local player and
// 10 if not, and likewise 21 or 17. Mode 0 needs host to give a result; then it is 4, or 20 if the
// local player is the killer and has mode 15 itself. Modes 1 and 3 share 8, 2 and 4 share 9, 16
// and 17 share 26, while 18 and 255 give 0.
TEST_F(ResultManagerTest, ADeathsResultTypeFollowsTheVictimsMode) {
    struct Case {
        zk_uint8 mode;
        bool killerIsLocal;
        bool byte8;
        zk_int32 affiliation;
        bool host;
        zk_uint8 localMode;
        zk_int32 type;
    };
    const Case cases[] = {
        {0, false, false, 0, false, 0, 0},  {0, false, false, 0, true, 0, 4},  {0, true, false, 0, true, 15, 20},
        {0, true, false, 0, true, 3, 4},    {1, false, false, 0, false, 0, 8}, {3, false, false, 0, false, 0, 8},
        {2, false, false, 0, false, 0, 9},  {4, false, false, 0, false, 0, 9}, {5, true, false, 0, false, 0, 25},
        {5, false, false, 0, false, 0, 10}, {6, false, false, 0, false, 0, 11}, {7, false, true, 8, false, 0, 22},
        {8, false, true, 4, false, 0, 12},  {9, false, true, 8, false, 0, 22}, {10, false, false, 8, false, 0, 24},
        {11, false, false, 0, false, 0, 13}, {12, false, false, 0, false, 0, 14}, {13, false, false, 0, false, 0, 15},
        {14, false, false, 0, false, 0, 16}, {15, true, false, 0, false, 0, 21}, {15, false, false, 0, false, 0, 17},
        {16, false, false, 0, false, 0, 26}, {17, false, false, 0, false, 0, 26}, {18, false, false, 0, false, 0, 0},
        {255, false, false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The fields of a case stand in another order than the parameters: localMode is last but
        // one in the struct and third in the call.
        EXPECT_EQ(EventResultManager::DeathResultType(c.mode, c.killerIsLocal, c.localMode, c.byte8, c.affiliation,
                                                      c.host),
                  c.type);
    }
}

TEST_F(ResultManagerTest, PlayerEventsQueueThreeForEqualHalvesAndRunTheArenaComparisonInTheArena) {
    ModedPlayer owner(0);
    Play(&owner);
    // The upper and lower 16 bits of the event are compared: 5 and 6 queue nothing, while 5 and 5
    // in the next event queue type 3.
    results->OnPlayerEvent(0x00050006u);
    EXPECT_TRUE(Queued().empty());
    results->OnPlayerEvent(0x00050005u);
    EXPECT_EQ(Queued(), std::vector<zk_int32>{EventResultManager::kPlayerEvent});

    ModedPlayer fighter(16);
    ModedPlayer other(16);
    ModedPlayer third(16);
    Play(&fighter);
    GoOnline();
    // The same event that gave type 3 for mode 0 starts the comparison for a mode 16 player, and
    // with no list to compare against it ends undecided, type 28.
    results->OnPlayerEvent(0x00050005u);
    EXPECT_EQ(Queued(), std::vector<zk_int32>{EventResultManager::kArenaUndecided}) << "no player list";
    // Ratios: the local player 0.5, the first other member the same (skipped), the next 0.75.
    fighter.matchCounters = {50, 0, 100};
    other.matchCounters = {5, 0, 10};
    third.matchCounters = {75, 0, 100};
    // The list holds the local player itself and an entry without a character. Both are passed
    // over and other is a tie, so third alone decides: 0.75 against 0.5 is a loss, and 0 against
    // 0.5 in the second run is a win.
    const std::vector<NetSessionPlayer> players = {{&fighter, 0}, {nullptr, 0}, {&other, 0}, {&third, 0}};
    online.playerList = &players;
    results->OnPlayerEvent(0u);
    third.matchCounters = {INT32_MIN, INT32_MAX, INT32_MAX};  // equal ends: ratio 0
    results->OnPlayerEvent(0u);
    EXPECT_EQ(Queued(), (std::vector<zk_int32>{28, EventResultManager::kArenaLoss, EventResultManager::kArenaWin}));
    online.playerList = nullptr;
}

TEST_F(ResultManagerTest, WithoutALocalPlayerTheArenaComparisonQueuesOnlyTwentyEight) {
    Play(nullptr);
    const std::vector<NetSessionPlayer> players = {{nullptr, 0}};
    GoOnline();
    online.playerList = &players;
    // A list is present, but with no local player there is no ratio to measure the others against,
    // so the result is undecided rather than a win or a loss.
    results->ArenaComparison();
    EXPECT_EQ(Queued(), std::vector<zk_int32>{EventResultManager::kArenaUndecided});
    online.playerList = nullptr;
    // Equal ends would divide by zero, so they count as ratio 0; the next line gives (15 - 10) /
    // (20 - 10) = 0.5.
    EXPECT_EQ(EventResultManager::ArenaRatio({5, 5, 5}), 0.0);
    EXPECT_EQ(EventResultManager::ArenaRatio({15, 10, 20}), 0.5);
}

TEST_F(ResultManagerTest, TheSessionsListenerListHoldsTheManagerFromStartToStop) {
    GoOnline();
    ModedPlayer fighter(16);
    Play(&fighter);
    ASSERT_EQ(NetGetEventListeners().size(), 1u);
    // The list stores the listener base of the manager, whose address can differ from the
    // manager's own, hence the cast before comparing.
    EXPECT_EQ(NetGetEventListeners()[0], static_cast<NetEventListener*>(results));
    // A member leaving a running arena session is the local player's win.
    NetSessionEventRecord notice;
    notice.kind = 2;
    NetGetEventListeners()[0]->OnSessionEvent(notice);
    EXPECT_TRUE(Queued().empty()) << "no session active";
    online.inSession = true;
    NetGetEventListeners()[0]->OnSessionEvent(notice);
    EXPECT_EQ(Queued(), std::vector<zk_int32>{EventResultManager::kArenaWin});
    // Kind 3 lets the notices report the member's id again.
    results->AddPhantomReturnNotice(1, u"visitor", -1, u"n", -1, 1);
    EXPECT_EQ(results->GetPhantomReturn()->GetReportedCount(), 1u);
    notice.kind = 3;
    notice.text = u"visitor";
    results->OnSessionEvent(notice);
    EXPECT_EQ(results->GetPhantomReturn()->GetReportedCount(), 0u);
    results->Stop();
    EXPECT_TRUE(NetGetEventListeners().empty());
}

// Ten results, types 1 to 9 and 14, are given while the manager is stopped. The first eight are
// kept and the last two dropped, so Start replays 1 to 8 in order. Type 14 never reaches the
// queue, yet the notices have taken it in, which is why their suppress value is 1 and not the 0 of
// type 8.
TEST_F(ResultManagerTest, ResultsGivenBetweenMapsWaitUpToTheQueuesSizeAndAreReplayedInOrder) {
    results->Stop();
    EXPECT_FALSE(results->IsResultQueued(1));
    for (zk_int32 type = 1; type <= 10; ++type) {
        EventResultBase::RESULT_INFO record;
        record.type = type == 10 ? 14 : type;
        results->AddResult(record);
    }
    EXPECT_EQ(results->GetPendingResultCount(), 8u);
    results->Start();
    EXPECT_EQ(Queued(), (std::vector<zk_int32>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The notices heard the last one, which holds their messages back (the eighth would not).
    EXPECT_EQ(EventPhantomReturn::SuppressOfResultType(8), 0);
    EXPECT_EQ(results->GetPhantomReturn()->GetSuppress(), 1);
    EXPECT_EQ(results->GetPendingResultCount(), 0u);
    EXPECT_FALSE(results->IsResultRunning());
    results->Update(0.1f);
    EXPECT_TRUE(results->IsResultRunning());
    // The map's end forgets what waits.
    results->Stop();
    EventResultBase::RESULT_INFO record;
    record.type = 4;
    results->AddResult(record);
    results->ClearRequests();
    EXPECT_EQ(results->GetPendingResultCount(), 0u);
}

// Row ids are the result type times 100 plus the mode, with 99 for any mode: 300 and 399 here. Row
// 300 would be the closer match, but it is too short to be used, so the lookup goes on to 399.
TEST_F(ResultManagerTest, TheResultTablesRowsArePlayedAndAShortRowCountsAsAbsent) {
    // Row 300 (type 3 in mode 0) is one byte short; row 399 shows message 77.
    ZKTest::ParamTableRow shortRow;
    shortRow.id = 300;
    shortRow.data.assign(EventResult::kRowSize - 1, 0);
    shortRow.data[1] = 1;
    // The message number lies at byte 4 of the row, little-endian. The two rows have different
    // ones, so the text on the HUD tells which row was played.
    ZKUT::StoreLittleEndian32(shortRow.data.data() + 4, 66);
    ZKTest::ParamTableRow anyMode;
    anyMode.id = 399;
    anyMode.data.assign(EventResult::kRowSize, 0);
    anyMode.data[1] = 1;
    ZKUT::StoreLittleEndian32(anyMode.data.data() + 4, 77);
    Deliver(EventManager::kResultEventParam, {shortRow, anyMode});
    Play(nullptr);
    ASSERT_TRUE(hud.Install(game->GetFeManager()));
    ZKTest::MessageTexts texts;
    texts.Set(ShowMessageJob::kMessageCategory, 66, u"Short row");
    texts.Set(ShowMessageJob::kMessageCategory, 77, u"Any mode");
    EventResultBase::RESULT_INFO record;
    record.type = 3;
    results->AddResult(record);
    // The loop ends when the result has left the queue, or after 100 updates, so that a result
    // that never finishes fails the check below instead of hanging the test.
    for (zk_int32 i = 0; i < 100 && results->IsResultQueued(3); ++i) results->Update(0.5f);
    EXPECT_FALSE(results->IsResultQueued(3));
    EXPECT_EQ(hud.scenes.eventTexts, (std::vector<std::u16string>{u"Any mode"}));
}

// The summon manager's view of the deaths: the victim's network id as the event, and whether the
// local player killed it.
class DeathEvents : public INetSummonManagerGame {
public:
    // Each event decodes to type 1 with the event itself as its value, so the victim's network id
    // comes back unchanged in ReportEventResult and both lists can be compared with it.
    bool DecodeEvent(zk_int32 event, zk_int32& type, zk_int32& value) override {
        decoded.push_back(event);
        type = 1;
        value = event;
        return true;
    }
    void ReportEventResult(zk_int32, bool, zk_int32 value, zk_int32, bool) override { reported.push_back(value); }
    std::vector<zk_int32> decoded;
    std::vector<zk_int32> reported;
};

TEST_F(ResultManagerTest, OnlineAnotherPlayersDeathReachesTheSummonManagerAndAVisitorsEndGoesToItsFlows) {
    GoOnline();
    NetSummonManager summons{nullptr, nullptr};
    NetSummonTestSupport::StubAccept* flow = NetSummonTestSupport::AddAccept(summons, new NetSummonTestSupport::StubAccept());
    ASSERT_NE(flow, nullptr);
    flow->phaseGroup = 3;
    DeathEvents deaths;
    NetSetSummonManagerGame(&deaths);
    NetPlayerManager players;
    registry.summons = &summons;
    registry.players = &players;
    ModedPlayer owner(0);
    ModedPlayer visitor(1);
    ModedPlayer stranger(1);
    NetPlayerTableTestSupport::PutPlayer(players, 3, &visitor);
    Play(&owner);
    results->OnCharacterDead(&visitor, &owner);
    EXPECT_EQ(deaths.decoded, std::vector<zk_int32>{3});
    EXPECT_EQ(deaths.reported, std::vector<zk_int32>{3}) << "killed by the local player: reported";
    // The two paths are separate: type 8 is queued for either victim by its mode 1, while the
    // summon manager hears only of a player whose network id can be found.
    results->OnCharacterDead(&stranger, nullptr);
    EXPECT_EQ(deaths.decoded.size(), 1u) << "the player manager does not know it";
    EXPECT_EQ(Queued(), (std::vector<zk_int32>{8, 8}));
    // With a null killer the death is still decoded, so a second 3 arrives, but the report is kept
    // for kills by the local player.
    results->OnCharacterDead(&visitor, nullptr);
    EXPECT_EQ(deaths.decoded, (std::vector<zk_int32>{3, 3}));
    EXPECT_EQ(deaths.reported.size(), 1u) << "another killer: not reported";
    // The owner's end of a visit is a map entry; a visitor's goes to the running flows.
    results->GetResult()->EndVisit(kNetMultiPlayWaitSession);
    EXPECT_TRUE(flow->results.empty());
    EXPECT_TRUE(results->GetResult()->IsClosing());
    Play(&visitor);
    results->GetResult()->EndVisit(kNetMultiPlayGoesOn);
    EXPECT_FALSE(results->GetResult()->IsClosing()) << "0 does nothing";
    results->GetResult()->EndVisit(kNetMultiPlayWaitSession);
    EXPECT_EQ(flow->results, std::vector<zk_int32>{kNetMultiPlayWaitSession});
    // The manager is stopped before the registry and the summon manager's game are cleared, since
    // these point to locals of this test.
    results->Stop();
    NetSetSummonManagerGame(nullptr);
    registry.summons = nullptr;
    registry.players = nullptr;
}

}  // namespace EventResultManagerTest
