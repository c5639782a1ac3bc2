// Writes the seed corpus of the boss parts rows' fuzz target: "MakeBossPartsRowsCorpus <folder>".
// Byte 0 chooses the offered table (0 BossParam, 1 BossPartsParam, 2 BossPartsModelParam); the rest
// is the table image: rows that fit, with parts, event flags, culling groups, phases and key ids,
// and rows one byte short.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeBossPartsRowsCorpusDetail {

ZKTest::Bytes Seed(zk_uint8 kind, const std::vector<ZKTest::ChrParamRow>& rows) {
    ZKTest::Bytes out = {kind};
    const ZKTest::Bytes image = ZKTest::WriteChrParamTable(rows);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

ZKTest::ChrParamRow Boss(zk_uint32 size) {
    ZKTest::ChrParamRow row(0, size);
    if (size < 68) return row;
    for (zk_uint32 i = 0; i < 4; ++i)
        row.I32(4 + 16 * i, 100 * static_cast<zk_int32>(i)).U8(8 + 16 * i, static_cast<zk_uint8>(i)).I32(16 + 16 * i, 50 + static_cast<zk_int32>(i));
    return row;
}

ZKTest::ChrParamRow ModelState(zk_uint32 a, zk_uint32 size) {
    ZKTest::ChrParamRow row(a, size);
    if (size < 38) return row;
    row.U8(0, static_cast<zk_uint8>(a)).U8(1, static_cast<zk_uint8>(63)).U8(7, static_cast<zk_uint8>(a * 3)).U8(8 + a % 6, 0);
    for (zk_uint32 k = 14; k < 38; ++k) row.U8(k, static_cast<zk_uint8>(k));
    return row;
}

}  // namespace MakeBossPartsRowsCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeBossPartsRowsCorpusDetail;
    std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"boss-fit", Seed(0, {Boss(68)})},
        {"boss-short", Seed(0, {Boss(67)})},
        {"parts-fit", Seed(1, {ZKTest::ChrParamRow(1, 8).U8(0, 2).U8(1, 0xFF).I32(4, 30)})},
        {"parts-short", Seed(1, {ZKTest::ChrParamRow(1, 7)})},
        {"model-states-fit", Seed(2, {ModelState(1, 38), ModelState(5, 38), ModelState(9, 38)})},
        {"model-states-short", Seed(2, {ModelState(1, 37), ModelState(2, 37)})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeBossPartsRowsCorpus", seeds);
}
