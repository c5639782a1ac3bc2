// Builds the blobs that travel with summon signs, byte by byte as the formats lay them out, for
// tests and the fuzz corpus: the 80-byte sign-data blob (format 6) and the summon session
// information (format 4: map number, cell, then the session bytes), and the protobuf-free wire
// form of the summons push body the sign client parses (field numbers as the push message gives
// them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZKTest {
namespace SummonSignBlobWriter {

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Fixed-point position (1/32 unit), yaw byte, the three bytes and a name of at most 32 units.
inline std::vector<std::uint8_t> SignData(std::int16_t x, std::int16_t y, std::int16_t z, std::int8_t yaw,
                                          std::uint8_t kind, std::uint8_t matching, std::uint8_t floor,
                                          const std::u16string& name, std::uint32_t format = 6) {
    std::vector<std::uint8_t> out;
    PutU32(out, format);
    PutU16(out, std::uint16_t(x));
    PutU16(out, std::uint16_t(y));
    PutU16(out, std::uint16_t(z));
    out.push_back(std::uint8_t(yaw));
    out.push_back(kind);
    out.push_back(matching);
    out.push_back(floor);
    PutU16(out, 0);
    for (std::size_t i = 0; i < 32; ++i) PutU16(out, i < name.size() ? std::uint16_t(name[i]) : 0);
    return out;
}

inline std::vector<std::uint8_t> Session(std::uint32_t map, std::uint32_t cell, const std::vector<std::uint8_t>& session,
                                         std::uint32_t format = 4) {
    std::vector<std::uint8_t> out;
    PutU32(out, format);
    PutU32(out, map);
    PutU32(out, cell);
    out.insert(out.end(), session.begin(), session.end());
    return out;
}

// Protobuf wire form: varint fields and length-delimited fields.
inline void Varint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(std::uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(std::uint8_t(v));
}
inline void VarintField(std::vector<std::uint8_t>& out, std::uint32_t field, std::uint64_t v) {
    Varint(out, (std::uint64_t(field) << 3) | 0);
    Varint(out, v);
}
inline void BytesField(std::vector<std::uint8_t>& out, std::uint32_t field, const std::vector<std::uint8_t>& bytes) {
    Varint(out, (std::uint64_t(field) << 3) | 2);
    Varint(out, bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The summons push: request id 1, the summoner's player id 2, sign id 3, session information 4,
// user id 5.
inline std::vector<std::uint8_t> SummonsPush(std::uint32_t requestId, std::uint32_t summoner, std::uint32_t signId,
                                             const std::vector<std::uint8_t>& sessionInfo, const std::string& userId) {
    std::vector<std::uint8_t> out;
    VarintField(out, 1, requestId);
    VarintField(out, 2, summoner);
    VarintField(out, 3, signId);
    BytesField(out, 4, sessionInfo);
    BytesField(out, 5, std::vector<std::uint8_t>(userId.begin(), userId.end()));
    return out;
}

}  // namespace SummonSignBlobWriter
}  // namespace ZKTest
