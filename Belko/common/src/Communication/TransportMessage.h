// One message of the online transport while it is sent or reassembled: framing into packets of at
// most 1024 bytes, optional deflate of the whole message, the transfer id counter and every check
// a receiver applies to what the network brings. Every failure is false (or null) plus a line in
// "Belko.Communication". A message is used by one thread at a time.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"

namespace Belko {
namespace Compression {
class ZlibCompressor;
class ZlibDecompressor;
}  // namespace Compression

namespace Communication {

// Packet header, big-endian: transfer id (u16), compressed flag, reserved byte, total wire size
// of the message's body (u32), packet index (u16), this packet's body size (u16); packet 0 of a
// compressed message adds the uncompressed size (u32).
constexpr zk_uint32 kPacketHeaderSize = 12;
constexpr zk_uint32 kCompressedFirstHeaderSize = 16;
constexpr zk_uint32 kMaxPacketSize = 1024;
// The largest message either side takes, on the wire and inflated: a header cannot make a
// receiver set aside more.
constexpr zk_uint32 kMaxMessageSize = 1u << 20;

struct TransportMessage {
    // Sender: the wire bytes still to send. Receiver: the assembled (inflated) message.
    ZKIO::ZKStreamBuffer buffer;
    zk_uint32 totalSize;
    // Sender: bytes appended (uncompressed). Receiver: body bytes received.
    zk_uint32 dataSize;
    zk_uint16 transferId;
    // Sender: the next packet to build. Receiver: the index expected next.
    zk_uint16 packetIndex;
    zk_uint8 compressed;
    // Receiver: seconds since 1970 when the last packet was appended.
    zk_uint32 lastPacketTime;
    Compression::ZlibCompressor* compressor;
    Compression::ZlibDecompressor* decompressor;
    // Receiver of a compressed message: the uncompressed size packet 0 announced.
    zk_uint32 uncompressedSize;
};

// The next transfer id: 1, 2, ..., 65535, 1, ...; never 0.
zk_uint16 NextTransferId();
// Sets the counter (the next id is the one after it); for tests.
void SetTransferIdCounter(zk_uint16 value);

// ---- Sender ----------------------------------------------------------------------------------

// A message with the next transfer id and a buffer of that initial capacity; null when the client
// heap refuses.
TransportMessage* CreateSendMessage(zk_uint32 capacity, bool compressed);
// Appends (deflates, when compressed) the bytes. Fails past kMaxMessageSize bytes in all, and for
// a compressed message also once its wire bytes pass kMaxMessageSize: no receiver takes more.
bool AppendData(TransportMessage* message, const void* bytes, zk_uint32 length);
// Seals a compressed message: flush, finish, the total fixed. Fails when the sealed stream is
// longer than kMaxMessageSize. Succeeds at once otherwise.
bool FinishCompression(TransportMessage* message);
// Writes the next packet into out; capacity holds the room on entry and the packet's length on
// return. Consumes nothing.
bool BuildPacket(TransportMessage* message, zk_uint8* out, zk_uint32& capacity);
// After the packet was sent: moves past its body and on to the next index. Refuses, moving
// nothing, a length that is no packet or a body longer than what remains.
bool AdvancePacket(TransportMessage* message, zk_uint32 packetLength);
// True when everything has been sent.
bool IsSendFinished(const TransportMessage* message);

// ---- Receiver --------------------------------------------------------------------------------

// Checks a packet that starts a message; true only when it holds the whole message (compressed
// reports its flag). False for anything malformed, with a line.
bool PeekPacketHeader(const zk_uint8* packet, zk_uint32 length, bool& compressed);
// A message started by packet 0, its body appended; null for a malformed packet.
TransportMessage* CreateReceiveMessage(const zk_uint8* packet, zk_uint32 length);
// Takes a continuation packet; false when it does not continue this message (the caller drops
// the message).
bool AppendPacket(TransportMessage* message, const zk_uint8* packet, zk_uint32 length);
// Adds one packet's body. A compressed message fails when it completes with an inflated size
// other than the announced one.
bool AppendBody(TransportMessage* message, const zk_uint8* body, zk_uint32 size);
// Received equals total; the contents are the buffer's unread bytes.
bool IsComplete(const TransportMessage* message);

void DestroyMessage(TransportMessage* message);

}  // namespace Communication
}  // namespace Belko
