/*
 * Drives the summon packet control and the send functions against a fake session manager and
 * checks both directions byte by byte. On the way in, a raw body goes to the receiver registered
 * for its type, which checks size, sender and counts before the recording sink gets a call or the
 * session gets an answer. On the way out, the send functions reach the fake through the global
 * registry, and it keeps each packet's body and route for comparison. The registry has to be in
 * place before the control registers and until it is destroyed. The world data tests call the
 * parser and builder directly, without a session.
 */
#include "Title/Source/Network/Session/NetSummonPackets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/SummonPacketWriters.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"

namespace NetSummonPacketsTest {

using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;
typedef std::vector<zk_uint8> Bytes;

// Records every call as "Name:detail".
class RecordingSink : public INetSummonPacketSink {
public:
    void OnGuestInfo(const ZKJT::JTPlayerDataHandle& sender, const MultiplayRequestRecord& request) override {
        // The detail of a call with a sender is "sender:value", so a zeroed request from member 1
        // is recorded as "GuestInfo:1:0".
        Add("GuestInfo", sender, request.Type());
    }
    // No sender is passed here, so the entry has a single number: a zeroed body gives
    // "FailJoin:0".
    void FailJoin(zk_int32 reason) override { calls.push_back("FailJoin:" + std::to_string(reason)); }
    void OnMemberReadyA(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 answer) override {
        Add("ReadyA", sender, answer);
    }
    void OnMemberReadyB(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 answer) override {
        Add("ReadyB", sender, answer);
    }
    void OnHostReply(const zk_uint8 (&reply)[NetSummonPacket::kHostReplyBytes]) override {
        // Byte 35 is the last of the 36, so the entry shows that the reply was read to its end.
        calls.push_back("HostReply:" + std::to_string(reply[35]));
    }
    void OnGuestWarpFinished(const ZKJT::JTPlayerDataHandle& sender) override { Add("WarpFinished", sender, 0); }
    void OnWorldData(const NetWorldDataRecord& w) override {
        // Copied so that a test can look at the record after the receive call has returned. Each
        // payload member holds the latest call's value, while the list of calls keeps growing
        // until a test clears it.
        world = w;
        calls.push_back("WorldData");
    }
    void OnGuestData(const ZKJT::JTPlayerDataHandle& sender, const NetPlayerRecord& r) override {
        record = r;
        Add("GuestData", sender, r.entryCount);
    }
    void OnGuestArrived(const NetGuestArrivedRecord& a) override {
        arrival = a;
        calls.push_back("GuestArrived:" + std::to_string(a.type));
    }
    void OnHostPlace(const NetHostPlaceRecord& p) override {
        place = p;
        calls.push_back("HostPlace:" + std::to_string(p.type));
    }
    void OnGuestExpelled(zk_uint8 type, const MemberIdText& id, const NetSummonName& n) override {
        // Expelled and defeated calls write the same name member, so a test has to read it before
        // it triggers the other kind.
        expelledId = id;
        name = n;
        calls.push_back("Expelled:" + std::to_string(type));
    }
    void OnMemberDefeated(zk_uint8 type, bool flag, const ZKJT::JTPlayerDataHandle& sender,
                          const NetSummonName& n) override {
        name = n;
        // The flag goes into the call's name as plus or minus, which leaves the number free for
        // the type: a zeroed body from member 1 gives "Defeated-:1:0".
        Add(flag ? "Defeated+" : "Defeated-", sender, type);
    }
    void SendEndNoticeFor(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 value) override {
        Add("EndNotice", sender, value);
    }

