/*
 * Pulses the QuickStop status flag when the stick is let go at speed and stays released through a
 * short delay. A locally driven character runs a two-state timer, idle then armed; any other
 * copies the flag from a manipulator bit and leaves the timer alone.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerQuickStopCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace PlayerQuickStopCtrlDetail {
// PlayerCommonParam: the speed above which a release arms the stop, and its delay.
inline constexpr ParamRowField<zk_float32> kSpeedThreshold{172};
inline constexpr ParamRowField<zk_float32> kDelay{176};
}  // namespace PlayerQuickStopCtrlDetail

void PlayerQuickStopCtrl::Update(zk_float32 dt) {
    namespace D = PlayerQuickStopCtrlDetail;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    // Lowered ahead of the remaining early returns, so a raised flag lasts until the next update
    // unless that one raises it again.
    status->SetStatusFlag(ChrStatusFlag::QuickStop, false);
    const CharacterOperator* op = m_character->GetOperator();
    if (op == nullptr) return;
    const ChrManipulator* manipulator = op->GetManipulator();
    if (!op->IsLocallyDriven()) {
        if (manipulator != nullptr && manipulator->TestBit3(kRemoteBit)) status->SetStatusFlag(ChrStatusFlag::QuickStop, true);
        return;
    }
    const Vector4 stick = manipulator != nullptr ? manipulator->GetVector(0) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const zk_float32 length = std::sqrt(stick.x * stick.x + stick.z * stick.z);
    // Pushing the stick again cancels an armed stop. A missing manipulator reads as a zero stick,
    // which counts as released.
    if (length > kReleasedLength) {
        m_state = kIdle;
        m_timer = 0.0f;
        return;
    }
    const void* common = GetPlayerCommonRow();
    if (m_state == kIdle) {
        const CharacterActionCtrl* action = m_character->GetActionCtrl();
        const Vector4 v = action != nullptr ? action->GetMoveVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        const zk_float32 speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Speed includes the vertical part, and without the common row nothing arms. Arming
        // returns at once, so the countdown starts on the following update.
        if (common != nullptr && speed > ReadRow(common, D::kSpeedThreshold)) {
            m_state = kArmed;
            m_timer = ReadRow(common, D::kDelay);
        }
        return;
    }
    m_timer -= dt;
    // The test is strict: with a delay of 0.05 and steps of 0.02 the timer runs 0.03, 0.01, -0.01
    // and the flag rises on the third update after arming.
    if (m_timer < 0.0f) {
        status->SetStatusFlag(ChrStatusFlag::QuickStop, true);
        m_state = kIdle;
        m_timer = 0.0f;
    }
}
