/*
 * Drives KWDP channels with hand-made datagrams and checks what they send, report and let the
 * reader see. In the first suite the test plays the remote peer of a socket: it injects datagrams,
 * moves a manual clock, polls so that the socket handles input and timers, and takes what was
 * sent. That order matters, because arrivals and elapsed time show their effect only after a poll.
 * The second suite leaves out the socket and calls a channel directly with its own host, lock and
 * rings, to compare two policies for a full input ring.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Network/Kwdp/KWDPChannel.h"
#include "ClassLibrary/Network/Kwdp/KWDPInputRing.h"
#include "ClassLibrary/Network/Kwdp/KWDPOutputRing.h"
#include "Network/Loopback/KWDPTestSupport.h"

namespace KWDPChannelTestSuite {

using namespace NetworkTest;
using ZKNWD::KWDPPacket;

// The peer's request uses this number, so its first data packet is 101.
constexpr zk_uint16 kPeerIsn = 100;

class KWDPChannelTest : public KWDPSocketFixture {
protected:
    // B accepts the raw peer's connection; answers B's initial number.
    zk_uint16 AcceptRawOnB() {
        InjectB(KWDPDatagram(kPeerIsn, 0, 2, 255, KWDPSynPayload(16384)));
        b.Poll();
        const auto sent = TakeRaw();
        EXPECT_EQ(sent.size(), 1u);
        // The helper returns a value, where ASSERT macros cannot be used; at() throws if nothing
        // was sent instead of reading past the end.
        const zk_uint16 isn = KWDPSequenceOf(sent.at(0));
        InjectB(KWDPDatagram(0, isn, 49));
        b.Poll();
        EXPECT_TRUE(b.IsConnected(0));
        TakeRaw();
        return isn;
    }
    // A connects to the raw peer, which answers after rttMs; answers A's initial number.
    zk_uint16 ConnectAToRaw(zk_uint32 rttMs = 100) {
        channel = a.Connect(kKWDPLoopback, kPortRaw);
        a.Poll();
        const auto sent = TakeRaw();
        EXPECT_EQ(sent.size(), 1u);
        const zk_uint16 isn = KWDPSequenceOf(sent.at(0));
        // The clock moves between A's request and the peer's answer, which makes rttMs the
        // channel's first round-trip sample.
        Advance(rttMs);
        InjectA(KWDPDatagram(kPeerIsn, isn, 50, 255, KWDPSynPayload(16384)));
        a.Poll();
        EXPECT_TRUE(a.IsConnected(channel));
        TakeRaw();
        return isn;
    }
    // Releasing the stream ends the message, so each call makes one message; it leaves at a later
    // Poll. The channel must be connected first.
    void WriteMessageOnA(zk_uint32 size, zk_uint8 fill = 1) {
        ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
        std::vector<zk_uint8> bytes(size, fill);
        ASSERT_EQ(out->Write(bytes.data(), size), size);
        a.ReleaseOutputStream(channel);
    }
    ZKNWD::KWDPChannel* ChannelA() { return a.GetChannel(channel); }
    static zk_uint8 TypeOf(const std::vector<zk_uint8>& d) { return d[5]; }

    // Set by connecting; WriteMessageOnA and ChannelA depend on it.
    zk_int32 channel = -1;
};

TEST_F(KWDPChannelTest, InOrderPacketsAreAcknowledgedAtOnceInPairsAndLateAlone) {
    AcceptRawOnB();
    // Two in order: acknowledged in the same step.
    InjectB(KWDPDatagram(101, 0, 4, 255, {1}));
    InjectB(KWDPDatagram(102, 0, 4, 255, {2}));
    b.Poll();
    auto sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TypeOf(sent[0]), 49);
    EXPECT_EQ(KWDPAcknowledgeOf(sent[0]), 102);
    // A single one waits for the delayed-acknowledgement time.
    InjectB(KWDPDatagram(103, 0, 4, 255, {3}));
    b.Poll();
    // Nothing leaves at 199 ms and the acknowledgement leaves at 200 ms, which pins the default
    // delay exactly.
    Advance(199);
    b.Poll();
    EXPECT_TRUE(TakeRaw().empty());
    Advance(1);
    b.Poll();
    sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(KWDPAcknowledgeOf(sent[0]), 103);
    // With outgoing data the acknowledgement rides on it at once.
    InjectB(KWDPDatagram(104, 0, 4, 255, {4}));
    b.Poll();
    ZKIO::ZKOutputStream* out = b.AcquireOutputStream(0);
    ASSERT_EQ(out->Write("x", 1), 1u);
    b.ReleaseOutputStream(0);
    b.Poll();
    sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    // 52 is the data type 4 plus 48, just as 49 is a plain acknowledgement, so one datagram does
    // both jobs.
    EXPECT_EQ(TypeOf(sent[0]), 52);
    EXPECT_EQ(KWDPAcknowledgeOf(sent[0]), 104);
}

TEST_F(KWDPChannelTest, DuplicatesAndOutOfOrderPackets) {
    AcceptRawOnB();
    InjectB(KWDPDatagram(101, 0, 4, 255, {1}));
    InjectB(KWDPDatagram(102, 0, 4, 255, {2}));
    b.Poll();
    TakeRaw();
    // Already acknowledged: answered with an acknowledgement.
    InjectB(KWDPDatagram(101, 0, 4, 255, {1}));
    b.Poll();
    auto sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TypeOf(sent[0]), 49);
    EXPECT_EQ(eventsB.Count(6), 1u);
    // 104 before 103: one loss report counting one packet.
    InjectB(KWDPDatagram(104, 0, 4, 255, {4, 4}));
    b.Poll();
    sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    // Seven bytes of header and two 32-bit numbers: the length of the datagram that revealed the
    // gap (7 + 2 = 9) and the count of missing packets, here only 103.
    ASSERT_EQ(sent[0].size(), 15u);
    EXPECT_EQ(TypeOf(sent[0]), 3);
    EXPECT_EQ(KWDPAcknowledgeOf(sent[0]), 102);
    EXPECT_EQ(KWDPPacket::ReadU32(&sent[0][7]), 9u);  // the datagram's length
    EXPECT_EQ(KWDPPacket::ReadU32(&sent[0][11]), 1u);
    // A duplicate of a tracked packet is ignored.
    InjectB(KWDPDatagram(104, 0, 4, 255, {4, 4}));
    b.Poll();
    EXPECT_TRUE(TakeRaw().empty());
    // The later complete message waits for the earlier one.
    ZKIO::ZKInputStream* in = b.AcquireInputStream(0);
    zk_uint8 bytes[4] = {};
    EXPECT_EQ(in->Read(bytes, 4), 1);
    EXPECT_EQ(in->Read(bytes, 4), 1);
    // Packets 101 and 102 have been read; 104 is stored but stays hidden behind the gap, so the
    // read gives 0.
    EXPECT_EQ(in->Read(bytes, 4), 0);
    InjectB(KWDPDatagram(103, 0, 4, 255, {3}));
    b.Poll();
    EXPECT_EQ(in->Read(bytes, 4), 1);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(in->Read(bytes, 4), 2);
    // Filling the gap moves the number from 102 straight to 104, because 104 was already stored.
    EXPECT_EQ(b.GetChannel(0)->GetLastReceivedInOrder(), 104);
    b.ReleaseInputStream(0);
}

TEST_F(KWDPChannelTest, SecondLossReportWithTheSameAcknowledgementStartsFastRecovery) {
    const zk_uint16 isn = ConnectAToRaw();
    for (zk_uint8 m = 0; m < 3; ++m) WriteMessageOnA(100, m);
    a.Poll();
    ASSERT_EQ(TakeRaw().size(), 3u);
    // Sequence numbers wrap around, so they are advanced with SequenceAdd and not with a plain +.
    const zk_uint16 first = KWDPPacket::SequenceAdd(isn, 1);
    // Two big-endian numbers: 107, the length of a datagram with 7 bytes of header and 100 of
    // payload, and one lost packet.
    const std::vector<zk_uint8> report = {0, 0, 0, 107, 0, 0, 0, 1};
    InjectA(KWDPDatagram(0, first, 3, 255, report));
    a.Poll();
    // One report is not enough: it acknowledges the first message, but nothing is sent again yet.
    EXPECT_NE(ChannelA()->GetPhase(), 2);
    EXPECT_TRUE(TakeRaw().empty());
    InjectA(KWDPDatagram(0, first, 3, 255, report));
    a.Poll();
    EXPECT_EQ(ChannelA()->GetPhase(), 2);
    const auto sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    // Only the packet right after the acknowledged one is sent again, although the third message
    // is unacknowledged too.
    EXPECT_EQ(KWDPSequenceOf(sent[0]), KWDPPacket::SequenceAdd(isn, 2));
}

TEST_F(KWDPChannelTest, HugeLossReportsCapTheWindowInsteadOfWrappingIt) {
    const zk_uint16 isn = ConnectAToRaw();
    for (zk_uint8 m = 0; m < 3; ++m) WriteMessageOnA(100, m);
    a.Poll();
    TakeRaw();
    const zk_uint16 first = KWDPPacket::SequenceAdd(isn, 1);
    // Both the length and the lost count are the largest 32-bit value, so unchecked 32-bit sums or
    // products with them would wrap to a small window.
    const std::vector<zk_uint8> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int report = 0; report < 3; ++report) {
        InjectA(KWDPDatagram(0, first, 3, 255, huge));
        a.Poll();
        // Recovery starts at the first of these reports, unlike the report of a single lost
        // packet, which has to come twice.
        EXPECT_EQ(ChannelA()->GetPhase(), 2);
        EXPECT_EQ(ChannelA()->GetCongestionWindow(), 0xFFFFFFFFu) << report;
    }
}

TEST_F(KWDPChannelTest, RtoFollowsTheEstimatorAndBacksOff) {
    const zk_uint32 delayedAck = 10;
    a.SetOption(CSNWD::KWDPSocket::kOptionDelayedAck, &delayedAck, sizeof(delayedAck));
    // An independent model of the expected estimator, fed with the same samples as the channel.
    // Fractions are cut off after each step, so the order of the calculations affects the result.
    struct Reference {
        double srtt = 0;
        double rttvar = 0;
        zk_uint32 rto = 3000;
        // The deviation uses the srtt just updated, not the old one. After 300, srtt is 300,
        // rttvar 150 and rto 900; a sample of 60 then gives srtt 270, rttvar 165 and rto 270 + 4 *
        // 165 = 930.
        void Sample(double s) {
            if (srtt == 0) {
                srtt = s;
                rttvar = std::trunc(s / 2);
            } else {
                srtt = std::trunc(0.125 * s + 0.875 * srtt);
                rttvar = std::trunc(0.25 * std::fabs(srtt - s) + 0.75 * rttvar);
            }
            rto = static_cast<zk_uint32>(std::min(std::max(srtt + 4 * rttvar, 20.0), 5000.0));
        }
        void BackOff() {
            srtt = std::min(std::max(srtt * 2, 20.0), 5000.0);
            rttvar = std::min(rttvar * 2, 1250.0);
            // Sampling srtt against itself leaves srtt as it is but takes a quarter off the
            // doubled rttvar. From srtt 299 and rttvar 212 the results are 598 and 318, so rto
            // becomes 1870.
            Sample(srtt);
        }
    } reference;
    zk_uint16 next = KWDPPacket::SequenceAdd(ConnectAToRaw(300), 1);
    reference.Sample(300);
    EXPECT_EQ(ChannelA()->GetRto(), reference.rto);
    // Each round trip stays below the time-out in force, even 900 against 930, so no
    // retransmission disturbs the samples.
    for (zk_uint32 rtt : {60u, 900u, 20u, 250u}) {
        WriteMessageOnA(10);
        a.Poll();
        Advance(rtt);
        InjectA(KWDPDatagram(0, next, 49));
        a.Poll();
        reference.Sample(rtt);
        EXPECT_EQ(ChannelA()->GetRto(), reference.rto) << rtt;
        next = KWDPPacket::SequenceAdd(next, 1);
    }
    // No acknowledgement: each expiry backs off.
    WriteMessageOnA(10);
    a.Poll();
    // The time-outs become 1870, 3104 and then 5000, the cap. Three expiries make four
    // transmissions, one short of the five that abort a channel.
    for (int expiry = 0; expiry < 3; ++expiry) {
        Advance(reference.rto);
        a.Poll();
        reference.BackOff();
        EXPECT_EQ(ChannelA()->GetRto(), reference.rto) << expiry;
    }
    // The retransmitted packet's acknowledgement gives no sample.
    const zk_uint32 samples = ChannelA()->GetRttSampleCount();
    const zk_uint32 rto = ChannelA()->GetRto();
    InjectA(KWDPDatagram(0, next, 49));
    a.Poll();
    EXPECT_EQ(ChannelA()->GetRttSampleCount(), samples);
    EXPECT_EQ(ChannelA()->GetRto(), rto);
    EXPECT_EQ(ChannelA()->GetUnacknowledgedCount(), 0u);
}

TEST_F(KWDPChannelTest, APacketSentFiveTimesAbortsTheChannel) {
    ConnectAToRaw();
    WriteMessageOnA(10);
    zk_uint32 transmissions = 0;
    for (int step = 0; step < 400 && eventsA.Count(2) == 0; ++step) {
        Advance(50);
        a.Poll();
        // The remainder by 48 counts a data packet whether or not it carries an acknowledgement: 4
        // and 52 both give 4.
        for (const auto& d : TakeRaw()) transmissions += (d[5] % 48) == 4 ? 1 : 0;
    }
    EXPECT_EQ(transmissions, 5u);
    const CSNW::CSSocketEvent* ended = eventsA.Last(2);
    ASSERT_NE(ended, nullptr);
    // The upper 32 bits of the result hold the reason. The cast to unsigned comes first so that
    // the shift fills with zeros.
    EXPECT_EQ(static_cast<zk_uint64>(ended->result) >> 32, ZKNWD::kKWDPRetransmissionLimit);
    // The reset goes out, then the channel is retired.
    a.Poll();
    EXPECT_EQ(ChannelA()->GetState(), ZKNWD::kKWDPFree);
}

TEST_F(KWDPChannelTest, SilenceEndsTheChannelAfterTheIdleTimeOut) {
    ConnectAToRaw();
    zk_uint32 keepAlives = 0;
    // The peer stays silent throughout. A's own keep-alives do not count as activity, or the
    // channel would not end.
    for (int step = 0; step < 40 && eventsA.Count(2) == 0; ++step) {
        Advance(1000);
        a.Poll();
        for (const auto& d : TakeRaw()) {
            if (d[5] == 5) {
                ++keepAlives;
                EXPECT_EQ(d.size(), 7u);
                EXPECT_EQ(KWDPAcknowledgeOf(d), 0);
            }
        }
    }
    EXPECT_GE(keepAlives, 14u);
    const CSNW::CSSocketEvent* ended = eventsA.Last(2);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(static_cast<zk_uint64>(ended->result) >> 32, ZKNWD::kKWDPIdleTimeOut);
}

TEST_F(KWDPChannelTest, IdleTimeOutZeroSendsNoKeepAlivesAndNeverEnds) {
    // Zero switches the time-out off instead of making it expire at once; it is set before
    // connecting.
    const zk_uint32 off = 0;
    a.SetOption(CSNWD::KWDPSocket::kOptionIdleTimeout, &off, sizeof(off));
    ConnectAToRaw();
    for (int step = 0; step < 120; ++step) {
        Advance(1000);
        a.Poll();
    }
    EXPECT_TRUE(TakeRaw().empty());
    EXPECT_TRUE(a.IsConnected(channel));
}

TEST_F(KWDPChannelTest, HandshakeTimesOut) {
    channel = a.Connect(kKWDPLoopback, kPortRaw);
    for (int step = 0; step < 25 && eventsA.Count(1) == 0; ++step) {
        Advance(1000);
        a.Poll();
    }
    const CSNW::CSSocketEvent* failed = eventsA.Last(1);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(static_cast<zk_uint64>(failed->result) >> 32, ZKNWD::kKWDPConnectTimeOut);
    // The clock starts at 1000 and moves in steps of 1000, so the failure is reported at the
    // twentieth step, within the loop's limit of 25.
    EXPECT_EQ(clock.GetCounter(), 1000u + 20000u);
}

TEST_F(KWDPChannelTest, AChannelKeepsItsFirstError) {
    ConnectAToRaw();
    // The peer does not answer the close either, so the channel goes on to run into a second
    // error, which must not replace the first.
    a.Disconnect(channel);
    for (int step = 0; step < 400 && eventsA.Count(2) == 0; ++step) {
        Advance(50);
        a.Poll();
    }
    const CSNW::CSSocketEvent* ended = eventsA.Last(2);
    ASSERT_NE(ended, nullptr);
    // The unacknowledged FIN reached the retransmission limit, but the close came first.
    EXPECT_EQ(static_cast<zk_uint64>(ended->result) >> 32, ZKNWD::kKWDPClosedLocally);
}

TEST_F(KWDPChannelTest, ResetAbortsAnEstablishedChannel) {
    ConnectAToRaw();
    InjectA(KWDPDatagram(0, 0, 7));
    a.Poll();
    const CSNW::CSSocketEvent* ended = eventsA.Last(2);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(static_cast<zk_uint64>(ended->result) >> 32, ZKNWD::kKWDPResetReceived);
}

TEST_F(KWDPChannelTest, WindowByteScalesThePeersCapacity) {
    ConnectAToRaw();
    // Capacity 0x10000000 and byte 200: 200 * 2^28 / 255 needs 64 bits.
    InjectA(KWDPDatagram(kPeerIsn, 0, 2, 200, KWDPSynPayload(0x10000000)));
    a.Poll();
    // The byte is a fraction of 255: 200 / 255 of 268435456 bytes is about 210 million.
    InjectA(KWDPDatagram(0, 0, 5, 200));
    a.Poll();
    ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
    EXPECT_GT(out->GetWritableSize(), 0u);
    a.ReleaseOutputStream(channel);
}

TEST_F(KWDPChannelTest, AWriteOfExactlyTheRoomLeftLeavesAtTheNextFlushOrWrite) {
    ConnectAToRaw();
    // The packet holds 1232 bytes: 7 of header, 1225 of payload.
    ZKIO::ZKOutputStream* out = a.AcquireOutputStream(channel);
    std::vector<zk_uint8> bytes(1225, 9);
    // The packet is now exactly full, but the stream is still held and the message not ended, so
    // Poll sends nothing.
    ASSERT_EQ(out->Write(bytes.data(), 1225), 1225u);
    a.Poll();
    EXPECT_TRUE(TakeRaw().empty());
    ASSERT_EQ(out->Write("z", 1), 1u);
    a.Poll();
    const auto sent = TakeRaw();
    ASSERT_EQ(sent.size(), 1u);
    // Only the full packet left: 7 + 1225 bytes. The "z" that pushed it out belongs to the next
    // packet.
    EXPECT_EQ(sent[0].size(), 1232u);
    EXPECT_EQ(TypeOf(sent[0]) % 48, 8);
    a.ReleaseOutputStream(channel);
}

}  // namespace KWDPChannelTestSuite

namespace KWDPChannelEngineSuite {

using namespace NetworkTest;

// The engine alone, as another copy of the protocol drives it: its own host, rings and policies.
struct Host : public ZKNWD::KWDPChannelHost {
    zk_uint64 now = 1000;
    ZKNWD::KWDPOptions options;
    std::vector<zk_uint32> events;
    zk_uint64 GetNowMs() override { return now; }
    const ZKNWD::KWDPOptions& GetOptions() override { return options; }
    zk_uint16 TakeInitialSequence(zk_uint32, zk_uint16) override { return 500; }
    void OnChannelEvent(zk_int32, zk_uint32 kind, zk_int64, const zk_uint8*, zk_uint32) override {
        events.push_back(kind);
    }
};

// Blocks nobody; it only counts. A depth back at 0 shows that each Lock was paired with an Unlock,
// and taken shows that the channel used the lock at all.
struct CountingLock : public ZKNWD::KWDPLock {
    zk_uint32 depth = 0;
    zk_uint32 taken = 0;
    void Lock() override {
        ++depth;
        ++taken;
    }
    void Unlock() override { --depth; }
};

// Receive is given the packet without the datagram's first two bytes. The datagram must have at
// least those two.
std::vector<zk_uint8> AfterPrefix(const std::vector<zk_uint8>& datagram) {
    return std::vector<zk_uint8>(datagram.begin() + 2, datagram.end());
}

TEST(KWDPChannelEngine, AFullInputEvictsLaterPacketsOnlyUnderThatPolicy) {
    for (ZKNWD::KWDPFullInputPolicy policy : {ZKNWD::kKWDPDropWhenFull, ZKNWD::kKWDPEvictLaterWhenFull}) {
        SCOPED_TRACE(static_cast<int>(policy));
        Host host;
        CountingLock lock;
        ZKNWD::KWDPInputRing input;
        ZKNWD::KWDPOutputRing output;
        ASSERT_TRUE(input.Open(64));
        ASSERT_TRUE(output.Open(4096, 1232));
        // The channel is given the host, rings and lock declared above it, so it is destroyed
        // before them.
        ZKNWD::KWDPChannel channel(host, 0, input, output, &lock, policy);
        channel.Open(kKWDPLoopback, kPortRaw, false);
        bool readable = false;
        auto receive = [&](const std::vector<zk_uint8>& datagram) {
            const std::vector<zk_uint8> packet = AfterPrefix(datagram);
            return channel.Receive(packet.data(), static_cast<zk_uint32>(packet.size()), &readable);
        };
        receive(KWDPDatagram(100, 0, 2, 255, KWDPSynPayload(4096)));
        zk_uint32 length = 0;
        // The request has to be taken for sending before the peer acknowledges its number 500 in
        // the next step.
        ASSERT_NE(channel.NextDatagram(&length), nullptr);  // its own request
        receive(KWDPDatagram(0, 500, 49));
        ASSERT_EQ(channel.GetState(), ZKNWD::kKWDPEstablished);
        EXPECT_GT(lock.taken, 0u);
        EXPECT_EQ(lock.depth, 0u);
        // Two later packets fill the 64-byte ring; the one the reader needs first then arrives.
        const std::vector<zk_uint8> payload(24, 7);
        EXPECT_NE(receive(KWDPDatagram(102, 0, 4, 255, payload)), 0u);
        EXPECT_NE(receive(KWDPDatagram(103, 0, 4, 255, payload)), 0u);
        const zk_uint32 taken = receive(KWDPDatagram(101, 0, 4, 255, payload));
        if (policy == ZKNWD::kKWDPDropWhenFull) {
            // A return of 0 means the packet was not taken, so the last number in order stays at
            // the peer's request, 100.
            EXPECT_EQ(taken, 0u);
            EXPECT_EQ(channel.GetLastReceivedInOrder(), 100);
        } else {
            EXPECT_NE(taken, 0u);
            EXPECT_TRUE(readable);
            // 103 made room and must come again; 102 follows 101 in order.
            EXPECT_EQ(channel.GetLastReceivedInOrder(), 102);
            // Evicting 103 frees 28 bytes, 36 with the 8 left over, which is enough for 101; the
            // ring then holds 101 and 102.
            EXPECT_EQ(input.GetPacketCount(), 2u);
        }
    }
}

}  // namespace KWDPChannelEngineSuite
