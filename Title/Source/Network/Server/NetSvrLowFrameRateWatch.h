// The watch that ends the game-server connection when the drawn frame rate stays at or below a
// threshold for a duration.
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class LowFrameRateWatch {
public:
    enum State : zk_int32 { kOff = 0, kArmed = 1, kTiming = 2, kFired = 3 };

    void Init(zk_float32 threshold, zk_float32 duration);
    void Arm();
    // Armed or timing: off, answer 0. Otherwise state - 2 (1 fired, -2 off), state kept.
    zk_int32 Disarm();
    // drawnFps: the frame timer's drawn frames per second; now: seconds of the performance clock.
    void Update(zk_float32 drawnFps, zk_float32 now);
    zk_int32 GetState() const { return m_state; }

private:
    zk_float32 m_threshold = 0.0f;
    zk_float32 m_duration = 0.0f;
    zk_int32 m_state = kOff;
    zk_float32 m_startTime = 0.0f;
};
