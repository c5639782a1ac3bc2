// The reliable datagram protocol's wire format: the 7-byte header behind the two-byte prefix,
// packet types, 12-bit sequence arithmetic, the connection request and loss report payloads, the
// window byte, result codes, and the initial-sequence-number generator. Shared by every copy of
// the protocol, so it holds no socket or channel state.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

enum KWDPPacketType : zk_uint8 {
    kKWDPAck = 1,
    kKWDPSyn = 2,
    kKWDPLossReport = 3,
    kKWDPDataLast = 4,
    kKWDPKeepAlive = 5,
    kKWDPFin = 6,
    kKWDPReset = 7,
    kKWDPDataMore = 8,
};

// Results are a code in the high 32 bits and a detail in the low 32 bits; 0 is success.
enum KWDPResultCode : zk_uint32 {
    kKWDPOutOfMemory = 0x80000001u,
    kKWDPSocketError = 0x80000002u,
    kKWDPStreamAlreadyOpen = 0x80000003u,
    kKWDPClosedLocally = 0x80002001u,
    kKWDPWrongTag = 0x80002002u,
    kKWDPRequestRefused = 0x80002003u,
    kKWDPResetWhileRefused = 0x80002004u,
    kKWDPResetReceived = 0x80002005u,
    kKWDPConnectTimeOut = 0x80002006u,
    kKWDPIdleTimeOut = 0x80002007u,
    kKWDPRetransmissionLimit = 0x80002008u,
    kKWDPClosed = 0x80002009u,
};

struct KWDPPacketHeader {
    zk_uint16 sequence = 0;     // 12 bits
    zk_uint16 acknowledge = 0;  // 12 bits, meaningful only when hasAcknowledge
    zk_uint8 type = 0;          // 1..8, without the acknowledgement flag
    bool hasAcknowledge = false;
    zk_uint8 window = 0;
};

enum KWDPParseResult : zk_uint8 {
    kKWDPParsed = 0,
    kKWDPTooShort,       // under the prefix and header, or a control packet under its 15 bytes
    kKWDPBadPrefix,
    kKWDPUnknownType,
};

class KWDPPacket {
public:
    static constexpr zk_uint8 kPrefix0 = 0xF5;
    static constexpr zk_uint8 kPrefix1 = 0x02;
    static constexpr zk_uint32 kHeaderSize = 7;
    static constexpr zk_uint32 kControlSize = 15;
    static constexpr zk_uint8 kAckFlag = 48;
    static constexpr zk_uint32 kSequenceModulus = 4096;
    static constexpr zk_uint8 kSynTag[4] = {0x12, 0x10, 0x20, 0x20};

    // a is at or after b when (a - b) mod 4096 <= 2048.
    static bool SequenceAtOrAfter(zk_uint32 a, zk_uint32 b);
    static zk_uint16 SequenceAdd(zk_uint32 a, zk_int32 delta);
    static bool ConsumesSequence(zk_uint8 type);

    // Writes the prefix and header into out[0..7). The acknowledgement flag is added only for types
    // that may carry it: type 1 always has it, type 3 keeps its byte (its acknowledgement is always
    // valid), keep-alives and resets never carry one.
    static void WriteHeader(const KWDPPacketHeader& header, zk_uint8* out);
    // Reads a datagram of size bytes; nothing is read beyond size. A type byte of 48 or more has a
    // valid acknowledgement; a loss report's is valid always. A connection request or loss report
    // shorter than 15 bytes is refused before its payload is looked at.
    static KWDPParseResult ParseHeader(const zk_uint8* data, zk_uint32 size, KWDPPacketHeader* header);

    // The connection request payload: the tag then the big-endian receive capacity.
    static void WriteSynPayload(zk_uint32 capacity, zk_uint8* out);
    static bool SynTagMatches(const zk_uint8* payload);
    static zk_uint32 ReadU32(const zk_uint8* in);
    static void WriteU32(zk_uint32 value, zk_uint8* out);

    // Window byte from free space and capacity, and back to bytes with the peer's capacity; both
    // in 64 bits so large capacities cannot overflow. A zero capacity advertises nothing.
    static zk_uint8 WindowByte(zk_uint32 freeBytes, zk_uint32 capacity);
    static zk_uint32 WindowBytes(zk_uint8 window, zk_uint32 peerCapacity);

    static zk_int64 MakeResult(zk_uint32 code, zk_uint32 detail = 0);
    // A socket error result: the Winsock error in the low word, the high word all ones when the
    // error value is negative.
    static zk_int64 MakeSocketErrorResult(zk_int32 error);
};

// Fills count bytes from an unpredictable source; false, with the bytes zeroed, when it has none.
typedef bool (*KWDPRandomSource)(zk_uint32 count, zk_uint8* output);

// The initial-sequence-number generator: a 64-bit linear congruential generator (multiplier
// 0x5DEECE66D, increment 11, no masking); a draw returns bits 63..48 of the state before the step.
// Seeded on first use from a random source rather than the local time, so a peer cannot predict
// the numbers: the source its socket names (the online client's names its own), the operating
// system's by default. Tests seed it explicitly.
class KWDPSequenceGenerator {
public:
    KWDPSequenceGenerator() = default;
    explicit KWDPSequenceGenerator(KWDPRandomSource source)
        : m_source(source != nullptr ? source : &SystemRandomBytes) {}

    // The operating system's random source.
    static bool SystemRandomBytes(zk_uint32 count, zk_uint8* output);

    void Seed(zk_uint64 seed);
    bool IsSeeded() const { return m_seeded; }
    zk_uint16 Draw();
    zk_uint16 NextInitialSequence() { return static_cast<zk_uint16>(Draw() % KWDPPacket::kSequenceModulus); }

private:
    KWDPRandomSource m_source = &SystemRandomBytes;
    zk_uint64 m_state = 0;
    bool m_seeded = false;
};

}  // namespace ZKNWD
