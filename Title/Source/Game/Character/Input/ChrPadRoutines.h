// Small pad-side routines of the player's input: the talk target the pad manipulator offers a
// talk to (the event manager's current talk partner) and the trigger and hold tests of the
// logical actions 15 and 16. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class ChrLogicalInput;

// The entity a talk would go to; empty while the events run no talk.
struct PadTalkTarget {
    GameEntityHandle target;
    void Init() { Clear(); }
    void Clear() { target = GameEntityHandle(); }
    bool IsSet() const { return !target.IsEmpty(); }
    // Takes the event manager's talk target when its query yields one (none while the talk state is
    // 0 or 3, or without an event manager); otherwise the target is emptied.
    void Refresh();
};

// The logical input's trigger (pressed this frame) or hold bit of the action; false without input.
bool IsTriggerBit15(const ChrLogicalInput* input);
bool IsHoldBit15(const ChrLogicalInput* input);
bool IsTriggerBit16(const ChrLogicalInput* input);
