/*
 * Checks the table that settles which machine in a session drives each enemy, and how that
 * ownership moves between host and guests. The fixture puts a fake session and a fake game behind
 * the manager's globals, and StartAsHost or StartAsGuest then builds the table from the enemies
 * added before. From there Receive plays the other machines, Update moves the time, and the
 * outcome is read from the records, the fake enemies and the packets the session kept. Enemies
 * have to be added before the start, because the table is filled in its first update. Some tests
 * play both sides by calling TearDown and SetUp by hand, and must empty the enemies and the sent
 * packets themselves.
 */
#include "Title/Source/Network/Session/NetEnemyManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Fixtures/RecordingAllocator.h"
#include "Title/Network/Session/support/NetEnemyGameFake.h"
#include "Title/Network/Session/support/NetEnemyPacketWriter.h"
#include "Title/Network/Session/support/NetEnemyTestTable.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

namespace NetEnemyManagerTest {

using NetSessionTestSupport::NetEnemyFakeEntry;
using NetSessionTestSupport::NetEnemyGameFake;
using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;
typedef std::vector<zk_uint8> Bytes;

constexpr zk_int16 kHostId = NetEnemyManager::kWorldOwner;
// The network ids have two different bytes, so a swapped byte order would be noticed: 0x0203
// travels as 03 02. They are not the peer numbers used with NetTestMember; SetUp maps one to the
// other.
constexpr zk_int16 kGuestId = 0x0102;
constexpr zk_int16 kThirdId = 0x0203;
constexpr zk_int16 kFourthId = 0x0304;

// Remembers the order of the registrations.
class OrderedSession : public NetSessionManagerFake {
public:
    // The type is noted before the call is passed on, so a refused registration appears in the
    // order as well.
    bool RegisterPacketReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver* receiver) override {
        order.push_back(type);
        return NetSessionManagerFake::RegisterPacketReceiver(type, minimumState, receiver);
    }
    std::vector<zk_uint8> order;
};

using NetEnemyPacketWriter::Notice;
using NetEnemyPacketWriter::Request;
using NetEnemyPacketWriter::State;

class NetEnemyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetNetManagerRegistry(&registry);
        registry.sessionManager = &session;
        NetSetEnemyGame(&game);
        // Peers 1 to 4 have a network id. A sender outside this list, such as peer 9, cannot be
        // matched to an owner, and its states are dropped.
        game.memberIds = {{1, kHostId}, {2, kGuestId}, {3, kThirdId}, {4, kFourthId}};
    }
    // Finalize runs while the session and the game are still set. It can come a second time, after
    // a test that finalized by itself or whose Initialize failed, so it has to accept a manager
    // with nothing left to free.
    void TearDown() override {
        manager.Finalize();
        NetSetEnemyGame(nullptr);
        SetNetManagerRegistry(nullptr);
    }

    // n enemies with sync ids 100.., all near the local player at the origin.
    void AddEnemies(zk_int32 n) {
        // Entry i gets sync id 100 + i. Its record has the same index as long as no earlier entry
        // is skipped as invalid or duplicate.
        for (zk_int32 i = 0; i < n; ++i) {
            NetEnemyFakeEntry entry;
            entry.syncId = 100 + static_cast<zk_uint32>(i);
            game.entries.push_back(entry);
        }
    }
    void StartAsHost() {
        session.localPeer = NetTestMember(1);
        session.hostPeer = NetTestMember(1);
        // A second member is needed, since the table is not built for a player who is alone.
        session.members = {NetTestMember(2)};
        game.ownId = kHostId;
        Start();
        // A failed assertion returns from this helper only; the test that called it goes on with
        // its next statement.
        ASSERT_EQ(manager.GetMode(), NetEnemyManager::kModeHost);
    }
    void StartAsGuest() {
        session.localPeer = NetTestMember(2);
        session.hostPeer = NetTestMember(1);
        game.ownId = kGuestId;
        // The host's character is present but 500 away. If it were missing from the remotes, the
        // guest would treat the world owner as gone and take the enemies bound to it.
        game.remotes = {{kHostId, {0.0f, 0.0f, 500.0f}}};
        Start();
        ASSERT_EQ(manager.GetMode(), NetEnemyManager::kModeGuest);
    }
    // The update builds the table with a step of zero, so no timer or send interval has advanced
    // yet. Clearing the sent packets last leaves a test with its own traffic only.
    void Start() {
        ASSERT_TRUE(manager.Initialize());
        manager.MarkSessionStarted();
        manager.Update(0.0f);
        session.sent.clear();
    }
    void Receive(zk_uint8 type, const Bytes& body, zk_uint64 from) {
        // An empty body is passed as a null pointer with length 0.
        manager.OnReceivePacket(type, body.empty() ? nullptr : body.data(),
                                static_cast<zk_uint16>(body.size()), NetTestMember(from));
    }
    std::vector<NetSessionManagerFake::SentPacket> SentOfType(zk_uint8 type) const {
        std::vector<NetSessionManagerFake::SentPacket> out;
        for (const auto& packet : session.sent)
            if (packet.type == type) out.push_back(packet);
        return out;
    }
    // Needs an index that has a record. GetRecord gives null for index 255 and after a failed
    // Initialize, so tests of those cases call it directly.
    const NetEnemyRecord& Record(zk_int32 i) const { return *manager.GetRecord(i); }

    NetRegistryStandIn registry;
    OrderedSession session;
    NetEnemyGameFake game;
    ZKTest::RecordingAllocator heap;
    // Declared after the allocator, the game and the session, and therefore destroyed before them.
    NetEnemyManager manager{nullptr, &heap};
};

