/*
 * These tests drive state sharing in which an object's 20 bytes are compared with what was last
 * looked at and only the changed bytes travel. A record is one id byte, a 3-byte mask with the low
 * bit of its first byte standing for byte 0, and then the value of each marked byte in rising
 * order. The container tests build and apply such records directly, passing the time in seconds.
 * The manager tests go through a session fake and a manual clock, so interval, joins, failed sends
 * and failed allocations can be produced exactly.
 */
#include "Title/Source/Network/Session/NetSyncDataManager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Fixtures/RecordingAllocator.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

namespace NetSyncDataManagerTest {

using NetSessionTestSupport::NetSessionManagerFake;
using NetSessionTestSupport::NetTestMember;
typedef std::vector<zk_uint8> Bytes;

// Returns a copy, so a snapshot stays as it was when the object changes later.
Bytes DataOf(const NetPlayerSyncObject& object) {
    zk_uint32 size = 0;
    const zk_uint8* data = object.GetData(size);
    return Bytes(data, data + size);
}

// The object takes its data only as a whole, so one byte is changed by reading all, editing and
// writing back. The index is not checked and must be below 20.
void SetByte(NetPlayerSyncObject& object, zk_uint32 index, zk_uint8 value) {
    Bytes data = DataOf(object);
    data[index] = value;
    object.SetData(data.data(), static_cast<zk_uint32>(data.size()));
}

TEST(NetSyncContainerTest, SendsOnlyChangedBytesAndEverythingAfterAFullSendRequest) {
    NetPlayerSyncObject object;
    NetSyncContainer container;
    ASSERT_TRUE(container.Register(0, &object, 0.066f));
    // A taken id and a null object are both refused.
    EXPECT_FALSE(container.Register(0, &object, 0.0f));
    EXPECT_FALSE(container.Register(1, nullptr, 0.0f));

    // The buffer starts with a stray byte, so finding it empty proves that BuildUpdate discards
    // old content. Its true result does not mean there is something to send; that is told by the
    // size.
    Bytes out{9};
    EXPECT_TRUE(container.BuildUpdate(out, 1.0f));
    EXPECT_TRUE(out.empty()) << "an unchanged state sends nothing";

    SetByte(object, 9, 0x5A);
    ASSERT_TRUE(container.BuildUpdate(out, 2.0f));
    // Byte 9 is bit 1 of the second mask byte (9 = 8 + 1), hence 0x02 there, followed by the
    // single value.
    EXPECT_EQ(out, (Bytes{0, 0x00, 0x02, 0x00, 0x5A}));
    // The marks stay until cleared, so the same record goes out again.
    ASSERT_TRUE(container.BuildUpdate(out, 3.0f));
    EXPECT_EQ(out, (Bytes{0, 0x00, 0x02, 0x00, 0x5A}));
    container.ClearMasks();
    ASSERT_TRUE(container.BuildUpdate(out, 4.0f));
    EXPECT_TRUE(out.empty());

    object.RequestFullSend();
    ASSERT_TRUE(container.BuildUpdate(out, 5.0f));
    // 1 id + 3 mask + 20 values = 24. Twenty marks fill two mask bytes and the low four bits of
    // the third, hence 0x0F.
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0, 0xFF, 0xFF, 0x0F}));
    EXPECT_EQ(Bytes(out.begin() + 4, out.end()), DataOf(object));
    // Building the record used up the request, so the next build is back to changes only.
    EXPECT_EQ(object.GetFullSendRequests(), 0);
}

TEST(NetSyncContainerTest, WaitsForTheIntervalBeforeLookingAgain) {
    NetPlayerSyncObject object;
    NetSyncContainer container;
    ASSERT_TRUE(container.Register(0, &object, 0.066f));
    Bytes out;
    SetByte(object, 0, 1);
    ASSERT_TRUE(container.BuildUpdate(out, 1.0f));
    EXPECT_EQ(out.size(), 5u);
    // Without this the mark of byte 0 would remain and the last record would carry mask 0x03 and
    // two values.
    container.ClearMasks();
    SetByte(object, 1, 2);
    ASSERT_TRUE(container.BuildUpdate(out, 1.05f));
    EXPECT_TRUE(out.empty()) << "within 0.066 s of the last send";
    // 0.07 s after the first send the waiting is over. The change to byte 1 made in between was
    // held back, not lost.
    ASSERT_TRUE(container.BuildUpdate(out, 1.07f));
    EXPECT_EQ(out, (Bytes{0, 0x02, 0x00, 0x00, 2}));
}

