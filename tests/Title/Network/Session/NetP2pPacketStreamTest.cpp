#include "Title/Source/Network/Session/NetP2pPacketStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ApplicationLibrary/Tessaline2/JTSessionTestSupport.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Network/Session/NetP2pStreamTestSupport.h"

namespace NetP2pPacketStreamTest {

using namespace NetP2pStreamTestSupport;

const zk_uint8 kSessionKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const zk_uint64 kLocalId = 0x0110000100000005ull;
const zk_uint64 kRemoteId = 0x0110000100000009ull;  // larger than the local one
const zk_uint64 kLowerId = 0x0110000100000002ull;   // smaller

ZKJT::JTPlayerDataHandle MakePlayer(zk_uint64 steamId) {
    zk_uint8 binary[8];
    for (int i = 0; i < 8; ++i) binary[i] = static_cast<zk_uint8>(steamId >> (8 * i));
    ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
    ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(binary, 8), "member");
    return players->GetOrCreateHandle(data);
}

class NetP2pPacketStreamTest : public JTTestSupport::SessionLibraryTest {
protected:
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
        remote = MakePlayer(kRemoteId);
        lower = MakePlayer(kLowerId);
        ASSERT_TRUE(remote.IsValid() && lower.IsValid());
        session = ZKJT::JTSessionHandle(new (ZKJTD::GetLibraryAllocator()) JTSessionTestSupport::TestSession());
    }
    void TearDown() override {
        remote.Release();
        lower.Release();
        session.Release();
        SessionLibraryTest::TearDown();
    }

    // A stream of the local player with the remote member added.
    std::unique_ptr<TestStream> MakeStream(zk_uint64 localId = kLocalId, zk_uint32 seed = 7) {
        std::unique_ptr<TestStream> stream(new TestStream(ZKJTD::GetLibraryAllocator(), seed));
        EXPECT_TRUE(stream->Initialize());
        EXPECT_TRUE(stream->AttachSession(session, kSessionKey, localId));
        return stream;
    }
    static bool Send(NetP2pPacketStream& stream, const ZKJT::JTPlayerDataHandle& member, const Bytes& message) {
        const NetP2pPacketStream::Piece piece = {message.data(), static_cast<zk_uint32>(message.size())};
        return stream.SendTo(member, &piece, 1);
    }
    // The attachment value the stream uses towards the member (from its first record).
    static Bytes Attachment(const Bytes& record) { return Bytes(record.begin() + 4, record.begin() + 12); }

    ZKJT::JTPlayerDataHandle remote;
    ZKJT::JTPlayerDataHandle lower;
    ZKJT::JTSessionHandle session;
};

// Sizes around one record on a channel of 1000 bytes (28 bytes of header): 972 bytes leave whole;
// 973 leave as a 972-byte fragment with the last bit clear, then, at the next flush, a 1-byte
// final fragment. Every record carries the uncompressed length; a peer holding the session key
// reads them in order with record numbers 0, 1.
TEST_F(NetP2pPacketStreamTest, MessagesAreCutToTheChannelCapacity) {
    struct Case {
        zk_uint32 size;
        std::vector<zk_uint32> payloads;
    };
    const Case cases[] = {{972, {972}}, {973, {972, 1}}, {2000, {972, 972, 56}}};
    for (const Case& c : cases) {
        std::unique_ptr<TestStream> stream = MakeStream();
        ASSERT_TRUE(stream->AddMember(remote));
        RecordingOutput& out = stream->Out(remote);
        out.capacity = 1000;
        const Bytes message = Noise(c.size, c.size);
        ASSERT_TRUE(Send(*stream, remote, message)) << c.size;
        EXPECT_EQ(out.records.size(), 1u) << c.size;
        for (size_t i = 1; i < c.payloads.size(); ++i) {
            stream->Flush();
            EXPECT_EQ(out.records.size(), i + 1) << c.size << " one fragment per flush";
        }
        stream->Flush();
        ASSERT_EQ(out.records.size(), c.payloads.size()) << c.size;
        EXPECT_EQ(stream->FindPeer(remote)->GetQueueCount(), 0u);

        Bytes joined, payload;
        for (size_t i = 0; i < out.records.size(); ++i) {
            const Bytes& record = out.records[i];
            const bool whole = c.payloads.size() == 1;
            EXPECT_EQ(record.size(), 28 + c.payloads[i]) << c.size << " record " << i;
            EXPECT_EQ(Kind(record), whole ? 1u : 3u) << c.size;
            EXPECT_EQ(Last(record), i + 1 == out.records.size()) << c.size;
            EXPECT_EQ(Length(record), c.size);
            ASSERT_TRUE(ParseRecord(kSessionKey, kLocalId, kRemoteId, static_cast<zk_uint32>(i), record, payload));
            joined.insert(joined.end(), payload.begin(), payload.end());
        }
        EXPECT_EQ(joined, message) << c.size;
    }
}

