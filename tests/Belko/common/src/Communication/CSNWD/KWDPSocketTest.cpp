#include <gtest/gtest.h>

#include <algorithm>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Network/Kwdp/KWDPChannel.h"
#include "ClassLibrary/Network/Kwdp/KWDPInputRing.h"
#include "Network/Loopback/KWDPTestSupport.h"

namespace KWDPSocketTestSuite {

using namespace NetworkTest;
using ZKNWD::KWDPPacket;

class KWDPSocketTest : public KWDPSocketFixture {};

// Flips every byte and appends a 4-byte trailer; a datagram without its trailer is dropped.
struct TrailerCipher : public CSNW::CSSocketCryptoListener {
    zk_int32 Decrypt(zk_uint32, zk_uint32, zk_uint32, const zk_uint8* input, zk_uint32, zk_uint32 length,
                     const zk_uint8** output, zk_uint32 capacity, zk_uint32* outputLength, bool) override {
        if (length < 4 || length - 4 > capacity || input[length - 1] != 0xC3) return 2;
        zk_uint8* out = const_cast<zk_uint8*>(*output);
        for (zk_uint32 i = 0; i < length - 4; ++i) out[i] = static_cast<zk_uint8>(input[i] ^ 0xFF);
        *outputLength = length - 4;
        return 0;
    }
    zk_int32 Encrypt(zk_uint32, zk_uint32, zk_uint32, const zk_uint8* input, zk_uint32, zk_uint32 length, zk_uint8* output,
                     zk_uint32 capacity, zk_uint32* outputLength, bool) override {
        if (length + 4 > capacity) return 2;
        for (zk_uint32 i = 0; i < length; ++i) output[i] = static_cast<zk_uint8>(input[i] ^ 0xFF);
        for (zk_uint32 i = 0; i < 4; ++i) output[length + i] = 0xC3;
        *outputLength = length + 4;
        return 0;
    }
};

TEST_F(KWDPSocketTest, HandshakeWireAndEvents) {
    const zk_uint32 capacity = 16384;
    ASSERT_TRUE(a.SetOption(CSNWD::KWDPSocket::kOptionReceiveBuffer, &capacity, sizeof(capacity)));
    const zk_int32 channel = a.Connect(kKWDPLoopback, kPortB);
    ASSERT_EQ(channel, 0);
    a.Poll();
    ASSERT_EQ(udpA.sent.size(), 1u);
    const std::vector<zk_uint8>& syn = udpA.sent[0].bytes;
    ASSERT_EQ(syn.size(), 15u);
    EXPECT_EQ(syn[5], 2);
    EXPECT_EQ(std::vector<zk_uint8>(syn.begin() + 7, syn.end()),
              (std::vector<zk_uint8>{0x12, 0x10, 0x20, 0x20, 0x00, 0x00, 0x40, 0x00}));
    b.Poll();
    ASSERT_EQ(eventsB.Count(3), 1u);
    ASSERT_EQ(udpB.sent.size(), 1u);
    const std::vector<zk_uint8>& answer = udpB.sent[0].bytes;
    EXPECT_EQ(answer[5], 50);
    EXPECT_EQ(KWDPAcknowledgeOf(answer), KWDPSequenceOf(syn));
    Pump();
    EXPECT_EQ(eventsA.Count(0), 1u);
    EXPECT_EQ(eventsB.Count(0), 1u);
    EXPECT_TRUE(a.IsConnected(channel));
    EXPECT_TRUE(b.IsConnected(0));
    // The last datagram of the handshake is A's pure acknowledgement.
    const std::vector<zk_uint8>& ack = udpA.sent.back().bytes;
    EXPECT_EQ(ack.size(), 7u);
    EXPECT_EQ(ack[5], 49);
    EXPECT_EQ(KWDPSequenceOf(ack), 0);
    EXPECT_EQ(KWDPAcknowledgeOf(ack), KWDPSequenceOf(answer));
}

TEST_F(KWDPSocketTest, ConnectAndBindRules) {
    const zk_int32 channel = ConnectAB();
    const size_t sent = udpA.sent.size();
    EXPECT_EQ(a.Connect(kKWDPLoopback, kPortB), channel);
    a.Poll();
    EXPECT_EQ(udpA.sent.size(), sent);
    EXPECT_EQ(a.Connect(0, kPortB), -1);
    EXPECT_EQ(a.Connect(kKWDPLoopback, 0), -1);
    plat::winsock::sockaddr_in any{};
    EXPECT_FALSE(a.Bind(kKWDPLoopback, 5001));
    (void)any;
}

TEST_F(KWDPSocketTest, NewPeerNeedsAConnectionRequest) {
    InjectB({0xF5, 0x02, 0, 0, 0, 2});
    InjectB(KWDPDatagram(1, 0, 4, 255, {1, 2, 3}));
    InjectB(KWDPDatagram(1, 0, 5));
    // A connection request cut short of its payload.
    InjectB(KWDPDatagram(1, 0, 2, 255, {0x12, 0x10, 0x20, 0x20, 0, 0, 0x40}));
    b.Poll();
    EXPECT_TRUE(eventsB.entries.empty());
    EXPECT_EQ(b.GetChannelTableSize(), 0u);
    EXPECT_TRUE(udpB.sent.empty());
}

TEST_F(KWDPSocketTest, RefusedRequestGetsAResetAndNoEvent) {
    eventsB.requestAnswer = 4;
    InjectB(KWDPDatagram(100, 0, 2, 255, KWDPSynPayload(16384)));
    for (int i = 0; i < 4; ++i) {
        b.Poll();
        Advance(10);
    }
    const auto sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 7u);
    EXPECT_EQ(sent[0][5], 7);
    EXPECT_EQ(eventsB.entries.size(), 1u);  // only the request itself
    EXPECT_EQ(eventsB.Count(3), 1u);
    EXPECT_EQ(b.GetChannel(0)->GetState(), ZKNWD::kKWDPFree);
}

