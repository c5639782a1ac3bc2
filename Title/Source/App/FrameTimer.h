// Measures and paces the application's frames: the raw frame time from the performance counter,
// its mean over the last three frames (clamped to 1/60 .. 0.05 s) as the time handed to the
// update, a limiter that sleeps frames up to 1/60 s once six fast frames came in a row, a
// frame-skip governor that drops the drawing of at most every second frame while frames are
// slower than its target rate, and once-a-second statistics.
//
// Time comes from a class-library clock (the installed one unless a test gives its own); sleeps
// and yields go through it too. Main thread only. Measure is O(1); the limiter's wait is bounded
// by the missing time plus at most 10000 yields (none on a clock the sleep did not move).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKClock;
}

class FrameTimer {
public:
    static constexpr float kMinFrameTime = 1.0f / 60.0f;  // 0.016666668
    static constexpr float kMaxFrameTime = 0.05f;
    static constexpr float kFastFrameTime = 1.0f / 61.0f;  // 0.016393442
    static constexpr zk_uint32 kMaxYieldRounds = 10000;

    // clock: null for the installed clock (ZKKR::GetClock) at each call.
    explicit FrameTimer(ZKKR::ZKClock* clock = nullptr);

    // Reads the counter and answers the frame time for the update (see the banner); limiter on
    // paces fast frames.
    float Measure(bool limiter);

    // Frame-skip governor: on at 20 frames per second by default.
    void SetSkipGovernor(bool enabled, zk_int32 targetRate);
    bool IsSkipGovernorEnabled() const { return m_skipEnabled != 0; }
    // Whether the last measured frame is to be updated but not drawn.
    bool IsSkipDrawing() const { return m_skipDrawing != 0; }
    float GetDrift() const { return m_drift; }

    float GetRawFrameTime() const { return m_rawFrameTime; }
    float GetFrameTime() const { return m_frameTime; }
    float GetFramesPerSecond() const { return m_framesPerSecond; }
    float GetDrawnFramesPerSecond() const { return m_drawnFramesPerSecond; }
    zk_uint32 GetFastFrameCount() const { return m_fastFrames; }
    // Sleeps the limiter asked for (whole milliseconds slept, yield rounds spun), for the debug
    // display and tests.
    zk_uint32 GetLimiterSleepCount() const { return m_limiterSleeps; }

private:
    ZKKR::ZKClock& Clock() const;

    ZKKR::ZKClock* m_clock;
    float m_accumulators[3];
    zk_uint32 m_nextAccumulator;
    zk_uint32 m_fastFrames;
    zk_uint64 m_lastCounter;
    zk_uint64 m_frequency;
    zk_uint32 m_reserved;
    float m_rawFrameTime;
    float m_frameTime;
    zk_uint32 m_frameCount;
    zk_uint32 m_drawnFrameCount;
    zk_uint64 m_statisticsCounter;
    float m_framesPerSecond;
    float m_drawnFramesPerSecond;
    zk_uint8 m_skipEnabled;
    zk_uint8 m_skipDrawing;
    float m_drift;
    zk_int32 m_targetRate;
    zk_uint32 m_limiterSleeps;
};

// The frame time of a fixed-step frame: 1/60 s for frame-rate mode 1, 1/30 s for 2, 0.05 s for 3,
// the measured time for any other mode.
float FixedStepFrameTime(zk_int32 frameRateMode, float measured);
// The presentation interval of a frame-rate mode: 0 gives 5, 1 to 3 give themselves, any other
// mode keeps current.
zk_uint32 PresentIntervalForFrameRateMode(zk_int32 frameRateMode, zk_uint32 current);