TEST_F(NetEnemyManagerTest, InitializeMakesEmptyRecordsAndRegistersTheOwnershipPacketsBeforeTheStates) {
    ASSERT_TRUE(manager.Initialize());
    // The state packet, type 20, comes last, and it alone is accepted from the earlier arriving
    // state; the four ownership packets wait for the ready state.
    EXPECT_EQ(session.order, (std::vector<zk_uint8>{21, 22, 23, 24, 20}));
    for (zk_uint8 type = 21; type <= 24; ++type)
        EXPECT_EQ(session.minimumStates[type], NetPacketId::kStateReady);
    EXPECT_EQ(session.minimumStates[20], NetPacketId::kStateArriving);
    for (zk_int32 i = 0; i < NetEnemyManager::kRecordCount; ++i) {
        // 0x7FFF stands for no owner throughout these tests.
        EXPECT_EQ(Record(i).owner, 0x7FFF);
        EXPECT_EQ(Record(i).previousOwner, 0x7FFF);
        EXPECT_EQ(Record(i).flags, 0);
    }
    EXPECT_EQ(manager.GetRecord(255), nullptr);
    EXPECT_EQ(manager.GetBlockId(), -1);
    EXPECT_EQ(game.spEffectGroupSetUps, 1);
    EXPECT_FALSE(manager.Initialize()) << "only once";
    manager.Finalize();
    EXPECT_TRUE(session.receivers.empty());
    EXPECT_TRUE(heap.AllReturned());
}

TEST_F(NetEnemyManagerTest, AFailedRegistrationTakesBackTheOthersAndFreesTheTables) {
    // Type 20 is the last one registered, so types 21 to 24 are already in place when it is
    // refused and all four have to be taken back.
    session.refusedTypes = {20};
    EXPECT_FALSE(manager.Initialize());
    EXPECT_TRUE(session.receivers.empty());
    EXPECT_TRUE(heap.AllReturned());
    EXPECT_EQ(manager.GetRecord(0), nullptr);
}

TEST_F(NetEnemyManagerTest, TheTableIsBuiltOnlyOnceTheSessionStartedWithASecondMemberAndAnAllowingState) {
    AddEnemies(2);
    session.localPeer = session.hostPeer = NetTestMember(1);
    ASSERT_TRUE(manager.Initialize());
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetMode(), NetEnemyManager::kModeIdle) << "session not started";
    manager.MarkSessionStarted();
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetMode(), NetEnemyManager::kModeIdle) << "alone";
    session.members = {NetTestMember(2)};
    // Started and no longer alone, but states 0 and 6 still keep the table from being built, while
    // state 5 below allows it.
    for (zk_int32 state : {0, 6}) {
        game.multiplayState = state;
        manager.Update(0.0f);
        EXPECT_EQ(manager.GetMode(), NetEnemyManager::kModeIdle) << state;
    }
    game.multiplayState = 5;
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetMode(), NetEnemyManager::kModeHost);
    // Set together with the table; before that the block id is -1.
    EXPECT_EQ(manager.GetBlockId(), 7);
    EXPECT_EQ(manager.GetEnemyCount(), 2);
}

TEST_F(NetEnemyManagerTest, TheHostTableOwnsTheEnemiesWithCharactersAndSkipsInvalidAndDuplicateEntries) {
    AddEnemies(5);
    // Of the five entries three get a record: 100 becomes record 0, 101 record 1 and 104 record 2.
    // Entry 102 is invalid, and the second entry with id 100 is dropped. Having no character costs
    // 101 its owner, not its record.
    game.entries[1].hasCharacter = false;
    game.entries[2].valid = false;
    game.entries[3].syncId = 100;  // a second entry of id 100
    game.entries[4].boundToWorldOwner = true;
    StartAsHost();
    ASSERT_EQ(manager.GetEnemyCount(), 3);
    EXPECT_EQ(Record(0).owner, kHostId);
    EXPECT_EQ(Record(0).flags, NetEnemyRecord::kValid | NetEnemyRecord::kModeHandedOver);
    // The timer starts full, so a host does not have to wait before its first claim.
    EXPECT_FLOAT_EQ(Record(0).timer, 10.0f);
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlHost);
    EXPECT_NE(game.entries[0].ai.data2 & NetEnemyManager::kDrivenHereBit, 0u);
    EXPECT_EQ(Record(1).owner, 0x7FFF);
    EXPECT_EQ(game.entries[1].ai.data2 & NetEnemyManager::kDrivenHereBit, 0u);
    EXPECT_EQ(Record(2).syncId, 104);
    EXPECT_EQ(Record(2).owner, kHostId);
    EXPECT_NE(Record(2).flags & NetEnemyRecord::kWorldOwnerBound, 0);
    EXPECT_EQ(manager.FindIndex(100), 0);
    EXPECT_EQ(manager.FindIndex(102), -1);
    EXPECT_EQ(manager.FindIndex(104), 2);
}

TEST_F(NetEnemyManagerTest, OnlyTheFirst255ValidEntriesAreTracked) {
    AddEnemies(300);
    // With id 100 invalid the valid ids start at 101, so 255 records reach up to 355 at index 254.
    // Index 255 is left free, since packets and lookups treat it as no record.
    game.entries[0].valid = false;
    StartAsHost();
    EXPECT_EQ(manager.GetEnemyCount(), 255);
    EXPECT_EQ(manager.FindIndex(101), 0);
    EXPECT_EQ(manager.FindIndex(355), 254);
    EXPECT_EQ(manager.FindIndex(356), -1);
}

