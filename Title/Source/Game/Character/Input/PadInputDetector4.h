// The pad manipulator's fourth input detector: the interaction button. Its press test is logical
// action 15 pressed, its hold test action 15 held, its second press test action 16 pressed; these
// read the frame's logical input when asked. Its one frame step resets its four values and, when
// action 15 was pressed while the event system's key-guide manager shows a prompt (display state
// 1 or 2, not suppressed), confirms the press and takes the prompt's kind and entity as the
// values' action and target; the confirmation and the values last one frame.
// O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

class CharacterCtrl;
class ChrLogicalInput;

class PadInputDetector4 {
public:
    static constexpr zk_int32 kActionPress = 15;
    static constexpr zk_int32 kActionSecondPress = 16;

    PadInputDetector4() = default;
    // Stores the character (not owned); false for none.
    bool Bind(CharacterCtrl* character);
    CharacterCtrl* GetCharacter() const { return m_character; }

    void Step(zk_float32 frameTime, const ChrLogicalInput* input);

    bool IsPress(const ChrLogicalInput* input) const;
    bool IsHold(const ChrLogicalInput* input) const;
    bool IsSecondPress(const ChrLogicalInput* input) const;
    // The last step's press was answered by a shown prompt.
    bool IsConfirmed() const { return m_confirmed; }
    const ChrTargetInfo& GetValues() const { return m_values; }

private:
    CharacterCtrl* m_character = nullptr;
    bool m_confirmed = false;
    ChrTargetInfo m_values;
};
