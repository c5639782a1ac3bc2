/*
 * Lays a player's game data out as a fixed 200-byte image and derives seed files from it.
 * WritePlayerGameDataRecord stores each value at its offset without checking or correcting it, so
 * a test can write contradictory data. The non-empty seeds put a byte of lock bits before the
 * record, and one of them shortens the record.
 */
#include "Fixtures/PlayerGameDataWriter.h"

#include <cstring>

namespace ZKTest {

namespace PlayerGameDataWriterDetail {

void Put16(Bytes& out, zk_uint32 at, zk_uint16 value) {
    out[at] = static_cast<zk_uint8>(value);
    out[at + 1] = static_cast<zk_uint8>(value >> 8);
}

void Put32(Bytes& out, zk_uint32 at, zk_uint32 value) {
    for (zk_uint32 b = 0; b < 4; ++b) out[at + b] = static_cast<zk_uint8>(value >> (8 * b));
}

// Copies the bit pattern, so a NaN or an extreme float reaches the record unchanged.
zk_uint32 Bits(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace PlayerGameDataWriterDetail

Bytes WritePlayerGameDataRecord(const PlayerGameDataContents& c) {
    namespace D = PlayerGameDataWriterDetail;
    Bytes out(200, 0);
    for (zk_uint32 i = 0; i < 11; ++i) D::Put16(out, 2 * i, static_cast<zk_uint16>(c.attributes[i]));
    D::Put32(out, 24, static_cast<zk_uint32>(c.level));
    D::Put32(out, 28, c.currency);
    D::Put32(out, 32, c.totalA);
    D::Put32(out, 36, c.totalB);
    D::Put32(out, 40, static_cast<zk_uint32>(c.hitPoints));
    for (zk_uint32 i = 0; i < 7; ++i) D::Put32(out, 44 + 4 * i, D::Bits(c.rates[i]));
    for (zk_uint32 i = 0; i < 20; ++i) D::Put32(out, 72 + 4 * i, static_cast<zk_uint32>(c.counters[i]));
    // Written as given, not summed from the counters, so the two can disagree.
    D::Put32(out, 152, static_cast<zk_uint32>(c.counterSum));
    out[156] = c.hollowCount;
    out[157] = c.affiliation;
    std::memcpy(&out[158], c.seen, 10);
    std::memcpy(&out[168], c.values, 10);
    for (zk_uint32 i = 0; i < 10; ++i) D::Put16(out, 178 + 2 * i, static_cast<zk_uint16>(c.affiliationCounters[i]));
    out[198] = c.flagByte;
    out[199] = c.secondFlag;
    return out;
}

std::vector<std::pair<std::string, Bytes>> PlayerGameDataSeedImages() {
    PlayerGameDataContents plain;
    plain.currency = 12345;
    plain.totalA = 20000;
    plain.totalB = 300;
    plain.hitPoints = 400;
    for (zk_uint32 i = 0; i < 7; ++i) plain.rates[i] = 10.0f * static_cast<zk_float32>(i);
    for (zk_uint32 i = 0; i < 20; ++i) plain.counters[i] = static_cast<zk_int32>(i * 3);
    // Agrees with the counters set above: 3 * (0 + 1 + ... + 19) = 3 * 190 = 570.
    plain.counterSum = 570;
    plain.hollowCount = 5;
    plain.affiliation = 3;
    plain.seen[3] = 1;
    plain.values[3] = 2;
    plain.affiliationCounters[3] = 25;
    plain.flagByte = 1;
    plain.secondFlag = 40;

    PlayerGameDataContents wild;
    for (zk_int16& attribute : wild.attributes) attribute = -7;
    wild.currency = 0xFFFFFFFFu;
    wild.totalA = 1000000000u;
    wild.hitPoints = -5;
    wild.rates[0] = 1e30f;
    wild.rates[1] = -1e30f;
    std::memset(&wild.rates[2], 0xFF, sizeof(zk_float32));  // not a number
    wild.counters[0] = -1;
    wild.counters[19] = 0x7FFFFFFF;
    wild.counterSum = -100;
    wild.hollowCount = 200;
    // One past the last index of the ten-element affiliation arrays.
    wild.affiliation = 10;
    wild.affiliationCounters[0] = -300;

    // Takes the record by value, so cutting it leaves the caller's copy intact for the next seed.
    // keep can only shorten: 90 ends the data halfway through counter 4, which occupies bytes 88
    // to 91, and the file is then 91 bytes long with the lock byte.
    auto seed = [](zk_uint8 locks, Bytes record, std::size_t keep) {
        Bytes out{locks};
        if (keep < record.size()) record.resize(keep);
        out.insert(out.end(), record.begin(), record.end());
        return out;
    };
    const Bytes whole = WritePlayerGameDataRecord(plain);
    return {
        {"plain.bin", seed(0, whole, whole.size())},
        {"locked.bin", seed(0x7F, whole, whole.size())},
        {"out-of-range.bin", seed(0, WritePlayerGameDataRecord(wild), 200)},
        {"short.bin", seed(0, whole, 90)},
        {"empty.bin", Bytes{}},
    };
}

}  // namespace ZKTest
