// Reads an arbitrary datagram as a reliable-datagram packet header, on an exact-size copy so a
// read past the end is caught. A header that parses must write back to the same seven bytes when
// its type byte is one a sender produces, and a connection request or loss report that parses must
// hold its whole 8-byte payload.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

namespace KWDPHeaderFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace KWDPHeaderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace KWDPHeaderFuzz;
    using namespace ZKNWD;
    if (size > 65536) return 0;
    std::vector<zk_uint8> copy(data, data + size);
    KWDPPacketHeader header;
    const KWDPParseResult result =
        KWDPPacket::ParseHeader(copy.empty() ? nullptr : copy.data(), static_cast<zk_uint32>(size), &header);
    if (result != kKWDPParsed) return 0;
    Check(size >= KWDPPacket::kHeaderSize);
    Check(header.type >= kKWDPAck && header.type <= kKWDPDataMore);
    Check(header.sequence < 4096 && header.acknowledge < 4096);
    if (header.type == kKWDPSyn || header.type == kKWDPLossReport) {
        Check(size >= KWDPPacket::kControlSize);
    }
    zk_uint8 rewritten[KWDPPacket::kHeaderSize];
    KWDPPacket::WriteHeader(header, rewritten);
    const zk_uint8 type = copy[5];
    const bool senderForm = (type == 49) || (type == 3) ||
                            ((type == 2 || type == 4 || type == 6 || type == 8 || type == 5 || type == 7) &&
                             (copy[3] & 0x0F) == 0 && copy[4] == 0) ||
                            type == 50 || type == 52 || type == 54 || type == 56;
    if (senderForm && type != 49) Check(std::memcmp(rewritten, copy.data(), KWDPPacket::kHeaderSize) == 0);
    if (type == 49) Check(rewritten[5] == 49 && std::memcmp(rewritten + 2, copy.data() + 2, 3) == 0);
    return 0;
}