TEST_F(NetEnemyManagerTest, TheGuestTableStartsUnownedAndNetworkDriven) {
    AddEnemies(2);
    game.entries[1].boundToWorldOwner = true;
    StartAsGuest();
    EXPECT_EQ(Record(0).owner, 0x7FFF);
    EXPECT_EQ(Record(0).flags, NetEnemyRecord::kValid | NetEnemyRecord::kModeHandedOver);
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlNetwork);
    // An enemy bound to the world owner belongs to the host from the start, without any notice
    // having arrived.
    EXPECT_EQ(Record(1).owner, kHostId);
    EXPECT_FALSE(manager.IsOwnedLocally(100));
    EXPECT_FALSE(manager.IsDrivenLocally(100));
    EXPECT_TRUE(manager.IsUnownedOrInvalid(100));
    EXPECT_TRUE(manager.IsOwnedLocally(999)) << "an untracked enemy is this machine's";
    EXPECT_TRUE(manager.IsDrivenLocally(999));
    EXPECT_FALSE(manager.IsUnownedOrInvalid(999));
}

TEST_F(NetEnemyManagerTest, StatesGoEvery66MillisecondsAtMostEightAPacket) {
    AddEnemies(10);
    game.entries[3].state.position[0] = 1.5f;
    game.entries[3].state.yaw = 0.5f;
    game.entries[3].state.entityBits = 0x0ABC;
    game.entries[3].state.stateBits = 2;
    game.entries[3].state.entryFlag8 = true;
    game.entries[3].state.hitPoints = -5;
    game.entries[3].state.animationFlag = true;
    // Far more than a signed 21-bit field can hold, whose largest value is 1048575. It is cut to
    // 999999 before packing.
    game.entries[9].state.hitPoints = 5000000;
    StartAsHost();
    // 0.05 seconds is below the interval; the 0.02 that follow make 0.07 and pass it.
    manager.Update(0.05f);
    EXPECT_TRUE(SentOfType(20).empty());
    manager.Update(0.02f);
    auto states = SentOfType(20);
    ASSERT_EQ(states.size(), 1u);
    // Eight states of 20 bytes each. Ten enemies were queued, so two stay behind for the next
    // packet.
    ASSERT_EQ(states[0].body.size(), 160u);
    // Records in order (larger priority first): record 3 is the fourth state.
    const zk_uint8* s = states[0].body.data() + 3 * 20;
    zk_float32 x;
    std::memcpy(&x, s, 4);
    EXPECT_FLOAT_EQ(x, 1.5f);
    // The yaw is packed into 16 bits: 0.5 radians is 0.0796 of a full turn, which comes to 5215.
    EXPECT_EQ(s[12] | (s[13] << 8), 5215);
    // The entity bits fill the low twelve bits, the state bits start at bit 12 and the entry flag
    // is bit 14.
    EXPECT_EQ(s[14] | (s[15] << 8), 0x0ABC | (2 << 12) | 0x4000);
    // Without the cast the top byte would be shifted into the sign bit of an int.
    const zk_uint32 word = s[16] | (s[17] << 8) | (s[18] << 16) | (static_cast<zk_uint32>(s[19]) << 24);
    EXPECT_EQ(word & 0x1FFFFFu, 0x1FFFFBu) << "-5 as a signed 21-bit value";
    // Above the 21 bits of hit points come eight bits of record index, here 3, and then the
    // animation flag in bit 29.
    EXPECT_EQ((word >> 21) & 0xFFu, 3u);
    EXPECT_NE(word & (1u << 29), 0u);
    EXPECT_EQ(manager.GetQueuedCount(), 2);

    session.sent.clear();
    manager.Update(0.066f);
    states = SentOfType(20);
    ASSERT_EQ(states.size(), 1u);
    ASSERT_EQ(states[0].body.size(), 160u);
    // The two left over go first, raised above the newly queued ones.
    const zk_uint8* first = states[0].body.data();
    // Reads the index across two bytes: its low three bits are the top of byte 18, its high five
    // the bottom of byte 19. The mask drops the flag bits above them. The result is record 8, the
    // first one left over.
    EXPECT_EQ((first[19] << 3 | first[18] >> 5) & 0xFF, 8);
    const zk_uint8* second = states[0].body.data() + 20;
    // This is record 9, the second left over. Its hit points are the low 21 bits: bytes 16 and 17
    // and the low five bits of byte 18.
    const zk_uint32 capped = second[16] | (second[17] << 8) | ((second[18] & 0x1F) << 16);
    EXPECT_EQ(capped, 999999u) << "hit points are capped";
}

TEST_F(NetEnemyManagerTest, EntriesThatCannotBeSentAreDroppedAndNothingGoesWithoutAState) {
    AddEnemies(2);
    game.entries[0].sendable = false;
    game.entries[1].hasCharacter = false;
    StartAsHost();
    // The interval has passed, so a send is due. Enemy 0 is owned but cannot be sent, and enemy 1
    // has no owner. The queue is left empty, so the entry is not kept for a later packet.
    manager.Update(0.1f);
    EXPECT_TRUE(SentOfType(20).empty());
    EXPECT_EQ(manager.GetQueuedCount(), 0);
}