// Deflate is kept only when it shrinks the message; the header always has the plain length. The
// pieces are sent as one message.
TEST_F(NetP2pPacketStreamTest, DeflateIsUsedOnlyWhenItShrinks) {
    std::unique_ptr<TestStream> stream = MakeStream();
    ASSERT_TRUE(stream->AddMember(remote));
    RecordingOutput& out = stream->Out(remote);
    const Bytes text = Text(600);
    const NetP2pPacketStream::Piece pieces[] = {{text.data(), 200}, {text.data() + 200, 0}, {text.data() + 200, 400}};
    ASSERT_TRUE(stream->SendTo(remote, pieces, 3));
    const Bytes noise = Noise(300, 3);
    ASSERT_TRUE(Send(*stream, remote, noise));
    ASSERT_TRUE(Send(*stream, remote, Bytes()));
    ASSERT_EQ(out.records.size(), 3u);

    Bytes payload;
    EXPECT_EQ(Kind(out.records[0]), 2u);
    EXPECT_TRUE(Last(out.records[0]));
    EXPECT_EQ(Length(out.records[0]), 600u);
    EXPECT_LT(out.records[0].size(), 28u + 600u);
    EXPECT_TRUE(ParseRecord(kSessionKey, kLocalId, kRemoteId, 0, out.records[0], payload));
    EXPECT_EQ(payload[0], 0x78) << "a zlib stream";

    EXPECT_EQ(Kind(out.records[1]), 1u);
    EXPECT_EQ(Length(out.records[1]), 300u);
    ASSERT_TRUE(ParseRecord(kSessionKey, kLocalId, kRemoteId, 1, out.records[1], payload));
    EXPECT_EQ(payload, noise);

    EXPECT_EQ(Word(out.records[2]), 0x81u);
    EXPECT_EQ(out.records[2].size(), 28u);
}

// Queued records keep their order: a small message waits behind a long one even when it would
// fit, and leaves in the flush that sends the long one's last fragment. A channel of 28 bytes or
// less sends nothing and keeps the queue; 29 bytes send fragments of one byte.
TEST_F(NetP2pPacketStreamTest, TheQueueKeepsOrderAndTinyChannelsSendNothing) {
    std::unique_ptr<TestStream> stream = MakeStream();
    ASSERT_TRUE(stream->AddMember(remote));
    RecordingOutput& out = stream->Out(remote);
    out.capacity = 1000;
    ASSERT_TRUE(Send(*stream, remote, Noise(1500, 1)));
    ASSERT_TRUE(Send(*stream, remote, Noise(10, 2)));
    EXPECT_EQ(out.records.size(), 1u) << "the small one waits";
    EXPECT_EQ(stream->FindPeer(remote)->GetQueueCount(), 2u);
    stream->Flush();
    ASSERT_EQ(out.records.size(), 3u);
    EXPECT_TRUE(Last(out.records[1]));
    EXPECT_EQ(Kind(out.records[1]), 3u);
    EXPECT_EQ(Kind(out.records[2]), 1u);
    EXPECT_EQ(out.records[2].size(), 38u);
    EXPECT_EQ(stream->FindPeer(remote)->GetQueueCount(), 0u);

    for (zk_uint32 capacity : {0u, 20u, 28u}) {
        out.records.clear();
        out.capacity = capacity;
        ASSERT_TRUE(Send(*stream, remote, Noise(5, capacity))) << capacity;
        stream->Flush();
        EXPECT_TRUE(out.records.empty()) << capacity;
        EXPECT_EQ(stream->FindPeer(remote)->GetQueueCount(), 1u) << capacity;
        out.capacity = 29;
        for (int i = 0; i < 5; ++i) stream->Flush();
        ASSERT_EQ(out.records.size(), 5u) << capacity;
        for (const Bytes& record : out.records) EXPECT_EQ(record.size(), 29u);
        EXPECT_EQ(Kind(out.records[0]), 3u);
        EXPECT_TRUE(Last(out.records[4]));
        EXPECT_EQ(stream->FindPeer(remote)->GetQueueCount(), 0u);
    }

    // A channel that offers more than the staging area is used up to 16,384 bytes a record.
    out.records.clear();
    out.capacity = 100000;
    ASSERT_TRUE(Send(*stream, remote, Noise(20000, 4)));
    stream->Flush();
    ASSERT_EQ(out.records.size(), 2u);
    EXPECT_EQ(out.records[0].size(), 16384u);
    EXPECT_EQ(out.records[1].size(), 28u + 20000u - (16384u - 28u));
}

