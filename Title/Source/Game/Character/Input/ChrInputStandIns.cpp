#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"

#include <cstring>

#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/SeamlessAllocatorTable.h"

namespace ChrInputStandInsDetail {

ChrInputStandInAnswers*& Answers() {
    static ChrInputStandInAnswers* answers = nullptr;
    return answers;
}

bool SetupFails(const char* name) { return ChrInputStandInSetupFails(name); }

zk_float32 RowF32(const void* row, zk_size_t offset) {
    zk_float32 value;
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + offset, sizeof(value));
    return value;
}

// The two limits of the equipment-load row, as percentages.
constexpr zk_size_t kLightLimitOffset = 8;
constexpr zk_size_t kMediumLimitOffset = 16;
constexpr zk_int32 kLimitsRowId = 1;

}  // namespace ChrInputStandInsDetail

static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrEquipLoadParam) >=
              ChrInputStandInsDetail::kMediumLimitOffset + sizeof(zk_float32));

void SetChrInputStandInAnswers(ChrInputStandInAnswers* answers) { ChrInputStandInsDetail::Answers() = answers; }

bool ChrInputStandInSetupFails(const char* className) {
    ChrInputStandInAnswers* answers = ChrInputStandInsDetail::Answers();
    return answers != nullptr && answers->FailsSetup(className);
}

ZKKR::ZKAllocator* ChrInputStandInAiHeap() {
    ChrInputStandInAnswers* answers = ChrInputStandInsDetail::Answers();
    return answers != nullptr ? answers->GetAiHeap() : nullptr;
}

// ---- Filter

void ChrLogicalInputFilter::SetEntry(zk_int32 index, bool on) {
    if (index < 0 || index >= kEntryCount) return;
    entries[index] = on ? 1 : 0;
}

bool ChrLogicalInputFilter::IsMouseLookBlocked() const {
    for (zk_uint8 entry : entries) {
        if (entry != 0) return true;
    }
    return false;
}

// ---- Pad helpers

bool PadInputHelper::Bind(CharacterCtrl* owner) {
    character = owner;
    return owner != nullptr && !ChrInputStandInsDetail::SetupFails(m_name);
}

void PadInputHelper::Step(zk_float32 dt, const ChrLogicalInput* input) {
    (void)input;
    ++stepCount;
    lastDt = dt;
}

void PadCommandBuffer::Consume(zk_int32 hand, zk_int32 state) {
    consumed.push_back({hand, state});
    if (hand >= 0 && hand < 2) entries[hand].newCommand = 0;
}

void PadInputDetector1::Clear() {
    ++clearCount;
    tests[0] = tests[1] = tests[2] = false;
}

void PadInputDetector4::Step(zk_float32 dt, const ChrLogicalInput* input) {
    PadInputHelper::Step(dt, input);
    values = ChrTargetInfo{};
}

// ---- Equipment load

zk_int32 GetEquipLoadClass(zk_float32 loadFraction) {
    GameManager* game = GetGameManager();
    const CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const void* row =
        characters ? characters->GetChrEquipLoadParam(ChrInputStandInsDetail::kLimitsRowId) : nullptr;
    if (!row) return 0;
    const zk_float32 x = loadFraction * 100.0f;
    if (x <= ChrInputStandInsDetail::RowF32(row, ChrInputStandInsDetail::kLightLimitOffset)) return 0;
    if (x <= ChrInputStandInsDetail::RowF32(row, ChrInputStandInsDetail::kMediumLimitOffset)) return 1;
    return 2;
}
