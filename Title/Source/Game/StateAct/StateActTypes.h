// The small records the state-act library hands between controllers, objects and listeners: the
// records of decided, requested and shared states that travel between players, the judge's view of
// a controller, and what an object reports of a playing animation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class IStateActEntity;

// A decided state (host to everyone) or a requested one (guest to host), with the 15-bit decision
// counter widened to 32 bits.
struct StateActDecisionRecord {
    IStateActEntity* entity = nullptr;
    zk_uint8 state = 0;
    zk_uint32 counter = 0;
};

// A shared state (sync kind 1): every player applies it when its object may move there.
struct StateActSharedRecord {
    IStateActEntity* entity = nullptr;
    zk_uint8 state = 0;
};

// What the judge sees of a controller: bits 0-7 the signal, 8-10 the three event flags, 11 the
// looping animation looped in this step, 12 the action is over, 13 operation begun, 14 operation
// ended, 15 the animation stopped; and the animation's progress (0..1).
struct StateActJudgeStatus {
    static constexpr zk_uint16 kSignalMask = 0x00FF;
    static constexpr zk_uint16 kFlag0 = 0x0100;
    static constexpr zk_uint16 kFlag1 = 0x0200;
    static constexpr zk_uint16 kFlag2 = 0x0400;
    static constexpr zk_uint16 kLooped = 0x0800;
    static constexpr zk_uint16 kActionOver = 0x1000;
    static constexpr zk_uint16 kOperationBegun = 0x2000;
    static constexpr zk_uint16 kOperationEnded = 0x4000;
    static constexpr zk_uint16 kAnimationStopped = 0x8000;

    zk_uint16 bits = 0;
    zk_float32 progress = 0.0f;

    zk_uint8 GetSignal() const { return static_cast<zk_uint8>(bits & kSignalMask); }
    bool Has(zk_uint16 bit) const { return (bits & bit) != 0; }
};

// An object's animation as it reports it: finished (or no animation), its time, length and rate in
// seconds, and whether it was stopped.
struct StateActAnimationStatus {
    bool finished = true;
    bool stopped = false;
    zk_float32 time = 0.0f;
    zk_float32 length = 0.0f;
    zk_float32 rate = 1.0f;
};