// What one stream sends, another (of the member, holding the same session key) delivers whole:
// plain, deflated, fragmented plain and fragmented deflated messages, in order.
TEST_F(NetP2pPacketStreamTest, AnotherPeerDeliversEveryKindOfMessage) {
    std::unique_ptr<TestStream> sender = MakeStream(kLocalId);
    std::unique_ptr<TestStream> receiver = MakeStream(kRemoteId, 99);
    const ZKJT::JTPlayerDataHandle local = MakePlayer(kLocalId);
    ASSERT_TRUE(sender->AddMember(remote));
    ASSERT_TRUE(receiver->AddMember(local));
    sender->Out(remote).capacity = 1200;
    Bytes mixed = Noise(3000, 4);
    const Bytes text = Text(3000);
    mixed.insert(mixed.end(), text.begin(), text.end());
    const std::vector<Bytes> messages = {Noise(100, 1), Text(900), Noise(5000, 2), Text(40000), mixed, Bytes(), Noise(1172, 3)};
    for (const Bytes& message : messages) ASSERT_TRUE(Send(*sender, remote, message));
    for (int frame = 0; frame < 20; ++frame) sender->Flush();
    std::vector<zk_uint32> kinds;
    for (const Bytes& record : sender->Out(remote).records) {
        kinds.push_back(Kind(record));
        receiver->In(local).records.push_back(record);
    }
    for (zk_uint32 kind : {1u, 2u, 3u, 4u}) EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    receiver->ReceiveAll();
    ASSERT_EQ(receiver->deliveries.size(), messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(receiver->deliveries[i].from, kLocalId);
        EXPECT_EQ(receiver->deliveries[i].data, messages[i]) << i;
    }
    EXPECT_FALSE(receiver->FindPeer(local)->IsReassembling());
}

// Every record has its own keystream: the same first message to two members, or to one member
// before and after it is added again, differs on the wire.
TEST_F(NetP2pPacketStreamTest, KeystreamsDifferPerMemberAndPerAddition) {
    std::unique_ptr<TestStream> stream = MakeStream();
    ASSERT_TRUE(stream->AddMember(remote));
    ASSERT_TRUE(stream->AddMember(lower));
    const Bytes message = Noise(64, 5);
    ASSERT_TRUE(Send(*stream, remote, message));
    ASSERT_TRUE(Send(*stream, lower, message));
    ASSERT_TRUE(stream->RemoveMember(remote));
    ASSERT_TRUE(stream->AddMember(remote));
    ASSERT_TRUE(Send(*stream, remote, message));
    const Bytes& first = stream->Out(remote).records[0];
    const Bytes& other = stream->Out(lower).records[0];
    const Bytes& again = stream->Out(remote).records[1];
    const Bytes body(first.begin() + 28, first.end());
    EXPECT_NE(body, Bytes(other.begin() + 28, other.end()));
    EXPECT_NE(body, Bytes(again.begin() + 28, again.end()));
    EXPECT_NE(Attachment(first), Attachment(again));
    Bytes payload;
    EXPECT_TRUE(ParseRecord(kSessionKey, kLocalId, kLowerId, 0, other, payload));
    EXPECT_TRUE(ParseRecord(kSessionKey, kLocalId, kRemoteId, 0, again, payload));
    // The two directions of one pair have keys of their own.
    EXPECT_FALSE(ParseRecord(kSessionKey, kRemoteId, kLocalId, 0, first, payload));
}

