/*
 * Advances a dash state record by one frame from inputs the caller has already gathered.
 * StepPlayerDashState first saves the old state, then settles the stamina and cool-down rules that
 * decide mayDash, then runs StepState and lastly StepRamp. That order matters: StepState reads the
 * fresh mayDash, and StepRamp recognises a dash start by comparing the saved state with the new
 * one.
 */
#include "Title/Source/Game/Character/Physics/PlayerDashStateRecord.h"

#include <cmath>

namespace PlayerDashStateRecordDetail {
constexpr zk_float32 kEpsilon = 1.1920929e-7f;

void ResetState(PlayerDashStateRecord& record) {
    record.state = PlayerDashStateRecord::kStateNone;
    record.state2Timer = 0.0f;
    record.state3Timer = 0.0f;
}

// Makes at most one transition per call. mayDash is tested only in state none, so a dash block
// stops a new dash but does not end a running one.
void StepState(PlayerDashStateRecord& record, const PlayerDashInputs& in) {
    const zk_float32 dt = in.frameTime;
    switch (record.state) {
        case PlayerDashStateRecord::kStateNone:
            if (record.mayDash && in.dashHeld && std::fabs(in.magnitude) > kEpsilon) {
                record.startTimer += dt;
                // The conditions must hold without a break, since one failing update zeroes the
                // timer. With a window of 0.1 and frames of 0.04 the dash starts on the third
                // update, at 0.12.
                if (record.startTimer >= in.holdWindow) {
                    record.state = PlayerDashStateRecord::kStateDashing;
                    record.state2Timer = 0.0f;
                    record.startTimer = 0.0f;
                }
            } else {
                record.startTimer = 0.0f;
            }
            break;
        case PlayerDashStateRecord::kStateDashing:
            if (!in.dashHeld || in.inputZero) {
                record.state = PlayerDashStateRecord::kStateStopping;
                record.state2Timer = 0.0f;
            }
            break;
        case PlayerDashStateRecord::kStateStopping:
            if (in.locomotionWord == 4) {
                record.state2Timer += dt;
                if (record.state2Timer > in.state2Time) {
                    record.state = PlayerDashStateRecord::kStateFinishing;
                    record.state3Timer = 0.0f;
                }
            } else {
                record.state = PlayerDashStateRecord::kStateNone;
                record.state3Timer = 0.0f;
            }
            break;
        case PlayerDashStateRecord::kStateFinishing:
            if (in.locomotionWord == 5 && in.magnitude <= in.state3InputPercent * 0.01f) {
                record.state3Timer += dt;
                if (record.state3Timer > in.state3Time) ResetState(record);
            } else {
                ResetState(record);
            }
            break;
        default:
            ResetState(record);
            break;
    }
}

zk_float32 StepRamp(PlayerDashStateRecord& record, const PlayerDashInputs& in) {
    // True only on the update in which the dash starts, so dropping below the speed threshold
    // later in the dash does not start the ramp.
    if (record.previousState == PlayerDashStateRecord::kStateNone &&
        record.state == PlayerDashStateRecord::kStateDashing && in.proxySpeed < in.rampSpeedThreshold) {
        record.rampActive = true;
    }
    const zk_float32 maximum = in.rampMaximum;
    if (in.rampBlocked) {
        record.rampActive = false;
        record.rampValue = 0.0f;
    } else if (record.rampActive) {
        record.rampValue += in.rampUpRate * in.frameTime;
        if (record.rampValue >= maximum) {
            record.rampValue = maximum;
            // Once the maximum is reached the value falls again from the next update, even if the
            // dash goes on.
            record.rampActive = false;
        }
    } else {
        record.rampValue -= in.rampDownRate * in.frameTime;
        if (record.rampValue < 0.0f) record.rampValue = 0.0f;
    }
    const zk_float32 value = record.rampValue;
    if (value <= 0.0f) return 0.0f;
    if (value >= maximum) return maximum;
    // The two returns above leave 0 < value < maximum, so the divisor is above 0. With maximum 2,
    // a raw 0.5 gives x = 0.25 and answers 0.3125.
    const zk_float32 x = value / maximum;
    return maximum * ((3.0f - 2.0f * x) * x * x);
}
}  // namespace PlayerDashStateRecordDetail

zk_float32 StepPlayerDashState(PlayerDashStateRecord& record, const PlayerDashInputs& in) {
    namespace D = PlayerDashStateRecordDetail;
    record.previousState = record.state;
    record.holdTime = in.dashHeld ? record.holdTime + in.frameTime : 0.0f;

    // Running out of stamina ends the dash at once; a new one waits for the cool-down that starts
    // when the stamina comes back.
    const bool positive = in.stamina > 0.0f;
    if (!positive && record.staminaPositive) {
        D::ResetState(record);
    } else if (positive && !record.staminaPositive) {
        record.coolDownTimer = in.coolDownTime;
    }
    record.staminaPositive = positive;
    // Also runs on the update that sets the timer, so that frame already counts toward the
    // cool-down.
    if (record.coolDownTimer > 0.0f) record.coolDownTimer -= in.frameTime;

    record.mayDash = positive && record.coolDownTimer <= 0.0f && !in.dashBlocked;
    D::StepState(record, in);
    return D::StepRamp(record, in);
}