TEST_F(KWDPSocketTest, WrongTagIsResetWithItsResult) {
    InjectB(KWDPDatagram(100, 0, 2, 255, KWDPSynPayload(16384, 0x10, 0x10)));
    for (int i = 0; i < 4; ++i) b.Poll();
    const auto sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][5], 7);
    const CSNW::CSSocketEvent* ended = eventsB.Last(2);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(static_cast<zk_uint64>(ended->result) >> 32, ZKNWD::kKWDPWrongTag);
    EXPECT_EQ(eventsB.Count(0), 0u);
}

TEST_F(KWDPSocketTest, ShortControlPacketsAreDroppedUnread) {
    InjectB(KWDPDatagram(100, 0, 2, 255, KWDPSynPayload(16384)));
    b.Poll();
    TakeRaw();
    ZKNWD::KWDPChannel* channel = b.GetChannel(0);
    ASSERT_NE(channel, nullptr);
    const zk_uint16 state = channel->GetState();
    InjectB(KWDPDatagram(100, 0, 2, 255, {0x12, 0x10, 0x20}));
    InjectB(KWDPDatagram(0, 0, 3, 255, {0, 0, 0}));
    b.Poll();
    EXPECT_EQ(channel->GetDroppedShortPackets(), 2u);
    EXPECT_EQ(channel->GetState(), state);
}

TEST_F(KWDPSocketTest, ReconnectWithinTimeWaitStartsFiftyOn) {
    const zk_int32 channel = ConnectAB();
    ASSERT_TRUE(a.IsConnected(channel));
    // The FIN takes the next number: the last one used with the peer.
    const zk_uint16 last = a.GetChannel(channel)->GetNextSendSequence();
    a.Disconnect(channel);
    Run(1000);
    ASSERT_EQ(a.GetChannel(channel)->GetState(), ZKNWD::kKWDPFree);
    ASSERT_EQ(a.GetTimeWaitList().GetCount(), 1u);
    udpA.sent.clear();
    a.Connect(kKWDPLoopback, kPortB);
    a.Poll();
    ASSERT_FALSE(udpA.sent.empty());
    EXPECT_EQ(KWDPSequenceOf(udpA.sent[0].bytes), ZKNWD::KWDPPacket::SequenceAdd(last, 50));
    EXPECT_EQ(a.GetTimeWaitList().GetCount(), 0u);
}