class NetP2pReceiveTest : public NetP2pPacketStreamTest {
protected:
    void SetUp() override {
        NetP2pPacketStreamTest::SetUp();
        stream = MakeStream();
        ASSERT_TRUE(stream->AddMember(remote));
    }
    void TearDown() override {
        stream.reset();
        NetP2pPacketStreamTest::TearDown();
    }
    // A record the remote member sends to us under attachment value a.
    Bytes From(zk_uint32 counter, zk_uint32 headerWord, const Bytes& payload, zk_uint8 a = 0x5A) {
        const zk_uint8 attachment[8] = {a, 1, 2, 3, 4, 5, 6, 7};
        return BuildRecord(kSessionKey, kRemoteId, kLocalId, attachment, counter, headerWord, payload);
    }
    static zk_uint32 WholeWord(zk_uint32 length) { return (length << 8) | 0x81; }
    void Push(const Bytes& record) { stream->In(remote).records.push_back(record); }
    size_t Pending() { return stream->In(remote).records.size(); }

    std::unique_ptr<TestStream> stream;
};

// A changed byte anywhere in a record (header word, attachment value, tag or payload) fails its
// check: the message in progress is lost, and this member's later records wait for the next frame,
// where they are read.
TEST_F(NetP2pReceiveTest, AChangedByteDiscardsTheMessageAndStopsTheMemberForTheFrame) {
    const size_t positions[] = {0, 3, 4, 11, 12, 27, 28, 37};
    for (size_t at : positions) {
        stream->RemoveMember(remote);
        stream->AddMember(remote);
        stream->deliveries.clear();
        stream->In(remote).records.clear();
        // A fragment in progress, then the damaged final fragment, then a whole record.
        Push(From(0, (20u << 8) | 3, Noise(10, 1)));
        Bytes damaged = From(1, (20u << 8) | 0x83, Noise(10, 2));
        damaged[at] ^= 0x01;
        Push(damaged);
        Push(From(2, WholeWord(3), Bytes{7, 8, 9}));
        stream->ReceiveAll();
        EXPECT_TRUE(stream->deliveries.empty()) << at;
        EXPECT_FALSE(stream->FindPeer(remote)->IsReassembling()) << at;
        EXPECT_EQ(Pending(), 1u) << at;
        stream->ReceiveAll();
        ASSERT_EQ(stream->deliveries.size(), 1u) << at;
        EXPECT_EQ(stream->deliveries[0].data, (Bytes{7, 8, 9})) << at;
    }
}

// Record numbers: the expected one or up to 63 ahead is taken; a replayed record, one too far
// ahead, or one under another attachment value than the first one that verified, fails.
TEST_F(NetP2pReceiveTest, RecordNumbersAndTheAttachmentValueAreChecked) {
    const Bytes first = From(0, WholeWord(1), Bytes{1});
    Push(first);
    Push(first);  // replayed
    stream->ReceiveAll();
    EXPECT_EQ(stream->deliveries.size(), 1u);
    EXPECT_EQ(Pending(), 0u);

    struct Case {
        zk_uint32 counter;
        zk_uint8 attachment;
        bool taken;
    };
    // Expected next: 1.
    const Case cases[] = {{1 + 63, 0x5A, true}, {64 + 1 + 64, 0x5A, false}, {65, 0x5B, false}, {65, 0x5A, true},
                          {64, 0x5A, false}};
    for (const Case& c : cases) {
        const size_t before = stream->deliveries.size();
        Push(From(c.counter, WholeWord(2), Bytes{2, 3}, c.attachment));
        stream->ReceiveAll();
        EXPECT_EQ(stream->deliveries.size(), before + (c.taken ? 1 : 0)) << c.counter << " " << int(c.attachment);
    }

    // After the member is added again, a new attachment value is latched from number 0 on.
    stream->RemoveMember(remote);
    stream->AddMember(remote);
    Push(From(0, WholeWord(1), Bytes{4}, 0x77));
    stream->ReceiveAll();
    ASSERT_FALSE(stream->deliveries.empty());
    EXPECT_EQ(stream->deliveries.back().data, Bytes{4});
}

