/*
 * Drives a NetLatencyManager through a recording owner and a hand-moved clock, so that each delay
 * is an exact number of milliseconds. A member goes from state 1 when added to 2 when Update sends
 * its ping and 3 when its answer arrives; state 0 means no record. Samples are accepted only in
 * state 3, through RecordPrefix, and are read back through GetLag, IsLagging and GetPrefixValues.
 * Packets are handed straight to OnReceivePacket, type 2 being the ping and type 3 the answer.
 */
#include "Title/Source/Network/Session/NetLatencyManager.h"

#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetSessionTestSupport.h"

namespace NetLatencyManagerTest {

using namespace NetSessionTestSupport;

// A session as the latency manager sees it: registrations, sends and flushes recorded.
class RecordingLatencyOwner : public NetLatencyOwner {
public:
    struct Sent {
        std::uint8_t type;
        Bytes body;
        ZKJT::JTPlayerDataHandle member;
    };
    std::vector<std::pair<std::uint8_t, zk_int32>> registered;
    std::vector<std::uint8_t> unregistered;
    std::vector<Sent> sent;
    std::vector<ZKJT::JTPlayerDataHandle> flushed;
    // While false, a send fails and leaves no trace, so sent lists successful sends only.
    bool sendResult = true;

    bool RegisterPacketReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver*) override {
        registered.push_back({type, minimumState});
        return true;
    }
    bool UnregisterPacketReceiver(zk_uint8 type) override {
        unregistered.push_back(type);
        return true;
    }
    bool SendToMemberUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                               const ZKJT::JTPlayerDataHandle& member) override {
        if (!sendResult) return false;
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(body);
        // The body is copied so that a test can compare it after the sender's buffer is gone.
        sent.push_back({type, Bytes(bytes, bytes + length), member});
        return true;
    }
    bool FlushMember(const ZKJT::JTPlayerDataHandle& member) override {
        flushed.push_back(member);
        return true;
    }
};