struct ApplyCase {
    const char* name;
    Bytes body;
    bool accepted;
    Bytes expected;  // the object's bytes 0..3 afterwards
    // Counts applied records, not calls: a body with two good records adds 2.
    zk_uint8 receives;
};

TEST(NetSyncContainerTest, AppliesReceivedRecords) {
    // The mask claims 24 bytes but only 20 values follow, 0x40 to 0x53, one for each byte the
    // object has.
    Bytes full{0, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 20; ++i) full.push_back(static_cast<zk_uint8>(0x40 + i));
    const ApplyCase cases[] = {
        {"one byte", {0, 0x02, 0x00, 0x00, 7}, true, {0, 7, 0, 0}, 1},
        {"two records", {0, 0x01, 0x00, 0x00, 5, 0, 0x08, 0x00, 0x00, 6}, true, {5, 0, 0, 6}, 2},
        {"unknown id after a valid record", {0, 0x01, 0x00, 0x00, 5, 3, 0x01, 0, 0, 9}, false, {5, 0, 0, 0}, 1},
        {"too short", {0}, false, {0, 0, 0, 0}, 0},
        {"mask only", {0, 0x01, 0x00, 0x00}, false, {0, 0, 0, 0}, 0},
        // Bits 20-23 of the mask name bytes the object does not have: they take no value.
        {"mask bits past the object", full, true, {0x40, 0x41, 0x42, 0x43}, 1},
        {"values run out", {0, 0x03, 0x00, 0x00, 8}, true, {8, 0, 0, 0}, 1},
    };
    // Records are applied as they are read, so a refused body is not undone: the unknown id yields
    // false, yet the 5 before it stays and is counted. A record with no value at all is refused,
    // while one that marks two bytes and brings one value is accepted and leaves the second byte
    // alone.
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        NetPlayerSyncObject object;
        NetSyncContainer container;
        ASSERT_TRUE(container.Register(0, &object, 0.0f));
        EXPECT_EQ(container.Apply(c.body.data(), static_cast<zk_uint32>(c.body.size())), c.accepted);
        const Bytes data = DataOf(object);
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), c.expected);
        EXPECT_EQ(object.GetReceiveCount(), c.receives);
        const NetSyncContainer::Entry* entry = container.Find(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Mask()[2] & 0xF0, 0) << "no mark past the object's bytes";
    }
    NetSyncContainer container;
    EXPECT_FALSE(container.Apply(nullptr, 5));
}

TEST(NetSyncContainerTest, ResetAllClearsObjectShadowAndReceiveCount) {
    NetPlayerSyncObject object;
    NetSyncContainer container;
    ASSERT_TRUE(container.Register(0, &object, 0.0f));
    const Bytes body{0, 0x01, 0x00, 0x00, 5};
    ASSERT_TRUE(container.Apply(body.data(), 5));
    // The reset reaches through the container to the caller's registered object.
    container.ResetAll();
    EXPECT_EQ(DataOf(object), Bytes(20, 0));
    EXPECT_EQ(object.GetReceiveCount(), 0);
    EXPECT_EQ(container.Find(0)->Shadow()[0], 0);
}

TEST(NetPlayerSyncObjectTest, SetDataTakesExactlyTwentyBytes) {
    NetPlayerSyncObject object;
    const Bytes twenty(20, 3);
    object.SetData(twenty.data(), 20);
    const Bytes longer(21, 9);
    object.SetData(longer.data(), 21);
    // Both wrong lengths read from a buffer of nines, so accepting either would show against the
    // threes. Refusal is silent and keeps the old data.
    object.SetData(longer.data(), 19);
    object.SetData(nullptr, 20);
    EXPECT_EQ(DataOf(object), twenty);
    object.Reset();
    EXPECT_EQ(DataOf(object), Bytes(20, 0));
}