    std::vector<std::string> calls;
    NetWorldDataRecord world;
    // Value-initialised, unlike the members around it, so that the entry count and arrays start at
    // zero even if no packet arrives.
    NetPlayerRecord record{};
    NetGuestArrivedRecord arrival;
    NetHostPlaceRecord place;
    MemberIdText expelledId;
    NetSummonName name;

private:
    void Add(const char* what, const ZKJT::JTPlayerDataHandle& sender, zk_uint32 value) {
        calls.push_back(std::string(what) + ":" + std::to_string(sender.GetSteamId()) + ":" + std::to_string(value));
    }
};

// A guest (member 2) in a session hosted by member 1, with member 3 as another guest.
class SummonPacketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is global, so the one found here is kept and put back in TearDown;
        // otherwise later tests would be left with a pointer to a destroyed fixture member.
        previous = GetNetManagerRegistry();
        SetNetManagerRegistry(&registry);
        registry.sessionManager = &session;
        session.localPeer = NetTestMember(2);
        session.hostPeer = NetTestMember(1);
        session.members = {NetTestMember(3)};
        ctrl = std::make_unique<NetSummonPacketCtrl>(&sink);
        // Registration looks up the session manager through the registry, so the lines above have
        // to run first. A failure here is fatal and the test body is skipped.
        ASSERT_TRUE(ctrl->Register());
    }
    void TearDown() override {
        // Destroying the control unregisters its types, so it goes while this fixture's registry
        // is still the current one.
        ctrl.reset();
        SetNetManagerRegistry(previous);
    }
    void Receive(zk_uint8 type, const Bytes& body, zk_uint64 from = 1) {
        // The lookup by type makes every receive test cover the registration too; the result is
        // dereferenced, so the type must be registered. An empty body arrives as a null pointer
        // with size 0. The sender defaults to member 1, the host, so that host packets pass the
        // sender check unless a test names another member.
        session.FindReceiver(type)->OnReceivePacket(type, body.empty() ? nullptr : body.data(),
                                                    static_cast<zk_uint16>(body.size()), NetTestMember(from));
    }

    NetManagerRegistry* previous = nullptr;
    NetRegistryStandIn registry;
    NetSessionManagerFake session;
    // Declared before the control, which holds a pointer to it, so the sink outlives the control
    // in destruction order as well.
    RecordingSink sink;
    std::unique_ptr<NetSummonPacketCtrl> ctrl;
};

// Types 4 to 18 are 15 in all, and one control object receives each of them with a minimum state
// of 1.
TEST_F(SummonPacketsTest, RegistersEveryTypeAtStateOneAndRemovesThemInReverse) {
    ASSERT_EQ(session.receivers.size(), 15u);
    for (zk_uint8 type = 4; type <= 18; ++type) {
        EXPECT_EQ(session.FindReceiver(type), ctrl.get()) << int(type);
        EXPECT_EQ(session.minimumStates[type], 1) << int(type);
    }
    ctrl.reset();
    // The list is the registration order read backwards, and that order is not purely numeric: 13
    // is registered before 11 and 12, so it comes out after them here.
    EXPECT_EQ(session.unregistered, (std::vector<zk_uint8>{18, 17, 16, 15, 14, 12, 11, 13, 10, 9, 8, 7, 6, 5, 4}));
    EXPECT_TRUE(session.receivers.empty());

    // Without a session manager there is nothing to register with, and Register reports that by
    // returning false.
    registry.sessionManager = nullptr;
    NetSummonPacketCtrl alone(&sink);
    EXPECT_FALSE(alone.Register());
}

// Each type gets a body one byte short, one byte long and of the right size. All are sent by the
// host, so the size is the one thing that can cause a drop. Types 6, 8, 12 and 13 have tests of
// their own below.
TEST_F(SummonPacketsTest, FixedSizeTypesTakeOnlyTheirSizeAndTheRestDropShortBodies) {
    struct Case {
        zk_uint8 type;
        zk_uint32 size;
        bool exact;  // longer bodies dropped too
        const char* call;
    } cases[] = {
        {4, 28, true, "GuestInfo:1:0"},  {5, 4, true, "FailJoin:0"},   {7, 1, true, "ReadyA:1:0"},
        {9, 1, true, "ReadyB:1:0"},      {10, 36, true, "HostReply:0"}, {11, 4, false, "WarpFinished:1:0"},
        {14, 100, false, "GuestArrived:0"}, {15, 100, false, "HostPlace:0"}, {16, 82, false, "Expelled:0"},
        {17, 66, false, "Defeated-:1:0"}, {18, 1, false, "EndNotice:1:0"},
    };
    for (const Case& c : cases) {
        sink.calls.clear();
        // For the one-byte types 7, 9 and 18 this body is empty, so the receiver sees a null
        // pointer and has to reject on the size before it reads.
        Receive(c.type, Bytes(c.size - 1, 0));
        EXPECT_TRUE(sink.calls.empty()) << int(c.type) << " short";
        Receive(c.type, Bytes(c.size + 1, 0));
        // A long body is dropped for exact types and read up to the known size for the rest: 5
        // bytes of type 5 give no call, while 5 bytes of type 11 give one.
        EXPECT_EQ(sink.calls.size(), c.exact ? 0u : 1u) << int(c.type) << " long";
        sink.calls.clear();
        Receive(c.type, Bytes(c.size, 0));
        EXPECT_EQ(sink.calls, std::vector<std::string>{c.call}) << int(c.type);
    }
}