// Eight bytes, lowest first, as the packets carry a time: 0x1122334455667788 becomes 88 77 66 55
// 44 33 22 11.
Bytes U64(zk_uint64 value) {
    Bytes bytes(8);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// A wall-clock moment well after 1601, in 100-ns units.
constexpr zk_uint64 kStart = 133000000000000000ull;

class NetLatencyManagerTest : public PlayersTest {
protected:
    void SetUp() override {
        PlayersTest::SetUp();
        clock.SetSystemFileTime(kStart);
        member = Player(0x0110000100000201ull);
        latency = new NetLatencyManager(&owner);
        ASSERT_TRUE(latency->Initialize());
    }
    void TearDown() override {
        // Must come before the base teardown, since the destructor still calls the owner to
        // unregister. A test that has already deleted the manager leaves null here, which delete
        // ignores.
        delete latency;
        member.Release();
        PlayersTest::TearDown();
    }
    // The member added, pinged and answered: its record measures from the ping's moment.
    void Answered() {
        ASSERT_TRUE(latency->AddMember(member));
        latency->Update();
        // Sixteen zero bytes are enough: the length and the sender move the state, whatever times
        // the body holds.
        latency->OnReceivePacket(3, Bytes(16).data(), 16, member);
        ASSERT_EQ(latency->GetState(member), 3);
    }

    // The manager calls this object through the address given in SetUp, even from its destructor,
    // so it has to outlive the manager.
    RecordingLatencyOwner owner;
    NetLatencyManager* latency = nullptr;
    ZKJT::JTPlayerDataHandle member;
};

TEST_F(NetLatencyManagerTest, ItRegistersPingAndAnswerOnceAndUnregistersThemAtTheEnd) {
    EXPECT_EQ(owner.registered, (std::vector<std::pair<std::uint8_t, zk_int32>>{{2, 1}, {3, 1}}));
    EXPECT_FALSE(latency->Initialize());
    EXPECT_EQ(owner.registered.size(), 2u);
    delete latency;
    // Keeps TearDown from deleting the manager a second time.
    latency = nullptr;
    EXPECT_EQ(owner.unregistered, (std::vector<std::uint8_t>{2, 3}));
}

TEST_F(NetLatencyManagerTest, AJoinedMemberIsPingedOnceAndTheBatchFlushedAtOnce) {
    ASSERT_TRUE(latency->AddMember(member));
    EXPECT_FALSE(latency->AddMember(member));
    // A ping that cannot be sent is tried again next frame.
    owner.sendResult = false;
    latency->Update();
    EXPECT_EQ(latency->GetState(member), 1);
    owner.sendResult = true;
    clock.AdvanceMilliseconds(40);
    latency->Update();
    ASSERT_EQ(owner.sent.size(), 1u);
    EXPECT_EQ(owner.sent[0].type, 2);
    // The ping carries the moment of the send that succeeded, not of the failed one: 40 ms are
    // 400000 units of 100 ns.
    EXPECT_EQ(owner.sent[0].body, U64(kStart + 40 * 10000));
    EXPECT_TRUE(owner.sent[0].member == member);
    ASSERT_EQ(owner.flushed.size(), 1u);
    EXPECT_TRUE(owner.flushed[0] == member);
    EXPECT_EQ(latency->GetState(member), 2);
    // In state 2 the member waits for its answer, and further updates send it nothing.
    latency->Update();
    EXPECT_EQ(owner.sent.size(), 1u);
}

TEST_F(NetLatencyManagerTest, APingIsAnsweredWithTheLocalReferenceTimeOrZeroWithoutARecord) {
    const Bytes ping = U64(0x1122334455667788ull);
    const ZKJT::JTPlayerDataHandle stranger = Player(0x0110000100000202ull);
    latency->OnReceivePacket(2, ping.data(), 8, stranger);
    ASSERT_EQ(owner.sent.size(), 1u);
    EXPECT_EQ(owner.sent[0].type, 3);
    // The answer is 16 bytes: the ping's own eight echoed back, then the local reference time,
    // here 0 because the stranger has no record.
    EXPECT_EQ(owner.sent[0].body, Concat({ping, U64(0)}));
    EXPECT_TRUE(owner.sent[0].member == stranger);
    EXPECT_EQ(owner.flushed.size(), 1u);

    ASSERT_TRUE(latency->AddMember(member));
    clock.AdvanceMilliseconds(5);
    latency->Update();  // the ping's moment becomes the reference
    // Drops the stranger's answer and the member's own ping, so that the next entry is the answer
    // under test.
    owner.sent.clear();
    latency->OnReceivePacket(2, ping.data(), 8, member);
    ASSERT_EQ(owner.sent.size(), 1u);
    EXPECT_EQ(owner.sent[0].body, Concat({ping, U64(kStart + 5 * 10000)}));
    // A short ping is no ping.
    latency->OnReceivePacket(2, ping.data(), 7, member);
    EXPECT_EQ(owner.sent.size(), 1u);
}

TEST_F(NetLatencyManagerTest, ThePrefixValuesExistOnlyAfterTheAnswer) {
    zk_uint32 elapsed = 0, latest = 0;
    ASSERT_TRUE(latency->AddMember(member));
    latency->Update();
    EXPECT_FALSE(latency->GetPrefixValues(member, elapsed, latest));
    EXPECT_FALSE(latency->RecordPrefix(member, 100, 100));
    latency->OnReceivePacket(3, Bytes(16).data(), 16, member);
    clock.AdvanceMilliseconds(2500);
    ASSERT_TRUE(latency->GetPrefixValues(member, elapsed, latest));
    // Elapsed time counts from the ping, not from the start of the test or from the latest sample.
    EXPECT_EQ(elapsed, 2500u);
    EXPECT_EQ(latest, 0u);
    ASSERT_TRUE(latency->RecordPrefix(member, 2000, 300));
    ASSERT_TRUE(latency->GetPrefixValues(member, elapsed, latest));
    // The sample is 2500 - 2000 = 500; the 300 is the sender's own report and is kept apart from
    // it.
    EXPECT_EQ(latest, 500u);

    EXPECT_TRUE(latency->RemoveMember(member));
    EXPECT_FALSE(latency->GetPrefixValues(member, elapsed, latest));
    EXPECT_FALSE(latency->RemoveMember(member));
}

TEST_F(NetLatencyManagerTest, SamplesAreTheLocalElapsedTimeLessTheSendersAndTheLastTenAreAveraged) {
    Answered();
    clock.AdvanceMilliseconds(10000);
    zk_uint32 reported = 0, average = 0;
    // A sender ahead of the local side gives 0.
    ASSERT_TRUE(latency->RecordPrefix(member, 10100, 0));
    // The local side is at 10000 ms and the sender at 10100, so the difference of -100 is held at
    // 0 rather than wrapping to a huge unsigned delay.
    ASSERT_TRUE(latency->GetLag(member, reported, average));
    EXPECT_EQ(average, 0u);

    // Ten more samples 1001, 1002, ... 1010 ms: the 0 drops out, the mean 1005.5 is floored.
    for (zk_uint32 i = 0; i < 10; ++i) {
        clock.AdvanceMilliseconds(1);
        ASSERT_TRUE(latency->RecordPrefix(member, 9000, 0));
    }
    ASSERT_TRUE(latency->GetLag(member, reported, average));
    // 1001 to 1010 add up to 10055, and a tenth of that is 1005. Had the first 0 still counted,
    // 10055 / 11 would give 914.
    EXPECT_EQ(average, 1005u);
    EXPECT_EQ(reported, 0u);
}

TEST_F(NetLatencyManagerTest, AMemberLagsWhenItsReportOrTheAverageExceeds5000) {
    Answered();
    clock.AdvanceMilliseconds(60000);
    struct Case {
        zk_uint32 senderElapsed;
        zk_uint32 reported;
        bool lagging;
    };
    // Local elapsed 60000 ms: a sender at 60000 gives samples of 0.
    for (const Case& one : {Case{60000, 5000, false}, Case{60000, 5001, true}, Case{60000, 0, false}}) {
        ASSERT_TRUE(latency->RecordPrefix(member, one.senderElapsed, one.reported));
        // The samples are all 0, so the report alone decides: 5000 is still allowed and 5001 is
        // not. The last case shows that a new report replaces the old one.
        EXPECT_EQ(latency->IsLagging(member), one.lagging) << one.reported;
    }
    // Without this, AddMember in Answered would refuse the duplicate, and the three zero samples
    // would pull the average far below 5001.
    latency->ClearAll();
    Answered();
    clock.AdvanceMilliseconds(5001);
    ASSERT_TRUE(latency->RecordPrefix(member, 0, 0));
    EXPECT_TRUE(latency->IsLagging(member));

    // Without a record, or before the answer, there is nothing to lag.
    EXPECT_FALSE(latency->IsLagging(Player(0x0110000100000203ull)));
    zk_uint32 reported = 9, average = 9;
    EXPECT_FALSE(latency->GetLag(Player(0x0110000100000203ull), reported, average));
    const ZKJT::JTPlayerDataHandle fresh = Player(0x0110000100000204ull);
    ASSERT_TRUE(latency->AddMember(fresh));
    // An unanswered member has a record, so the call succeeds and must overwrite both nines with
    // 0.
    ASSERT_TRUE(latency->GetLag(fresh, reported, average));
    EXPECT_EQ(reported + average, 0u);
}

TEST_F(NetLatencyManagerTest, ALinkOlderThanThePrefixWrapStillMeasuresTheRealDelay) {
    Answered();
    // Nearly two hours: the sender's 6,999,000 ms since its ping travel as 69990 mod 65536
    // hundreds of milliseconds.
    clock.AdvanceMilliseconds(7000000);
    // 69990 mod 65536 is 4454, so 445400 ms arrive. The local 7000000 ms reduce to 446400 by the
    // same wrap of 6553600 ms, which leaves the real 1000.
    const zk_uint32 onTheWire = ((6999000u / 100u) & 0xFFFFu) * 100u;
    ASSERT_TRUE(latency->RecordPrefix(member, onTheWire, 0));
    zk_uint32 reported = 0, average = 0;
    ASSERT_TRUE(latency->GetLag(member, reported, average));
    EXPECT_EQ(average, 1000u);
    EXPECT_FALSE(latency->IsLagging(member));
    // Just past a wrap of the local side with the sender just before it: still the small delay.
    clock.AdvanceMilliseconds(2u * 6553600u + 200u - 7000000u);
    // The local side has wrapped to 200 ms while the sender stands at 6552800. The negative
    // difference plus one wrap of 6553600 is 1000, so it must not be taken for a sender slightly
    // ahead, which would give 0.
    const zk_uint32 before = (((2u * 6553600u - 800u) / 100u) & 0xFFFFu) * 100u;
    ASSERT_TRUE(latency->RecordPrefix(member, before, 0));
    ASSERT_TRUE(latency->GetLag(member, reported, average));
    EXPECT_EQ(average, (1000u + 1000u) / 2u);
}

TEST_F(NetLatencyManagerTest, ThreeMembersAtMostAndAnAnswerMovesOnlyItsSender) {
    const ZKJT::JTPlayerDataHandle b = Player(0x0110000100000205ull);
    const ZKJT::JTPlayerDataHandle c = Player(0x0110000100000206ull);
    ASSERT_TRUE(latency->AddMember(member));
    ASSERT_TRUE(latency->AddMember(b));
    ASSERT_TRUE(latency->AddMember(c));
    EXPECT_FALSE(latency->AddMember(Player(0x0110000100000207ull)));
    latency->Update();
    EXPECT_EQ(owner.sent.size(), 3u);
    latency->OnReceivePacket(3, Bytes(16).data(), 16, b);
    EXPECT_EQ(latency->GetState(b), 3);
    EXPECT_EQ(latency->GetState(member), 2);
    // A short answer is no answer.
    latency->OnReceivePacket(3, Bytes(15).data(), 15, member);
    EXPECT_EQ(latency->GetState(member), 2);
    // Frees all three places, so the member refused above can now be added.
    latency->ClearAll();
    EXPECT_EQ(latency->GetState(b), 0);
    EXPECT_TRUE(latency->AddMember(Player(0x0110000100000207ull)));
}

}  // namespace NetLatencyManagerTest
