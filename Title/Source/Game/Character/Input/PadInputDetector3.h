// The pad manipulator's third input detector: the requests of the spare action button (logical
// action 24, which no other reader of the logical input uses). It keeps no state of its own and
// has no frame step: every test reads the frame's logical input when it is asked.
//   first         action 24 pressed with the guard button (action 7) not held
//   second        action 24 held (the manipulator asks it only while the item-use node runs)
//   third, special action 24 pressed with the guard button held (the manipulator buffers the
//                 special one while the status record asks for a buffered request)
//   confirmation  action 24 still held with the guard button, which confirms a buffered special
//                 request
// Every test is false without a bound character or an input. O(1); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class ChrLogicalInput;

class PadInputDetector3 {
public:
    static constexpr zk_int32 kActionButton = 24;
    static constexpr zk_int32 kActionGuard = 7;

    PadInputDetector3() = default;
    // Stores the character (not owned); false for none.
    bool Bind(CharacterCtrl* character);
    CharacterCtrl* GetCharacter() const { return m_character; }

    bool IsFirst(const ChrLogicalInput* input) const;
    bool IsSecond(const ChrLogicalInput* input) const;
    bool IsThird(const ChrLogicalInput* input) const;
    bool IsSpecial(const ChrLogicalInput* input) const;
    bool IsConfirmation(const ChrLogicalInput* input) const;

private:
    CharacterCtrl* m_character = nullptr;
};
