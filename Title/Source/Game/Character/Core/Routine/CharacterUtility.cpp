/*
 * Works out stamina costs and drain rates from parameter rows, tells how recently a character's
 * models were drawn, and turns a model's bone data into bone drivers. The public cost and drain
 * functions are thin: each picks a multiplier or a drain kind and leaves the arithmetic to one
 * shared helper in the detail namespace. The draw tests work the same way, passing a getter that
 * selects the pass whose frame stamp counts. Apart from the driver set that the bone rules fill,
 * nothing here changes a character or model.
 */
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"

#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

namespace CharacterUtilityDetail {

// The equipment slots whose models count as the character's: slots 6 to 9.
constexpr zk_int32 kEquipSlotOfGroup6Count = 4;

// The span is inclusive: a latest stamp of 100 with n 2 still passes in frame 102 and fails in
// 103. Adding n to the stamp, rather than taking it from the current frame, avoids an unsigned
// wrap in the first frames.
bool IsDrawnRecently(const CharacterCtrl* character, zk_uint32 n, ChrModelFrameGetter getter) {
    if (character == nullptr) return false;
    return GetLatestModelFrame(character, getter) + n >= AppFlverModelCtrl::GetCurrentFrame();
}

// The common row's drain rates, by drain kind.
constexpr ParamRowField<zk_float32> kDrainRates[4] = {ChrCommonParamRow::kRateA,
                                                      ChrCommonParamRow::kRateLockedA,
                                                      ChrCommonParamRow::kRateB, ChrCommonParamRow::kRateC};
// Runs parallel to kDrainRates, so both tables must keep the same order. Kinds 0 and 1 share load
// id 30: the load lowers them alike and they differ only in the common row's rate.
constexpr zk_int32 kDrainLoadId[4] = {30, 30, 31, 32};
constexpr zk_int32 kCostLackOfStatsId = 19;
// ReadRow gets a bare pointer with no size, so the row length is settled here at compile time, for
// both tables a common row can come from.
static_assert(ChrCommonParamRow::kAttackCostFactor.End() <=
                      GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam) &&
                  ChrCommonParamRow::kAttackCostFactor.End() <=
                      GetChrParamRequiredRowSize(ChrParamSlot::EnemyCommonParam),
              "the common tables keep rows that hold the stamina fields");
static_assert(ChrParamRow::kTimedRate.End() <= GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) &&
                  ChrParamRow::kTimedRate.End() <= GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam),
              "the character tables keep rows that hold the drain base");

// Multiplies the base cost, the action's multiplier, the factor of the current motion and the
// lack-of-stats factor. With base 20, multiplier 1.5, motion factor 0.5 and lack factor 1.2 the
// cost is 18. A missing motion record or calculator counts as factor 1, but a missing row makes
// the whole cost 0.
zk_float32 StaminaCost(const void* common, const ChrMotionStateRecord* motionState,
                       const ChrGameParamCalculator* calculator, zk_float32 equipmentValue,
                       ParamRowField<zk_float32> multiplier) {
    if (common == nullptr) return 0.0f;
    zk_float32 d = 1.0f;
    if (motionState != nullptr) {
        // Dodge and jump are tested first, so an attack that is active during either does not
        // apply its own factor; the two never multiply together.
        if (ChrMotionStateRecord::IsActive(motionState->GetNodeState(kNodeSlotDodge)) ||
            ChrMotionStateRecord::IsActive(motionState->GetNodeState(kNodeSlotJump)))
            d = ReadRow(common, ChrCommonParamRow::kDodgeOrJumpCostFactor);
        else if (motionState->attackActiveWord != 0)
            d = ReadRow(common, ChrCommonParamRow::kAttackCostFactor);
    }
    const zk_float32 rows =
        ReadRow(common, ChrCommonParamRow::kStaminaCostBase) * ReadRow(common, multiplier) * d;
    const zk_float32 factor = calculator != nullptr
                                  ? calculator->GetLackOfStatsFactorUpById(kCostLackOfStatsId, equipmentValue)
                                  : 1.0f;
    return factor * rows;
}

zk_float32 CharacterStaminaCost(const CharacterCtrl* character, ParamRowField<zk_float32> multiplier) {
    if (character == nullptr) return 0.0f;
    const EquipData* equipment = character->GetEquipData();
    return StaminaCost(character->GetCommonRow(), character->GetMotionStateRecord(),
                       character->GetGameParamCalculator(),
                       equipment != nullptr ? equipment->staminaCostValue : 0.0f, multiplier);
}