// Each body here is valid in itself, so the sender alone decides. Member 3 is in the session but
// is not the host, and its packets must leave no trace.
TEST_F(SummonPacketsTest, HostPacketsAreObeyedOnlyFromTheSessionHost) {
    const struct {
        zk_uint8 type;
        Bytes body;
    } cases[] = {{5, Bytes(4, 0)},     {6, Bytes(56, 0)},   {8, Bytes(56, 0)},
                 {10, Bytes(36, 0)},   {12, ZKTest::WorldDataWriter().Body()},
                 {14, Bytes(100, 0)},  {15, Bytes(100, 0)}, {16, Bytes(82, 0)}};
    for (const auto& c : cases) {
        sink.calls.clear();
        session.sent.clear();
        Receive(c.type, c.body, 3);
        EXPECT_TRUE(sink.calls.empty() && session.sent.empty()) << int(c.type);
        Receive(c.type, c.body, 1);
        // Types 6 and 8 are answered with a packet while the others reach the sink, so the sum of
        // both is 1 whichever way a type reacts.
        EXPECT_EQ(sink.calls.size() + session.sent.size(), 1u) << int(c.type);
    }
    // Member packets come from anyone.
    sink.calls.clear();
    Receive(17, Bytes(66, 0), 3);
    Receive(13, ZKTest::MemberDataBody(0, 0), 3);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"Defeated-:3:0", "GuestData:3:0"}));
}

// The list body is 56 bytes: three id fields of 17 bytes, then the count at byte 52. The answer
// goes to the host, as type 7 for list 6 and type 9 for list 8.
TEST_F(SummonPacketsTest, MemberListsAnswerOneWhateverTheyNameAndDropCountsAboveThree) {
    Bytes list(56, 0);
    Receive(6, list);
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, 7);
    EXPECT_TRUE(session.sent[0].toHost);
    EXPECT_EQ(session.sent[0].body, Bytes{1});
    // The count is zero, so no id is read, yet the answer has still been sent.
    EXPECT_TRUE(ctrl->GetLastMemberList().empty());

    // Ids of member 3, an unknown member and the local player, in the list's order.
    const char* ids[3] = {"0000000000000003", "00000000000000ff", "0000000000000002"};
    // 17 bytes take in the terminator after the 16 hex digits, so the ids start at bytes 0, 17 and
    // 34.
    for (int i = 0; i < 3; ++i) std::memcpy(list.data() + 17 * i, ids[i], 17);
    list[52] = 3;
    Receive(8, list);
    ASSERT_EQ(session.sent.size(), 2u);
    EXPECT_EQ(session.sent[1].type, 9);
    EXPECT_EQ(session.sent[1].body, Bytes{1});
    // The id ending in ff matches nobody in the session and is left out, so three names give two
    // handles. The local player counts as known. The answer above is 1 all the same.
    EXPECT_EQ(ctrl->GetLastMemberList(), (std::vector<ZKJT::JTPlayerDataHandle>{NetTestMember(3), NetTestMember(2)}));

    // Four ids would not fit the three fields, so the packet is dropped before any answer and the
    // number of sent packets stays at 2.
    list[52] = 4;
    Receive(6, list);
    EXPECT_EQ(session.sent.size(), 2u);
}