// Malformed records and messages are discarded and stop the member for the frame: records shorter
// than the header or with more than 16,384 payload bytes, a fragment whose length differs from the
// one in progress (both lost), deflated data that does not inflate to exactly its length, lengths
// above 1 MiB. Unknown kinds are ignored.
TEST_F(NetP2pReceiveTest, MalformedRecordsAreDiscarded) {
    const Bytes text = Text(100);
    NetP2pStreamTestSupport::TestStream deflater(ZKJTD::GetLibraryAllocator());
    ASSERT_TRUE(deflater.Initialize());
    ASSERT_TRUE(deflater.AttachSession(session, kSessionKey, kRemoteId));
    const ZKJT::JTPlayerDataHandle local = MakePlayer(kLocalId);
    ASSERT_TRUE(deflater.AddMember(local));
    ASSERT_TRUE(Send(deflater, local, text));
    Bytes zlib;
    ASSERT_TRUE(ParseRecord(kSessionKey, kRemoteId, kLocalId, 0, deflater.Out(local).records[0], zlib));
    ASSERT_EQ(Kind(deflater.Out(local).records[0]), 2u);

    // A record as the remote member would send it (numbered as it is pushed), or raw bytes.
    struct Record {
        zk_uint32 word;
        Bytes payload;
        Bytes raw;
    };
    struct Case {
        const char* name;
        std::vector<Record> records;
    };
    const zk_uint32 bigLength = (1u << 20) + 1;
    const std::vector<Case> cases = {
        {"short record", {{0, {}, Bytes(27, 0)}}},
        {"payload above the work area", {{0, {}, Bytes(28 + 16385, 0)}}},
        {"fragment of another length", {{(2000u << 8) | 3, Noise(900, 1), {}}, {(1999u << 8) | 0x83, Noise(1100, 2), {}}}},
        {"fragment of another kind", {{(2000u << 8) | 3, Noise(900, 1), {}}, {(2000u << 8) | 0x84, Noise(1100, 2), {}}}},
        {"fragments beyond the length", {{(1000u << 8) | 3, Noise(900, 1), {}}, {(1000u << 8) | 0x83, Noise(200, 2), {}}}},
        {"fragments short of the length", {{(1000u << 8) | 3, Noise(900, 1), {}}, {(1000u << 8) | 0x83, Noise(50, 2), {}}}},
        {"deflated one byte short", {{WholeWord(99) + 1, zlib, {}}}},
        {"deflated one byte long", {{WholeWord(101) + 1, zlib, {}}}},
        {"deflated garbage", {{WholeWord(100) + 1, Noise(40, 3), {}}}},
        {"fragment length above 1 MiB", {{(bigLength << 8) | 3, Noise(100, 4), {}}}},
        {"deflated length above 1 MiB", {{(bigLength << 8) | 0x82, zlib, {}}}},
    };
    zk_uint32 counter = 0;
    for (const Case& c : cases) {
        stream->deliveries.clear();
        for (const Record& record : c.records) Push(record.raw.empty() ? From(counter++, record.word, record.payload) : record.raw);
        Push(From(counter++, WholeWord(1), Bytes{0x42}));
        stream->ReceiveAll();
        EXPECT_TRUE(stream->deliveries.empty()) << c.name;
        EXPECT_FALSE(stream->FindPeer(remote)->IsReassembling()) << c.name;
        stream->ReceiveAll();
        ASSERT_EQ(stream->deliveries.size(), 1u) << c.name << ": the next frame reads on";
        EXPECT_EQ(stream->deliveries[0].data, Bytes{0x42}) << c.name;
        EXPECT_EQ(Pending(), 0u) << c.name;
    }

    // The deflated record with its true length, and an unknown kind, which is skipped.
    stream->deliveries.clear();
    Push(From(counter++, (100u << 8) | 0x85, Bytes{1}));
    Push(From(counter++, WholeWord(100) + 1, zlib));
    stream->ReceiveAll();
    ASSERT_EQ(stream->deliveries.size(), 1u);
    EXPECT_EQ(stream->deliveries[0].data, text);
}

