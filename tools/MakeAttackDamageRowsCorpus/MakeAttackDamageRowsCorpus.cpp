// Writes the seed corpus of the attack damage rows' fuzz target: "MakeAttackDamageRowsCorpus
// <folder>". Byte 0 chooses the offered table (0 damage rows, 1 trace colour rows); the rest is the
// table image: rows that chain, carry second volumes and trace effects, and rows one byte short.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DamageParamWriter.h"

namespace MakeAttackDamageRowsCorpusDetail {

ZKTest::Bytes Seed(zk_uint8 kind, const std::vector<ZKTest::ChrParamRow>& rows) {
    ZKTest::Bytes out = {kind};
    const ZKTest::Bytes image = ZKTest::WriteChrParamTable(rows);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

ZKTest::ChrParamRow Damage(zk_uint32 id, zk_int32 next, zk_uint32 size) {
    ZKTest::ChrParamRow row(id, size);
    if (size < 0x70) return row;
    return row.I32(0x04, next).U8(0x31, 1).F32(0x34, 0.5f).F32(0x38, 1.0f).I32(0x54, 900).F32(0x68, 0.25f);
}

}  // namespace MakeAttackDamageRowsCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeAttackDamageRowsCorpusDetail;
    const zk_uint32 fit = ZKTest::kDamageParamRowSize;
    std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"damage-chain", Seed(0, {Damage(1, 5, fit), Damage(5, 7, fit), Damage(7, 1, fit)})},
        {"damage-short", Seed(0, {Damage(1, 5, 0x6F), Damage(5, 0, 0x6F)})},
        {"damage-disabled-first", Seed(0, {Damage(7, 0, fit).U8(0x31, 7)})},
        {"colour-fit", Seed(1, {ZKTest::ChrParamRow(1, 3).U8(0, 0x12), ZKTest::ChrParamRow(5, 3)})},
        {"colour-short", Seed(1, {ZKTest::ChrParamRow(1, 2), ZKTest::ChrParamRow(5, 2)})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeAttackDamageRowsCorpus", seeds);
}
