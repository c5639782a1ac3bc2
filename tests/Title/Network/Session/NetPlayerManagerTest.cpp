/*
 * Drives the player table frame by frame against a fake session and a fake game. A member starts
 * with a reserved id or a pending record, becomes an active entry once the game creates its
 * character, and goes through leaving back to free when the session no longer lists it. Tests set
 * what the game will answer, then call Update with a chosen frame time, so each step falls into a
 * known frame. The local player has an entry of its own beside the three for others. The registry
 * and the session manager are installed before each test and cleared after it.
 */
#include "Title/Source/Network/Session/NetPlayerManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamTesting.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetSmallPacketWriter.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Network/Session/NetEventListener.h"

namespace NetPlayerManagerTest {

using namespace NetSessionTestSupport;
using NetPlayerTableTestSupport::NetPlayerTableFakeGame;

// Characters are opaque to the table: any distinct addresses do.
CharacterCtrl* Fake(int& slot) { return reinterpret_cast<CharacterCtrl*>(&slot); }

// The record a join flow would send for a member of the type.
NetPlayerRecord Record(zk_int32 type, zk_int16 id, const char* onlineId) {
    NetPlayerRecord record;
    // Zeroes the fields that are not set below, and ends the online id as well: strncpy copies at
    // most size - 1 characters, so the last byte stays 0.
    std::memset(&record, 0, sizeof record);
    record.SetType(type);
    record.networkId = id;
    std::strncpy(record.onlineId, onlineId, sizeof record.onlineId - 1);
    // A quaternion of length 2 and not 1, so that the scaling shows in a test: 2 / 2 gives 1 in
    // the second component.
    const zk_float32 rotation[4] = {0.0f, 2.0f, 0.0f, 0.0f};
    const zk_float32 position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    std::memcpy(record.transform, rotation, sizeof rotation);
    // The transform holds the rotation in its first 16 bytes and the position from byte 48 on, the
    // place of the fourth row of a 4x4 float matrix.
    std::memcpy(record.transform + 48, position, sizeof position);
    record.timer.remaining = 30.0f;
    record.flags = 1;
    return record;
}

class RecordingListener : public NetEventListener {
public:
    void OnPlayerEvent(zk_uint32 code) override { codes.push_back(code); }
    std::vector<zk_uint32> codes;
};

class PlayerTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetNetManagerRegistry(&registry);
        InstallSessionManager(&session);
        registry.players = &table;
    }
    void TearDown() override {
        InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
    }
    // The member is in the session (ready).
    void Join(zk_uint64 number) { session.members.push_back(NetTestMember(number)); }
    void Leave(zk_uint64 number) {
        for (auto it = session.members.begin(); it != session.members.end(); ++it)
            if (*it == NetTestMember(number)) {
                session.members.erase(it);
                return;
            }
    }

    NetManagerRegistry registry;
    NetSessionManagerFake session;
    NetPlayerTableFakeGame game;
    // Declared after the registry and the session and game fakes, so it is destroyed before them.
    NetPlayerManager table;
    int characters[6] = {};
};

