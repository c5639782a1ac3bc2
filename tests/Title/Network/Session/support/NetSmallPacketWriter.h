// Builds the bodies of the small peer-to-peer packets byte by byte (little-endian), as a member
// would send them: event flags (32), AI values (41-43) and special effects (48).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace NetSmallPacketWriter {

typedef std::vector<std::uint8_t> Bytes;

inline void PutU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline Bytes EventFlag(std::uint32_t flagId, std::uint32_t state) {
    Bytes body;
    PutU32(body, flagId);
    PutU32(body, state);
    return body;
}

inline Bytes Ai(std::uint32_t first, std::uint32_t second, std::uint32_t enemyKey) {
    Bytes body;
    PutU32(body, first);
    PutU32(body, second);
    PutU32(body, enemyKey);
    return body;
}

constexpr std::uint32_t kRelay = 0x80000000u;

// targetKind in bits 0-1, operation in bits 2-3, plus any extra bits (the relay bit).
inline std::uint32_t Control(std::uint32_t targetKind, std::uint32_t operation, std::uint32_t extra = 0) {
    return (targetKind & 3u) | ((operation & 3u) << 2) | extra;
}

inline Bytes SpEffect(std::uint32_t control, std::int32_t targetId, std::int32_t effectId, std::uint32_t word,
                      float value) {
    Bytes body;
    PutU32(body, control);
    PutU32(body, static_cast<std::uint32_t>(targetId));
    PutU32(body, static_cast<std::uint32_t>(effectId));
    PutU32(body, word);
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(body, bits);
    return body;
}

}  // namespace NetSmallPacketWriter

namespace NetSmallPacketWriter {

// Type 84: a player's network id and two words.
inline Bytes PlayerValue(std::uint32_t networkId, std::uint32_t first, std::uint32_t second) {
    Bytes body;
    PutU32(body, networkId);
    PutU32(body, first);
    PutU32(body, second);
    return body;
}

// Type 89: a player's network id and one word.
inline Bytes PlayerFlags(std::uint32_t networkId, std::uint32_t word) {
    Bytes body;
    PutU32(body, networkId);
    PutU32(body, word);
    return body;
}

}  // namespace NetSmallPacketWriter
