// Feeds packet sequences to the online transport's receiver as the message connections do: a
// packet with no pending message is peeked and starts one; a pending message takes it as a
// continuation, and when that fails the message is dropped and the packet starts a new one. The
// findings sought are reads past a packet, sizes set aside beyond the message cap, and a message
// reported complete whose contents disagree with its header.
//
// Layout: a sequence of records, each a big-endian u16 length (at most 1100 is used) then that
// many packet bytes (fewer when the input ends).
#include <cstdint>
#include <cstdlib>

#include "Belko/common/src/Communication/TransportMessage.h"

namespace TransportReceiveFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

using namespace Belko::Communication;

void CheckMessage(const TransportMessage* message) {
    Check(message->dataSize <= message->totalSize);
    Check(message->totalSize <= kMaxMessageSize);
    Check(message->buffer.GetUnreadSize() <= kMaxMessageSize + 4096);
    if (IsComplete(message) && message->compressed == 0) Check(message->buffer.GetUnreadSize() == message->totalSize);
    if (IsComplete(message) && message->compressed != 0)
        Check(message->buffer.GetUnreadSize() == message->uncompressedSize);
}

// Starts a message with the packet; null when it does not start one.
TransportMessage* Start(const std::uint8_t* packet, zk_uint32 length) {
    bool compressed = false;
    const bool whole = PeekPacketHeader(packet, length, compressed);
    TransportMessage* message = CreateReceiveMessage(packet, length);
    if (message != nullptr) {
        Check(message->compressed == (compressed ? 1 : 0));
        if (whole && message->compressed == 0) Check(IsComplete(message));
    }
    return message;
}

}  // namespace TransportReceiveFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TransportReceiveFuzz;
    TransportMessage* pending = nullptr;
    std::size_t at = 0;
    while (at + 2 <= size) {
        std::size_t length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
        at += 2;
        if (length > 1100) length = 1100;
        if (length > size - at) length = size - at;
        const std::uint8_t* packet = data + at;
        at += length;
        const zk_uint32 n = static_cast<zk_uint32>(length);
        if (pending != nullptr && !AppendPacket(pending, packet, n)) {
            DestroyMessage(pending);
            pending = nullptr;
        } else if (pending != nullptr) {
            CheckMessage(pending);
            if (IsComplete(pending)) {
                DestroyMessage(pending);
                pending = nullptr;
            }
            continue;
        }
        pending = Start(packet, n);
        if (pending == nullptr) continue;
        CheckMessage(pending);
        if (IsComplete(pending)) {
            DestroyMessage(pending);
            pending = nullptr;
        }
    }
    DestroyMessage(pending);
    return 0;
}