// A manager on a recording session, with the counter on a manual clock.
class NetSyncDataManagerTestBase : public ::testing::Test {
protected:
    // Member 2 is present because nothing is sent to an empty session. The clock is installed
    // before the manager starts and then moved on by a full second, well beyond the 66 ms
    // interval.
    void SetUp() override {
        ZKKR::SetClock(&clock);
        session.members.push_back(NetTestMember(2));
        ASSERT_TRUE(manager.Initialize(nullptr));
        clock.AdvanceMilliseconds(1000);
    }
    // The installed clock is a member of this fixture, so it must be taken out before the fixture
    // is destroyed.
    void TearDown() override { ZKKR::SetClock(nullptr); }

    std::vector<NetSessionManagerFake::SentPacket> SyncSends() const {
        std::vector<NetSessionManagerFake::SentPacket> out;
        for (const auto& packet : session.sent)
            if (packet.type == NetPacketId::kSyncData) out.push_back(packet);
        return out;
    }

    ZKKR::ZKManualClock clock;
    NetSessionManagerFake session;
    // Declared last so that it is destroyed first, while the session it points to still exists.
    NetSyncDataManager manager{&session, nullptr};
};

TEST_F(NetSyncDataManagerTestBase, SendsChangesToAllAtMostEvery66Milliseconds) {
    EXPECT_EQ(session.FindReceiver(NetPacketId::kSyncData), &manager);
    EXPECT_EQ(session.minimumStates[NetPacketId::kSyncData], NetPacketId::kStateJoined);
    EXPECT_FALSE(manager.Initialize(nullptr));

    manager.Update();
    EXPECT_TRUE(SyncSends().empty());
    // Looking counts as a send for the interval, changed or not.
    SetByte(*manager.GetOwnObject(), 12, 0x11);
    manager.Update();
    EXPECT_TRUE(SyncSends().empty());
    clock.AdvanceMilliseconds(70);
    manager.Update();
    ASSERT_EQ(SyncSends().size(), 1u);
    // Byte 12 is bit 4 of the second mask byte, hence 0x10.
    EXPECT_EQ(SyncSends()[0].body, (Bytes{0, 0x00, 0x10, 0x00, 0x11}));
    EXPECT_FALSE(SyncSends()[0].checked);
    // An invalid target peer stands for a send to all members.
    EXPECT_FALSE(SyncSends()[0].toPeer.IsValid());

    SetByte(*manager.GetOwnObject(), 13, 0x22);
    clock.AdvanceMilliseconds(30);
    manager.Update();
    EXPECT_EQ(SyncSends().size(), 1u);
    // 30 + 40 = 70 ms since the last send, which passes the 66 ms limit that 30 ms did not.
    clock.AdvanceMilliseconds(40);
    manager.Update();
    ASSERT_EQ(SyncSends().size(), 2u);
    EXPECT_EQ(SyncSends()[1].body, (Bytes{0, 0x00, 0x20, 0x00, 0x22})) << "the first change was cleared";
}

TEST_F(NetSyncDataManagerTestBase, FailedSendKeepsTheMarks) {
    SetByte(*manager.GetOwnObject(), 0, 1);
    session.sendResult = false;
    manager.Update();
    session.sendResult = true;
    SetByte(*manager.GetOwnObject(), 19, 2);
    clock.AdvanceMilliseconds(100);
    manager.Update();
    // The fake records a packet even when it reports failure, so the refused one is counted here
    // too.
    ASSERT_EQ(SyncSends().size(), 2u);
    // Byte 0 is still marked from the failed send and joins byte 19, which is bit 3 of the third
    // mask byte (0x08).
    EXPECT_EQ(SyncSends()[1].body, (Bytes{0, 0x01, 0x00, 0x08, 1, 2}));
}

TEST_F(NetSyncDataManagerTestBase, NothingGoesOutWithoutOtherMembers) {
    session.members.clear();
    SetByte(*manager.GetOwnObject(), 0, 1);
    manager.Update();
    EXPECT_TRUE(SyncSends().empty());
}