TEST_F(KWDPSocketTest, ReconnectAfterTimeWaitDrawsFromTheGenerator) {
    const zk_int32 channel = ConnectAB();
    a.Disconnect(channel);
    Run(1000);
    ASSERT_EQ(a.GetTimeWaitList().GetCount(), 1u);
    Advance(120000);
    a.Poll();
    EXPECT_EQ(a.GetTimeWaitList().GetCount(), 0u);
    ZKNWD::KWDPSequenceGenerator reference;
    reference.Seed(11);
    reference.NextInitialSequence();  // the first channel's
    const zk_uint16 expected = reference.NextInitialSequence();
    udpA.sent.clear();
    a.Connect(kKWDPLoopback, kPortB);
    a.Poll();
    ASSERT_FALSE(udpA.sent.empty());
    EXPECT_EQ(KWDPSequenceOf(udpA.sent[0].bytes), expected);
}

TEST_F(KWDPSocketTest, ProtocolOptionsTakeTheOnlineClientsNumbers) {
    struct Case {
        zk_uint32 id;
        zk_uint32 initial;
    };
    for (const Case& c : {Case{36, 20000}, Case{37, 3000}, Case{38, 5000}, Case{39, 5}, Case{40, 2000},
                          Case{41, 30000}, Case{46, 200}, Case{51, 0}}) {
        SCOPED_TRACE(c.id);
        zk_uint32 value = 0, size = 4;
        ASSERT_TRUE(a.GetOption(c.id, &value, &size));
        EXPECT_EQ(value, c.initial);
        const zk_uint32 changed = c.initial + 1;
        ASSERT_TRUE(a.SetOption(c.id, &changed, sizeof(changed)));
        ASSERT_TRUE(a.GetOption(c.id, &value, &size));
        EXPECT_EQ(value, changed);
    }
    // The buffer sizes are kept as set; statistics are only ever set, the channel count only handed on.
    const zk_uint32 buffer = 4096;
    ASSERT_TRUE(a.SetOption(CSNWD::KWDPSocket::kOptionReceiveBuffer, &buffer, sizeof(buffer)));
    ASSERT_TRUE(a.SetOption(CSNWD::KWDPSocket::kOptionSendBuffer, &buffer, sizeof(buffer)));
    EXPECT_EQ(a.GetSocketOptions().receiveBufferSize, buffer);
    EXPECT_EQ(a.GetSocketOptions().sendBufferSize, buffer);
    zk_uint32 value = 0, size = 4;
    EXPECT_FALSE(a.GetOption(CSNWD::KWDPSocket::kOptionStatistics, &value, &size));
    EXPECT_FALSE(a.GetOption(CSNWD::KWDPSocket::kOptionChannelCount, &value, &size));
    EXPECT_EQ(a.GetTypeFlags(), 32u);  // no-FIN close, set above
}

class FixedWords : public Belko::Security::RandomWordSource {
public:
    zk_uint32 NextWord() override { return m_next++; }
    zk_uint32 m_next = 0x01020304u;
};

TEST(KWDPSocketGenerator, AnUnseededSocketSeedsItsNumbersFromTheClientsRandomSource) {
    FixedWords words;
    Belko::Security::SetRandomWordSource(&words);
    DatagramWire wire;
    FakeDatagramSocket udp{&wire};
    CSNWD::KWDPSocket socket{&udp, nullptr};
    ZKNWD::KWDPSequenceGenerator& generator = socket.GetSequenceGenerator();
    EXPECT_FALSE(generator.IsSeeded());
    const zk_uint16 first = generator.Draw();
    Belko::Security::SetRandomWordSource(nullptr);
    EXPECT_TRUE(generator.IsSeeded());
    // Words 0x01020304, 0x01020305 give bytes 04 03 02 01 05 03 02 01, read big-endian.
    const zk_uint64 seed = 0x0403020105030201ull;
    EXPECT_EQ(static_cast<zk_uint16>(seed >> 48), first);
    EXPECT_EQ(static_cast<zk_uint16>((seed * 25214903917ull + 11u) >> 48), generator.Draw());
}

