// Writes the seed corpus of the boss battle rows' fuzz target: "MakeBossBattleRowCorpus <folder>".
// Byte 0 is the host's phantom count; the rest is the table image: battle rows that fit (two
// groups with gauges, a victory delay, flags and an event value, a bonfire's level), rows one byte
// short (alone and before a whole row), and rows of extreme values.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/EventFlagsInPlay.h"

namespace MakeBossBattleRowCorpusDetail {

constexpr zk_uint32 kRowSize = 68;

// Reward 500, bullet 1, two flags, value 5, camera parameter 41, status 9, gauge kinds 1 and 2,
// result byte 1, groups 10 and 11, name ids 900-902, the delay, the bonfire, area value 0.75.
ZKTest::ChrParamRow Battle(zk_uint32 id, zk_float32 delay, zk_int32 bonfire = 0, zk_uint32 size = kRowSize) {
    ZKTest::ChrParamRow row(id, kRowSize);
    row.I32(0, 500).I32(4, 1).I32(16, static_cast<zk_int32>(ZKTest::EventTestFlag(16)));
    row.I32(20, static_cast<zk_int32>(ZKTest::EventTestFlag(20))).I32(24, 5).I32(28, 41).I32(32, 9);
    row.U8(36, 1).U8(37, 2).U8(39, 1).U8(40, 10).U8(41, 11);
    row.I32(44, 900).I32(48, 901).I32(52, 902).F32(56, delay).I32(60, bonfire).F32(64, 0.75f);
    row.data.resize(size);
    return row;
}

ZKTest::ChrParamRow Extreme(zk_uint32 id) {
    ZKTest::ChrParamRow row(id, kRowSize);
    row.I32(0, -1).I32(4, 0x7FFFFFFF).I32(16, -1).I32(20, 0x7FFFFFFF).I32(24, 0x7FFFFFFF).I32(28, -1);
    row.I32(32, -0x7FFFFFFF - 1).U8(36, 0xFF).U8(37, 2).U8(38, 1).U8(39, 0xFF).U8(40, 0xFF).U8(41, 1).U8(42, 2);
    row.I32(44, -1).F32(56, std::numeric_limits<zk_float32>::quiet_NaN()).I32(60, -1);
    row.F32(64, std::numeric_limits<zk_float32>::infinity());
    return row;
}

ZKTest::Bytes Seed(zk_uint8 phantoms, const std::vector<ZKTest::ChrParamRow>& rows) {
    ZKTest::Bytes out = {phantoms};
    const ZKTest::Bytes image = ZKTest::WriteChrParamTable(rows);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace MakeBossBattleRowCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeBossBattleRowCorpusDetail;
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"battles-fit", Seed(0, {Battle(1, 2.5f), Battle(7, 0.0f, 3)})},
        {"battle-short", Seed(0, {Battle(1, 2.5f, 0, kRowSize - 1)})},
        // A row one byte short with a whole row after it: no battle of the short one.
        {"regression-short-row-before-whole-row", Seed(0, {Battle(1, 2.5f, 0, kRowSize - 1), Battle(2, 1.0f)})},
        {"battle-phantoms", Seed(3, {Battle(1, 0.5f)})},
        {"battle-extreme", Seed(255, {Extreme(0), Extreme(1), Battle(2, -1.0f)})},
        {"battle-no-groups", Seed(1, {ZKTest::ChrParamRow(1, kRowSize)})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeBossBattleRowCorpus", seeds);
}