// A body is 752 bytes plus 12 for each entry, and the count it states has to agree with its
// length.
TEST_F(SummonPacketsTest, MemberDataNeedsItsExactSizeAndAtMost64Entries) {
    // The three bodies fail in different ways: one entry over the limit with a matching length, a
    // count of 2 followed by 3 entries, and a huge count followed by none.
    Receive(13, ZKTest::MemberDataBody(65, 65), 3);
    Receive(13, ZKTest::MemberDataBody(2, 3), 3);
    Receive(13, ZKTest::MemberDataBody(0xFFFFFFFF, 0), 3);
    EXPECT_TRUE(sink.calls.empty());

    const Bytes empty = ZKTest::MemberDataBody(0, 0);
    ASSERT_EQ(empty.size(), 752u);
    // The largest body that is accepted, 752 + 64 * 12 = 1520 bytes.
    Receive(13, ZKTest::MemberDataBody(64, 64), 3);
    ASSERT_EQ(sink.calls, std::vector<std::string>{"GuestData:3:64"});
    // The sender-only field is cleared; the id text is cut at its field's end.
    EXPECT_EQ(sink.record.name[31], 0);
    EXPECT_EQ(sink.record.onlineId[16], 0);
    EXPECT_EQ(std::strlen(sink.record.onlineId), 16u);
    EXPECT_EQ(sink.record.entries[63][11], zk_uint8(64 * 12));
    // What a member sends reads back as it was, the sender field apart.
    NetPlayerRecord parsed{};
    ASSERT_EQ(MemberData::Parse(MemberData::Build(sink.record).data(), 752 + 64 * 12, parsed), NetSummonReadResult::kOk);
    EXPECT_EQ(std::memcmp(&parsed, &sink.record, sizeof parsed), 0);
}

// 31680 bytes is the fixed part that comes before the maps and record lists. With every count zero
// nothing follows it, so it is also the smallest body that parses.
TEST(SummonWorldData, AllCountsZeroIsExactlyTheBlock) {
    NetWorldDataRecord world;
    EXPECT_EQ(world.WireSize(), 31680u);
    const Bytes body = WorldData::Build(world);
    EXPECT_EQ(body, ZKTest::WorldDataWriter().Body());
    NetWorldDataRecord read;
    EXPECT_EQ(WorldData::Parse(body.data(), 31680, read), NetSummonReadResult::kOk);
    EXPECT_TRUE(read.playerEffects.empty() && read.enemyEffects.empty() && read.emitterRecords.empty());
}

TEST(SummonWorldData, AFullBodyReadsBackAndWritesTheSameBytes) {
    // The counts are, in order, player entries, enemy entries, event, generator and emitter
    // records. The sections follow in the same order, with records of 12, 52 and 204 bytes. Keys 7
    // and 3 are written out of order on purpose to show what the parsed map does with them.
    const Bytes body = ZKTest::WorldDataWriter()
                           .FillFixedSections()
                           .Counts(2, 1, 3, 2, 1)
                           .MapEntry(7, 2, 1)
                           .MapEntry(3, 64, 2)
                           .MapEntry(500, 1, 3)
                           .Records(3, 12, 4)
                           .Records(2, 52, 5)
                           .Records(1, 204, 6)
                           .Body();
    NetWorldDataRecord world;
    ASSERT_EQ(WorldData::Parse(body.data(), static_cast<zk_uint32>(body.size()), world), NetSummonReadResult::kOk);
    ASSERT_EQ(world.playerEffects.size(), 2u);
    // The map sorts its keys, so 3 comes first although 7 was first in the body.
    EXPECT_EQ(world.playerEffects.begin()->first, 3);
    EXPECT_EQ(world.playerEffects[3].size(), 64u);
    // The expected byte is 13: the entry's seed 1, advanced by 12 for the one element before it.
    EXPECT_EQ(world.playerEffects[7][1].bytes[0], zk_uint8(1 + 12));
    EXPECT_EQ(world.enemyEffects.at(500).size(), 1u);
    EXPECT_EQ(world.EventRecordCount(), 3u);
    EXPECT_EQ(world.GeneratorRecordCount(), 2u);
    EXPECT_EQ(world.EmitterRecordCount(), 1u);
    // Every member record's id and name texts end inside their fields.
    for (zk_uint32 i = 0; i < 3; ++i) {
        const zk_uint8* record = world.MemberRecord(i);
        EXPECT_EQ(record[619], 0) << i;
        EXPECT_EQ(record[730] | record[731], 0) << i;
    }
    // The writer puts the maps in ascending key order, so only the sealed bytes differ.
    Bytes expected = body;
    for (zk_uint32 i = 0; i < 3; ++i) {
        // Member records are 736 bytes each from 0x4A30, so the second starts at 0x4D10. Parsing
        // zeroes the last byte of the id text and the last two of the name text, and the expected
        // bytes need the same change.
        const zk_uint32 at = 0x4A30 + 736 * i;
        expected[at + 619] = expected[at + 730] = expected[at + 731] = 0;
    }
    // The counts are not set here because only the bytes after the fixed block are used. Both
    // entries take the same room in either order, so copying them over the start of the tail
    // leaves the enemy entry and the records in place.
    Bytes reordered = ZKTest::WorldDataWriter().MapEntry(3, 64, 2).MapEntry(7, 2, 1).Body();
    std::copy(reordered.begin() + 31680, reordered.end(), expected.begin() + 31680);
    EXPECT_EQ(WorldData::Build(world), expected);
}

