/*
 * Drives a packet batcher from both ends: sends fill a 1200-byte batch per member slot, and
 * received batches are cut back into records for the receiver registered for each type. A record
 * takes 3 bytes ahead of its body, one for the type and two for the length, so the fill figures
 * are body size plus 3. The recording owner stands for the session: it takes the outgoing batches,
 * can refuse them, and supplies the local player's state. A phase query decides whether incoming
 * batches are read at all.
 */
#include "Title/Source/Network/Session/NetP2pPacketBatcher.h"

#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetSessionTestSupport.h"
#include "Title/Source/Network/Session/NetSessionGameHooks.h"

namespace NetP2pPacketBatcherTest {

using namespace NetSessionTestSupport;

// Kept at namespace scope because the phase query is a plain function pointer and cannot reach the
// fixture's members.
zk_int32 g_phase = 2;
zk_int32 Phase() { return g_phase; }

class NetP2pPacketBatcherTest : public PlayersTest {
protected:
    void SetUp() override {
        PlayersTest::SetUp();
        // Tests change the phase and it outlives the fixture, so each test starts again from 2, a
        // phase in which batches are read.
        g_phase = 2;
        batcher.SetPhaseQuery(&Phase);
        a = Player(0x0110000100000101ull);
        b = Player(0x0110000100000102ull);
        c = Player(0x0110000100000103ull);
    }
    void TearDown() override {
        a.Release();
        b.Release();
        c.Release();
        PlayersTest::TearDown();
    }
    // The length is narrowed to 16 bits, so a body may hold at most 65535 bytes; one of 65536
    // would be sent with length 0.
    bool Send(const ZKJT::JTPlayerDataHandle& to, std::uint8_t type, const Bytes& body, bool checked = false) {
        return batcher.SendToMember(type, body.data(), static_cast<zk_uint16>(body.size()), to, checked);
    }
    // Member a is the sender of each batch that goes through this helper.
    bool Dispatch(const Bytes& batch) {
        return batcher.Dispatch(batch.data(), static_cast<zk_uint32>(batch.size()), a);
    }