TEST_F(KWDPSocketTest, FinExchangeClosesBothSides) {
    const zk_int32 channel = ConnectAB();
    ASSERT_TRUE(a.Disconnect(channel));
    Run(2000);
    const CSNW::CSSocketEvent* endA = eventsA.Last(2);
    const CSNW::CSSocketEvent* endB = eventsB.Last(2);
    ASSERT_NE(endA, nullptr);
    ASSERT_NE(endB, nullptr);
    // A closed first: its result is the local close; B's is the regular end.
    EXPECT_EQ(static_cast<zk_uint64>(endA->result) >> 32, ZKNWD::kKWDPClosedLocally);
    EXPECT_EQ(static_cast<zk_uint64>(endB->result) >> 32, ZKNWD::kKWDPClosed);
    EXPECT_EQ(a.GetChannel(channel)->GetState(), ZKNWD::kKWDPFree);
    EXPECT_EQ(b.GetChannel(0)->GetState(), ZKNWD::kKWDPFree);
    bool sawFin = false;
    for (const WireDatagram& d : wire.log) sawFin |= (d.bytes[5] == 6 || d.bytes[5] == 54);
    EXPECT_TRUE(sawFin);
}

TEST_F(KWDPSocketTest, NoFinCloseEndsOnceEverythingIsAcknowledged) {
    const zk_uint32 on = 1;
    ASSERT_TRUE(a.SetOption(CSNWD::KWDPSocket::kOptionNoFinClose, &on, sizeof(on)));
    ASSERT_TRUE(b.SetOption(CSNWD::KWDPSocket::kOptionNoFinClose, &on, sizeof(on)));
    EXPECT_EQ(a.GetTypeFlags(), 32u);
    const zk_int32 channel = ConnectAB();
    ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Write("abc", 3), 3u);
    a.ReleaseOutputStream(channel);
    a.Disconnect(channel);
    Run(1000);
    for (const WireDatagram& d : wire.log) EXPECT_NE(d.bytes[5] % 48, 6);
    EXPECT_EQ(a.GetChannel(channel)->GetState(), ZKNWD::kKWDPFree);
    ZKIO::ZKInputStream* in = b.AcquireInputStream(0);
    char text[4] = {};
    EXPECT_EQ(in->Read(text, 3), 3);
    EXPECT_STREQ(text, "abc");
    b.ReleaseInputStream(0);
}

TEST_F(KWDPSocketTest, DisconnectAllWithoutChannelsShutsDown) {
    ASSERT_EQ(a.GetSocketState(), CSNWD::KWDPSocket::kOpen);
    ASSERT_TRUE(a.Disconnect(-1));
    EXPECT_EQ(a.GetSocketState(), CSNWD::KWDPSocket::kAllClosed);
    EXPECT_TRUE(a.IsConnected(-1));
    EXPECT_FALSE(a.Poll());
    EXPECT_EQ(a.GetSocketState(), CSNWD::KWDPSocket::kShutDown);
    EXPECT_EQ(a.Connect(kKWDPLoopback, kPortB), 0);  // a shut-down socket opens again
}

TEST_F(KWDPSocketTest, DisconnectAllClosesEveryChannelThenShutsDown) {
    ConnectAB();
    ASSERT_TRUE(a.Disconnect(-1));
    EXPECT_EQ(a.GetSocketState(), CSNWD::KWDPSocket::kClosingAll);
    EXPECT_EQ(a.Connect(kKWDPLoopback, 6001), -1);
    Run(2000);
    EXPECT_EQ(a.GetSocketState(), CSNWD::KWDPSocket::kShutDown);
    EXPECT_EQ(a.GetChannelTableSize(), 0u);
}