// Shows which result each fault gives and that a failed parse leaves the caller's record as it
// was.
TEST(SummonWorldData, BadCountsAndShortBodiesDropThePacketWhole) {
    using ZKTest::WorldDataWriter;
    struct Case {
        const char* what;
        Bytes body;
        NetSummonReadResult result;
    } cases[] = {
        {"shorter than the block", Bytes(31679, 0), NetSummonReadResult::kTruncated},
        // Dropped on the counts alone: no map bytes follow, yet the answer is not a short body.
        {"five player entries", WorldDataWriter().Counts(5, 0, 0, 0, 0).Body(), NetSummonReadResult::kBadCount},
        {"65 enemy entries", WorldDataWriter().Counts(0, 65, 0, 0, 0).Body(), NetSummonReadResult::kBadCount},
        {"four member records", WorldDataWriter().Byte(0x52D0, 4).Body(), NetSummonReadResult::kBadCount},
        {"33 breakable objects", WorldDataWriter().Byte(0x7B91, 33).Body(), NetSummonReadResult::kBadCount},
        {"65 elements", WorldDataWriter().Counts(1, 0, 0, 0, 0).MapEntry(1, 65, 0).Body(),
         NetSummonReadResult::kBadCount},
        {"cut inside the enemy map",
         [] {
             Bytes b = WorldDataWriter().Counts(1, 2, 0, 0, 0).MapEntry(1, 1, 0).MapEntry(9, 3, 0).MapEntry(10, 1, 0).Body();
             b.resize(b.size() - 20);
             return b;
         }(),
         NetSummonReadResult::kTruncated},
        {"enemy entries missing", WorldDataWriter().Counts(0, 1, 0, 0, 0).Body(), NetSummonReadResult::kTruncated},
        {"event records beyond the body", WorldDataWriter().Counts(0, 0, 0xFFFFFFFF, 0, 0).Records(1, 12, 0).Body(),
         NetSummonReadResult::kTruncated},
        {"emitter record cut", WorldDataWriter().Counts(0, 0, 0, 0, 1).Records(1, 203, 0).Body(),
         NetSummonReadResult::kTruncated},
    };
    for (const Case& c : cases) {
        NetWorldDataRecord world;
        // One 12-byte event record is put in beforehand, so that a parse which cleared or filled
        // its output before failing would show up in the size below.
        world.eventRecords.assign(12, 9);
        EXPECT_EQ(WorldData::Parse(c.body.data(), static_cast<zk_uint32>(c.body.size()), world), c.result) << c.what;
        EXPECT_EQ(world.eventRecords.size(), 12u) << c.what << ": the record was changed";
    }
}

// The first body has one enemy entry more than the 64 allowed and the second is valid, so the
// silence after the first comes from the bound and not from the sender or the routing.
TEST_F(SummonPacketsTest, AWorldDataPacketThatFailsABoundNeverReachesTheFlow) {
    Receive(12, ZKTest::WorldDataWriter().Counts(0, 65, 0, 0, 0).Body());
    EXPECT_TRUE(sink.calls.empty());
    Receive(12, ZKTest::WorldDataWriter().Counts(1, 0, 0, 0, 0).MapEntry(4, 2, 1).Body());
    ASSERT_EQ(sink.calls, std::vector<std::string>{"WorldData"});
    EXPECT_EQ(sink.world.playerEffects.at(4).size(), 2u);
}