    // Declared before the batcher, which takes its address on construction and is destroyed first.
    RecordingBatchOwner owner;
    NetP2pPacketBatcher batcher{&owner};
    ZKJT::JTPlayerDataHandle a, b, c;
};

// A 997-byte body fills 1000 of the 1200 bytes, which leaves 200. The next record needs 303, so
// the batcher sends what waits and starts a new batch with it.
TEST_F(NetP2pPacketBatcherTest, PacketsShareAMembersBatchUntilTheNextDoesNotFit) {
    ASSERT_TRUE(batcher.AddMember(a, false));
    const Bytes first = Pattern(997, 1);
    const Bytes second = Pattern(300, 2);
    ASSERT_TRUE(Send(a, 7, first));
    EXPECT_EQ(batcher.GetFill(a), 1000u);
    EXPECT_TRUE(owner.sent.empty());
    // 303 more bytes do not fit the 200 left: the waiting batch leaves first, whole.
    ASSERT_TRUE(Send(a, 8, second));
    ASSERT_EQ(owner.sent.size(), 1u);
    EXPECT_EQ(owner.sent[0].batch, Record(7, first));
    EXPECT_TRUE(owner.sent[0].member == a);
    EXPECT_EQ(batcher.GetFill(a), 303u);
    ASSERT_TRUE(batcher.FlushMember(a));
    EXPECT_EQ(owner.sent[1].batch, Record(8, second));
    EXPECT_EQ(batcher.GetFill(a), 0u);
    // An empty batch has nothing to send.
    EXPECT_TRUE(batcher.FlushMember(a));
    EXPECT_EQ(owner.sent.size(), 2u);
}

TEST_F(NetP2pPacketBatcherTest, A1197ByteBodyFillsABatchExactlyAndA1198ByteBodyTravelsAlone) {
    ASSERT_TRUE(batcher.AddMember(a, false));
    // 1197 + 3 is exactly 1200: a full batch still waits, and it goes when the next packet or a
    // flush forces it out.
    ASSERT_TRUE(Send(a, 1, Pattern(1197)));
    EXPECT_EQ(batcher.GetFill(a), 1200u);
    EXPECT_TRUE(owner.sent.empty());

    // The full batch goes before the long packet, which goes alone and leaves the buffer empty.
    const Bytes longBody = Pattern(1198, 5);
    // 1198 + 3 is 1201, more than an empty batch could hold. Sending the waiting batch first keeps
    // the packets in the order they were sent.
    ASSERT_TRUE(Send(a, 2, longBody));
    ASSERT_EQ(owner.sent.size(), 2u);
    EXPECT_EQ(owner.sent[0].batch.size(), 1200u);
    EXPECT_EQ(owner.sent[1].batch, Record(2, longBody));
    EXPECT_EQ(batcher.GetFill(a), 0u);

    // A member without a slot gets the packet alone as well; the largest body is 65535 bytes.
    const Bytes largest = Pattern(65535, 9);
    // Member c was not added in this test, so there is no buffer for it and the record goes
    // straight to the owner.
    ASSERT_TRUE(Send(c, 3, largest));
    ASSERT_EQ(owner.sent.size(), 3u);
    EXPECT_EQ(owner.sent[2].batch, Record(3, largest));
    EXPECT_TRUE(owner.sent[2].member == c);
}

TEST_F(NetP2pPacketBatcherTest, ABatchThatCannotGoStaysAndTheFormsAnswerAsTheyShould) {
    ASSERT_TRUE(batcher.AddMember(a, false));
    // The flag given to AddMember marks the slot as the host's, which is what SendToHost looks
    // for.
    ASSERT_TRUE(batcher.AddMember(b, true));
    ASSERT_TRUE(Send(a, 1, Pattern(1000)));
    owner.sendResult = false;
    // One member: the waiting batch cannot go, so the packet is refused and the batch kept.
    EXPECT_FALSE(Send(a, 2, Pattern(300)));
    EXPECT_EQ(batcher.GetFill(a), 1003u);
    // All members: that slot is skipped, the others still take it.
    const Bytes small = Pattern(300, 3);
    // True means that at least one slot took the packet, here b; it does not promise that a did.
    EXPECT_TRUE(batcher.SendToAll(4, small.data(), 300, false));
    EXPECT_EQ(batcher.GetFill(a), 1003u);
    EXPECT_EQ(batcher.GetFill(b), 303u);
    // Neither batch can leave, and a failed flush keeps the bytes for a later try.
    EXPECT_FALSE(batcher.FlushAll());
    EXPECT_EQ(batcher.GetFill(a), 1003u);
    owner.sendResult = true;
    EXPECT_TRUE(batcher.FlushAll());
    EXPECT_EQ(batcher.GetFill(a), 0u);
    EXPECT_EQ(batcher.GetFill(b), 0u);
    // One batch for a and one for b: the refused attempts left no entry and the retry sent nothing
    // twice.
    EXPECT_EQ(owner.sent.size(), 2u);
}

TEST_F(NetP2pPacketBatcherTest, TheTargetsOfAllAllButOneAndTheHost) {
    const Bytes body = Pattern(10);
    // From the host itself no slot is flagged: nothing goes anywhere.
    ASSERT_TRUE(batcher.AddMember(a, false));
    ASSERT_TRUE(batcher.AddMember(c, false));
    // False because no target was found, even though two members have slots.
    EXPECT_FALSE(batcher.SendToHost(1, body.data(), 10, false));
    EXPECT_EQ(batcher.GetFill(a) + batcher.GetFill(c), 0u);

    ASSERT_TRUE(batcher.AddMember(b, true));
    EXPECT_FALSE(batcher.AddMember(Player(0x0110000100000104ull), false));  // three slots
    EXPECT_TRUE(batcher.SendToHost(1, body.data(), 10, false));
    EXPECT_EQ(batcher.GetFill(b), 13u);
    EXPECT_EQ(batcher.GetFill(a), 0u);
    // Each 10-byte body costs 13 bytes. Host b stays at the 13 from the send before, while a and c
    // go from 0 to 13.
    EXPECT_TRUE(batcher.SendToAllExcept(2, body.data(), 10, b, false));
    EXPECT_EQ(batcher.GetFill(a), 13u);
    EXPECT_EQ(batcher.GetFill(b), 13u);
    EXPECT_EQ(batcher.GetFill(c), 13u);
    EXPECT_TRUE(batcher.SendToAll(3, body.data(), 10, false));
    EXPECT_EQ(batcher.GetFill(a), 26u);
    EXPECT_EQ(batcher.GetFill(b), 26u);

    EXPECT_TRUE(batcher.RemoveMember(b));
    EXPECT_FALSE(batcher.RemoveMember(b));
    EXPECT_FALSE(batcher.FlushMember(b));
    // The host flag went away with b's slot, so there is no host target again.
    EXPECT_FALSE(batcher.SendToHost(1, body.data(), 10, false));
    // Clearing discards what waits, here 26 bytes for a, and does not flush it: the owner has
    // still received nothing.
    batcher.ClearAll();
    EXPECT_EQ(batcher.GetFill(a), 0u);
    EXPECT_TRUE(owner.sent.empty());
}

TEST_F(NetP2pPacketBatcherTest, ACheckedSendNeedsAReadyLocalPlayerAndEverySendNeedsASession) {
    // Flagged as host so that SendToHost has a target below; its refusal then comes from the state
    // and not from a missing host.
    ASSERT_TRUE(batcher.AddMember(a, true));
    const Bytes body = Pattern(4);
    for (zk_int32 state : {0, 1, 2}) {
        owner.ownState = state;
        EXPECT_FALSE(Send(a, 1, body, true)) << state;
        EXPECT_FALSE(batcher.SendToAll(1, body.data(), 4, true)) << state;
        EXPECT_FALSE(batcher.SendToHost(1, body.data(), 4, true)) << state;
        // Excluding b, who has no slot, leaves a as a target, so here too the state is the reason
        // for the refusal.
        EXPECT_FALSE(batcher.SendToAllExcept(1, body.data(), 4, b, true)) << state;
        EXPECT_EQ(batcher.GetFill(a), 0u) << state;
    }
    // The state is still 2 from the last pass of the loop: an unchecked send does not ask for it.
    // The fill is 4 + 3 bytes.
    EXPECT_TRUE(Send(a, 1, body, false));
    EXPECT_EQ(batcher.GetFill(a), 7u);
    owner.ownState = 3;
    EXPECT_TRUE(Send(a, 1, body, true));
    EXPECT_EQ(batcher.GetFill(a), 14u);

    // Without a session even an unchecked send is refused, and the 14 bytes already waiting stay.
    owner.attached = false;
    EXPECT_FALSE(Send(a, 1, body, false));
    EXPECT_FALSE(batcher.SendToAll(1, body.data(), 4, false));
    EXPECT_EQ(batcher.GetFill(a), 14u);
}

TEST_F(NetP2pPacketBatcherTest, DispatchCallsEachRegisteredReceiverInOrderWithNullForAnEmptyBody) {
    RecordingReceiver first, second;
    // The arguments are the packet type, the lowest local player state at which the receiver is
    // called, and the receiver.
    ASSERT_TRUE(batcher.RegisterReceiver(5, 1, &first));
    ASSERT_TRUE(batcher.RegisterReceiver(6, 1, &second));
    const Bytes body = Pattern(20);
    // Type 19 has no receiver: skipped.
    ASSERT_TRUE(Dispatch(Concat({Record(5, body), Record(19, Pattern(3)), Record(6, {}), Record(5, {0x42})})));
    ASSERT_EQ(first.packets.size(), 2u);
    EXPECT_EQ(first.packets[0].body, body);
    EXPECT_EQ(first.packets[0].length, 20);
    EXPECT_TRUE(first.packets[0].sender == a);
    EXPECT_EQ(first.packets[1].body, Bytes{0x42});
    ASSERT_EQ(second.packets.size(), 1u);
    // An empty body arrives as a null pointer with length 0, so a receiver must look at the length
    // before it reads.
    EXPECT_TRUE(second.packets[0].nullBody);
    EXPECT_EQ(second.packets[0].length, 0);
}

TEST_F(NetP2pPacketBatcherTest, ABatchEndingInsideARecordDeliversTheRecordsBeforeItThenFails) {
    RecordingReceiver receiver;
    ASSERT_TRUE(batcher.RegisterReceiver(5, 1, &receiver));
    // Each record is 1 + 2 + 8 = 11 bytes, so the second one starts at offset 11 and the cuts
    // below fall inside it.
    const Bytes whole = Concat({Record(5, Pattern(8)), Record(5, Pattern(8))});
    struct Case {
        const char* name;
        std::size_t cut;
    };
    // The cuts leave 2, 7 and 1 bytes of the second record: half a length, 4 of 8 body bytes, and
    // a bare type.
    for (const Case& cut : {Case{"inside the length", 11 + 2}, Case{"inside the body", 11 + 3 + 4}, Case{"after the type", 12}}) {
        receiver.packets.clear();
        const Bytes batch(whole.begin(), whole.begin() + cut.cut);
        EXPECT_FALSE(Dispatch(batch)) << cut.name;
        // The first record was handed over before the damage was found, so a false result does not
        // mean that nothing was delivered.
        EXPECT_EQ(receiver.packets.size(), 1u) << cut.name;
    }
    // A length field larger than the whole batch.
    receiver.packets.clear();
    // The length says 65535 while 3 bytes remain; it has to be checked against the rest of the
    // batch before the body is used.
    EXPECT_FALSE(Dispatch({5, 0xFF, 0xFF, 1, 2, 3}));
    EXPECT_TRUE(receiver.packets.empty());
}

TEST_F(NetP2pPacketBatcherTest, BatchesAreDroppedWhileTheGameStartsUpAndPacketsBelowTheirReceiversState) {
    RecordingReceiver joined, arriving, ready;
    ASSERT_TRUE(batcher.RegisterReceiver(1, 1, &joined));
    ASSERT_TRUE(batcher.RegisterReceiver(2, 2, &arriving));
    ASSERT_TRUE(batcher.RegisterReceiver(3, 3, &ready));
    const Bytes batch = Concat({Record(1, {1}), Record(2, {2}), Record(3, {3})});
    for (zk_int32 phase : {0, 1}) {
        g_phase = phase;
        EXPECT_FALSE(Dispatch(batch)) << phase;
    }
    EXPECT_TRUE(joined.packets.empty());
    g_phase = 2;
    // No batch shorter than the 3-byte record header is accepted, nor a null pointer with a length
    // that would do.
    EXPECT_FALSE(Dispatch({}));
    EXPECT_FALSE(Dispatch({1, 0}));
    EXPECT_FALSE(batcher.Dispatch(nullptr, 3, a));

    owner.ownState = 2;
    // A packet skipped for its receiver's state does not fail the batch: type 3 needs state 3, yet
    // the result is true. The counts of 1 also show that batches dropped earlier were not kept for
    // later.
    EXPECT_TRUE(Dispatch(batch));
    EXPECT_EQ(joined.packets.size(), 1u);
    EXPECT_EQ(arriving.packets.size(), 1u);
    EXPECT_TRUE(ready.packets.empty());
    owner.ownState = 3;
    EXPECT_TRUE(Dispatch(batch));
    EXPECT_EQ(ready.packets.size(), 1u);
}

TEST_F(NetP2pPacketBatcherTest, WithoutAPhaseQueryTheRunningGamesPhaseDecides) {
    // A batcher of its own, because SetUp gave the fixture's one a phase query.
    NetP2pPacketBatcher game{&owner};
    RecordingReceiver receiver;
    ASSERT_TRUE(game.RegisterReceiver(1, 1, &receiver));
    const Bytes batch = Record(1, {1});
    // No game: not starting up.
    EXPECT_TRUE(game.Dispatch(batch.data(), 4, a));
    NetSessionGameHooks hooks;
    hooks.phase = &Phase;
    NetSetSessionGameHooks(hooks);
    g_phase = 1;
    EXPECT_FALSE(game.Dispatch(batch.data(), 4, a));
    g_phase = 3;
    EXPECT_TRUE(game.Dispatch(batch.data(), 4, a));
    // The hooks are shared by the whole process, so they are cleared before the test ends;
    // otherwise later tests would still be asked through Phase.
    NetSetSessionGameHooks(NetSessionGameHooks());
    // One packet from the dispatch without a hook and one from phase 3; phase 1 delivered none.
    EXPECT_EQ(receiver.packets.size(), 2u);
}

TEST_F(NetP2pPacketBatcherTest, OneReceiverPerTypeAndASecondRegistrationKeepsTheFirst) {
    RecordingReceiver first, second;
    EXPECT_FALSE(batcher.RegisterReceiver(9, 1, nullptr));
    ASSERT_TRUE(batcher.RegisterReceiver(9, 1, &first));
    // A type has to be unregistered before another receiver can take it, as the last steps here
    // do.
    EXPECT_FALSE(batcher.RegisterReceiver(9, 1, &second));
    ASSERT_TRUE(Dispatch(Record(9, {7})));
    EXPECT_EQ(first.packets.size(), 1u);
    EXPECT_TRUE(second.packets.empty());

    EXPECT_FALSE(batcher.UnregisterReceiver(10));
    EXPECT_TRUE(batcher.UnregisterReceiver(9));
    EXPECT_FALSE(batcher.UnregisterReceiver(9));
    ASSERT_TRUE(batcher.RegisterReceiver(9, 1, &second));
    ASSERT_TRUE(Dispatch(Record(9, {7})));
    EXPECT_EQ(second.packets.size(), 1u);
}

// Nothing is flushed here, so the sent count rises when a send is accepted into a batch, not when
// the batch leaves.
TEST_F(NetP2pPacketBatcherTest, TheCountsHoldTheSendsTakenAndThePacketsHandedToAReceiverByType) {
    ASSERT_TRUE(batcher.AddMember(a, false));
    ASSERT_TRUE(batcher.AddMember(b, true));
    const Bytes body = Pattern(4);
    ASSERT_TRUE(Send(a, 6, body));
    ASSERT_TRUE(batcher.SendToAll(6, body.data(), 4, false));  // one send, whatever the members
    ASSERT_TRUE(batcher.SendToHost(11, body.data(), 4, false));
    // State 2 serves twice: it refuses the checked send below and later keeps type 7 from its
    // receiver.
    owner.ownState = 2;
    EXPECT_FALSE(batcher.SendToAllExcept(13, body.data(), 4, a, true));  // refused: not counted
    EXPECT_EQ(batcher.GetSentCount(6), 2u);
    EXPECT_EQ(batcher.GetSentCount(11), 1u);
    EXPECT_EQ(batcher.GetSentCount(13), 0u);

    RecordingReceiver joined, ready;
    ASSERT_TRUE(batcher.RegisterReceiver(4, 1, &joined));
    ASSERT_TRUE(batcher.RegisterReceiver(7, 3, &ready));
    // Type 9 has no receiver and type 7's needs a ready local player: neither counts.
    ASSERT_TRUE(Dispatch(Concat({Record(4, {1}), Record(9, {2}), Record(7, {3}), Record(4, {})})));
    // The record with an empty body counts like the other one.
    EXPECT_EQ(batcher.GetReceivedCount(4), 2u);
    EXPECT_EQ(batcher.GetReceivedCount(7), 0u);
    EXPECT_EQ(batcher.GetReceivedCount(9), 0u);
    EXPECT_EQ(batcher.GetSentCount(4), 0u);
}

}  // namespace NetP2pPacketBatcherTest