TEST_F(NetSyncDataManagerTestBase, JoiningMemberGetsTheFullStateAndItsOwnSlot) {
    // This value goes out before the join, so only a full send can bring it to the newcomer.
    SetByte(*manager.GetOwnObject(), 4, 0x77);
    manager.Update();
    session.sent.clear();
    clock.AdvanceMilliseconds(100);

    EXPECT_TRUE(manager.AddMember(NetTestMember(2)));
    // Adding a present member succeeds again without taking a second slot.
    EXPECT_TRUE(manager.AddMember(NetTestMember(2)));
    manager.Update();
    ASSERT_EQ(SyncSends().size(), 1u);
    // SyncSends returns a temporary list, so the body is copied out of it.
    const Bytes body = SyncSends()[0].body;
    ASSERT_EQ(body.size(), 24u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 4), (Bytes{0, 0xFF, 0xFF, 0x0F}));
    EXPECT_EQ(body[4 + 4], 0x77);
    clock.AdvanceMilliseconds(100);
    manager.Update();
    EXPECT_EQ(SyncSends().size(), 1u) << "one full send per join";

    EXPECT_TRUE(manager.AddMember(NetTestMember(3)));
    EXPECT_TRUE(manager.AddMember(NetTestMember(4)));
    // Members 2, 3 and 4 hold the three slots, so a fourth is refused.
    EXPECT_FALSE(manager.AddMember(NetTestMember(5)));
    EXPECT_EQ(manager.GetMemberObject(NetTestMember(5)), nullptr);

    // A received packet updates the sender's object; a sender without a slot is ignored.
    const Bytes packet{0, 0x01, 0x00, 0x00, 0x33};
    manager.OnReceivePacket(NetPacketId::kSyncData, packet.data(), 5, NetTestMember(3));
    manager.OnReceivePacket(NetPacketId::kSyncData, packet.data(), 5, NetTestMember(5));
    EXPECT_EQ(DataOf(*manager.GetMemberObject(NetTestMember(3)))[0], 0x33);
    EXPECT_EQ(manager.GetMemberObject(NetTestMember(3))->GetReceiveCount(), 1);
    // The record carries only the container id 0, so the sender decides whose object is written;
    // member 2 stays untouched.
    EXPECT_EQ(DataOf(*manager.GetMemberObject(NetTestMember(2)))[0], 0);

    // Leaving frees the slot and forgets the state.
    EXPECT_TRUE(manager.RemoveMember(NetTestMember(3)));
    EXPECT_FALSE(manager.RemoveMember(NetTestMember(3)));
    EXPECT_EQ(manager.GetMemberObject(NetTestMember(3)), nullptr);
    // The slot member 3 left is the only free one, so the zeros below show that its 0x33 did not
    // pass to the new owner.
    EXPECT_TRUE(manager.AddMember(NetTestMember(5)));
    EXPECT_EQ(DataOf(*manager.GetMemberObject(NetTestMember(5))), Bytes(20, 0));
    EXPECT_EQ(manager.GetMemberObject(NetTestMember(5))->GetReceiveCount(), 0);
}

TEST(NetSyncDataManagerLifeTest, FailedInitializeLeavesNothingAndUpdateDoesNothing) {
    NetSessionManagerFake session;
    session.members.push_back(NetTestMember(2));
    // Makes the session refuse the receiver registration, which fails the whole start.
    session.refusedTypes.push_back(NetPacketId::kSyncData);
    NetSyncDataManager manager(&session, nullptr);
    EXPECT_FALSE(manager.Initialize(nullptr));
    EXPECT_EQ(manager.GetOwnObject(), nullptr);
    manager.Update();
    EXPECT_TRUE(session.sent.empty());
    session.refusedTypes.clear();
    EXPECT_TRUE(manager.Initialize(nullptr)) << "a failed start can be tried again";
}

// Refuses the request of the given number (counted from 0) and every one after it.
class FailingAllocator : public ZKTest::RecordingAllocator {
public:
    explicit FailingAllocator(zk_size_t failFrom) : m_failFrom(failFrom) {}
    void* Allocate(zk_size_t size) override {
        // The number of requests logged so far is the number of this one: failFrom 0 refuses the
        // first, 2 lets two through. Refused requests are logged as well, with a null block.
        if (requests.size() >= m_failFrom) {
            requests.push_back({size, 0, nullptr});
            return nullptr;
        }
        return RecordingAllocator::Allocate(size);
    }

private:
    zk_size_t m_failFrom;
};