// The load's reduction is a fraction taken off the product: a timed rate of 100, a common rate of
// 0.5 and a reduction of 0.2 give 40. The kind indexes both tables unchecked and must be 0 to 3.
zk_float32 DrainRate(const void* characterRow, const void* common, const ChrGameParamCalculator* calculator,
                     zk_int32 which) {
    if (characterRow == nullptr || common == nullptr) return 0.0f;
    const zk_float32 reduction =
        calculator != nullptr ? calculator->GetLoadReduction(kDrainLoadId[which]) : 0.0f;
    return ReadRow(characterRow, ChrParamRow::kTimedRate) * ReadRow(common, kDrainRates[which]) *
           (1.0f - reduction);
}

// Null stands for an index outside the skeleton, which bone data can hold because its links are
// not checked against the bone count.
const zk_wchar* BoneName(const MdlSkeleton& skeleton, zk_int32 bone) {
    if (bone < 0 || bone >= static_cast<zk_int32>(skeleton.m_boneCount) || skeleton.m_bones == nullptr)
        return nullptr;
    return skeleton.m_bones[bone].name;
}

}  // namespace CharacterUtilityDetail

zk_uint32 GetLastMainViewFrame(const AppFlverModelCtrl& model) {
    return model.GetPassFrameStamp(AppFlverModelCtrl::kStampCounted);
}

zk_uint32 GetLastSecondaryPassFrame(const AppFlverModelCtrl& model) {
    return model.GetPassFrameStamp(AppFlverModelCtrl::kStampShadow);
}

// Takes the largest stamp over the body and the four equipment models, so one drawn piece is
// enough for the character to count as drawn. Missing models are passed over, and 0 comes back
// when there is none.
zk_uint32 GetLatestModelFrame(const CharacterCtrl* character, ChrModelFrameGetter getter) {
    using namespace CharacterUtilityDetail;
    if (character == nullptr || getter == nullptr) return 0;
    const CharacterModelCtrl* body = character->GetModelCtrl();
    const AppFlverModelCtrl* drawn = body != nullptr ? body->GetDrawModel() : nullptr;
    zk_uint32 latest = drawn != nullptr ? getter(*drawn) : 0;
    if (const ChrAsmCtrl* equipment = character->GetAppearance()) {
        for (zk_int32 i = 0; i < kEquipSlotOfGroup6Count; ++i) {
            const AppFlverModelCtrl* model = equipment->GetEquipSlotModel(EquipSlotOfGroup6(i));
            if (model == nullptr) continue;
            const zk_uint32 frame = getter(*model);
            if (frame > latest) latest = frame;
        }
    }
    return latest;
}

bool IsDrawnInMainViewRecently(const CharacterCtrl* character, zk_uint32 n) {
    return CharacterUtilityDetail::IsDrawnRecently(character, n, &GetLastMainViewFrame);
}

bool IsDrawnInSecondaryPassRecently(const CharacterCtrl* character, zk_uint32 n) {
    return CharacterUtilityDetail::IsDrawnRecently(character, n, &GetLastSecondaryPassFrame);
}

// Works in two passes: the records are first read into a list, then each rule is resolved to bone
// names and offered to the driver set. Absent data is a success with nothing added, and a refused
// header leaves the driver set untouched.
BoneRuleLoadResult LoadRules(BoneDriverSet& driverSet, const MdlSkeleton& skeleton, const ModelBoneData& data,
                             zk_int32* added) {
    using namespace CharacterUtilityDetail;
    if (added != nullptr) *added = 0;
    if (data.bytes == nullptr) return kBoneRulesLoaded;

    ZKUT::ZKSpanReader header(data.bytes, data.size);
    // Three little-endian 16-bit values follow from byte 6: record count, offset of the first
    // record and record size.
    header.Seek(6);
    const zk_size_t count = header.ReadU16LE();
    const zk_size_t first = header.ReadU16LE();
    const zk_size_t recordSize = header.ReadU16LE();
    // The offset is tested before the subtraction, which would otherwise wrap, and the record size
    // before the division. With 1000 bytes, offset 100 and an accepted size of 200, 900 / 200
    // allows 4 records and refuses 5. A count of 0 passes whatever the other two values are.
    const bool recordsFit = count == 0 || (recordSize >= ModelBoneData::kMinRecordSize &&
                                           first <= data.size && count <= (data.size - first) / recordSize);
    if (header.HasFailed() || !recordsFit) {
        char line[160];
        std::snprintf(
            line, sizeof(line),
            "Bone rules refused: %zu bones of %zu bytes from offset %zu do not fit %zu bytes of bone data",
            count, recordSize, first, data.size);
        AppLog::Line(line);
        return kBoneRulesMalformed;
    }

    ZKUT::PODVector<BoneRule> rules(ZKKR::GetDefaultHeap());
    for (zk_size_t i = 0; i < count; ++i) {
        // Stepping by the size from the header lets records be longer than the fields read here;
        // the extra bytes are ignored.
        ZKUT::ZKSpanReader record(data.bytes + first + i * recordSize, recordSize);
        record.Seek(ModelBoneData::kFirstLinkAt);
        const zk_int16 firstLink = record.ReadI16LE();
        const zk_int16 secondLink = record.ReadI16LE();
        const zk_float32 parameter = record.ReadF32LE();
        const zk_uint8 kind = record.ReadU8();
        // Records without a kind or with a negative link yield no rule. The bone index is the
        // record's position, so skipping one does not shift the bones after it.
        if (kind == 0 || firstLink < 0 || secondLink < 0) continue;
        // Kind 1 becomes mode 1, kind 2 becomes mode 0, and any other nonzero kind becomes -1 but
        // is still offered to the driver set.
        const zk_int32 mode = kind == 1 ? 1 : kind == 2 ? 0 : -1;
        rules.push_back(BoneRule{static_cast<zk_int32>(i), firstLink, secondLink, parameter, mode});
    }
    for (const BoneRule& rule : rules) {
        BoneDriverDescription description;
        description.targetName = BoneName(skeleton, rule.bone);
        description.sourceAName = BoneName(skeleton, rule.firstLinkedBone);
        description.sourceBName = BoneName(skeleton, rule.secondLinkedBone);
        description.weight = rule.parameter;
        description.kind = rule.mode;
        // AddDriver stands first in the condition so that it runs even when the caller passes no
        // counter. The result stays kBoneRulesLoaded when a driver is refused; only the count
        // shows it.
        if (driverSet.AddDriver(description) && added != nullptr) ++*added;
    }
    rules.Destroy();
    return kBoneRulesLoaded;
}

