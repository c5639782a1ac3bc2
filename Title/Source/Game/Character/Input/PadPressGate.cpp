/*
 * Sorts presses of one button into long and short, and answers press and guard queries gated by
 * the status record's request counters. Update counts a timer down from the press and raises
 * one-frame results, which IsLongPress and IsShortPress read, so they need that frame's Update
 * first. The guard predicates keep no state and work from the character and input passed in.
 */
#include "Title/Source/Game/Character/Input/PadPressGate.h"

#include <cstring>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace PadPressGateDetail {

// PlayerCommonParam: the long-press time.
constexpr zk_size_t kLongPressTimeAt = 128;

// No status record or an index out of range reads as 0, the same as a clear counter, so
// PressGate's press tests can still pass without a character.
zk_int32 Counter(const CharacterCtrl* character, zk_int32 n) {
    const ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    return status && n >= 0 && n < ChrStatusRecord::kRequestCounterCount ? status->requestCounters[n] : 0;
}

bool Flag(const CharacterCtrl* character, ChrStatusFlag flag) {
    const ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    return status && status->GetStatusFlag(flag);
}

zk_float32 LongPressTime() {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const void* row = characters ? characters->GetPlayerCommonParam() : nullptr;
    // Without a row the time stays 0, so the first held frame of positive length already makes a
    // long press.
    zk_float32 time = 0.0f;
    if (row) std::memcpy(&time, static_cast<const zk_uint8*>(row) + kLongPressTimeAt, sizeof(time));
    return time;
}

}  // namespace PadPressGateDetail

void PressGate::Reset(CharacterCtrl* character) {
    *this = PressGate();
    m_character = character;
}

void PressGate::Update(zk_float32 frameTime, const ChrLogicalInput* input) {
    m_longPress = 0;
    m_shortPress = 0;
    if (!input) return;
    if (input->IsPressed(kButtonLongPress)) {
        m_timer = PadPressGateDetail::LongPressTime();
        const EquipData* equip = m_character ? m_character->GetEquipData() : nullptr;
        const zk_int32 holding = equip ? equip->GetHoldStyle() : 0;
        // The choice is made at the press and lasts until the next one, so changing the hold style
        // while the button is down has no effect.
        m_blocked = holding == 2 || holding == 3 || holding == 5 || holding == 6 ? 1 : 0;
    } else if (!input->IsReleased(kButtonLongPress)) {
        if (input->IsHeld(kButtonLongPress)) {
            const zk_float32 before = m_timer;
            m_timer -= frameTime;
            // True only on the crossing below 0, so one hold reports once. With a time of 0.5 and
            // frames of 0.25 the held frames leave 0.25, 0 and -0.25: the third is the long press.
            if (before >= 0.0f && m_timer < 0.0f) m_longPress = 1;
        } else {
            m_timer = 0.0f;
        }
    }
    // A long press has left the timer negative, so its release isn't short as well; a release at
    // exactly 0 still is.
    if (input->IsReleased(kButtonLongPress) && m_timer >= 0.0f) m_shortPress = 1;
}

bool PressGate::CounterClear(zk_int32 counter) const {
    return PadPressGateDetail::Counter(m_character, counter) == 0;
}

bool PressGate::IsLongPress() const {
    return !m_blocked && CounterClear(kCounterButton8) && m_longPress;
}

bool PressGate::IsShortPress() const {
    return !m_blocked && CounterClear(kCounterButton8) && m_shortPress;
}

// Doesn't consult m_blocked, so the press is reported even in hold styles that block the long and
// short results.
bool PressGate::IsPressed8(const ChrLogicalInput* input) const {
    return input && CounterClear(kCounterButton8) && input->IsPressed(kButtonLongPress);
}

bool PressGate::IsPressed11(const ChrLogicalInput* input) const {
    return input && CounterClear(kCounterButton11) && input->IsPressed(kButtonItem1);
}

bool PressGate::IsPressed10(const ChrLogicalInput* input) const {
    return input && CounterClear(kCounterButton10) && input->IsPressed(kButtonItem2);
}

// ---- Guard predicates

namespace PadGuardPredicates {

bool GuardPressedNow(const CharacterCtrl* character, const ChrLogicalInput* input) {
    namespace D = PadPressGateDetail;
    // Falling answers true before the counters and the input are looked at, even with a null
    // input.
    if (D::Flag(character, ChrStatusFlag::Falling)) return true;
    if (D::Counter(character, 50) != 0) return false;
    return input && input->IsPressed(kGuardButton);
}

bool GuardHeld(const CharacterCtrl* character, const ChrLogicalInput* input) {
    namespace D = PadPressGateDetail;
    if (D::Flag(character, ChrStatusFlag::Falling)) return true;
    if (D::Counter(character, 50) != 0) return false;
    return input && input->IsHeld(kGuardButton);
}

bool GuardPressedWhileGuardable(const CharacterCtrl* character, const ChrLogicalInput* input) {
    namespace D = PadPressGateDetail;
    if (D::Flag(character, ChrStatusFlag::Falling)) return true;
    // Counter 20 has to be set together with 28 or 29. GuardPressedWhileFree wants 20 set with
    // both of those clear, so outside Falling one press satisfies at most one of the two.
    if (D::Counter(character, 20) != 0 && (D::Counter(character, 28) != 0 || D::Counter(character, 29) != 0))
        return input && input->IsPressed(kGuardButton);
    return false;
}

bool GuardPressedWhileFree(const CharacterCtrl* character, const ChrLogicalInput* input) {
    namespace D = PadPressGateDetail;
    if (D::Flag(character, ChrStatusFlag::Falling)) return true;
    if (D::Counter(character, 20) == 0 || D::Counter(character, 28) != 0 || D::Counter(character, 29) != 0)
        return false;
    return input && input->IsPressed(kGuardButton);
}

bool IsGuardActive(const CharacterCtrl* character) {
    namespace D = PadPressGateDetail;
    if (D::Flag(character, ChrStatusFlag::Falling)) return true;
    if (D::Counter(character, 20) == 0) return false;
    // The same counter condition as GuardPressedWhileGuardable, without the button.
    return D::Counter(character, 28) != 0 || D::Counter(character, 29) != 0;
}

}  // namespace PadGuardPredicates