TEST_F(SummonPacketsTest, NamesAndIdsAreTerminatedAtTheirFieldsEnd) {
    // Every byte is non-zero, so no field holds a terminator of its own and the text ends only
    // where parsing puts one.
    Receive(16, Bytes(82, 0x33));
    EXPECT_EQ(std::string(sink.expelledId.text), std::string(16, '\x33'));
    EXPECT_EQ(sink.name.units[31], 0);
    // Only the last unit is overwritten; the one before it keeps the received value, so 31 units
    // of a name survive.
    EXPECT_EQ(sink.name.units[30], 0x3333);
    Receive(14, Bytes(100, 0x42));
    EXPECT_EQ(std::string(sink.arrival.guestId.text), std::string(16, '\x42'));
    EXPECT_EQ(sink.arrival.name.units[31], 0);
    Receive(17, Bytes(66, 0x44), 3);
    EXPECT_EQ(sink.name.units[31], 0);
}

// Each send leaves one entry in the fake's list, and the later checks go by index, so the calls
// have to stay in the order of the expected table.
TEST_F(SummonPacketsTest, SendsBuildTheirBodiesAndTakeTheirRoutes) {
    NetPartnerRecord partner;
    partner.multiplayType = 9;
    partner.partnerId = 0x01020304;
    partner.areaState = 1;
    partner.kind = NetPartnerRecord::kKindBreakIn;
    const MultiplayRequestRecord request = MultiplayRequestRecord::FromPartner(partner, 1);
    NetPlaceRecord place;
    place.x = 1.5f;
    place.yaw = -2.0f;
    NetSummonName name;
    name.units[0] = u'A';
    NetPlayerRecord record{};
    record.entryCount = 2;
    std::vector<ZKJT::JTPlayerDataHandle> members = {NetTestMember(3), NetTestMember(0x1234abcd)};

    // The fake records a packet even when it reports failure, so this list is still entry 0 below;
    // only the returned value changes.
    session.sendResult = false;
    EXPECT_FALSE(NetSummonPacketSend::SendMemberListA(members, NetTestMember(3)));
    session.sendResult = true;
    EXPECT_TRUE(NetSummonPacketSend::SendMemberListB(members, NetTestMember(3)));
    NetSummonPacketSend::SendGuestRequest(request);
    NetSummonPacketSend::SendFlowEnd(16, NetTestMember(3));
    NetSummonPacketSend::SendMemberListAckA(1);
    NetSummonPacketSend::SendMemberListAckB(1);
    const zk_uint8 reply[36] = {};
    NetSummonPacketSend::SendHostReply(reply, NetTestMember(3));
    NetSummonPacketSend::SendGuestWarpFinished();
    NetSummonPacketSend::SendWorldData(NetWorldDataRecord(), NetTestMember(3));
    // An invalid handle sends to all members, while the next call with a valid one goes to member
    // 3 alone.
    NetSummonPacketSend::SendMemberData(ZKJT::JTPlayerDataHandle(), record);
    NetSummonPacketSend::SendMemberData(NetTestMember(3), record);
    NetSummonPacketSend::SendGuestArrived(request, NetSummonPacketSend::IdFieldOf(NetTestMember(3)), place, name);
    NetSummonPacketSend::SendHostPlace(request, place, NetTestMember(3));
    NetSummonPacketSend::SendGuestExpelled(9, NetSummonPacketSend::IdFieldOf(NetTestMember(3)), name);
    NetSummonPacketSend::SendMemberDefeated(9, 1, name);
    // Only the bits from 17 upward are sent. The low 17 are all set to show that they are shifted
    // out, which leaves 0xAB as the single body byte.
    NetSummonPacketSend::SendEndNoticeRequest(0xABu << 17 | 0x1FFFF);

    struct Expect {
        zk_uint8 type;
        zk_uint32 size;
        const char* route;  // h host, m member 3, a all
        bool checked;
    } expected[] = {{6, 56, "m", false},  {8, 56, "m", false},   {4, 28, "h", false},  {5, 4, "m", false},
                    {7, 1, "h", false},   {9, 1, "h", false},    {10, 36, "m", false}, {11, 4, "h", false},
                    {12, 31680, "m", false}, {13, 776, "a", false}, {13, 776, "m", false}, {14, 100, "a", true},
                    {15, 100, "m", true}, {16, 82, "a", false},  {17, 66, "a", true},  {18, 1, "a", false}};
    ASSERT_EQ(session.sent.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const NetSessionManagerFake::SentPacket& p = session.sent[i];
        // The host flag is tested first, then a valid peer; a packet with neither went to
        // everyone.
        const std::string route = p.toHost ? "h" : p.toPeer.IsValid() ? "m" : "a";
        EXPECT_EQ(p.type, expected[i].type) << i;
        EXPECT_EQ(p.body.size(), expected[i].size) << int(p.type);
        EXPECT_EQ(route, expected[i].route) << int(p.type);
        if (route == "m") EXPECT_EQ(p.toPeer, NetTestMember(3)) << int(p.type);
        EXPECT_EQ(p.checked, expected[i].checked) << int(p.type);
    }
    // Member list: the given handles' ids in order, then the count.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(session.sent[0].body.data())), "0000000000000003");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(session.sent[0].body.data() + 17)), "000000001234abcd");
    EXPECT_EQ(session.sent[0].body[52], 2);
    // Request record: the partner's wire form with the sign flag.
    EXPECT_EQ(session.sent[2].body, (Bytes{9, 0, 0, 0, 4, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0}));
    EXPECT_EQ(session.sent[3].body, (Bytes{16, 0, 0, 0}));
    // The entry count sits at byte 736 of the member data.
    EXPECT_EQ(session.sent[9].body[736], 2);
    EXPECT_EQ(session.sent[15].body, Bytes{0xAB});

    // The arrival and the place as a receiver reads them.
    NetGuestArrivedRecord arrival;
    // Parsing what was sent ties both directions to one layout, so a field moved on one side alone
    // fails here.
    ASSERT_EQ(NetGuestArrivedRecord::Parse(session.sent[11].body.data(), 100, arrival), NetSummonReadResult::kOk);
    EXPECT_EQ(arrival.type, 9);
    EXPECT_EQ(arrival.kind, 2);
    EXPECT_STREQ(arrival.guestId.text, "0000000000000003");
    EXPECT_EQ(arrival.place.x, 1.5f);
    EXPECT_EQ(arrival.place.yaw, -2.0f);
    EXPECT_EQ(arrival.name.units[0], u'A');
    NetHostPlaceRecord hostPlace;
    ASSERT_EQ(NetHostPlaceRecord::Parse(session.sent[12].body.data(), 100, hostPlace), NetSummonReadResult::kOk);
    EXPECT_EQ(hostPlace.kind, 2);
    EXPECT_EQ(hostPlace.place.yaw, -2.0f);
    GuestExpelled expelled;
    ASSERT_EQ(GuestExpelled::Parse(session.sent[13].body.data(), 82, expelled), NetSummonReadResult::kOk);
    EXPECT_STREQ(expelled.guestId.text, "0000000000000003");
}