zk_float32 GetDodgeStaminaCost(const CharacterCtrl* character) {
    return CharacterUtilityDetail::CharacterStaminaCost(character, ChrCommonParamRow::kDodgeCostMultiplier);
}

zk_float32 GetStepStaminaCost(const CharacterCtrl* character) {
    return CharacterUtilityDetail::CharacterStaminaCost(character, ChrCommonParamRow::kStepCostMultiplier);
}

// Takes the row, motion record and calculator directly, so a cost can be had without a character;
// the dodge and step costs gather the same inputs from one.
zk_float32 GetStandingJumpStaminaCost(const void* commonRow, const ChrMotionStateRecord* motionState,
                                      const ChrGameParamCalculator* calculator, zk_float32 equipmentValue) {
    return CharacterUtilityDetail::StaminaCost(commonRow, motionState, calculator, equipmentValue,
                                               ChrCommonParamRow::kStandingJumpCostMultiplier);
}

zk_float32 GetJumpStaminaCost(const void* commonRow, const ChrMotionStateRecord* motionState,
                              const ChrGameParamCalculator* calculator, zk_float32 equipmentValue) {
    return CharacterUtilityDetail::StaminaCost(commonRow, motionState, calculator, equipmentValue,
                                               ChrCommonParamRow::kJumpCostMultiplier);
}

zk_float32 GetStaminaDrainRateA(const void* characterRow, const void* commonRow,
                                const ChrGameParamCalculator* calculator) {
    return CharacterUtilityDetail::DrainRate(characterRow, commonRow, calculator, 0);
}

// Uses the locked variant of rate A, under the same load reduction.
zk_float32 GetStaminaDrainRateB(const void* characterRow, const void* commonRow,
                                const ChrGameParamCalculator* calculator) {
    return CharacterUtilityDetail::DrainRate(characterRow, commonRow, calculator, 1);
}

zk_float32 GetStaminaDrainRateC(const void* characterRow, const void* commonRow,
                                const ChrGameParamCalculator* calculator) {
    return CharacterUtilityDetail::DrainRate(characterRow, commonRow, calculator, 2);
}

zk_float32 GetStaminaDrainRateD(const void* characterRow, const void* commonRow,
                                const ChrGameParamCalculator* calculator) {
    return CharacterUtilityDetail::DrainRate(characterRow, commonRow, calculator, 3);
}

// The limit is tested first, which keeps the division from meeting zero and lets a limit of 0 or
// less answer 0 even for a negative x. For limit 10, x 4 gives 0.6 and x -3 gives 1.
zk_float32 GetRemainingFraction(zk_float32 x, zk_float32 limit) {
    if (limit <= 0.0f || x >= limit) return 0.0f;
    if (x <= 0.0f) return 1.0f;
    return (limit - x) / limit;
}

// The index counts from 1, so 1 reads the first byte and 10 the last; the row must hold ten bytes.
// An index outside that range answers 0, which a caller cannot tell from a stored 0.
zk_uint8 GetRowByteByIndex(const zk_uint8* row, zk_int32 index) {
    if (row == nullptr || index < 1 || index > 10) return 0;
    return row[index - 1];
}
