// Arbitrary datagrams into a reliable socket, from a peer that is new or that has an established
// channel, with the clock moving between them and the socket answering. Checked: nothing reads
// outside a datagram or a ring, the input ring never holds more than its capacity, a readable
// message reads in full, and the channel table stays sane.
//
// Layout: byte 0: bit 0 set establishes the channel first; then records: a length byte n, a
// clock step byte (milliseconds), then n bytes of datagram (cut at the end of the input).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/Network/Kwdp/KWDPChannel.h"
#include "ClassLibrary/Network/Kwdp/KWDPInputRing.h"
#include "Network/Loopback/DatagramWire.h"

namespace KWDPPushDatagramFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Accepting : public CSNW::CSSocketEventListener {
    zk_int32 OnSocketEvent(CSNW::CSSocket*, const CSNW::CSSocketEvent& event) override {
        return event.kind == 3 ? answer : 0;
    }
    zk_int32 answer = 0;
};

constexpr zk_uint32 kAddress = 0x7F000001u;

}  // namespace KWDPPushDatagramFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace KWDPPushDatagramFuzz;
    if (size < 1) return 0;
    ZKKR::ZKManualClock clock(1000);
    ZKKR::SetClock(&clock);
    {
        NetworkTest::DatagramWire wire;
        NetworkTest::FakeDatagramSocket udp(&wire);
        CSNWD::KWDPSocket socket(&udp, nullptr);
        Accepting listener;
        listener.answer = (data[0] & 2) ? 4 : 0;
        socket.SetEventListener(&listener, false);
        socket.GetSequenceGenerator().Seed(1);
        Check(socket.Open());
        Check(socket.Bind(kAddress, 6000));
        if (data[0] & 1) {
            const std::vector<zk_uint8> syn = {0xF5, 0x02, 100, 0, 0, 2, 255, 0x12, 0x10, 0x20, 0x20, 0, 0, 0x40, 0};
            udp.Inject(kAddress, 7000, syn);
            socket.Poll();
            if (!udp.sent.empty()) {
                const std::vector<zk_uint8>& answer = udp.sent.back().bytes;
                const zk_uint16 isn = static_cast<zk_uint16>(answer[2] | ((answer[3] >> 4) << 8));
                udp.Inject(kAddress, 7000,
                           {0xF5, 0x02, 0, static_cast<zk_uint8>(isn >> 8), static_cast<zk_uint8>(isn), 49, 255});
                socket.Poll();
            }
        }
        std::vector<zk_uint8> buffer(70000);
        for (std::size_t at = 1; at + 2 <= size;) {
            const std::size_t length = data[at];
            const zk_uint32 step = data[at + 1];
            at += 2;
            const std::size_t take = length < size - at ? length : size - at;
            udp.Inject(kAddress, 7000, std::vector<zk_uint8>(data + at, data + at + take));
            at += take;
            clock.AdvanceMilliseconds(step);
            socket.Poll();
            for (zk_uint32 i = 0; i < socket.GetChannelTableSize(); ++i) {
                ZKNWD::KWDPChannel* channel = socket.GetChannel(static_cast<zk_int32>(i));
                Check(channel != nullptr);
                Check(channel->GetState() <= ZKNWD::kKWDPAborted);
                ZKNWD::KWDPInputRing& ring = channel->GetInput();
                Check(ring.GetFreeBytes() <= ring.GetCapacity());
                ZKIO::ZKInputStream* in = socket.AcquireInputStream(static_cast<zk_int32>(i));
                const zk_uint32 promised = in->GetRemainingSize();
                if (promised != 0 && promised <= buffer.size()) {
                    Check(in->Read(buffer.data(), static_cast<zk_uint32>(buffer.size())) ==
                          static_cast<zk_int32>(promised));
                }
                socket.ReleaseInputStream(static_cast<zk_int32>(i));
            }
        }
        clock.AdvanceMilliseconds(60000);
        socket.Poll();
        socket.Poll();
    }
    ZKKR::SetClock(nullptr);
    return 0;
}
