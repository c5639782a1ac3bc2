/*
 * Turns packet headers into their seven wire bytes and back, does the modulo-4096 sequence
 * arithmetic, and packs window sizes and result codes. The packet functions keep no state and work
 * on the caller's buffers. Only ParseHeader checks a length, so the writers, SynTagMatches and
 * ReadU32 count on the caller to provide enough bytes. The sequence generator does hold state: its
 * first Draw fetches a seed from the random source unless Seed ran earlier.
 */
#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

#include <cstring>

#include "ClassLibrary/IO/Crypto/ZKPaddingMode.h"

namespace ZKNWD {

bool KWDPPacket::SequenceAtOrAfter(zk_uint32 a, zk_uint32 b) {
    // The unsigned subtraction wraps, and the mask keeps the distance modulo 4096: a = 5, b = 4090
    // gives 11, so 5 counts as later. At a distance of exactly 2048 each number is at or after the
    // other.
    return ((a - b) & (kSequenceModulus - 1)) <= 2048;
}

zk_uint16 KWDPPacket::SequenceAdd(zk_uint32 a, zk_int32 delta) {
    // A negative delta works through unsigned wraparound: 0 plus -1 gives 4095.
    return static_cast<zk_uint16>((a + static_cast<zk_uint32>(delta)) & (kSequenceModulus - 1));
}

bool KWDPPacket::ConsumesSequence(zk_uint8 type) {
    return type == kKWDPSyn || type == kKWDPDataLast || type == kKWDPFin || type == kKWDPDataMore;
}

void KWDPPacket::WriteHeader(const KWDPPacketHeader& header, zk_uint8* out) {
    const zk_uint32 sequence = header.sequence & (kSequenceModulus - 1);
    const zk_uint32 acknowledge = header.hasAcknowledge ? (header.acknowledge & (kSequenceModulus - 1)) : 0;
    out[0] = kPrefix0;
    out[1] = kPrefix1;
    out[2] = static_cast<zk_uint8>(sequence & 0xFF);
    // This byte is shared: sequence 0xABC with acknowledge 0x123 gives the bytes BC, A1, 23.
    out[3] = static_cast<zk_uint8>(((sequence >> 8) << 4) | (acknowledge >> 8));
    out[4] = static_cast<zk_uint8>(acknowledge & 0xFF);
    zk_uint8 type = header.type;
    if (type == kKWDPAck || (header.hasAcknowledge && ConsumesSequence(type))) {
        type = static_cast<zk_uint8>(type + kAckFlag);
    }
    out[5] = type;
    out[6] = header.window;
}

KWDPParseResult KWDPPacket::ParseHeader(const zk_uint8* data, zk_uint32 size, KWDPPacketHeader* header) {
    if (data == nullptr || size < kHeaderSize) {
        return kKWDPTooShort;
    }
    if (data[0] != kPrefix0 || data[1] != kPrefix1) {
        return kKWDPBadPrefix;
    }
    zk_uint8 type = data[5];
    bool hasAcknowledge = false;
    if (type >= kAckFlag) {
        type = static_cast<zk_uint8>(type - kAckFlag);
        hasAcknowledge = true;
    }
    // Tested after the flag is removed, so 56 passes as type 8, while 48 becomes 0 and 57 becomes
    // 9, which are both rejected.
    if (type < kKWDPAck || type > kKWDPDataMore) {
        return kKWDPUnknownType;
    }
    if (type == kKWDPLossReport) {
        hasAcknowledge = true;
    }
    if ((type == kKWDPSyn || type == kKWDPLossReport) && size < kControlSize) {
        return kKWDPTooShort;
    }
    // The header is filled only after every check has passed; on an error the caller's struct is
    // left untouched.
    header->sequence = static_cast<zk_uint16>(data[2] | ((data[3] >> 4) << 8));
    header->acknowledge = static_cast<zk_uint16>(data[4] | ((data[3] & 0x0F) << 8));
    header->type = type;
    header->hasAcknowledge = hasAcknowledge;
    header->window = data[6];
    return kKWDPParsed;
}

void KWDPPacket::WriteSynPayload(zk_uint32 capacity, zk_uint8* out) {
    for (int i = 0; i < 4; ++i) {
        out[i] = kSynTag[i];
    }
    WriteU32(capacity, out + 4);
}

bool KWDPPacket::SynTagMatches(const zk_uint8* payload) {
    return payload[0] == kSynTag[0] && payload[1] == kSynTag[1] && payload[2] == kSynTag[2] &&
           payload[3] == kSynTag[3];
}

zk_uint32 KWDPPacket::ReadU32(const zk_uint8* in) {
    return (static_cast<zk_uint32>(in[0]) << 24) | (static_cast<zk_uint32>(in[1]) << 16) |
           (static_cast<zk_uint32>(in[2]) << 8) | static_cast<zk_uint32>(in[3]);
}

void KWDPPacket::WriteU32(zk_uint32 value, zk_uint8* out) {
    out[0] = static_cast<zk_uint8>(value >> 24);
    out[1] = static_cast<zk_uint8>(value >> 16);
    out[2] = static_cast<zk_uint8>(value >> 8);
    out[3] = static_cast<zk_uint8>(value);
}

zk_uint8 KWDPPacket::WindowByte(zk_uint32 freeBytes, zk_uint32 capacity) {
    if (capacity == 0) {
        return 0;
    }
    const zk_uint64 clamped = freeBytes > capacity ? capacity : freeBytes;
    // Division rounds down, so 255 appears only when the whole capacity is free, and free space
    // below 1/255 of the capacity is advertised as 0.
    return static_cast<zk_uint8>(clamped * 255u / capacity);
}

zk_uint32 KWDPPacket::WindowBytes(zk_uint8 window, zk_uint32 peerCapacity) {
    return static_cast<zk_uint32>(static_cast<zk_uint64>(window) * peerCapacity / 255u);
}

zk_int64 KWDPPacket::MakeResult(zk_uint32 code, zk_uint32 detail) {
    return static_cast<zk_int64>((static_cast<zk_uint64>(code) << 32) | detail);
}

zk_int64 KWDPPacket::MakeSocketErrorResult(zk_int32 error) {
    // For a negative error the all-ones high word makes the result the sign-extended error, so -1
    // stays -1.
    const zk_uint32 high = error < 0 ? 0xFFFFFFFFu : static_cast<zk_uint32>(kKWDPSocketError);
    return static_cast<zk_int64>((static_cast<zk_uint64>(high) << 32) | static_cast<zk_uint32>(error));
}

void KWDPSequenceGenerator::Seed(zk_uint64 seed) {
    m_state = seed;
    m_seeded = true;
}

bool KWDPSequenceGenerator::SystemRandomBytes(zk_uint32 count, zk_uint8* output) {
    if (count == 0) return true;
    if (ZKCR::AES::ZKMWCIVGenerator().Generate(output, count)) return true;
    std::memset(output, 0, count);
    return false;
}

zk_uint16 KWDPSequenceGenerator::Draw() {
    if (!m_seeded) {
        zk_uint8 bytes[8] = {};
        m_source(sizeof(bytes), bytes);
        zk_uint64 seed = 0;
        for (zk_uint8 b : bytes) {
            seed = (seed << 8) | b;
        }
        Seed(seed);
    }
    // The top 16 bits are taken before the step, so after Seed(0x1234000000000000) the first Draw
    // returns 0x1234 and NextInitialSequence would give 0x234.
    const zk_uint16 value = static_cast<zk_uint16>(m_state >> 48);
    m_state = m_state * 0x5DEECE66Dull + 11u;
    return value;
}

}  // namespace ZKNWD
