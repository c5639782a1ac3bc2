/*
 * Turns the action and guard buttons of one input frame into request tests that store nothing, so
 * a caller can ask them in any order.
 */
#include "Title/Source/Game/Character/Input/PadInputDetector3.h"

#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"

bool PadInputDetector3::Bind(CharacterCtrl* character) {
    m_character = character;
    return character != nullptr;
}

// The guard test makes this and IsThird exclusive.
bool PadInputDetector3::IsFirst(const ChrLogicalInput* input) const {
    return m_character && input && input->IsPressed(kActionButton) && !input->IsHeld(kActionGuard);
}

// Ignores the guard button, so it is also true whenever IsConfirmation is.
bool PadInputDetector3::IsSecond(const ChrLogicalInput* input) const {
    return m_character && input && input->IsHeld(kActionButton);
}

bool PadInputDetector3::IsThird(const ChrLogicalInput* input) const {
    return m_character && input && input->IsPressed(kActionButton) && input->IsHeld(kActionGuard);
}

bool PadInputDetector3::IsSpecial(const ChrLogicalInput* input) const {
    return IsThird(input);
}

bool PadInputDetector3::IsConfirmation(const ChrLogicalInput* input) const {
    return m_character && input && input->IsHeld(kActionButton) && input->IsHeld(kActionGuard);
}
