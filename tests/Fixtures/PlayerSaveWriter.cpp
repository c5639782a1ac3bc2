/*
 * Lays out one 860-byte record by writing seed patterns first and real values over or after them,
 * then cuts and prefixes such records to make fuzz seeds. Fill and PutWord index into a buffer
 * that WritePlayerSaveRecord has already sized, so offsets must stay inside it.
 * PlayerSaveSeedImages builds its records through the same writer, so a layout change reaches the
 * corpus too.
 */
#include "Fixtures/PlayerSaveWriter.h"

namespace ZKTest {

namespace PlayerSaveWriterDetail {

constexpr zk_uint32 kRecordSize = 860;
constexpr zk_uint32 kAssemblyOffset = 200;
constexpr zk_uint32 kAssemblySize = 162;
constexpr zk_uint32 kAppearanceOffset = 364;
constexpr zk_uint32 kAppearanceSize = 216;
constexpr zk_uint32 kEquipOffset = 580;
constexpr zk_uint32 kEquipSize = 24;
constexpr zk_uint32 kEffectIdOffset = 604;
constexpr zk_uint32 kEffectTimeOffset = 732;
constexpr zk_uint32 kPairCount = 32;

void Fill(Bytes& out, zk_uint32 offset, zk_uint32 size, zk_uint8 seed) {
    for (zk_uint32 b = 0; b < size; ++b) out[offset + b] = static_cast<zk_uint8>(seed + b);
}

void PutWord(Bytes& out, zk_uint32 offset, zk_uint32 value) {
    for (zk_uint32 b = 0; b < 4; ++b) out[offset + b] = static_cast<zk_uint8>(value >> (8 * b));
}

}  // namespace PlayerSaveWriterDetail

Bytes WritePlayerSaveRecord(const PlayerSaveContents& contents) {
    namespace D = PlayerSaveWriterDetail;
    // Zero filling matters: bytes 362 and 363, between the assembly block's end (200 + 162) and
    // the appearance at 364, are written by nothing below.
    Bytes out(D::kRecordSize, 0);
    D::Fill(out, 0, D::kAssemblyOffset, contents.gameDataSeed);
    D::Fill(out, D::kAssemblyOffset, D::kAssemblySize, contents.assemblySeed);
    D::Fill(out, D::kAppearanceOffset, D::kAppearanceSize, contents.appearanceSeed);
    for (zk_uint32 i = 0; i < D::kEquipSize / 4; ++i)
        D::PutWord(out, D::kEquipOffset + 4 * i, static_cast<zk_uint32>(contents.equipState[i]));
    // Must follow the assembly Fill, which covers 346 too. With the default seed the pattern there
    // is 0x40 + 146 = 0xD2.
    if (contents.equipFlagByte >= 0) out[346] = static_cast<zk_uint8>(contents.equipFlagByte);
    // Pairs past 32 are dropped, and absent ones stay zero in both arrays.
    for (zk_uint32 i = 0; i < D::kPairCount && i < contents.effectPairs.size(); ++i) {
        D::PutWord(out, D::kEffectIdOffset + 4 * i, contents.effectPairs[i].first);
        D::PutWord(out, D::kEffectTimeOffset + 4 * i, contents.effectPairs[i].second);
    }
    return out;
}

std::vector<std::pair<std::string, Bytes>> PlayerSaveSeedImages() {
    PlayerSaveContents plain;
    for (zk_uint32 i = 0; i < 32; ++i) plain.effectPairs.emplace_back(100 + i, 30 * i);
    PlayerSaveContents garbage;
    for (zk_uint32 i = 0; i < 32; ++i) garbage.effectPairs.emplace_back(0xFFFFFFF0u - 7 * i, 0x80000000u | i);
    garbage.equipFlagByte = 1;
    auto seed = [](zk_uint8 flags, Bytes record, std::size_t keep) {
        Bytes out{flags};
        if (keep < record.size()) record.resize(keep);
        out.insert(out.end(), record.begin(), record.end());
        return out;
    };
    const Bytes whole = WritePlayerSaveRecord(plain);
    return {
        {"restore-refill.bin", seed(1, whole, whole.size())},
        {"restore-torch.bin", seed(0, whole, whole.size())},
        {"restore-rederive.bin", seed(4, whole, whole.size())},
        {"garbage-pairs.bin", seed(5, WritePlayerSaveRecord(garbage), 860)},
        {"truncated-in-pairs.bin", seed(1, whole, 700)},
        {"truncated-in-appearance.bin", seed(1, whole, 400)},
        {"empty.bin", Bytes{}},
    };
}

}  // namespace ZKTest