TEST_F(KWDPSocketTest, StreamsCarryMessagesWithTheirBoundaries) {
    const zk_int32 channel = ConnectAB();
    ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
    const zk_uint32 writable = out->GetWritableSize();
    ASSERT_GT(writable, 0u);
    std::vector<zk_uint8> tooBig(writable + 1, 7);
    EXPECT_EQ(out->Write(tooBig.data(), static_cast<zk_uint32>(tooBig.size())), 0u);
    // One message of three packets and a short one after it.
    std::vector<zk_uint8> big(3000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<zk_uint8>(i * 7);
    ASSERT_EQ(out->Write(big.data(), 3000), 3000u);
    out->Flush();
    ASSERT_EQ(out->Write("end", 3), 3u);
    out->Flush();
    a.ReleaseOutputStream(channel);
    Run(500);
    ZKIO::ZKInputStream* in = b.AcquireInputStream(0);
    ASSERT_EQ(in->GetRemainingSize(), 3000u);
    std::vector<zk_uint8> got(3000);
    EXPECT_EQ(in->Read(got.data(), 1000), 1000);
    EXPECT_EQ(in->Read(got.data() + 1000, 3000), 2000);  // the rest of the same message only
    EXPECT_EQ(got, big);
    char text[8] = {};
    EXPECT_EQ(in->Read(text, sizeof(text)), 3);
    EXPECT_STREQ(text, "end");
    EXPECT_EQ(in->Read(text, sizeof(text)), 0);
    b.ReleaseInputStream(0);
}

TEST_F(KWDPSocketTest, AnEmptyMessageIsReadAsEmptyAndDoesNotStopLaterData) {
    const zk_int32 channel = ConnectAB();
    ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
    ASSERT_EQ(out->Write("", 0), 0u);
    out->Flush();
    ASSERT_EQ(out->Write("abc", 3), 3u);
    out->Flush();
    a.ReleaseOutputStream(channel);
    Run(500);
    ZKIO::ZKInputStream* in = b.AcquireInputStream(0);
    char text[4] = {};
    EXPECT_EQ(in->Read(text, 3), 0);
    EXPECT_EQ(in->Read(text, 3), 3);
    EXPECT_STREQ(text, "abc");
    b.ReleaseInputStream(0);
}

TEST_F(KWDPSocketTest, ModeTwoCipherCarriesEveryDatagramAndTheReducedPacketSizeStays) {
    TrailerCipher cipherA;
    TrailerCipher cipherB;
    ASSERT_TRUE(a.SetCryptoListener(&cipherA, 2, 65536, 65536, 4));
    ASSERT_TRUE(b.SetCryptoListener(&cipherB, 2, 65536, 65536, 4));
    const zk_int32 channel = ConnectAB();
    ASSERT_TRUE(a.IsConnected(channel));
    auto transfer = [&](zk_uint8 fill) {
        ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
        // Several packets reach B before it is served: each must be deciphered on its own.
        std::vector<zk_uint8> bytes(5000, fill);
        EXPECT_EQ(out->Write(bytes.data(), 5000), 5000u);
        a.ReleaseOutputStream(channel);
        wire.log.clear();
        a.Poll();
        Run(500);
        ZKIO::ZKInputStream* in = b.AcquireInputStream(0);
        std::vector<zk_uint8> got(5000);
        EXPECT_EQ(in->Read(got.data(), 5000), 5000);
        EXPECT_EQ(got, bytes);
        b.ReleaseInputStream(0);
        size_t largest = 0;
        for (const WireDatagram& d : wire.log) largest = std::max(largest, d.bytes.size());
        return largest;
    };
    EXPECT_EQ(transfer(1), 1232u);
    a.RemoveCryptoListener();
    b.RemoveCryptoListener();
    EXPECT_EQ(transfer(2), 1228u);
}

TEST_F(KWDPSocketTest, ACipherSetOnAnOpenChannelLeavesRoomForItsOverhead) {
    const zk_int32 channel = ConnectAB();
    ASSERT_TRUE(a.IsConnected(channel));
    TrailerCipher cipherA;
    TrailerCipher cipherB;
    ASSERT_TRUE(a.SetCryptoListener(&cipherA, 2, 65536, 65536, 4));
    ASSERT_TRUE(b.SetCryptoListener(&cipherB, 2, 65536, 65536, 4));
    ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
    std::vector<zk_uint8> bytes(5000, 7);
    ASSERT_EQ(out->Write(bytes.data(), 5000), 5000u);
    a.ReleaseOutputStream(channel);
    wire.log.clear();
    Run(500);
    ZKIO::ZKInputStream* in = b.AcquireInputStream(0);
    std::vector<zk_uint8> got(5000);
    EXPECT_EQ(in->Read(got.data(), 5000), 5000);
    EXPECT_EQ(got, bytes);
    b.ReleaseInputStream(0);
    size_t largest = 0;
    for (const WireDatagram& d : wire.log) largest = std::max(largest, d.bytes.size());
    EXPECT_EQ(largest, 1232u);
    EXPECT_TRUE(a.IsConnected(channel));
}

TEST_F(KWDPSocketTest, ReusedChannelKeepsItsRings) {
    zk_int32 channel = ConnectAB();
    a.Disconnect(channel);
    Run(1000);
    const zk_uint32 larger = 65536;
    a.SetOption(CSNWD::KWDPSocket::kOptionReceiveBuffer, &larger, sizeof(larger));
    channel = a.Connect(kKWDPLoopback, kPortB);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(a.GetChannel(channel)->GetInput().GetCapacity(), CSNWD::KWDPSocket::kDefaultBuffer);
}

TEST_F(KWDPSocketTest, TransferOverTheLossyRelayIsExactAndInOrder) {
    // Start the channel at 4090 so it runs across the wrap to 0.
    a.GetTimeWaitList().Add(kKWDPLoopback, kPortB, 4040, 0);
    for (zk_uint32 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        LossyRelay relay(seed, 10, 5, 10);
        wire.relay = &relay;
        const zk_int32 channel = a.Connect(kKWDPLoopback, kPortB);
        if (seed == 1) {
            a.Poll();
            EXPECT_EQ(KWDPSequenceOf(udpA.sent.back().bytes), 4090);
        }
        Run(3000);
        ASSERT_TRUE(a.IsConnected(channel));
        ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
        std::vector<std::vector<zk_uint8>> messages;
        for (zk_uint32 m = 0; m < 40; ++m) {
            std::vector<zk_uint8> message(1 + (m * 397) % 2500);
            for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<zk_uint8>(seed + m + i);
            messages.push_back(message);
        }
        std::vector<std::vector<zk_uint8>> received;
        size_t next = 0;
        ZKIO::ZKInputStream* in = nullptr;
        for (int step = 0; step < 4000 && received.size() < messages.size(); ++step) {
            while (next < messages.size() &&
                   out->Write(messages[next].data(), static_cast<zk_uint32>(messages[next].size())) != 0) {
                out->Flush();
                ++next;
            }
            Advance(20);
            Pump(2);
            if (in == nullptr && b.GetChannel(0) != nullptr) in = b.AcquireInputStream(0);
            while (in != nullptr && in->GetRemainingSize() != 0) {
                std::vector<zk_uint8> message(in->GetRemainingSize());
                in->Read(message.data(), static_cast<zk_uint32>(message.size()));
                received.push_back(message);
            }
        }
        EXPECT_EQ(received, messages);
        EXPECT_GT(relay.dropped + relay.duplicated + relay.reordered, 0u);
        a.ReleaseOutputStream(channel);
        if (in != nullptr) b.ReleaseInputStream(0);
        wire.relay = nullptr;
        a.Disconnect(channel);
        Run(3000);
    }
}

TEST_F(KWDPSocketTest, StatisticsCountWhatWasSentOnceSwitchedOn) {
    const zk_int32 channel = ConnectAB();
    ZKNWD::KWDPChannelStatistics statistics{};
    EXPECT_FALSE(a.GetChannelStatistics(channel, &statistics));
    const zk_uint32 on = 1;
    ASSERT_TRUE(a.SetOption(CSNWD::KWDPSocket::kOptionStatistics, &on, sizeof(on)));
    ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
    for (int m = 0; m < 3; ++m) {
        ASSERT_EQ(out->Write("data", 4), 4u);
        out->Flush();
    }
    a.ReleaseOutputStream(channel);
    Run(1500);
    ASSERT_TRUE(a.GetChannelStatistics(channel, &statistics));
    EXPECT_EQ(statistics.values[4], 3u);  // data packets sent
    EXPECT_EQ(statistics.values[5], 0u);  // none retransmitted
    EXPECT_GT(statistics.values[6], 0u);  // bits sent
    EXPECT_FALSE(a.GetChannelStatistics(channel + 1, &statistics));
}

TEST_F(KWDPSocketTest, ASendErrorIsReportedAsAnEvent) {
    udpA.sendStatus = 2;
    const zk_int32 channel = a.Connect(kKWDPLoopback, kPortB);
    a.Poll();
    const CSNW::CSSocketEvent* error = eventsA.Last(9);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->channel, channel);
    EXPECT_EQ(static_cast<zk_uint64>(error->result) >> 32, ZKNWD::kKWDPSocketError);
    EXPECT_EQ(static_cast<zk_uint32>(error->result), 10055u);
}

