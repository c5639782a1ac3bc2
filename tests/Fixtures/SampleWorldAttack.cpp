#include "Fixtures/SampleWorldAttack.h"

#include <algorithm>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Core/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"

namespace ZKTest {

namespace SampleWorldAttackParts {

// LockTargetParam: the gathering radius factor at 0 and the candidate range factor at 4.
constexpr zk_uint32 kGatherRadiusFactorAt = 0;
constexpr zk_uint32 kCandidateRangeFactorAt = 4;

// The bare hand's weapon row (the id every empty hand holds) names its action category at 12.
constexpr zk_uint32 kWeaponActionCategoryAt = 12;
// An action-category row holds 64 attack-motion ids; 1 is none. The first attack kind of each
// attack style (2 to 6) sits at 40 * (style - 2).
constexpr zk_int32 kActionCategoryEntries = 64;
constexpr zk_int32 kNoAttackMotion = 1;
constexpr zk_int32 kFirstStyle = 2;
constexpr zk_int32 kLastStyle = 6;
// An attack-motion row: its animation id at 0 and its sub-type at 4 (1: a weapon attack).
constexpr zk_uint32 kMotionSubTypeAt = 4;
constexpr zk_uint8 kWeaponAttackSubType = 1;

ChrParamRow BareHandWeaponRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kEquipBareHandWeaponId), size);
    row.I32(kWeaponActionCategoryAt, kSampleBareHandActionCategoryId);
    return row;
}

ChrParamRow BareHandActionCategoryRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSampleBareHandActionCategoryId), size);
    for (zk_int32 i = 0; i < kActionCategoryEntries; ++i)
        row.I32(static_cast<zk_uint32>(4 * i), kNoAttackMotion);
    for (zk_int32 style = kFirstStyle; style <= kLastStyle; ++style)
        row.I32(static_cast<zk_uint32>(40 * (style - kFirstStyle)), kSamplePunchMotionId);
    return row;
}

ChrParamRow PunchMotionRow(zk_uint32 size) {
    ChrParamRow row(static_cast<zk_uint32>(kSamplePunchMotionId), size);
    row.I32(0, kSamplePunchMotionId).U8(kMotionSubTypeAt, kWeaponAttackSubType);
    return row;
}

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
    if (image == nullptr) return false;
    const auto size = static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, 4 * kActionCategoryEntries));
    switch (static_cast<ChrParamSlot>(slot)) {
        case ChrParamSlot::LockTargetParam: {
            ChrParamRow row(0, size);
            row.F32(kGatherRadiusFactorAt, 1.0f).F32(kCandidateRangeFactorAt, 1.0f);
            *image = WriteChrParamTable({row});
            return true;
        }
        case ChrParamSlot::WeaponParam:
            *image = WriteChrParamTable({ChrParamRow(0, size), BareHandWeaponRow(size)});
            return true;
        case ChrParamSlot::WeaponActionCategoryParam:
            *image = WriteChrParamTable({ChrParamRow(0, size), BareHandActionCategoryRow(size)});
            return true;
        case ChrParamSlot::WeaponAttackMotionParam:
            *image = WriteChrParamTable({ChrParamRow(0, size), PunchMotionRow(size)});
            return true;
        default:
            return false;
    }
}

}  // namespace ZKTest