// A guest at the origin; the enemy at distance d from it, unowned, with the 10 s timer run.
struct RangeCase {
    zk_float32 distance;
    // Widens the claim range from 30 to 70: at distance 30.1 a claim is made with it and not
    // without it.
    bool wide;
    bool claims;
};

TEST_F(NetEnemyManagerTest, AGuestClaimsAnUnownedEnemyWithinRangeOnceItsTimerRan) {
    const RangeCase cases[] = {{29.9f, false, true},
                               {30.1f, false, false},
                               {30.1f, true, true},
                               {69.9f, true, true},
                               {70.1f, true, false}};
    AddEnemies(5);
    for (zk_int32 i = 0; i < 5; ++i) {
        game.entries[static_cast<size_t>(i)].position[2] = cases[i].distance;
        game.entries[static_cast<size_t>(i)].wideRange = cases[i].wide;
    }
    StartAsGuest();
    // One second short of the ten; the next update reaches it exactly.
    manager.Update(9.0f);
    EXPECT_TRUE(SentOfType(21).empty()) << "the timer has not reached 10 s";
    manager.Update(1.0f);
    const auto requests = SentOfType(21);
    std::vector<zk_uint8> claimed;
    for (const auto& request : requests) {
        EXPECT_TRUE(request.toHost);
        // The index is read from the packet and the whole request rebuilt around it, so the
        // sender's id and the last flag are checked too. The flag is true because the enemy has no
        // owner.
        EXPECT_EQ(request.body, Request(kGuestId, request.body[2], true));
        claimed.push_back(request.body[2]);
    }
    // For these cases the list is 0, 2 and 3. Comparing whole lists also catches an extra claim
    // and a wrong order.
    std::vector<zk_uint8> expected;
    for (zk_uint8 i = 0; i < 5; ++i)
        if (cases[i].claims) expected.push_back(i);
    EXPECT_EQ(claimed, expected);
    // A claim waits for the host: owned here, not yet driven here by the network's leave.
    EXPECT_EQ(Record(0).owner, kGuestId);
    EXPECT_EQ(Record(0).flags & (NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled),
              NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled);
    EXPECT_TRUE(manager.IsDrivenLocally(100));
    // Until the host answers, the enemy runs in the guest's own control mode and not yet in the
    // mode of a settled owner.
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlGuest);
}

TEST_F(NetEnemyManagerTest, TheHostClaimsAnUnownedEnemyWithoutWaiting) {
    AddEnemies(1);
    // Without a character the host does not take the enemy when the table is built, which leaves
    // something to claim afterwards.
    game.entries[0].hasCharacter = false;
    StartAsHost();
    ASSERT_EQ(Record(0).owner, 0x7FFF);
    game.entries[0].hasCharacter = true;
    game.entries[0].position[0] = 10.0f;
    manager.Update(0.01f);
    // The host asks nobody: it sends the notice of ownership, type 22, in place of a request, and
    // the record is settled at once with neither claim flag set.
    const auto notices = SentOfType(22);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].body, Notice(kHostId, 0));
    EXPECT_EQ(Record(0).owner, kHostId);
    EXPECT_EQ(Record(0).flags & (NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled), 0);
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlHost);
}

TEST_F(NetEnemyManagerTest, AFailedClaimRestoresTheOwner) {
    AddEnemies(1);
    StartAsGuest();
    // The session still keeps the packet but reports failure, so one request is found although the
    // claim was undone.
    session.sendResult = false;
    manager.Update(10.0f);
    ASSERT_EQ(SentOfType(21).size(), 1u);
    EXPECT_EQ(Record(0).owner, 0x7FFF);
    EXPECT_EQ(Record(0).flags & (NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled), 0);
    // The timer starts again from zero, so the next attempt waits for a full run of ten seconds.
    EXPECT_FLOAT_EQ(Record(0).timer, 0.0f);
}

// A guest owned by the host that stands at the owner's distance; the guest at the origin.
struct NearCase {
    // Distance from the enemy to the guest at the origin.
    zk_float32 mine;
    // Distance from the enemy to its owner's character, which stands on the far side of it.
    zk_float32 owners;
    bool claims;
};

TEST_F(NetEnemyManagerTest, AGuestTakesAnEnemyFromAPlayerFartherAwayOrByTheNearRule) {
    // Two rules are at work. An owner 11 farther away loses the enemy, while one 5 farther keeps
    // it. Closer in, the guest has to be within about 10 with the owner beyond that: 9.9 against
    // 10.1 takes it, but 10.1 against 11.0 and 9.9 against 9.95 do not.
    const NearCase cases[] = {{20.0f, 31.0f, true},
                              {20.0f, 25.0f, false},
                              {9.9f, 10.1f, true},
                              {10.1f, 11.0f, false},
                              {9.9f, 9.95f, false}};
    for (const NearCase& c : cases) {
        // Each case needs a new table, so the fixture is taken down and set up by hand. The
        // enemies and the sent packets live in members that this does not empty.
        TearDown();
        game.entries.clear();
        session.sent.clear();
        SetUp();
        AddEnemies(1);
        game.entries[0].position[2] = c.mine;
        StartAsGuest();
        // The host's character stands beyond the enemy on the same line.
        game.remotes = {{kHostId, {0.0f, 0.0f, c.mine + c.owners}}};
        // Makes the host the owner first; an unowned enemy would be judged by range alone.
        Receive(22, Notice(kHostId, 0), 1);
        manager.Update(10.0f);
        EXPECT_EQ(SentOfType(21).size(), c.claims ? 1u : 0u) << c.mine << " " << c.owners;
    }
}