TEST_F(KWDPSocketTest, ClosingDuringTheHandshakeFailsTheConnection) {
    const zk_int32 channel = a.Connect(kKWDPLoopback, kPortRaw);
    a.Poll();
    ASSERT_TRUE(a.Disconnect(channel));
    const CSNW::CSSocketEvent* failed = eventsA.Last(1);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(static_cast<zk_uint64>(failed->result) >> 32, ZKNWD::kKWDPClosedLocally);
    // Its remaining content is the unacknowledged connection request.
    EXPECT_FALSE(eventsA.entries.back().data.empty());
    a.Poll();
    const auto sent = TakeRaw();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[5], 7);
    EXPECT_EQ(a.GetChannel(channel)->GetState(), ZKNWD::kKWDPFree);
    EXPECT_EQ(eventsA.Count(2), 0u);
}

}  // namespace KWDPSocketTestSuite

namespace KWDPSocketTestSuite {

// Connects to further peers from inside the handler of the given event kind, enough of them to
// make the channel table grow, once.
struct ConnectingLog : public KWDPEventLog {
    CSNWD::KWDPSocket* socket = nullptr;
    zk_uint32 onKind = 0;
    zk_uint16 firstPort = 9000;
    bool done = false;
    zk_int32 OnSocketEvent(CSNW::CSSocket* from, const CSNW::CSSocketEvent& event) override {
        const zk_int32 reply = KWDPEventLog::OnSocketEvent(from, event);
        if (event.kind == onKind && !done) {
            done = true;
            for (zk_uint16 i = 0; i < 40; ++i) socket->Connect(kKWDPLoopback, static_cast<zk_uint16>(firstPort + i));
        }
        return reply;
    }
};

TEST_F(KWDPSocketTest, ChannelsCreatedFromAnEventHandlerLeaveTheRunningStepSound) {
    // Established while the datagram is handed to the channel.
    ConnectingLog connectingB;
    connectingB.socket = &b;
    b.SetEventListener(&connectingB, false);
    ConnectAB();
    ASSERT_TRUE(connectingB.done);
    EXPECT_TRUE(b.IsConnected(0));
    EXPECT_EQ(b.GetChannelTableSize(), 41u);

    // Ended by a timer, and ended by closing every channel.
    for (const zk_uint32 kind : {2u, 1u}) {
        ConnectingLog connectingA;
        connectingA.socket = &a;
        connectingA.onKind = kind;
        connectingA.firstPort = kind == 2u ? 9000 : 9100;
        a.SetEventListener(&connectingA, false);
        const zk_uint32 before = a.GetChannelTableSize();
        if (kind == 2u) {
            const zk_uint32 shortIdle = 3000;
            ASSERT_TRUE(a.SetOption(CSNWD::KWDPSocket::kOptionIdleTimeout, &shortIdle, sizeof(shortIdle)));
            // B is not polled any more: A's channel ends by its idle time-out inside the timer run.
            Advance(3500);
            a.Poll();
        } else {
            a.Disconnect(-1);
        }
        EXPECT_TRUE(connectingA.done) << kind;
        EXPECT_GT(a.GetChannelTableSize(), before) << kind;
        a.SetEventListener(&eventsA, false);
    }
}

}  // namespace KWDPSocketTestSuite

