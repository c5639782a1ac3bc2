// Writes a model's bone data with its bone rules, as the character's bone-rule loader reads it:
// a 12-byte header (bone count u16 at +6, first record offset u16 at +8, record size u16 at +10)
// followed by the bone records, each with the two linked bone indexes (s16 at +0x80 and +0x82), the
// rule parameter (f32 at +0x84) and the rule kind (u8 at +0x88). Little-endian. Needs no test
// framework.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ZKTest {

struct BoneRuleRecordSpec {
    int16_t firstLink = -1;
    int16_t secondLink = -1;
    float parameter = 0.0f;
    uint8_t kind = 0;
};

// Records from offset `first` (the bytes between the header and it are zero), each `recordSize`
// bytes; the header's fields can be overridden to write malformed data (-1: the true value).
inline std::vector<uint8_t> WriteModelBoneData(const std::vector<BoneRuleRecordSpec>& bones,
                                               uint16_t first = 16, uint16_t recordSize = 0x90,
                                               int32_t countField = -1) {
    std::vector<uint8_t> bytes(first + bones.size() * recordSize, 0);
    auto put16 = [&](size_t at, uint16_t value) {
        bytes[at] = uint8_t(value & 0xFF);
        bytes[at + 1] = uint8_t(value >> 8);
    };
    put16(6, countField >= 0 ? uint16_t(countField) : uint16_t(bones.size()));
    put16(8, first);
    put16(10, recordSize);
    for (size_t i = 0; i < bones.size(); ++i) {
        const size_t at = first + i * recordSize;
        if (recordSize < 0x89) continue;
        put16(at + 0x80, uint16_t(bones[i].firstLink));
        put16(at + 0x82, uint16_t(bones[i].secondLink));
        uint32_t bits;
        std::memcpy(&bits, &bones[i].parameter, sizeof bits);
        for (int b = 0; b < 4; ++b) bytes[at + 0x84 + b] = uint8_t(bits >> (8 * b));
        bytes[at + 0x88] = bones[i].kind;
    }
    return bytes;
}

// Seeds of the bone-rule fuzz target: well-formed rule sets over a three-bone skeleton and the
// malformed forms the loader refuses.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> ModelBoneDataSeeds() {
    const std::vector<BoneRuleRecordSpec> rules = {{1, 2, 0.25f, 3}, {0, -1, 0.5f, 2}, {1, 0, 0.75f, 1}};
    std::vector<uint8_t> cut = WriteModelBoneData(rules);
    cut.pop_back();
    return {
        {"three-rules", WriteModelBoneData(rules)},
        {"no-rules", WriteModelBoneData({{}, {}, {}})},
        {"beyond-the-skeleton", WriteModelBoneData({{}, {}, {}, {0, 1, 1.0f, 1}, {9, 3, 1.0f, 2}})},
        {"tight-records", WriteModelBoneData(rules, 12, 0x89)},
        {"count-past-the-records", WriteModelBoneData(rules, 16, 0x90, 4)},
        {"records-too-short", WriteModelBoneData(rules, 16, 0x88)},
        {"last-record-cut", cut},
        {"short-header", std::vector<uint8_t>(11, 0)},
    };
}

}  // namespace ZKTest