// Member slots: three remote members at most; adding a member twice keeps one slot; a member
// removed in the middle of a reassembly leaves a slot whose next member starts idle.
TEST_F(NetP2pReceiveTest, SlotsHoldThreeMembersAndStartIdle) {
    Push(From(0, (2000u << 8) | 3, Noise(900, 1)));
    stream->ReceiveAll();
    ASSERT_TRUE(stream->FindPeer(remote)->IsReassembling());
    EXPECT_TRUE(stream->AddMember(remote));
    EXPECT_EQ(stream->GetPeer(0)->GetMember(), remote);
    EXPECT_TRUE(stream->GetPeer(1)->IsFree());
    ASSERT_TRUE(stream->RemoveMember(remote));
    EXPECT_FALSE(stream->RemoveMember(remote));
    ASSERT_TRUE(stream->AddMember(lower));
    EXPECT_EQ(stream->GetPeer(0)->GetMember(), lower);
    EXPECT_FALSE(stream->GetPeer(0)->IsReassembling());

    EXPECT_TRUE(stream->AddMember(remote));
    EXPECT_TRUE(stream->AddMember(MakePlayer(0x0110000100000100ull)));
    EXPECT_FALSE(stream->AddMember(MakePlayer(0x0110000100000200ull)));
    EXPECT_FALSE(stream->AddMember(ZKJT::JTPlayerDataHandle()));
    EXPECT_FALSE(Send(*stream, MakePlayer(0x0110000100000200ull), Bytes{1}));

    // Closing empties every slot and detaches; a second session may then be attached, not without
    // a session or the local Steam ID.
    EXPECT_FALSE(stream->AttachSession(session, kSessionKey, kLocalId));
    stream->CloseAll();
    EXPECT_FALSE(stream->IsSessionAttached());
    for (zk_uint32 i = 0; i < 3; ++i) EXPECT_TRUE(stream->GetPeer(i)->IsFree());
    EXPECT_FALSE(stream->AttachSession(ZKJT::JTSessionHandle(), kSessionKey, kLocalId));
    EXPECT_FALSE(stream->AttachSession(session, kSessionKey, 0));
    EXPECT_TRUE(stream->AttachSession(session, kSessionKey, kLocalId));
}

// A channel that refuses the first fragment takes the message off the queue again; an output that
// cannot be opened fails the send.
TEST_F(NetP2pPacketStreamTest, ARefusedFirstFragmentFailsTheSend) {
    std::unique_ptr<TestStream> stream = MakeStream();
    ASSERT_TRUE(stream->AddMember(remote));
    RecordingOutput& out = stream->Out(remote);
    out.capacity = 500;
    out.refuse = true;
    EXPECT_FALSE(Send(*stream, remote, Noise(900, 1)));
    EXPECT_EQ(stream->FindPeer(remote)->GetQueueCount(), 0u);
    EXPECT_FALSE(Send(*stream, remote, Noise(100, 1)));
    out.refuse = false;
    // The receiver's window covers the numbers spent on refused records.
    ASSERT_TRUE(Send(*stream, remote, Noise(100, 1)));
    Bytes payload;
    EXPECT_TRUE(ParseRecord(kSessionKey, kLocalId, kRemoteId, 2, out.records[0], payload));
}

// Before its record numbers could wrap onto a used keystream, a sender sends nothing more and
// leaves the session, once; a new session starts the numbers again.
TEST_F(NetP2pPacketStreamTest, TheSenderLeavesBeforeItsRecordNumberWraps) {
    std::unique_ptr<TestStream> stream = MakeStream();
    stream->counterLimit = 2;
    ASSERT_TRUE(stream->AddMember(remote));
    ASSERT_TRUE(stream->AddMember(lower));
    EXPECT_TRUE(Send(*stream, remote, Bytes{1}));
    EXPECT_TRUE(Send(*stream, remote, Bytes{2}));
    EXPECT_FALSE(Send(*stream, remote, Bytes{3}));
    EXPECT_FALSE(Send(*stream, remote, Bytes{4}));
    EXPECT_EQ(stream->Out(remote).records.size(), 2u);
    EXPECT_EQ(stream->leaves, 1);
    EXPECT_TRUE(Send(*stream, lower, Bytes{5})) << "numbers are counted per member";
    stream->CloseAll();
    ASSERT_TRUE(stream->AttachSession(session, kSessionKey, kLocalId));
    ASSERT_TRUE(stream->AddMember(remote));
    EXPECT_TRUE(Send(*stream, remote, Bytes{6}));
}

