/*
 * Tells how recently a character's models were drawn, turns a model's bone data into bone drivers,
 * and adds two small value helpers. The draw tests hand a stamp getter down to
 * GetLatestModelFrame, which keeps the highest stamp among the body and the equipment models.
 * LoadRules checks that the whole record table fits before it reads a record, gathers the rules in
 * a temporary list, then gives them to the driver set by bone name. No state is kept here between
 * calls.
 */
#include "Title/Source/Game/Character/CharacterUtility.h"

#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/App/AppLog.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Animation/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/MdlSkeleton.h"

namespace CharacterUtilityDetail {

// The equipment slots whose models count as the character's: slots 6 to 9.
constexpr zk_int32 kEquipSlotOfGroup6Count = 4;
zk_int32 EquipSlotOfGroup6(zk_int32 index) {
    return index + 6;
}

bool IsDrawnRecently(const CharacterCtrl* character, zk_uint32 n, ChrModelFrameGetter getter) {
    if (character == nullptr) return false;
    // Adding n to the stamp, instead of taking it from the current frame, avoids an unsigned wrap
    // in the first frames. With stamp 97 and n 3, frame 100 still passes and frame 101 does not.
    return GetLatestModelFrame(character, getter) + n >= AppFlverModelCtrl::GetCurrentFrame();
}

const zk_wchar* BoneName(const MdlSkeleton& skeleton, zk_int32 bone) {
    // The indices come straight from the bone data, so one outside the skeleton gives null instead
    // of a read past the array; with 40 bones, 39 is the last accepted.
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

zk_uint32 GetLatestModelFrame(const CharacterCtrl* character, ChrModelFrameGetter getter) {
    using namespace CharacterUtilityDetail;
    if (character == nullptr || getter == nullptr) return 0;
    const CharacterModelCtrl* body = character->GetModelCtrl();
    // A missing body model counts as stamp 0, so the equipment models alone can still decide the
    // result.
    zk_uint32 latest = body != nullptr && body->drawModel != nullptr ? getter(*body->drawModel) : 0;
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

BoneRuleLoadResult LoadRules(BoneDriverSet& driverSet, const MdlSkeleton& skeleton, const ModelBoneData& data,
                             zk_int32* added) {
    using namespace CharacterUtilityDetail;
    if (added != nullptr) *added = 0;
    // No bone data is a success with nothing added, not a malformed table.
    if (data.bytes == nullptr) return kBoneRulesLoaded;

    ZKUT::ZKSpanReader header(data.bytes, data.size);
    header.Seek(6);
    const zk_size_t count = header.ReadU16LE();
    const zk_size_t first = header.ReadU16LE();
    const zk_size_t recordSize = header.ReadU16LE();
    // Dividing the space left avoids multiplying untrusted sizes, and the earlier tests keep the
    // subtraction from wrapping. For 220 bytes, a first offset of 20 and an allowed record size of
    // 40, 200 / 40 lets 5 records through and refuses 6. A count of 0 passes whatever the other
    // two fields hold.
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
        ZKUT::ZKSpanReader record(data.bytes + first + i * recordSize, recordSize);
        record.Seek(ModelBoneData::kFirstLinkAt);
        const zk_int16 firstLink = record.ReadI16LE();
        const zk_int16 secondLink = record.ReadI16LE();
        const zk_float32 parameter = record.ReadF32LE();
        const zk_uint8 kind = record.ReadU8();
        if (kind == 0 || firstLink < 0 || secondLink < 0) continue;
        // Kind 1 becomes mode 1 and kind 2 becomes mode 0; a higher kind such as 3 is kept with
        // mode -1, not dropped.
        const zk_int32 mode = kind == 1 ? 1 : kind == 2 ? 0 : -1;
        // The record's position is its bone index, so skipped records still use up a number:
        // record 7 drives bone 7 even when records 0 to 6 gave no rule.
        rules.push_back(BoneRule{static_cast<zk_int32>(i), firstLink, secondLink, parameter, mode});
    }
    for (const BoneRule& rule : rules) {
        BoneDriverDescription description;
        description.targetName = BoneName(skeleton, rule.bone);
        description.sourceAName = BoneName(skeleton, rule.firstLinkedBone);
        description.sourceBName = BoneName(skeleton, rule.secondLinkedBone);
        description.weight = rule.parameter;
        description.kind = rule.mode;
        // A driver the set turns down is left out of the count, but the load still reports
        // success.
        if (driverSet.AddDriver(description) && added != nullptr) ++*added;
    }
    rules.Destroy();
    return kBoneRulesLoaded;
}

zk_float32 GetRemainingFraction(zk_float32 x, zk_float32 limit) {
    // Testing the limit first keeps zero and negative limits away from the division. The result
    // stays within 0 to 1: x 4 of limit 10 gives 0.6.
    if (limit <= 0.0f || x >= limit) return 0.0f;
    if (x <= 0.0f) return 1.0f;
    return (limit - x) / limit;
}

// The index counts from 1, so 3 reads row[2], and the row must hold at least ten bytes. A 0 can be
// a stored value or a refused index.
zk_uint8 GetRowByteByIndex(const zk_uint8* row, zk_int32 index) {
    if (row == nullptr || index < 1 || index > 10) return 0;
    return row[index - 1];
}
