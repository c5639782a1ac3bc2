#include "Fixtures/SampleWorldAttack.h"

#include <algorithm>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Core/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/ChrParamTables.h"

namespace ZKTest {

namespace SampleWorldAttackParts {

// LockTargetParam: the gathering radius factor at 0 and the candidate range factor at 4.
constexpr zk_uint32 kGatherRadiusFactorAt = 0;
constexpr zk_uint32 kCandidateRangeFactorAt = 4;

}  // namespace SampleWorldAttackParts

void SetSampleLockedMoveRow(ChrParamRow& row) {
    using namespace ChrMoveParamRow;
    row.Set(kLockedWalkAcceleration, 8.0f).Set(kLockedWalkSpeedMin, 0.5f).Set(kLockedWalkSpeedMax, 2.5f);
    row.Set(kLockedWalkDeceleration, 8.0f).Set(kLockedTurnRate, 6.0f);
    row.Set(kLockedMinDashSpeed, 4.0f).Set(kLockedDashAcceleration, 10.0f);
    row.Set(kLockedDashSpeedMin, 5.0f).Set(kLockedDashSpeedMax, 6.0f).Set(kLockedDashDeceleration, 10.0f);
    row.Set(kLockedDashTurnRateLow, 6.0f).Set(kLockedDashTurnRateHigh, 4.0f);
    row.Set(kLockedDashTurnBlendSpeedLow, 0.0f).Set(kLockedDashTurnBlendSpeedHigh, 6.0f);
}

bool SampleAttackCharacterTable(zk_int32 slot, zk_size_t rowSize, Bytes* image) {
    using namespace SampleWorldAttackParts;
    if (image == nullptr || slot != static_cast<zk_int32>(ChrParamSlot::LockTargetParam)) return false;
    const auto size = static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, kCandidateRangeFactorAt + 4));
    ChrParamRow row(0, size);
    row.F32(kGatherRadiusFactorAt, 1.0f).F32(kCandidateRangeFactorAt, 1.0f);
    *image = WriteChrParamTable({row});
    return true;
}

}  // namespace ZKTest
