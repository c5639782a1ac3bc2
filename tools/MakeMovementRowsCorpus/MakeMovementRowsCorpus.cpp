// Writes the seed corpus of the movement controls' rows fuzz target: "MakeMovementRowsCorpus <folder>".
// Byte 0 chooses the table (0 ChrMoveParam, 1 EnemyMoveParam, 2 ChrCommonParam, 3 EnemyCommonParam,
// 4 PlayerCommonParam, 5 EnemyAttackMoveParam); the rest is the table image: rows of walking,
// running, dashing and turning values, attack-move rows, rows one byte short of the kept size, and
// rows of extreme values. The seeds' bytes also script the stick and the enemy's inputs.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"

namespace MakeMovementRowsCorpusDetail {

ZKTest::Bytes Seed(zk_uint8 table, const std::vector<ZKTest::ChrParamRow>& rows) {
    ZKTest::Bytes out = {table};
    const ZKTest::Bytes image = ZKTest::WriteChrParamTable(rows);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

ZKTest::ChrParamRow Cut(ZKTest::ChrParamRow row) {
    row.data.pop_back();
    return row;
}

// Every float of the row's first bytes the value, the rest left.
ZKTest::ChrParamRow Filled(ZKTest::ChrParamRow row, zk_float32 value, zk_uint32 bytes) {
    for (zk_uint32 at = 0; at + 4 <= bytes && at + 4 <= row.data.size(); at += 4) row.F32(at, value);
    return row;
}

}  // namespace MakeMovementRowsCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeMovementRowsCorpusDetail;
    const zk_float32 huge = std::numeric_limits<zk_float32>::max();
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    ZKTest::ChrParamRow run = ZKTest::ChrMoveRow(1);
    run.Set(ChrMoveParamRow::kWalkSpeedMin, 1.0f).Set(ChrMoveParamRow::kWalkSpeedMax, 2.0f);
    run.Set(ChrMoveParamRow::kRunAcceleration, 10.0f).Set(ChrMoveParamRow::kRunSpeedMin, 2.0f);
    run.Set(ChrMoveParamRow::kRunSpeedMax, 4.0f).Set(ChrMoveParamRow::kRunDeceleration, 20.0f);
    run.Set(ChrMoveParamRow::kTurnRateLow, 3.0f).Set(ChrMoveParamRow::kTurnRateHigh, 6.0f);
    run.Set(ChrMoveParamRow::kDashSpeedMin, 5.0f).Set(ChrMoveParamRow::kDashSpeedMax, 6.0f);
    run.Set(ChrMoveParamRow::kLockedTurnRate, 4.0f);
    ZKTest::ChrParamRow enemy = run;
    enemy.id = 1000000;
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"move-run", Seed(0, {run})},
        {"move-short", Seed(0, {Cut(run)})},
        {"move-huge", Seed(0, {Filled(ZKTest::ChrMoveRow(1), huge, 256)})},
        {"move-negative", Seed(0, {Filled(ZKTest::ChrMoveRow(1), -3.0f, 764)})},
        {"move-not-a-number", Seed(0, {Filled(ZKTest::ChrMoveRow(1), nan, 128)})},
        {"enemy-move", Seed(1, {enemy, Filled(ZKTest::ChrMoveRow(1000001), huge, 764)})},
        {"common", Seed(2, {ZKTest::ChrCommonRow(1).Set(ChrCommonParamRow::kCapsuleRadius, 0.4f)})},
        {"common-short", Seed(2, {Cut(ZKTest::ChrCommonRow(1))})},
        {"enemy-common-huge", Seed(3, {Filled(ZKTest::ChrCommonRow(1000000), huge, 896)})},
        {"player-common", Seed(4, {Filled(ZKTest::PlayerCommonRow(0), 0.5f, 340)})},
        {"player-common-short", Seed(4, {Cut(ZKTest::PlayerCommonRow(0))})},
        {"attack-moves", Seed(5, {ZKTest::ChrParamRow(1, ZKTest::kEnemyAttackMoveRowSize)
                                      .Set(EnemyAttackMoveParamRow::kDashAcceleration, 8.0f)
                                      .Set(EnemyAttackMoveParamRow::kDashSpeed, 5.0f)
                                      .Set(EnemyAttackMoveParamRow::kTurnSpeedStart, 1.0f)
                                      .Set(EnemyAttackMoveParamRow::kTurnSpeedEnd, 3.0f)
                                      .Set(EnemyAttackMoveParamRow::kTurnRampSpeedStart, 0.0f)
                                      .Set(EnemyAttackMoveParamRow::kTurnRampSpeedEnd, 0.0f)
                                      .Set(EnemyAttackMoveParamRow::kSideWalkSpeedFactor, 1.5f)
                                      .Set(EnemyAttackMoveParamRow::kReferenceDummyPoly, zk_uint8{5}),
                                  Filled(ZKTest::ChrParamRow(2, ZKTest::kEnemyAttackMoveRowSize), -huge, 56)})},
        {"attack-move-short", Seed(5, {ZKTest::ChrParamRow(1, ZKTest::kEnemyAttackMoveRowSize - 1)})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMovementRowsCorpus", seeds);
}