TEST_F(NetEnemyManagerTest, TheTimerIsForcedWhenTheOwnersCharacterIsNotAmongTheRemotes) {
    AddEnemies(1);
    game.entries[0].position[2] = 5.0f;
    StartAsGuest();
    Receive(22, Notice(kThirdId, 0), 1);
    ASSERT_EQ(Record(0).owner, kThirdId);
    // A hundredth of a second is enough, although the timer normally has to run for ten seconds.
    manager.Update(0.01f);
    const auto requests = SentOfType(21);
    ASSERT_EQ(requests.size(), 1u) << "an owner nobody sees loses the enemy at once";
    // The last flag is false because the enemy already has an owner; for an unowned one it is
    // true.
    EXPECT_EQ(requests[0].body, Request(kGuestId, 0, false));
}

TEST_F(NetEnemyManagerTest, TwoGuestsClaimingOneEnemyTheFirstIsGrantedTheSecondRefused) {
    AddEnemies(1);
    // Leaves the enemy unowned on the host. No update runs afterwards, so the host cannot claim it
    // before the two requests arrive.
    game.entries[0].hasCharacter = false;
    StartAsHost();
    game.remotes = {{kThirdId, {0.0f, 0.0f, 5.0f}}, {kFourthId, {0.0f, 0.0f, 6.0f}}};
    Receive(21, Request(kThirdId, 0, true), 3);
    Receive(21, Request(kFourthId, 0, true), 4);
    const auto notices = SentOfType(22);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].body, Notice(kThirdId, 0));
    EXPECT_EQ(Record(0).owner, kThirdId);
    const auto refusals = SentOfType(24);
    // The refusal goes to the second guest alone and holds the record index and code 1.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].toPeer, NetTestMember(4));
    EXPECT_EQ(refusals[0].body, (Bytes{0, 1}));
}

TEST_F(NetEnemyManagerTest, TheHostRefusesAWorldOwnersEnemyWithCodeTwoAndGrantsItsOwnersRequest) {
    AddEnemies(2);
    game.entries[1].boundToWorldOwner = true;
    StartAsHost();
    game.remotes = {{kThirdId, {0.0f, 0.0f, 1.0f}}};
    // The asker stands only 1.0 away, so it is the binding to the world owner and not the distance
    // that leads to code 2.
    Receive(21, Request(kThirdId, 1, false), 3);
    auto refusals = SentOfType(24);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].body, (Bytes{1, 2}));
    // Asked for the current owner (a release's taker): granted at once.
    Receive(21, Request(kHostId, 0, false), 3);
    ASSERT_EQ(SentOfType(22).size(), 1u);
    // The request names the host, but the enemy goes to the member that sent it.
    EXPECT_EQ(Record(0).owner, kThirdId);
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlNetwork);
    EXPECT_EQ(game.entries[0].ai.data2 & NetEnemyManager::kDrivenHereBit, 0u);
}

TEST_F(NetEnemyManagerTest, NoticesAndRefusalsAreObeyedOnlyFromTheHost) {
    AddEnemies(1);
    StartAsGuest();
    Receive(22, Notice(kThirdId, 0), 3);
    EXPECT_EQ(Record(0).owner, 0x7FFF);
    Receive(22, Notice(kThirdId, 0), 1);
    EXPECT_EQ(Record(0).owner, kThirdId);

    // With no remotes left the third player is not seen any more, so the guest's next update
    // claims the enemy and gives the refusals something to undo.
    game.remotes.clear();
    manager.Update(10.0f);
    ASSERT_EQ(Record(0).owner, kGuestId);
    Receive(24, Bytes{0, 1}, 3);
    EXPECT_EQ(Record(0).owner, kGuestId) << "a refusal from a guest is dropped";
    // Code 2 does two things: it returns the enemy to its owner before the claim, and it marks the
    // enemy as bound to the world owner.
    Receive(24, Bytes{0, 2}, 1);
    EXPECT_EQ(Record(0).owner, kThirdId);
    EXPECT_NE(Record(0).flags & NetEnemyRecord::kWorldOwnerBound, 0);
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlNetwork);
}

TEST_F(NetEnemyManagerTest, AConfirmedClaimDrivesTheEnemyHere) {
    AddEnemies(1);
    StartAsGuest();
    manager.Update(10.0f);
    Receive(22, Notice(kGuestId, 0), 1);
    EXPECT_EQ(Record(0).owner, kGuestId);
    EXPECT_EQ(Record(0).flags & (NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled), 0);
    EXPECT_TRUE(manager.IsOwnedLocally(100));
    // This was true while the claim was pending and turns false with the host's confirmation,
    // although the enemy stays owned here.
    EXPECT_FALSE(manager.IsDrivenLocally(100));
    // Confirmation moves the enemy from the guest's claim mode to the mode that a host's own
    // enemies use.
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlHost);
    session.sent.clear();
    manager.Update(0.07f);
    EXPECT_EQ(SentOfType(20).size(), 1u) << "the owner sends the state";
}