TEST_F(PlayerTableTest, ReservationsGiveGenerationIdsAndTheGenerationWrapsAfter127) {
    // An id is the generation times 256 plus the entry number counted from 1: the first
    // reservation gets 1 * 256 + 1 = 0x0101, the third 3 * 256 + 3 = 0x0303.
    EXPECT_EQ(table.ReserveEntry(NetTestMember(2)), 0x0101);
    EXPECT_EQ(table.ReserveEntry(NetTestMember(3)), 0x0202);
    EXPECT_EQ(table.ReserveEntry(NetTestMember(4)), 0x0303);
    EXPECT_EQ(table.ReserveEntry(NetTestMember(5)), NetPlayerManager::kNoId) << "all three entries are taken";
    // Neither of these two refusals uses up a generation: the next id given out has generation 4.
    EXPECT_EQ(table.ReserveEntry(ZKJT::JTPlayerDataHandle()), NetPlayerManager::kNoId);
    // Entry 1 freed and taken again until the 128th reservation: generation 127, then 0.
    for (zk_int32 n = 4; n <= 127; ++n) {
        table.RemoveEntry(NetTestMember(3));
        // At n = 127 the id is 127 * 256 + 2 = 0x7F02. One generation more would make 0x8002,
        // which is negative as a 16-bit id; going back to 0 keeps the ids positive.
        EXPECT_EQ(table.ReserveEntry(NetTestMember(3)), static_cast<zk_int16>(n * 256 + 2)) << n;
    }
    table.RemoveEntry(NetTestMember(3));
    EXPECT_EQ(table.ReserveEntry(NetTestMember(3)), 0x0002);
    EXPECT_EQ(table.GetGeneration(), 0);
    EXPECT_EQ(table.GetRemoteId(1), 0x0002);
}

TEST_F(PlayerTableTest, LookUpsOfNothingAnswerNoneAndAnUnknownNameAnswers7FFF) {
    const zk_wchar unknown[] = {u'0', 0};
    EXPECT_EQ(table.GetIdByName(unknown), NetPlayerManager::kUnknownName);
    EXPECT_EQ(table.GetIdByName(nullptr), NetPlayerManager::kUnknownName);
    for (zk_int32 index : {-1, 3, 100}) {
        EXPECT_EQ(table.GetRemoteId(index), NetPlayerManager::kNoId) << index;
        EXPECT_EQ(table.GetRemoteCharacter(index), nullptr) << index;
        NetPlayerStatus status;
        EXPECT_FALSE(table.GetPlayerStatusByIndex(index, status)) << index;
    }
    NetPlayerStatus status;
    // The answer for an unknown name is itself no player's id, so passing it on finds nothing.
    EXPECT_FALSE(table.GetPlayerStatusById(0x7FFF, status));
    EXPECT_EQ(table.FindCharacterById(0x0101), nullptr);
    EXPECT_EQ(table.GetIdOfCharacter(nullptr), NetPlayerManager::kNoId);
    EXPECT_EQ(table.GetIdByteOfCharacter(Fake(characters[0])), 0);
}

TEST_F(PlayerTableTest, APendingRecordBecomesAnActiveEntryWithTheRecordsIdAndName) {
    Join(2);
    // Reserves entry 0 under the id 0x0101 that the record below carries; the record then turns
    // this same entry active.
    ASSERT_NE(table.ReserveEntry(NetTestMember(2)), NetPlayerManager::kNoId);
    NetPlayerRecord record = Record(1, 0x0101, "0000000000000002");
    record.name[0] = u'A';
    ASSERT_TRUE(table.AddPendingRecord(NetTestMember(2), record, false));
    // What the game answers when it is asked for a character; while this list is empty a creation
    // fails.
    game.toCreate = {Fake(characters[0])};
    table.Update(0.1f);
    ASSERT_EQ(game.requests.size(), 1u);
    const NetRemotePlayerRequest& request = game.requests[0];
    EXPECT_EQ(request.kind, 1) << "types 0 to 5 make network player kind 1";
    EXPECT_FLOAT_EQ(request.rotation[1], 1.0f) << "the quaternion is scaled to unit length";
    EXPECT_FLOAT_EQ(request.position[2], 3.0f);
    const NetPlayerEntry* entry = table.FindActiveEntryByHandle(NetTestMember(2));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->character, Fake(characters[0]));
    EXPECT_EQ(entry->networkId, 0x0101);
    EXPECT_EQ(entry->name[0], u'A');
    EXPECT_EQ(table.GetRemoteCount(), 1);
    EXPECT_EQ(table.FindCharacterById(0x0101), Fake(characters[0]));
    EXPECT_EQ(table.GetIdByteOfCharacter(Fake(characters[0])), 1);
    EXPECT_FALSE(table.GetPendingRecord(0).handle.IsValid()) << "the pending record was emptied";
    // Its online id text is the name look-up's key.
    const zk_wchar name[] = {u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0', u'0',
                             u'0', u'0', u'0', u'0', u'0', u'0', u'2', 0};
    EXPECT_EQ(table.GetIdByName(name), 0x0101);
    EXPECT_EQ(table.FindCharacterByName(name), Fake(characters[0]));
    // Type 1 is hostile (side 2 of a counted type).
    EXPECT_EQ(table.GetHostileCount(), 1);
    EXPECT_EQ(table.GetCooperatorCount(), 0);
}

