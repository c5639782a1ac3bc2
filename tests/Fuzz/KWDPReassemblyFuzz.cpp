// Pushes packets in an arbitrary order into the receive-side packet store and reads between them
// with arbitrary buffer sizes. Checked: no read past a payload or the ring, the free count never
// exceeds the capacity, a read never returns more than asked or than GetRemainingSize promised for
// a fresh message, and once every stored packet is read the ring is empty again.
//
// Layout: byte 0 picks the ring size (16 + 16 * byte), then records of 3 bytes: op (bit 7 set:
// read with size op & 0x7F, skipping when bit 6 of the next byte is set; else push), sequence
// offset from 0 (0..15), payload length (bit 7: more fragments; bits 0..6 the length).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Network/Kwdp/KWDPInputRing.h"

namespace KWDPReassemblyFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace KWDPReassemblyFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace KWDPReassemblyFuzz;
    using namespace ZKNWD;
    if (size < 1) return 0;
    KWDPInputRing ring;
    const zk_uint32 capacity = 16u + 16u * data[0];
    Check(ring.Open(capacity));
    ring.SetNextExpected(4090);
    std::vector<zk_uint8> payload(127, 0x5A);
    for (std::size_t at = 1; at + 3 <= size; at += 3) {
        const zk_uint8 op = data[at];
        if (op & 0x80) {
            const zk_uint32 want = op & 0x7F;
            const zk_uint32 promised = ring.GetRemainingSize();
            const bool fresh = promised != 0;
            std::vector<zk_uint8> out(want);
            const zk_uint32 got = ring.Read((data[at + 1] & 0x40) ? nullptr : out.data(), want);
            Check(got <= want);
            if (fresh) Check(got <= promised);
        } else {
            const zk_uint16 sequence = static_cast<zk_uint16>((4090 + (data[at + 1] & 0x0F)) & 0x0FFF);
            const zk_uint32 length = data[at + 2] & 0x7F;
            const zk_uint32 before = ring.GetFreeBytes();
            const zk_uint32 stored = ring.PushPacket(sequence, (data[at + 2] & 0x80) != 0, payload.data(), length);
            if (stored != 0 || length == 0) {
                if (before >= length + 4) Check(ring.GetFreeBytes() == before - length - 4);
            }
        }
        Check(ring.GetFreeBytes() <= capacity);
    }
    // Drain: a bounded number of reads, each of which either consumes or finds nothing ready.
    for (int i = 0; i < 64 && ring.GetPacketCount() != 0; ++i) {
        std::vector<zk_uint8> out(capacity);
        ring.Read(out.data(), capacity);
    }
    if (ring.GetPacketCount() == 0) Check(ring.GetFreeBytes() == capacity);
    return 0;
}