TEST(NetSyncDataManagerLifeTest, EveryAllocationFailureFreesWhatWasMade) {
    zk_size_t needed = 0;
    {
        NetSessionManagerFake session;
        // A limit this high lets the start succeed, and the log then tells how many requests it
        // makes. That count bounds the loop below, which fails the start at each of them in turn.
        FailingAllocator all(1000);
        {
            // The inner scope destroys the manager before the checks that its memory and receiver
            // are gone.
            NetSyncDataManager manager(&session, nullptr);
            ASSERT_TRUE(manager.Initialize(&all));
            needed = all.requests.size();
            zk_size_t maskedBlocks = 0;
            for (const auto& request : all.requests) maskedBlocks += request.size == 23 ? 1 : 0;
            EXPECT_EQ(maskedBlocks, 4u) << "one 20 + 3 byte block per container";
        }
        EXPECT_TRUE(all.AllReturned());
        EXPECT_TRUE(session.receivers.empty());
    }
    for (zk_size_t failFrom = 0; failFrom < needed; ++failFrom) {
        SCOPED_TRACE(failFrom);
        NetSessionManagerFake session;
        FailingAllocator heap(failFrom);
        NetSyncDataManager manager(&session, nullptr);
        EXPECT_FALSE(manager.Initialize(&heap));
        EXPECT_EQ(manager.GetOwnObject(), nullptr);
        // Checked while the manager is still alive, so the failed Initialize itself has to give
        // everything back, not the destructor.
        EXPECT_TRUE(heap.AllReturned());
        EXPECT_TRUE(session.receivers.empty());
    }
}

TEST(NetSyncDataManagerLifeTest, TwoMachinesShareTheirState) {
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    NetSessionManagerFake a;
    NetSessionManagerFake b;
    // Member 1 is the host and runs on a; b is member 2 in the same session.
    a.localPeer = a.hostPeer = NetTestMember(1);
    b.localPeer = NetTestMember(2);
    b.hostPeer = NetTestMember(1);
    a.peer = &b;
    b.peer = &a;
    // Each machine's manager runs under its session's lock, which the same thread may take again.
    ZKKR::ZKPlainLightMutex leftLock;
    ZKKR::ZKPlainLightMutex rightLock;
    leftLock.Create();
    rightLock.Create();
    {
        // The managers live in their own scope so that they end before the locks and sessions they
        // point to, and before the receivers are checked.
        NetSyncDataManager left(&a, &leftLock);
        NetSyncDataManager right(&b, &rightLock);
        ASSERT_TRUE(left.Initialize(nullptr));
        ASSERT_TRUE(right.Initialize(nullptr));
        // Needed before the first send, because packets from a sender without a slot are ignored.
        ASSERT_TRUE(right.AddMember(NetTestMember(1)));
        clock.AdvanceMilliseconds(500);
        Bytes state(20);
        // The values run from 1 to 58, none of them zero, so all twenty bytes differ from the
        // initial state.
        for (zk_uint32 i = 0; i < 20; ++i) state[i] = static_cast<zk_uint8>(i * 3 + 1);
        left.GetOwnObject()->SetData(state.data(), 20);
        left.Update();
        // The fakes deliver within the send: right holds the state without an Update of its own.
        EXPECT_EQ(DataOf(*right.GetMemberObject(NetTestMember(1))), state);
        state[7] = 0xEE;
        left.GetOwnObject()->SetData(state.data(), 20);
        clock.AdvanceMilliseconds(100);
        left.Update();
        // Byte 7 went from 22 to 0xEE. Although the whole state was set again, only that byte
        // travels: 1 + 3 + 1 = 5.
        EXPECT_EQ(a.sent.back().body.size(), 5u);
        EXPECT_EQ(DataOf(*right.GetMemberObject(NetTestMember(1))), state);
        EXPECT_EQ(right.GetMemberObject(NetTestMember(1))->GetReceiveCount(), 2);
    }
    EXPECT_TRUE(a.receivers.empty());
    ZKKR::SetClock(nullptr);
}

}  // namespace NetSyncDataManagerTest