TEST_F(PlayerTableTest, WithFourNetworkPlayersNoPendingRecordBecomesACharacter) {
    Join(2);
    ASSERT_TRUE(table.AddPendingRecord(NetTestMember(2), Record(1, 0x0101, "0000000000000002"), false));
    game.toCreate = {Fake(characters[0])};
    // Four is the limit: the table does not even ask the game, and the record waits. At three the
    // same record goes through on the next update.
    game.networkPlayers = 4;
    table.Update(0.1f);
    EXPECT_TRUE(game.requests.empty());
    EXPECT_TRUE(table.GetPendingRecord(0).handle.IsValid());
    game.networkPlayers = 3;
    table.Update(0.1f);
    EXPECT_NE(table.FindActiveEntryByHandle(NetTestMember(2)), nullptr);
}

TEST_F(PlayerTableTest, AFailedCreationLeavesTheRecordForTheNextFrame) {
    Join(2);
    ASSERT_TRUE(table.AddPendingRecord(NetTestMember(2), Record(6, 0x0101, "0000000000000002"), false));
    // toCreate is still empty, so the request is made but brings no character. The record must
    // outlive this, or the player would be lost.
    table.Update(0.1f);
    EXPECT_EQ(game.requests.size(), 1u);
    EXPECT_EQ(game.requests[0].kind, 2);
    EXPECT_TRUE(table.GetPendingRecord(0).handle.IsValid());
    game.toCreate = {Fake(characters[0])};
    table.Update(0.1f);
    EXPECT_NE(table.FindActiveEntryByHandle(NetTestMember(2)), nullptr);
}

TEST_F(PlayerTableTest, ATypeFourteenRecordWaitsForMarkRecordReady) {
    Join(2);
    ASSERT_TRUE(table.AddPendingRecord(NetTestMember(2), Record(14, 0x0101, "00000000000000aa"), false));
    game.toCreate = {Fake(characters[0])};
    table.Update(0.1f);
    // A second frame shows that the record is held back and not just one frame late.
    table.Update(0.1f);
    EXPECT_TRUE(game.requests.empty());
    EXPECT_TRUE(table.IsTypePresent(14)) << "a pending record's type counts as present";
    table.MarkRecordReady("00000000000000ab");
    table.Update(0.1f);
    EXPECT_TRUE(game.requests.empty());
    table.MarkRecordReady("00000000000000aa");
    table.Update(0.1f);
    ASSERT_EQ(game.requests.size(), 1u);
    EXPECT_TRUE(game.requests[0].type14);
}

TEST_F(PlayerTableTest, AllThreePendingRecordsTakenRefusesAFourth) {
    // The records share the id 0x0101 and differ in their handle; three is the limit whatever the
    // ids say.
    for (zk_uint64 n = 2; n <= 4; ++n)
        EXPECT_TRUE(table.AddPendingRecord(NetTestMember(n), Record(1, 0x0101, "0"), false));
    EXPECT_FALSE(table.AddPendingRecord(NetTestMember(5), Record(1, 0x0101, "0"), false));
    // Leaving the world empties the pending records, which makes room again.
    table.LeaveWorld();
    EXPECT_TRUE(table.AddPendingRecord(NetTestMember(5), Record(1, 0x0101, "0"), false));
}