TEST_F(NetEnemyManagerTest, WhenTheWorldOwnerIsGoneTheGuestTakesEveryWorldOwnerEnemy) {
    AddEnemies(3);
    game.entries[0].boundToWorldOwner = true;
    game.entries[2].boundToWorldOwner = true;
    StartAsGuest();
    manager.Update(0.01f);
    EXPECT_FALSE(manager.IsWorldOwnerGone());
    EXPECT_EQ(Record(0).owner, kHostId);
    // The host's character disappearing from the remotes is the sign that the world owner is gone.
    game.remotes.clear();
    EXPECT_TRUE(manager.IsWorldOwnerGone());
    manager.Update(0.01f);
    for (zk_int32 i : {0, 2}) {
        EXPECT_EQ(Record(i).owner, kGuestId) << i;
        EXPECT_EQ(game.entries[static_cast<size_t>(i)].controlMode, NetEnemyManager::kControlGuest);
        EXPECT_TRUE(manager.IsDrivenLocally(static_cast<zk_uint16>(100 + i)));
    }
    // The unbound enemy is left alone: it follows the ordinary claim rule, and its timer has
    // hardly run.
    EXPECT_EQ(Record(1).owner, 0x7FFF);
    // A forced claim is not given up by a notice.
    Receive(22, Notice(kThirdId, 0), 1);
    EXPECT_EQ(Record(0).owner, kGuestId);
}

TEST_F(NetEnemyManagerTest, ReceivedStatesApplyWholeStatesOnlyAndIgnoreIndex255) {
    AddEnemies(3);
    StartAsGuest();
    Bytes body = State(0, 1.0f, 50);
    const Bytes second = State(1, 2.0f, -3);
    body.insert(body.end(), second.begin(), second.end());
    // Two states take 40 bytes. The ten bytes after them are half a state and must not be applied
    // to any enemy.
    body.resize(50, 0xEE);
    Receive(20, body, 1);
    ASSERT_EQ(game.entries[0].applied.size(), 1u);
    ASSERT_EQ(game.entries[1].applied.size(), 1u);
    EXPECT_FLOAT_EQ(game.entries[0].applied[0].position[0], 1.0f);
    EXPECT_EQ(game.entries[0].applied[0].hitPoints, 50);
    // The lowest motion bit arrives set for the enemy with 50 hit points and clear for the one at
    // -3.
    EXPECT_EQ(game.entries[0].applied[0].motionStatus & 1, 1);
    EXPECT_EQ(game.entries[1].applied[0].hitPoints, -3);
    EXPECT_EQ(game.entries[1].applied[0].motionStatus & 1, 0);
    EXPECT_EQ(Record(0).owner, kHostId) << "an unowned enemy's sender becomes its owner";

    Bytes many;
    for (int i = 0; i < 9; ++i) {
        // Nine states, the first for index 255 and eight for record 2. A packet is read up to its
        // eighth state, which leaves seven for record 2.
        const Bytes one = State(i == 0 ? 255 : 2, 3.0f, 1);
        many.insert(many.end(), one.begin(), one.end());
    }
    Receive(20, many, 1);
    EXPECT_EQ(game.entries[2].applied.size(), 7u) << "index 255 skipped, the ninth state cut";
    Receive(20, State(2, 3.0f, 1), 9);
    EXPECT_EQ(game.entries[2].applied.size(), 7u) << "a sender without a network id";
}

TEST_F(NetEnemyManagerTest, ShortOwnershipBodiesAreIgnored) {
    AddEnemies(1);
    StartAsHost();
    game.remotes = {{kThirdId, {0.0f, 0.0f, 1.0f}}};
    // Stops after the sender's id and the index, without the final flag. The release below it is
    // one byte short of its 24.
    Receive(21, Bytes{0x03, 0x02, 0}, 3);
    Receive(23, Bytes(23, 0), 3);
    EXPECT_TRUE(session.sent.empty());
    EXPECT_EQ(Record(0).owner, kHostId);
    // Long enough this time, but index 255 has no record, so neither a notice nor a refusal goes
    // out.
    Receive(21, Request(kThirdId, 255, true), 3);
    EXPECT_TRUE(session.sent.empty());
}

TEST_F(NetEnemyManagerTest, AReleaseCarriesTheAiValuesAndTheTakerWritesThemBack) {
    AddEnemies(1);
    NetEnemyAiValues& ai = game.entries[0].ai;
    ai.group1 = 0x11223344u;
    ai.group2 = 0xAABBCCDDu;
    ai.data1 = 0x01020304u;
    ai.data2 = 0xFFFE1234u;
    const zk_uint8 block[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(ai.flagBlock, block, 6);
    StartAsHost();
    // An owned enemy that loses its character is released in the next update.
    game.entries[0].hasCharacter = false;
    manager.Update(0.01f);
    const auto releases = SentOfType(23);
    ASSERT_EQ(releases.size(), 1u);
    // Values go low byte first. The top byte of group2, 0xAA, is not sent; its place carries 0x3E,
    // bits taken from the third byte of data2. Then come data1, the low half of data2, the six
    // flag bytes, the record index, the release code and two zero bytes.
    const Bytes expected{0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0x3E, 0x04, 0x03, 0x02, 0x01,
                         0x34, 0x12, 1,    2,    3,    4,    5,    6,    0,    1,    0,    0};
    EXPECT_EQ(releases[0].body, expected);
    EXPECT_EQ(Record(0).owner, 0x7FFF);
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlNetwork);

    // The other side: a guest near the enemy takes the released values and claims it.
    TearDown();
    session.sent.clear();
    game.entries.clear();
    SetUp();
    AddEnemies(1);
    // These top bytes show what the taker keeps: 0x77 survives in group2 and 0xFF in data2, while
    // the lower bytes are replaced from the packet.
    game.entries[0].ai.data2 = 0xFF000000u;
    game.entries[0].ai.group2 = 0x77000000u;
    StartAsGuest();
    Receive(22, Notice(kThirdId, 0), 1);
    Receive(23, expected, 3);
    const NetEnemyAiValues& taken = game.entries[0].ai;
    EXPECT_EQ(taken.group1, 0x11223344u);
    EXPECT_EQ(taken.group2, 0x77BBCCDDu);
    EXPECT_EQ(taken.data1, 0x01020304u);
    // The driven bit is masked out because it belongs to this machine's own ownership and does not
    // come from the packet.
    EXPECT_EQ(taken.data2 & ~NetEnemyManager::kDrivenHereBit, 0xFF3E1234u);
    EXPECT_EQ(game.entries[0].aiHandOvers, 1);
    const auto requests = SentOfType(21);
    ASSERT_EQ(requests.size(), 1u);
    // The request names the releasing player, not the guest. The host still has that player as
    // owner, and a request naming the current owner is granted at once.
    EXPECT_EQ(requests[0].body, Request(kThirdId, 0, false));
}

