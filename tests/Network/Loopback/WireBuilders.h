// Wire bytes of the online transport built from the layouts alone, independently of the code:
// packets (12-byte header, big-endian: transfer id u16, compressed flag, reserved byte, total body
// size u32, index u16, body size u16), request messages (header length H u32, message id u32,
// H - 8 header bytes, payload) and their reading back.
#pragma once

#include <cstdint>
#include <vector>

namespace NetworkTest {

typedef std::vector<uint8_t> Bytes;

inline void PutU16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

inline void PutU32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline uint32_t GetU16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

inline uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

inline Bytes MakePacket(uint16_t transferId, uint32_t total, uint16_t index, const Bytes& body, uint8_t flag = 0) {
    Bytes p;
    PutU16(p, transferId);
    p.push_back(flag);
    p.push_back(0);
    PutU32(p, total);
    PutU16(p, index);
    PutU16(p, static_cast<uint32_t>(body.size()));
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// A whole plain message cut into packets of at most 1024 bytes.
inline std::vector<Bytes> MakePackets(uint16_t transferId, const Bytes& message) {
    std::vector<Bytes> packets;
    const size_t room = 1024 - 12;
    size_t at = 0;
    uint16_t index = 0;
    do {
        const size_t n = message.size() - at < room ? message.size() - at : room;
        packets.push_back(MakePacket(transferId, static_cast<uint32_t>(message.size()), index++,
                                     Bytes(message.begin() + static_cast<std::ptrdiff_t>(at),
                                           message.begin() + static_cast<std::ptrdiff_t>(at + n))));
        at += n;
    } while (at < message.size());
    return packets;
}

inline Bytes MakeRequestMessage(uint32_t messageId, const Bytes& requestHeader, const Bytes& payload,
                                uint32_t headerLength = 0) {
    Bytes m;
    PutU32(m, headerLength != 0 ? headerLength : static_cast<uint32_t>(8 + requestHeader.size()));
    PutU32(m, messageId);
    m.insert(m.end(), requestHeader.begin(), requestHeader.end());
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

struct PacketHeader {
    uint32_t transferId;
    bool compressed;
    uint32_t total;
    uint32_t index;
    uint32_t bodySize;
};

inline PacketHeader ReadPacketHeader(const Bytes& p) {
    PacketHeader h{};
    if (p.size() < 12) return h;
    h.transferId = GetU16(p.data());
    h.compressed = p[2] != 0;
    h.total = GetU32(p.data() + 4);
    h.index = GetU16(p.data() + 8);
    h.bodySize = GetU16(p.data() + 10);
    return h;
}

// The body of a plain packet.
inline Bytes PacketBody(const Bytes& p) {
    return p.size() < 12 ? Bytes() : Bytes(p.begin() + 12, p.end());
}

}  // namespace NetworkTest