TEST_F(PlayerTableTest, AMemberWhoLeavesWhileReservedIsRemovedWithinHalfASecond) {
    Join(2);
    ASSERT_NE(table.ReserveEntry(NetTestMember(2)), NetPlayerManager::kNoId);
    table.Update(0.1f);
    EXPECT_EQ(table.GetEntry(0)->state, NetPlayerEntry::kReserved);
    Leave(2);
    table.Update(0.1f);
    // A reserved entry has no character to fade, so it goes straight to free without the leaving
    // state.
    EXPECT_EQ(table.GetEntry(0)->state, NetPlayerEntry::kFree);
    EXPECT_FALSE(table.GetEntry(0)->handle.IsValid());
}

TEST_F(PlayerTableTest, AnActiveMemberWhoLeavesFadesOutAndIsGoneAfterHalfASecond) {
    Join(2);
    ASSERT_TRUE(table.AddPendingRecord(NetTestMember(2), Record(6, 0x0101, "0000000000000002"), false));
    game.toCreate = {Fake(characters[0])};
    table.Update(0.1f);
    Leave(2);
    table.Update(0.2f);
    EXPECT_EQ(game.faded, std::vector<CharacterCtrl*>{Fake(characters[0])});
    EXPECT_EQ(table.GetEntry(0)->state, NetPlayerEntry::kLeaving);
    NetPlayerStatus status;
    EXPECT_FALSE(table.GetPlayerStatusByIndex(0, status)) << "a leaving entry is not active";
    EXPECT_EQ(table.FindCharacterByName(nullptr), nullptr);
    // After the frame that started the fade, 0.2 is not yet enough; the 0.3 after it makes 0.5 and
    // frees the entry.
    table.Update(0.2f);
    EXPECT_EQ(table.GetEntry(0)->state, NetPlayerEntry::kLeaving);
    table.Update(0.3f);
    EXPECT_EQ(table.GetEntry(0)->state, NetPlayerEntry::kFree);
    EXPECT_EQ(game.released, std::vector<CharacterCtrl*>{Fake(characters[0])});
    EXPECT_EQ(table.GetRemoteCount(), 0);
    EXPECT_EQ(table.GetCooperatorCount(), 0);
}

TEST_F(PlayerTableTest, TheOwnEntryAnswersForTheLocalPlayerAndItsStatus) {
    game.local = Fake(characters[5]);
    game.activeType = 6;
    table.SetOwnEntry(0x0203, 120.0f);
    // The own multiplay type counts too: type 6 cooperates.
    EXPECT_EQ(table.GetCooperatorCount(), 1);
    EXPECT_EQ(table.GetHostileCount(), 0);
    EXPECT_TRUE(table.IsTypePresent(6));
    // The own entry is not one of the three entries for others, yet look-ups by character, id and
    // handle find it too.
    EXPECT_EQ(table.GetIdOfCharacter(Fake(characters[5])), 0x0203);
    EXPECT_EQ(table.FindCharacterById(0x0203), Fake(characters[5]));
    EXPECT_EQ(table.GetCharacterOfHandle(session.GetOwnHandle()), Fake(characters[5]));
    EXPECT_TRUE(table.IsPlayerCharacter(Fake(characters[5])));
    NetPlayerStatus status;
    ASSERT_TRUE(table.GetPlayerStatusById(0x0203, status));
    EXPECT_EQ(status.character, Fake(characters[5]));
    EXPECT_EQ(status.networkId, 0x0203);
    EXPECT_FLOAT_EQ(status.remaining, 120.0f);
    EXPECT_FLOAT_EQ(status.totalSeconds, 120.0f);
    EXPECT_STREQ(status.onlineId, "0000000000000001");
    EXPECT_EQ(status.type, 6);
    table.ResetOwnEntry();
    EXPECT_EQ(table.GetOwnId(), NetPlayerManager::kNoId);
}

