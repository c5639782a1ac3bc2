// The player's dash state machine: how long the dash input has been held, which dash state the
// player is in (0 none, 1 dashing, 2 stopping, 3 finishing), the stamina rule that ends a dash
// when the stamina runs out and keeps a new one from starting until a cool-down has passed, and
// the dash ramp that eases the speed up after a dash starts from low speed.
//
// One record per player, owned by its movement control, which gathers what one update reads of
// the character into PlayerDashInputs and steps the record once per frame. Plain data; a step is
// O(1). Main thread only, inside the character update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

struct PlayerDashStateRecord {
    static constexpr zk_int32 kStateNone = 0;
    static constexpr zk_int32 kStateDashing = 1;
    static constexpr zk_int32 kStateStopping = 2;
    static constexpr zk_int32 kStateFinishing = 3;

    CharacterCtrl* owner = nullptr;
    zk_int32 previousState = kStateNone;
    zk_int32 state = kStateNone;
    bool mayDash = false;
    // The stamina was positive at the last update; true at first, so a character that starts with
    // no stamina ends nothing and starts no cool-down until its stamina comes back.
    bool staminaPositive = true;
    bool rampActive = false;
    // Seconds the dash input has been held (0 while it is released).
    zk_float32 holdTime = 0.0f;
    // Seconds the start conditions have held in state 0.
    zk_float32 startTimer = 0.0f;
    zk_float32 state2Timer = 0.0f;
    zk_float32 state3Timer = 0.0f;
    zk_float32 coolDownTimer = 0.0f;
    // The raw ramp value (0 up to the ramp's maximum); the published value is eased.
    zk_float32 rampValue = 0.0f;
};

// What one update of the dash machine reads: the frame, the input, the character's state and the
// rows' values, each already chosen for the character's lock-on state.
struct PlayerDashInputs {
    zk_float32 frameTime = 0.0f;
    // The input magnitude; whether the dash input is held; whether the input is zero.
    zk_float32 magnitude = 0.0f;
    bool dashHeld = false;
    bool inputZero = true;
    zk_float32 stamina = 0.0f;
    // The status record's dash block (hold counter 46) and locomotion word of the last update.
    bool dashBlocked = false;
    zk_int32 locomotionWord = 0;
    // PlayerCommonParam: the hold time before a dash starts, the state-2 time before state 3,
    // the cool-down after the stamina comes back, the input percentage above which state 3 ends
    // and the longest state-3 time.
    zk_float32 holdWindow = 0.0f;
    zk_float32 state2Time = 0.0f;
    zk_float32 coolDownTime = 0.0f;
    zk_float32 state3InputPercent = 0.0f;
    zk_float32 state3Time = 0.0f;
    // The physical proxy's speed and the ramp's speed threshold, maximum and rates.
    zk_float32 proxySpeed = 0.0f;
    zk_float32 rampSpeedThreshold = 0.0f;
    zk_float32 rampMaximum = 0.0f;
    zk_float32 rampUpRate = 0.0f;
    zk_float32 rampDownRate = 0.0f;
    // A move-attack, dodge or jump is active, or the action control's modifier or the hold word is
    // set: the ramp is off and at 0.
    bool rampBlocked = false;
};

// One update: the hold time, the stamina rule, the may-dash flag, the state change and the ramp.
// Answers the eased ramp value, maximum * (3 - 2x) x^2 with x = value / maximum (0 for a value of
// 0 or less, the maximum at or above it), for the status record.
zk_float32 StepPlayerDashState(PlayerDashStateRecord& record, const PlayerDashInputs& in);
