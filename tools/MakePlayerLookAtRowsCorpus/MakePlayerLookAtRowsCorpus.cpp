// Writes the seed corpus of the player's head rows fuzz target: "MakePlayerLookAtRowsCorpus <folder>".
// Byte 0 chooses the table (0 ChrCommonParam, 1 ChrMoveParam, 2 PlayerCommonParam,
// 3 WeaponTypeParam, 4 WeaponParam); the rest is the table image: rows with head limits, turn
// rates, follow angles and weapon factors, rows one byte short of the kept size, and rows of
// extreme values.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"

namespace MakePlayerLookAtRowsCorpusDetail {

// Eight head values: yaw min, yaw max, pitch max, pitch min, two unused, yaw speed, pitch speed.
const std::vector<zk_float32> kLimits = {-1.2f, 1.2f, 0.8f, -0.8f, 0.0f, 0.0f, 2.0f, 1.5f};

// Writes the values to consecutive elements of the field that starts at first, so a list of eight
// fills eight elements. The row is taken and returned by value, which leaves the caller's row as
// it was and lets calls nest to fill two blocks of one row.
ZKTest::ChrParamRow Limits(ZKTest::ChrParamRow row, ParamRowField<zk_float32> first, const std::vector<zk_float32>& values) {
    for (zk_uint32 i = 0; i < values.size(); ++i) row.Set(first.At(i), values[i]);
    return row;
}

// Puts the table number in front of the image. It has to match the kind of rows passed, as nothing
// here checks that the two agree.
ZKTest::Bytes Seed(zk_uint8 table, const std::vector<ZKTest::ChrParamRow>& rows) {
    ZKTest::Bytes out = {table};
    const ZKTest::Bytes image = ZKTest::WriteChrParamTable(rows);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// Works on a copy, so the full row can still go into another seed. The row must not be empty,
// because pop_back needs an element to remove.
ZKTest::ChrParamRow Cut(ZKTest::ChrParamRow row) {
    row.data.pop_back();
    return row;
}

}  // namespace MakePlayerLookAtRowsCorpusDetail

// Prepares an ordinary and an extreme version of the rows for most tables, then packs them into
// seeds by table number. Each short seed reuses an ordinary row through Cut.
int main(int argc, char** argv) {
    using namespace MakePlayerLookAtRowsCorpusDetail;
    // The largest finite float, not infinity: it passes a finiteness check, yet doubling it
    // overflows to infinity.
    const zk_float32 huge = std::numeric_limits<zk_float32>::max();
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    // In the order of kLimits, the yaw minimum lies above the yaw maximum, the pitch maximum is
    // not a number, and the yaw speed is negative.
    const std::vector<zk_float32> extreme = {huge, -huge, nan, huge, 1.0f, 1.0f, -huge, huge};
    // The inner call fills the normal limits and the outer one the animation-driven limits, both
    // with the same eight values.
    ZKTest::ChrParamRow common = Limits(Limits(ZKTest::ChrCommonRow(1), ChrCommonParamRow::kLookLimits, kLimits),
                                        ChrCommonParamRow::kLookLimitsAnimationDriven, kLimits);
    common.Set(ChrCommonParamRow::kCapsuleRadius, 0.4f);
    ZKTest::ChrParamRow wild = Limits(ZKTest::ChrCommonRow(2), ChrCommonParamRow::kLookLimits, extreme);
    wild.Set(ChrCommonParamRow::kCapsuleRadius, huge);
    ZKTest::ChrParamRow move = ZKTest::ChrMoveRow(1);
    move.Set(ChrMoveParamRow::kLockedTurnRate, 3.0f).Set(ChrMoveParamRow::kAimTurnRate, 2.0f);
    ZKTest::ChrParamRow wildMove = ZKTest::ChrMoveRow(2);
    wildMove.Set(ChrMoveParamRow::kLockedTurnRate, -huge).Set(ChrMoveParamRow::kAimTurnRate, nan);
    ZKTest::ChrParamRow player = Limits(ZKTest::PlayerCommonRow(0), PlayerCommonParamRow::kItemUseLookLimits, kLimits);
    player.Set(PlayerCommonParamRow::kLookFollowUpAngle, 0.3f).Set(PlayerCommonParamRow::kLookFollowDownAngle, 0.2f);
    // Has the same row id, 0, as the ordinary player row, and goes into a seed of its own instead
    // of sharing a table with it.
    ZKTest::ChrParamRow steep = Limits(ZKTest::PlayerCommonRow(0), PlayerCommonParamRow::kItemUseLookLimits, extreme);
    // This is a quarter turn in radians. Rounded to a float it lies slightly above the exact
    // value, so the tangent there is huge and negative.
    steep.Set(PlayerCommonParamRow::kLookFollowUpAngle, 1.5707964f).Set(PlayerCommonParamRow::kLookFollowDownAngle, -huge);
    // Rows of exactly the required size make Cut land one byte below it.
    const zk_uint32 typeSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponTypeParam);
    const zk_uint32 weaponSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam);
    ZKTest::ChrParamRow left = Limits(ZKTest::ChrParamRow(1, typeSize), WeaponTypeParamRow::kLookLimitFactors,
                                      {0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f});
    left.Set(WeaponTypeParamRow::kAimTurnRateFactor, 0.5f);
    ZKTest::ChrParamRow right = Limits(ZKTest::ChrParamRow(2, typeSize), WeaponTypeParamRow::kLookLimitFactors, extreme);
    right.Set(WeaponTypeParamRow::kAimTurnRateFactor, huge);
    // The weapon seeds put an integer at offset 16: 1 and 2 match the ids of the weapon type rows
    // above, while -1 and 0x7FFFFFFF are the odd cases, at the sign edge of a 32-bit id.
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"common-limits", Seed(0, {common, wild})},
        {"common-short", Seed(0, {Cut(common)})},
        {"move-turn-rates", Seed(1, {move, wildMove})},
        {"move-short", Seed(1, {Cut(move)})},
        {"player-common", Seed(2, {player})},
        {"player-common-steep", Seed(2, {steep})},
        {"player-common-short", Seed(2, {Cut(player)})},
        {"weapon-types", Seed(3, {left, right})},
        {"weapon-types-short", Seed(3, {Cut(left)})},
        {"weapons", Seed(4, {ZKTest::ChrParamRow(100, weaponSize).I32(16, 1), ZKTest::ChrParamRow(200, weaponSize).I32(16, 2)})},
        {"weapons-odd-types", Seed(4, {ZKTest::ChrParamRow(7, weaponSize).I32(16, -1), ZKTest::ChrParamRow(8, weaponSize).I32(16, 0x7FFFFFFF)})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakePlayerLookAtRowsCorpus", seeds);
}