TEST_F(NetEnemyManagerTest, AGuestGivesUpAnEnemyThatBecameTheWorldOwnersAndTheHostTakesIt) {
    AddEnemies(1);
    StartAsGuest();
    manager.Update(10.0f);
    Receive(22, Notice(kGuestId, 0), 1);
    ASSERT_EQ(Record(0).owner, kGuestId);
    session.sent.clear();
    // The binding changes after the guest's ownership was confirmed, so it is noticed by the
    // update and not when the table is built.
    game.entries[0].boundToWorldOwner = true;
    manager.Update(1.0f);
    const auto releases = SentOfType(23);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].body[21], NetEnemyManager::kReleaseNotKept);
    EXPECT_EQ(Record(0).owner, 0x7FFF);
    // The mark stays after the release, and with it the guest no longer treats the enemy as an
    // ordinary unowned one.
    EXPECT_NE(Record(0).flags & NetEnemyRecord::kWorldOwnerBound, 0);

    // The host's side of the same release: it takes the enemy back at once, wherever it stands.
    const Bytes release = releases[0].body;
    TearDown();
    session.sent.clear();
    game.entries.clear();
    SetUp();
    AddEnemies(1);
    game.entries[0].position[0] = 500.0f;
    StartAsHost();
    // Gives the guest the enemy on the host's side, by a request that names its current owner, so
    // that the release comes from the recorded owner.
    Receive(21, Request(kHostId, 0, false), 2);
    ASSERT_EQ(Record(0).owner, kGuestId);
    session.sent.clear();
    // The host answers within the call, without an update, a timer or a range check: the enemy
    // stands 500 away.
    Receive(23, release, 2);
    const auto notices = SentOfType(22);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].body, Notice(kHostId, 0));
    EXPECT_EQ(Record(0).owner, kHostId);
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlHost);
}

TEST_F(NetEnemyManagerTest, TheHostMarksItsOwnEnemyThatBecameTheWorldOwnersAndKeepsIt) {
    AddEnemies(1);
    StartAsHost();
    ASSERT_EQ(Record(0).flags & NetEnemyRecord::kWorldOwnerBound, 0);
    game.entries[0].boundToWorldOwner = true;
    // Owner and world owner are the same machine here, so the mark is set and no release is sent.
    manager.Update(0.01f);
    EXPECT_NE(Record(0).flags & NetEnemyRecord::kWorldOwnerBound, 0);
    EXPECT_EQ(Record(0).owner, kHostId);
    EXPECT_TRUE(SentOfType(23).empty());
}

TEST_F(NetEnemyManagerTest, AClaimTheHostLeavesUnansweredForTwoSecondsIsNoLongerTakenBack) {
    AddEnemies(1);
    StartAsGuest();
    manager.Update(10.0f);
    ASSERT_EQ(Record(0).flags & NetEnemyRecord::kUnsettled, NetEnemyRecord::kUnsettled);
    // At 1.9 seconds the claim can still be taken back; the 0.2 after it pass the limit of two.
    manager.Update(1.9f);
    EXPECT_NE(Record(0).flags & NetEnemyRecord::kUnsettled, 0);
    manager.Update(0.2f);
    EXPECT_EQ(Record(0).flags & (NetEnemyRecord::kClaimPending | NetEnemyRecord::kUnsettled),
              NetEnemyRecord::kClaimPending);
    // The claim is still pending but no longer unsettled, and a notice for another player now
    // leaves the owner as it is. Before the two seconds it would have given the enemy up.
    Receive(22, Notice(kThirdId, 0), 1);
    EXPECT_EQ(Record(0).owner, kGuestId);
    EXPECT_TRUE(manager.IsDrivenLocally(100));
}