TEST_F(PlayerTableTest, ShowPlayerProfileOpensTheOverlayOnTheActiveEntrysSteamId) {
    plat::steam::testing::Reset();
    ASSERT_TRUE(SteamAPI_Init());
    // The member number doubles as the Steam id here, so the same number is expected from the
    // overlay below.
    NetPlayerTableTestSupport::AddActivePlayer(table, NetTestMember(0x1100001234ull), Fake(characters[0]), 0x0101);
    EXPECT_FALSE(table.ShowPlayerProfile(0x0202));
    EXPECT_TRUE(table.ShowPlayerProfile(0x0101));
    const std::vector<plat::steam::testing::OverlayOpening> openings = plat::steam::testing::GetOverlayOpenings();
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].dialog, "steamid");
    EXPECT_EQ(openings[0].steamId, 0x1100001234ull);
    SteamAPI_Shutdown();
    plat::steam::testing::Reset();
}

TEST_F(PlayerTableTest, AHitOnAnActiveBasicPlayerByTheLocalPlayerClearsTheNoHitTime) {
    game.local = Fake(characters[5]);
    NetPlayerTableTestSupport::AddActivePlayer(table, NetTestMember(2), Fake(characters[0]), 0x0101, 1);
    NetPlayerTableTestSupport::AddActivePlayer(table, NetTestMember(3), Fake(characters[1]), 0x0202, 6);
    struct Case {
        CharacterCtrl* attacker;
        CharacterCtrl* victim;
        bool cleared;
    } cases[] = {{Fake(characters[5]), Fake(characters[0]), true},
                 {Fake(characters[5]), Fake(characters[1]), false},  // type 6 is not a basic type
                 {Fake(characters[1]), Fake(characters[0]), false},  // not the local player's hit
                 {Fake(characters[5]), nullptr, false}};
    for (const Case& c : cases) {
        // Set again for each case, since the first one clears it.
        NetPlayerManagerTestAccess::Own(table).noHitTime = 4.0f;
        table.OnPlayerHitPlayer(c.attacker, c.victim);
        EXPECT_EQ(table.GetOwnEntry().noHitTime == 0.0f, c.cleared);
    }
}

TEST_F(PlayerTableTest, TheTimerEventReachesEveryListenerWithTheOwnIdAbove) {
    RecordingListener listener;
    // The registry keeps a plain pointer to a listener on this stack frame, so the list must be
    // emptied before the test returns.
    registry.eventListeners.push_back(&listener);
    table.SetOwnEntry(0x0203, 1.0f);
    table.BroadcastPlayerEvent(0x0101);
    // The own id 0x0203 fills the upper 16 bits and the code passed in the lower ones: (0x0203 <<
    // 16) | 0x0101.
    EXPECT_EQ(listener.codes, std::vector<zk_uint32>{0x02030101u});
    registry.eventListeners.clear();
}