// Counts the blocks it hands out, notes the largest request and can refuse the n-th allocation.
class WatchedAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    WatchedAllocator() : ZKForwardingAllocatorTo(ZKJTD::GetLibraryAllocator()) {}
    int outstanding = 0;
    int allocations = 0;
    int failAt = 0;  // 0: never
    zk_size_t largest = 0;

    void* Allocate(zk_size_t size) override { return Count(size, ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(size, ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void* Reallocate(void* block, zk_size_t size) override {
        if (block == nullptr) return Allocate(size);
        if (size == 0) {
            Free(block);
            return nullptr;
        }
        if (size > largest) largest = size;
        return ZKForwardingAllocatorTo::Reallocate(block, size);
    }
    void Free(void* block) override {
        if (block != nullptr) --outstanding;
        ZKForwardingAllocatorTo::Free(block);
    }

private:
    void* Count(zk_size_t size, void* block) {
        if (size > largest) largest = size;
        if (++allocations == failAt) {
            ZKForwardingAllocatorTo::Free(block);
            return nullptr;
        }
        if (block != nullptr) ++outstanding;
        return block;
    }
};

// Initialize gives back everything it made when any allocation fails; the destructor gives back
// everything a used stream holds (queued records, a reassembly, the slots, the compressor).
TEST_F(NetP2pPacketStreamTest, AllocationsAreGivenBackOnFailureAndDestruction) {
    bool initialized = false;
    for (int failAt = 1; !initialized && failAt < 20; ++failAt) {
        WatchedAllocator heap;
        heap.failAt = failAt;
        {
            TestStream stream(&heap);
            initialized = stream.Initialize();
            if (!initialized) EXPECT_EQ(heap.outstanding, 0) << failAt;
        }
        EXPECT_EQ(heap.outstanding, 0) << failAt;
    }
    ASSERT_TRUE(initialized);

    WatchedAllocator heap;
    {
        TestStream stream(&heap);
        ASSERT_TRUE(stream.Initialize());
        ASSERT_TRUE(stream.AttachSession(session, kSessionKey, kLocalId));
        ASSERT_TRUE(stream.AddMember(remote));
        stream.Out(remote).capacity = 500;
        ASSERT_TRUE(Send(stream, remote, Noise(3000, 1)));
        ASSERT_TRUE(Send(stream, remote, Noise(10, 2)));
        const zk_uint8 attachment[8] = {1};
        stream.In(remote).records.push_back(
            BuildRecord(kSessionKey, kRemoteId, kLocalId, attachment, 0, (5000u << 8) | 3, Noise(400, 3)));
        stream.ReceiveAll();
        ASSERT_TRUE(stream.FindPeer(remote)->IsReassembling());
        EXPECT_GT(heap.outstanding, 0);
    }
    EXPECT_EQ(heap.outstanding, 0);
}

// A length a peer announces above 1 MiB is refused before anything is sized from it.
TEST_F(NetP2pPacketStreamTest, PeerLengthsAbove1MiBAllocateNothing) {
    const zk_uint32 tooLong = (1u << 20) + 1;
    for (zk_uint32 word : {(tooLong << 8) | 3, (tooLong << 8) | 4, (tooLong << 8) | 0x82}) {
        WatchedAllocator heap;
        TestStream stream(&heap);
        ASSERT_TRUE(stream.Initialize());
        ASSERT_TRUE(stream.AttachSession(session, kSessionKey, kLocalId));
        ASSERT_TRUE(stream.AddMember(remote));
        const zk_uint8 attachment[8] = {1};
        stream.In(remote).records.push_back(
            BuildRecord(kSessionKey, kRemoteId, kLocalId, attachment, 0, word, Noise(16000, 4)));
        heap.largest = 0;
        stream.ReceiveAll();
        EXPECT_TRUE(stream.deliveries.empty());
        EXPECT_LE(heap.largest, 16384u + 28u) << std::hex << word;
    }
}

}  // namespace NetP2pPacketStreamTest
