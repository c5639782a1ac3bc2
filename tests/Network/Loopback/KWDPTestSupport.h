// Two reliable sockets and a raw peer on an in-memory wire, on a manual clock of one tick per
// millisecond, with a recording event listener on each socket.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"
#include "Network/Loopback/DatagramWire.h"
#include "Network/Loopback/KWDPEventLog.h"

namespace NetworkTest {

// Ports are kept in host byte order; only the raw peer's socket address in SetUp needs them
// swapped.
constexpr zk_uint16 kPortA = 5000;
constexpr zk_uint16 kPortB = 6000;
constexpr zk_uint16 kPortRaw = 7000;

// A datagram as the protocol lays it out: prefix, header (typeByte as on the wire), payload.
inline std::vector<zk_uint8> KWDPDatagram(zk_uint16 sequence, zk_uint16 acknowledge, zk_uint8 typeByte,
                                          zk_uint8 window = 255, const std::vector<zk_uint8>& payload = {}) {
    // Sequence and acknowledge are 12 bits each and share byte 3: sequence 0x123 with acknowledge
    // 0x456 gives bytes 0x23, 0x14, 0x56. Higher bits are cut off, so 0x1234 goes out as 0x234.
    std::vector<zk_uint8> out = {0xF5,
                                 0x02,
                                 static_cast<zk_uint8>(sequence & 0xFF),
                                 static_cast<zk_uint8>(((sequence >> 8) << 4) | ((acknowledge >> 8) & 0x0F)),
                                 static_cast<zk_uint8>(acknowledge & 0xFF),
                                 typeByte,
                                 window};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The capacity goes last, high byte first: 0x00010203 ends the payload with 00 01 02 03.
inline std::vector<zk_uint8> KWDPSynPayload(zk_uint32 capacity, zk_uint8 tag2 = 0x20, zk_uint8 tag3 = 0x20) {
    return {0x12, 0x10, tag2, tag3, static_cast<zk_uint8>(capacity >> 24), static_cast<zk_uint8>(capacity >> 16),
            static_cast<zk_uint8>(capacity >> 8), static_cast<zk_uint8>(capacity)};
}

// Undoes the packing of KWDPDatagram: 0x23 and 0x14 give 0x123. The length is not checked, so the
// datagram must hold at least 4 bytes, and 5 for KWDPAcknowledgeOf.
inline zk_uint16 KWDPSequenceOf(const std::vector<zk_uint8>& d) {
    return static_cast<zk_uint16>(d[2] | ((d[3] >> 4) << 8));
}
inline zk_uint16 KWDPAcknowledgeOf(const std::vector<zk_uint8>& d) {
    return static_cast<zk_uint16>(d[4] | ((d[3] & 0x0F) << 8));
}

class KWDPSocketFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock goes in before the sockets open, so they never run on another one.
        ZKKR::SetClock(&clock);
        clock.AdvanceMilliseconds(1000);
        for (CSNWD::KWDPSocket* socket : {&a, &b}) ASSERT_TRUE(socket->Open());
        ASSERT_TRUE(a.Bind(kKWDPLoopback, kPortA));
        ASSERT_TRUE(b.Bind(kKWDPLoopback, kPortB));
        raw.Open();
        plat::winsock::sockaddr_in rawAddress{};
        rawAddress.sin_family = plat::winsock::WS_AF_INET;
        // The address structure takes network byte order: 7000 is 0x1B58 and is stored swapped as
        // 0x581B.
        rawAddress.sin_port = __builtin_bswap16(kPortRaw);
        rawAddress.sin_addr.s_addr = __builtin_bswap32(kKWDPLoopback);
        raw.Bind(&rawAddress);
        a.SetEventListener(&eventsA, false);
        b.SetEventListener(&eventsB, false);
        a.GetSequenceGenerator().Seed(11);
        b.GetSequenceGenerator().Seed(22);
    }
    // The clock is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { ZKKR::SetClock(nullptr); }

    // Both sockets poll before the wire is flushed, so an answer to a flushed datagram takes
    // another round. Time stands still here; timeouts need Advance or Run.
    void Pump(zk_uint32 rounds = 16) {
        for (zk_uint32 i = 0; i < rounds; ++i) {
            a.Poll();
            b.Poll();
            wire.Flush();
        }
    }
    void Advance(zk_uint64 ms) { clock.AdvanceMilliseconds(ms); }
    // Advances in steps, polling both sockets after each.
    void Run(zk_uint64 ms, zk_uint64 step = 50) {
        // Whole steps only: Run(120) with a step of 50 advances 150 ms. The step must not be 0, or
        // the loop never ends.
        for (zk_uint64 t = 0; t < ms; t += step) {
            Advance(step);
            Pump(2);
        }
    }
    zk_int32 ConnectAB() {
        const zk_int32 channel = a.Connect(kKWDPLoopback, kPortB);
        Pump();
        return channel;
    }
    // Raw datagrams sent to the raw peer from a socket, in order.
    std::vector<std::vector<zk_uint8>> TakeRaw() {
        // The inbox is emptied, so each call gives only what came since the last one.
        std::vector<std::vector<zk_uint8>> out;
        for (const WireDatagram& d : raw.inbox) out.push_back(d.bytes);
        raw.inbox.clear();
        return out;
    }
    void InjectB(const std::vector<zk_uint8>& bytes) { udpB.Inject(kKWDPLoopback, kPortRaw, bytes); }
    void InjectA(const std::vector<zk_uint8>& bytes) { udpA.Inject(kKWDPLoopback, kPortRaw, bytes); }

    // Order matters: members are destroyed in reverse, so the sockets go before the listeners,
    // fake sockets, wire and clock they point to.
    ZKKR::ZKManualClock clock{1000};
    DatagramWire wire;
    FakeDatagramSocket udpA{&wire};
    FakeDatagramSocket udpB{&wire};
    FakeDatagramSocket raw{&wire};
    KWDPEventLog eventsA;
    KWDPEventLog eventsB;
    CSNWD::KWDPSocket a{&udpA, nullptr};
    CSNWD::KWDPSocket b{&udpB, nullptr};
};

}  // namespace NetworkTest
