// Feeds packet sequences to a message queue's receiver, the code the message connections run for
// each TCP record or datagram-channel message. Findings sought: a whole message handed on that
// reaches outside its packet (single packets are delivered in place), a delivered message longer
// than any message may be, and a pending message the queue loses count of.
//
// Layout: a sequence of records, each a big-endian u16 length (at most 1100 is used) then that
// many packet bytes (fewer when the input ends).
#include <cstdint>
#include <cstdlib>

#include "Belko/common/src/Communication/MessageQueue.h"
#include "Belko/common/src/Communication/TransportMessage.h"

namespace MessageReassemblyFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

using namespace Belko::Communication;

class Receiver : public MessageEndpoint {
public:
    void OnMessage(const zk_uint8* bytes, zk_uint32 length) override {
        Check(length <= kMaxMessageSize);
        Check(bytes != nullptr || length == 0);
        // In place: the message is the packet's body and must end where the packet ends.
        if (bytes >= packet && bytes <= packet + packetLength)
            Check(bytes == packet + kPacketHeaderSize && bytes + length == packet + packetLength);
        // Touch every byte so that a read past the data shows under the sanitizers.
        zk_uint32 sum = 0;
        for (zk_uint32 i = 0; i < length; ++i) sum += bytes[i];
        checksum += sum;
        ++delivered;
    }
    const zk_uint8* packet = nullptr;
    zk_uint32 packetLength = 0;
    zk_uint32 checksum = 0;
    int delivered = 0;
};

}  // namespace MessageReassemblyFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MessageReassemblyFuzz;
    MessageQueue queue;
    Receiver receiver;
    std::size_t at = 0;
    while (at + 2 <= size) {
        std::size_t length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
        at += 2;
        if (length > 1100) length = 1100;
        if (length > size - at) length = size - at;
        receiver.packet = data + at;
        receiver.packetLength = static_cast<zk_uint32>(length);
        const int before = receiver.delivered;
        queue.ReceivePacket(receiver, data + at, static_cast<zk_uint32>(length), (at & 1) != 0);
        at += length;
        // At most one message per packet, and only the pending one is counted.
        Check(receiver.delivered - before <= 1);
        Check(queue.GetMessageCount() == (queue.GetPendingMessage() != nullptr ? 1u : 0u));
    }
    return 0;
}