TEST_F(SummonPacketsTest, AWorldTooLargeForOnePacketAndMissingManagersSendNothing) {
    NetWorldDataRecord world;
    // 200 emitter records add 40800 bytes to the fixed 31680, which makes 72480 and exceeds the
    // 65535 that a 16-bit packet size can state.
    world.emitterRecords.assign(204 * 200, 0);
    ASSERT_GT(world.WireSize(), 0xFFFFu);
    NetSummonPacketSend::SendWorldData(world, NetTestMember(3));
    EXPECT_TRUE(session.sent.empty());

    NetSummonPacketCtrl withoutManager(nullptr);
    // The control was not registered, so even a valid list from the host gets no answer. The
    // temporary body lives until the end of the statement, long enough for the call.
    withoutManager.OnReceivePacket(6, Bytes(56, 0).data(), 56, NetTestMember(1));
    EXPECT_TRUE(session.sent.empty());

    registry.sessionManager = nullptr;
    EXPECT_FALSE(NetSummonPacketSend::SendMemberListA({NetTestMember(3)}, NetTestMember(3)));
    NetSummonPacketSend::SendGuestWarpFinished();
    // The fixture's control is registered, but with the manager gone from the registry a valid
    // packet from the host no longer reaches the sink.
    ctrl->OnReceivePacket(5, Bytes(4, 0).data(), 4, NetTestMember(1));
    EXPECT_TRUE(session.sent.empty());
    EXPECT_TRUE(sink.calls.empty());
}

}  // namespace NetSummonPacketsTest