TEST_F(PlayerTableTest, TheTimerTicksOnlyWhileRunningAndTellsWhenItRunsOut) {
    NetPlayerTimer timer;
    EXPECT_FALSE(TickTimer(timer, 1.0f, 0.0f)) << "not running";
    // A negative remaining time marks a stopped timer, and ticking leaves it untouched.
    EXPECT_FLOAT_EQ(timer.remaining, -1.0f);
    timer.remaining = 1.0f;
    // The third argument is taken off along with the frame time: 1 - 0.5 - 0.25 = 0.25.
    EXPECT_FALSE(TickTimer(timer, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(timer.remaining, 0.25f);
    // 0.25 less 0.5 passes zero, so this call reports the end; the next one finds the timer
    // stopped.
    EXPECT_TRUE(TickTimer(timer, 0.5f, 0.0f));
    EXPECT_FALSE(TickTimer(timer, 0.5f, 0.0f)) << "runs out once";
    ResetTimer(timer);
    EXPECT_EQ(timer.flag, 0);
    EXPECT_FALSE(IsAtLeastRowLimit(1000.0f)) << "no limit without network parameters";
}

TEST_F(PlayerTableTest, TheVoiceOptionIsSentAsFlagsWhenItChangesAtMostOncePerSecond) {
    table.SetOwnEntry(0x0203, -1.0f);
    game.voiceChat = true;
    table.Update(0.1f);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, 89);
    table.Update(0.5f);
    game.voiceChat = false;
    table.Update(0.5f);
    // The option changed during the wait. The two frames since the first send add up to just the
    // full second, and the new setting goes out within the next two.
    EXPECT_EQ(session.sent.size(), 1u) << "the countdown still runs";
    table.Update(0.1f);
    table.Update(0.1f);
    EXPECT_EQ(session.sent.size(), 2u);
}

TEST_F(PlayerTableTest, CharacterReferencesOfPlayersComeFromTheTable) {
    NetPlayerTableTestSupport::NetTestCharacterRefs refs;
    game.local = Fake(characters[5]);
    NetPlayerTableTestSupport::AddActivePlayer(table, NetTestMember(2), Fake(characters[0]), 0x0101);
    refs.Add(Fake(characters[1]), 0x123);
    // A player is referred to by its negated network id, the local player by -0x7F00 and the other
    // character by its own positive reference, so the sign tells where to look it up.
    EXPECT_EQ(NetGetCharacterRef(Fake(characters[0])), -0x0101);
    EXPECT_EQ(NetGetCharacterRef(Fake(characters[5])), -0x7F00);
    EXPECT_EQ(NetGetCharacterRef(Fake(characters[1])), 0x123);
    EXPECT_EQ(NetFindNetObjectByRef(-0x0101), reinterpret_cast<ChrNetworkDataCtrl*>(Fake(characters[0])));
    EXPECT_EQ(NetFindNetObjectByRef(-0x7F00), reinterpret_cast<ChrNetworkDataCtrl*>(Fake(characters[5])));
    EXPECT_EQ(NetFindNetObjectByRef(0x123), reinterpret_cast<ChrNetworkDataCtrl*>(Fake(characters[1])));
    EXPECT_EQ(NetFindNetObjectByRef(-0x0202), nullptr);
    EXPECT_EQ(NetFindNetObjectByRef(0), nullptr);
    // The smallest 32-bit value has no positive counterpart, so negating it to get an id would
    // overflow; it has to answer null.
    EXPECT_EQ(NetFindNetObjectByRef(static_cast<zk_int32>(0x80000000u)), nullptr);
}

TEST_F(PlayerTableTest, WhileSyncIsAllowedAReceivedTimerRunsOutIntoAPlayerEvent) {
    ZKTest::NetworkHeapFixture network;
    NetBasicManager basic;
    // The table keeps the pointer, so it is taken back at the end, before basic goes out of scope.
    table.SetBasicManager(&basic);
    RecordingListener listener;
    registry.eventListeners.push_back(&listener);
    table.SetOwnEntry(0x0203, -1.0f);
    Join(2);
    ASSERT_TRUE(table.AddPendingRecord(NetTestMember(2), Record(6, 0x0101, "0000000000000002"), false));
    game.toCreate = {Fake(characters[0])};
    table.Update(0.1f);
    // Member 2 says its timer has 0.3 s left.
    const std::vector<std::uint8_t> value = NetSmallPacketWriter::PlayerValue(0x0101, 0x3E99999Au, 0);
    // 0x3E99999A is the bit pattern of the float 0.3. The packet is only queued here; Update takes
    // it out, and not before the login.
    table.GetSync().OnReceivePacket(84, value.data(), static_cast<zk_uint16>(value.size()), NetTestMember(2));
    // Not logged in to the game server: the value waits and nothing ticks.
    table.Update(0.5f);
    EXPECT_TRUE(listener.codes.empty());
    EXPECT_EQ(table.GetSync().GetWaitingValueCount(), 1u);
    basic.SetGameServerLoggedIn(true);
    table.Update(0.2f);
    EXPECT_EQ(table.GetSync().GetWaitingValueCount(), 0u);
    // One update does both steps: it takes the 0.3 from the queue and then ticks off its own 0.2.
    EXPECT_NEAR(table.GetEntry(0)->timer.remaining, 0.1f, 1e-5f);
    EXPECT_TRUE(listener.codes.empty());
    // Counted against the timer in the next tick: 0.1 - 0.05 - 0.1 is clearly below zero, where
    // 0.1 - 0.1 alone would hang on rounding.
    table.AddToPlayerTotal(0x0101, 0.05f);
    table.Update(0.1f);
    EXPECT_EQ(listener.codes, std::vector<zk_uint32>{0x02030101u});
    table.Update(0.1f);
    EXPECT_EQ(listener.codes.size(), 1u) << "a timer runs out once";
    registry.eventListeners.clear();
    table.SetBasicManager(nullptr);
}

TEST_F(PlayerTableTest, RecordsOfTheLocalPlayerAndOfAnEntryCarryTheirIdsTimersAndNames) {
    game.local = Fake(characters[5]);
    table.SetOwnEntry(0x0203, 50.0f);
    // The first four bytes are the type, 6. The local player's record takes its type from this
    // block, while that of a remote player keeps the type it joined with.
    const zk_uint8 partner[28] = {6, 0, 0, 0, 9};
    NetPlayerRecord own;
    ASSERT_TRUE(table.GetPlayerRecord(session.GetOwnHandle(), partner, own));
    EXPECT_EQ(own.networkId, 0x0203);
    EXPECT_EQ(own.GetType(), 6);
    EXPECT_FLOAT_EQ(own.timer.remaining, 50.0f);
    EXPECT_STREQ(own.onlineId, "0000000000000001");
    Join(2);
    NetPlayerRecord sent = Record(1, 0x0101, "0000000000000002");
    sent.serverValue = 77;
    sent.name[0] = u'B';
    ASSERT_TRUE(table.AddPendingRecord(NetTestMember(2), sent, false));
    game.toCreate = {Fake(characters[0])};
    table.Update(0.1f);
    NetPlayerRecord remote;
    ASSERT_TRUE(table.GetPlayerRecord(NetTestMember(2), partner, remote));
    EXPECT_EQ(remote.networkId, 0x0101);
    EXPECT_EQ(remote.GetType(), 1) << "the entry's own partner record";
    EXPECT_EQ(remote.serverValue, 77);
    EXPECT_EQ(remote.name[0], u'B');
    EXPECT_FALSE(table.GetPlayerRecord(NetTestMember(3), partner, remote));
}

TEST_F(PlayerTableTest, ATypeFourteenPlaceGoesIntoItsPendingRecord) {
    ASSERT_TRUE(table.AddPendingRecord(NetTestMember(2), Record(14, 0x0101, "0"), false));
    // A position followed by an angle about the vertical axis. Half a turn gives the quaternion
    // (0, sin(pi / 2), 0, cos(pi / 2)) = (0, 1, 0, 0).
    const zk_float32 place[4] = {4.0f, 5.0f, 6.0f, 3.14159265f};
    // No handle is passed: the record is found by its type 14.
    table.SetType14Place(place);
    zk_float32 rotation[4];
    zk_float32 position[4];
    std::memcpy(rotation, table.GetPendingRecord(0).record.transform, sizeof rotation);
    std::memcpy(position, table.GetPendingRecord(0).record.transform + 48, sizeof position);
    EXPECT_FLOAT_EQ(position[0], 4.0f);
    EXPECT_FLOAT_EQ(position[2], 6.0f);
    EXPECT_NEAR(rotation[1], 1.0f, 1e-6f);
    EXPECT_NEAR(rotation[3], 0.0f, 1e-6f);
}

}  // namespace NetPlayerManagerTest
