// Writes the seed corpus of the weapon look's rows fuzz target: "MakeEquipWeaponRowsCorpus <folder>".
// Byte 0 chooses the table (0 ChrEquipWeaponParam, 1 EnemyEquipWeaponParam, 2 EnemyCullingParam),
// byte 1 the definitions disabled; the rest is the table image: weapon rows with runs of dummy
// polygons of both creation kinds and every end condition, runs longer than the records, rows one
// byte short of what the weapon look reads, and culling rows of model 0.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"

namespace MakeEquipWeaponRowsCorpusDetail {

constexpr zk_uint32 kWeaponRowSize = 76;

struct Def {
    zk_int32 effectId;
    zk_uint8 kind, first, last, stride, manual, endCondition;
};

ZKTest::ChrParamRow Weapon(zk_uint32 id, const std::vector<Def>& defs, zk_int8 maskA, zk_int8 maskB,
                           zk_uint32 size = kWeaponRowSize) {
    ZKTest::ChrParamRow row(id, kWeaponRowSize);
    row.U8(4, static_cast<zk_uint8>(maskA)).U8(5, static_cast<zk_uint8>(maskB));
    for (zk_uint32 k = 0; k < defs.size() && k < 4; ++k) {
        const Def& d = defs[k];
        row.I32(36 + 4 * k, d.effectId).U8(52 + k, d.kind).U8(56 + k, d.first).U8(60 + k, d.last);
        row.U8(64 + k, d.stride).U8(68 + k, d.manual).U8(72 + k, d.endCondition);
    }
    row.data.resize(size);
    return row;
}

// Entry e of the row holds the bits e, e + 8, ... as eight group numbers.
ZKTest::ChrParamRow Culling(zk_uint32 id, zk_uint32 size) {
    ZKTest::ChrParamRow row(id, size);
    for (zk_uint32 i = 0; i < size; ++i) row.U8(i, static_cast<zk_uint8>(i % 70));
    return row;
}

ZKTest::Bytes Seed(zk_uint8 table, zk_uint8 disabled, const std::vector<ZKTest::ChrParamRow>& rows) {
    ZKTest::Bytes out = {table, disabled};
    const ZKTest::Bytes image = ZKTest::WriteChrParamTable(rows);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace MakeEquipWeaponRowsCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeEquipWeaponRowsCorpusDetail;
    const std::vector<Def> runs = {{77, 0, 10, 7, 0, 0, 2}, {78, 1, 20, 22, 0, 0, 1}, {79, 0, 3, 5, 2, 1, 0},
                                   {80, 1, 12, 0, 0, 0, 2}};
    const std::vector<Def> longRuns = {{90, 0, 0, 255, 1, 0, 2}, {91, 1, 255, 0, 0, 0, 1}, {92, 0, 200, 10, 7, 0, 0},
                                        {-1, 1, 1, 1, 0, 0, 9}};
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"player-weapons", Seed(0, 0, {Weapon(5000, runs, 3, 40), Weapon(5001, {{55, 1, 1, 0, 0, 0, 1}}, -1, 63)})},
        {"player-weapon-short", Seed(0, 0, {Weapon(5000, runs, 3, 40, kWeaponRowSize - 1)})},
        {"player-weapon-long-runs", Seed(0, 0x05, {Weapon(1, longRuns, 64, -128), Weapon(2, runs, 127, 0)})},
        {"enemy-weapons", Seed(1, 0, {Weapon(100000, runs, 1, 2), Weapon(99999999, longRuns, 62, 63)})},
        {"enemy-weapon-short", Seed(1, 0x0A, {Weapon(100000, runs, 1, 2, 40)})},
        {"culling-model-0", Seed(2, 0, {Culling(0, 128), Culling(1, 64)})},
        {"culling-short", Seed(2, 0, {Culling(0, 13)})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeEquipWeaponRowsCorpus", seeds);
}