TEST_F(NetEnemyManagerTest, AiValuesFromTheNetworkWaitWhileAClaimIsPendingAndKeepTheDrivenBit) {
    AddEnemies(1);
    StartAsGuest();
    // Two 32-bit values, low byte first, followed by the sync id 100 at byte 8. Packets of this
    // kind name the enemy by sync id and not by record index.
    zk_uint8 body[12] = {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 100, 0, 0, 0};
    manager.ApplyAiPacket(42, body, true);
    EXPECT_EQ(game.entries[0].ai.data1, 0x12345678u);
    EXPECT_EQ(game.entries[0].ai.data2, 0xFFFEFFFFu) << "bit 16 keeps its value";
    manager.Update(10.0f);
    ASSERT_TRUE(manager.IsDrivenLocally(100));
    zk_uint8 group[12] = {9, 0, 0, 0, 8, 0, 0, 0, 100, 0, 0, 0};
    // With true as the last argument the values are dropped while a claim is pending; with false,
    // as in the next call, they are written all the same.
    manager.ApplyAiPacket(43, group, true);
    EXPECT_EQ(game.entries[0].ai.group1, 0u) << "ignored while the claim is pending";
    manager.ApplyAiPacket(43, group, false);
    EXPECT_EQ(game.entries[0].ai.group1, 9u);
    // The flag block takes the first six bytes; the sync id again stands at byte 8.
    zk_uint8 flag[12] = {1, 2, 3, 4, 5, 6, 7, 8, 100, 0, 0, 0};
    manager.ApplyAiPacket(41, flag, false);
    EXPECT_EQ(game.entries[0].ai.flagBlock[5], 6);
    EXPECT_EQ(game.entries[0].aiHandOvers, 1);
}

TEST_F(NetEnemyManagerTest, TheAiPacketsReachTheTableThroughThePacketRegistry) {
    AddEnemies(1);
    StartAsGuest();
    NetP2pPacketRegistry packets;
    ASSERT_TRUE(packets.Initialize());
    // Connects the two: without this the registry would have no table to pass the AI packets to.
    packets.SetEnemies(&manager);
    // The receiver is taken from the session by type, so the packet goes the way an arriving one
    // would.
    NetPacketReceiver* receiver = session.FindReceiver(NetPacketId::kAiGroup);
    ASSERT_NE(receiver, nullptr);
    const zk_uint8 body[12] = {9, 0, 0, 0, 8, 0, 0, 0, 100, 0, 0, 0};
    receiver->OnReceivePacket(NetPacketId::kAiGroup, body, sizeof body, NetTestMember(1));
    EXPECT_EQ(game.entries[0].ai.group1, 9u);
    EXPECT_EQ(game.entries[0].ai.group2, 8u);
    // A value this machine sets: nothing for an enemy nobody owns; for one owned elsewhere it is
    // kept here and sent.
    session.sent.clear();
    const zk_uint8 payload[8] = {1, 2, 3, 4, 5, 6, 0, 0};
    // With no owner the value is neither sent nor stored here, which the unchanged flag block
    // shows.
    packets.SendAiFlag(payload, 100);
    EXPECT_TRUE(SentOfType(NetPacketId::kAiFlag).empty());
    EXPECT_EQ(game.entries[0].ai.flagBlock[0], 0);
    Receive(22, Notice(kThirdId, 0), 1);
    packets.SendAiFlag(payload, 100);
    EXPECT_EQ(SentOfType(NetPacketId::kAiFlag).size(), 1u);
    EXPECT_EQ(game.entries[0].ai.flagBlock[0], 1);
    // The registry is local to this test while the session lives on in the fixture, so it gives up
    // the table and finalizes before it ends.
    packets.SetEnemies(nullptr);
    packets.Finalize();
}

TEST_F(NetEnemyManagerTest, TheHostResetGivesEveryEnemyBackToItsOwnAi) {
    AddEnemies(2);
    StartAsHost();
    game.remotes = {{kThirdId, {0.0f, 0.0f, 1.0f}}};
    // Moves enemy 0 to the third player, so the reset has an enemy under network control to bring
    // back.
    Receive(21, Request(kHostId, 0, false), 3);
    ASSERT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlNetwork);
    manager.Reset();
    EXPECT_EQ(manager.GetMode(), NetEnemyManager::kModeIdle);
    EXPECT_FALSE(manager.IsSessionStarted());
    EXPECT_EQ(manager.GetEnemyCount(), 0);
    EXPECT_EQ(manager.FindIndex(100), -1);
    EXPECT_EQ(game.entries[0].controlMode, NetEnemyManager::kControlHost);
    EXPECT_NE(game.entries[0].ai.data2 & NetEnemyManager::kDrivenHereBit, 0u);
    // After the reset the enemy is no longer tracked, and an untracked one counts as this
    // machine's own.
    EXPECT_TRUE(manager.IsOwnedLocally(100));
}

TEST(NetEnemyTestTableTest, BuildsTheOwnershipsAskedFor) {
    NetSessionTestSupport::NetEnemyTestTable table;
    table.Build({{1, NetSessionTestSupport::NetEnemyTestTable::kRemote},
                 {2, NetSessionTestSupport::NetEnemyTestTable::kOwnedHere},
                 {3, NetSessionTestSupport::NetEnemyTestTable::kClaimedHere}});
    EXPECT_FALSE(table.manager.IsOwnedLocally(1));
    EXPECT_TRUE(table.manager.IsOwnedLocally(2));
    EXPECT_FALSE(table.manager.IsDrivenLocally(2));
    EXPECT_TRUE(table.manager.IsOwnedLocally(3));
    EXPECT_TRUE(table.manager.IsDrivenLocally(3));
    // Id 4 was not built into the table, so it counts as driven here like any untracked enemy.
    EXPECT_TRUE(table.manager.IsDrivenLocally(4));
    // The helper leaves no registry behind in the global, even while its table is still alive.
    EXPECT_EQ(GetNetManagerRegistry(), nullptr);
}

}  // namespace NetEnemyManagerTest