namespace KWDPSocketTestSuite {

// Records the first-datagram flag and the plain type byte of every datagram it handles.
struct FlagRecordingCipher : public TrailerCipher {
    struct Seen {
        bool encrypt;
        zk_uint8 type;
        bool first;
    };
    std::vector<Seen> seen;
    zk_int32 Decrypt(zk_uint32 address, zk_uint32 port, zk_uint32 zero, const zk_uint8* input, zk_uint32 size,
                     zk_uint32 length, const zk_uint8** output, zk_uint32 capacity, zk_uint32* outputLength,
                     bool first) override {
        if (length > 5) seen.push_back(Seen{false, static_cast<zk_uint8>(input[5] ^ 0xFF), first});
        return TrailerCipher::Decrypt(address, port, zero, input, size, length, output, capacity, outputLength, first);
    }
    zk_int32 Encrypt(zk_uint32 address, zk_uint32 port, zk_uint32 zero, const zk_uint8* input, zk_uint32 size,
                     zk_uint32 length, zk_uint8* output, zk_uint32 capacity, zk_uint32* outputLength,
                     bool first) override {
        if (length > 5) seen.push_back(Seen{true, input[5], first});
        return TrailerCipher::Encrypt(address, port, zero, input, size, length, output, capacity, outputLength, first);
    }
    std::vector<zk_uint8> Flagged(bool encrypt) const {
        std::vector<zk_uint8> types;
        for (const Seen& s : seen) {
            if (s.encrypt == encrypt && s.first) types.push_back(s.type);
        }
        return types;
    }
};

TEST_F(KWDPSocketTest, TheCipherIsToldWhichDatagramsMayOpenAConnection) {
    FlagRecordingCipher cipherA;
    FlagRecordingCipher cipherB;
    ASSERT_TRUE(a.SetCryptoListener(&cipherA, 2, 65536, 65536, 4));
    ASSERT_TRUE(b.SetCryptoListener(&cipherB, 2, 65536, 65536, 4));
    const zk_int32 channel = ConnectAB();
    ASSERT_TRUE(a.IsConnected(channel));
    // Both connection requests, the answering one carrying its acknowledgement, and on each side
    // the first datagram received from the peer.
    EXPECT_EQ(cipherA.Flagged(true), (std::vector<zk_uint8>{2}));
    EXPECT_EQ(cipherB.Flagged(true), (std::vector<zk_uint8>{50}));
    EXPECT_EQ(cipherB.Flagged(false), (std::vector<zk_uint8>{2}));
    EXPECT_EQ(cipherA.Flagged(false), (std::vector<zk_uint8>{50}));
    EXPECT_GT(cipherA.seen.size(), 2u);

    // A refused request's reset is flagged as well.
    eventsB.requestAnswer = 4;
    std::vector<zk_uint8> request = KWDPDatagram(100, 0, 2, 255, KWDPSynPayload(16384));
    for (zk_uint8& byte : request) byte ^= 0xFF;
    request.insert(request.end(), {0xC3, 0xC3, 0xC3, 0xC3});
    InjectB(request);
    cipherB.seen.clear();
    for (int i = 0; i < 4; ++i) b.Poll();
    EXPECT_EQ(cipherB.Flagged(true), (std::vector<zk_uint8>{7}));
    EXPECT_EQ(TakeRaw().size(), 1u);
}

}  // namespace KWDPSocketTestSuite

namespace KWDPSocketTestSuite {

struct ConnectBackLog : public KWDPEventLog {
    CSNWD::KWDPSocket* socket = nullptr;
    zk_int32 OnSocketEvent(CSNW::CSSocket* from, const CSNW::CSSocketEvent& event) override {
        const zk_int32 reply = KWDPEventLog::OnSocketEvent(from, event);
        if (event.kind == 3) socket->Connect(event.remoteAddress, static_cast<zk_uint16>(event.remotePort));
        return reply;
    }
};

TEST_F(KWDPSocketTest, APeerTheRequestHandlerConnectsToGetsOneChannel) {
    ConnectBackLog connectBack;
    connectBack.socket = &b;
    b.SetEventListener(&connectBack, false);
    InjectB(KWDPDatagram(100, 0, 2, 255, KWDPSynPayload(16384)));
    b.Poll();
    EXPECT_EQ(connectBack.Count(3), 1u);
    EXPECT_EQ(b.GetChannelTableSize(), 1u);
    // The request reached the channel the handler made.
    EXPECT_EQ(b.GetChannel(0)->GetLastReceivedInOrder(), 100);
}

}  // namespace KWDPSocketTestSuite
