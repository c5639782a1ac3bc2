/*
 * Decides from the evasion button, the stick and the character's speed whether a frame asks for a
 * roll, a step or a jump, and grades the equipment load. Update keeps the one changing value, the
 * window timer: a press loads it and holding drains it. The roll and step queries read that timer
 * in the frame of the release, so Update has to run on the frames between. The speed tests demand
 * that two separate velocities agree.
 */
#include "Title/Source/Game/Character/Input/PadEvasionInput.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/FrontEnd/FeSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace PadEvasionInputDetail {
const CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
// A missing row reads as 0, which keeps the window shut and makes IsStandingStill false, since no
// speed is below 0.
zk_float32 CommonValue(ParamRowField<zk_float32> field) {
    const void* row = GetPlayerCommonRow();
    return row != nullptr ? ReadRow(row, field) : 0.0f;
}
zk_float32 Length3(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
// Compares squared lengths, so the limit is a stick length of about 0.00035: moveX 0.001 alone
// (square 0.000001) already counts as tilted.
bool StickTilted(const ChrLogicalInput* input) {
    return input->moveX * input->moveX + input->moveY * input->moveY > PadEvasionInput::kStickEpsilon;
}
}  // namespace PadEvasionInputDetail

// The row reads below pass no length, so these compile-time checks tie each named field's end to
// the row size required of its table.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam) >=
              PlayerCommonParamRow::kStandingSpeed.End());
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::ChrEquipLoadParam) >=
              ChrEquipLoadParamRow::kMediumLimit.End());

bool PadEvasionInput::Init(CharacterCtrl* character) {
    m_windowTimer = 0.0f;
    if (character == nullptr) return false;
    m_character = character;
    return true;
}

void PadEvasionInput::Update(zk_float32 frameTime, const ChrLogicalInput* input) {
    if (input == nullptr) return;
    const bool pressed = input->IsPressed(kButtonEvasion);
    const bool released = input->IsReleased(kButtonEvasion);
    if (pressed && !FeSystem::IsInputCaptured() && IsActionKind4Or5(m_character))
        m_windowTimer = PadEvasionInputDetail::CommonValue(PlayerCommonParamRow::kHoldWindow);
    // The frames of a press and of a release leave the timer alone, so a release is judged by what
    // the held frames left. With a window of 0.5 and frames of 0.25, a release after one held
    // frame sees 0.25 and counts; after two it sees 0 and does not.
    if (!(m_windowTimer > 0.0f) || pressed || released) return;
    if (input->IsHeld(kButtonEvasion))
        m_windowTimer -= frameTime;
    else
        m_windowTimer = 0.0f;
}

bool PadEvasionInput::CanEvade() const {
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return false;
    const bool inActionKind1 =
        status->GetStatusFlag(ChrStatusFlag::GuardCancel) && status->actionKind == kActionKindEvasionAllowed;
    // Action kind 1 overrides only the block word; damage and the tests in the last return still
    // refuse the evasion.
    if (status->evasionBlockWord != 0 && !inActionKind1) return false;
    if (status->GetStatusFlag(ChrStatusFlag::Damage)) return false;
    return !FeSystem::IsInputCaptured() && IsActionKind4Or5(m_character);
}

bool PadEvasionInput::IsRollRelease(const ChrLogicalInput* input) const {
    // Stick tilt separates this from IsStepRelease, so one release can't be both; neither query
    // tests CanEvade.
    return input != nullptr && input->IsReleased(kButtonEvasion) && PadEvasionInputDetail::StickTilted(input) &&
           m_windowTimer > 0.0f;
}

bool PadEvasionInput::IsStepRelease(const ChrLogicalInput* input) const {
    return input != nullptr && input->IsReleased(kButtonEvasion) && !PadEvasionInputDetail::StickTilted(input) &&
           m_windowTimer > 0.0f && IsStandingStill();
}

bool PadEvasionInput::IsJumpPress(const ChrLogicalInput* input) const {
    return input != nullptr && input->IsPressed(kButtonJump) && IsRunningFast() && m_character != nullptr &&
           m_character->QueryProxyState() != 0;
}

// Requires a character: both callers return before this when m_character is null.
void PadEvasionInput::GetSpeeds(zk_float32* action, zk_float32* proxy) const {
    const CharacterActionCtrl* actionCtrl = m_character->GetActionCtrl();
    const ChrPhysicalProxy* physicalProxy = m_character->GetPhysicalProxy();
    *action = actionCtrl != nullptr ? PadEvasionInputDetail::Length3(actionCtrl->GetMoveVelocity()) : 0.0f;
    *proxy = physicalProxy != nullptr ? PadEvasionInputDetail::Length3(physicalProxy->GetMeasuredVelocity()) : 0.0f;
}

bool PadEvasionInput::IsRunningFast() const {
    const ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return false;
    // The override's speed is the least horizontal jump speed it sets.
    const zk_float32 base = status->IsJumpOverrideSet()
                                ? status->jumpOverrides[ChrJumpCtrl::kOverrideLeast]
                                : PadEvasionInputDetail::CommonValue(PlayerCommonParamRow::kRunningSpeed);
    const zk_float32 threshold = base * status->GetSpeedFactor(0);
    zk_float32 action = 0.0f;
    zk_float32 proxy = 0.0f;
    GetSpeeds(&action, &proxy);
    // Both speeds have to reach the threshold: with base 4 and factor 1.5 it is 6, so an action
    // speed of 7 with a proxy speed of 5 is refused.
    return action >= threshold && proxy >= threshold;
}

bool PadEvasionInput::IsStandingStill() const {
    if (m_character == nullptr) return false;
    const zk_float32 threshold = PadEvasionInputDetail::CommonValue(PlayerCommonParamRow::kStandingSpeed);
    zk_float32 action = 0.0f;
    zk_float32 proxy = 0.0f;
    GetSpeeds(&action, &proxy);
    return action < threshold && proxy < threshold;
}

zk_int32 PadEvasionInput::GetEquipLoadClass(zk_float32 ratio) {
    const CharacterManager* characters = PadEvasionInputDetail::Characters();
    const void* row = characters != nullptr ? characters->GetChrEquipLoadParam(ChrEquipLoadParamRow::kLimitsRowId)
                                            : nullptr;
    if (row == nullptr) return 0;
    // The limits are percentages; comparing the ratio with limit / 100 keeps a ratio of exactly
    // that quotient in the lighter class, which ratio x 100 rounded in single precision need not.
    if (ratio <= ReadRow(row, ChrEquipLoadParamRow::kLightLimit) / 100.0f) return 0;
    // With limits of 25 and 75, a ratio of 0.25 gives 0, 0.5 gives 1 and 0.8 gives 2.
    if (ratio <= ReadRow(row, ChrEquipLoadParamRow::kMediumLimit) / 100.0f) return 1;
    return 2;
}
