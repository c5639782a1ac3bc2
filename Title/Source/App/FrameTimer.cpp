#include "Title/Source/App/FrameTimer.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"

FrameTimer::FrameTimer(ZKKR::ZKClock* clock)
    : m_clock(clock),
      m_accumulators{1.0f / 30.0f, 1.0f / 60.0f, 0.0f},
      m_nextAccumulator(0),
      m_fastFrames(0),
      m_lastCounter(0),
      m_frequency(0),
      m_reserved(0),
      m_rawFrameTime(0.0f),
      m_frameTime(0.0f),
      m_frameCount(0),
      m_drawnFrameCount(0),
      m_statisticsCounter(0),
      m_framesPerSecond(0.0f),
      m_drawnFramesPerSecond(0.0f),
      m_skipEnabled(1),
      m_skipDrawing(0),
      m_drift(0.0f),
      m_targetRate(20),
      m_limiterSleeps(0) {
    m_frequency = m_clock != nullptr ? m_clock->GetFrequency() : ZKKR::GetPerformanceFrequency();
    if (m_frequency == 0) m_frequency = 1;
    // The first frame counts from the timer's creation, not from the counter's origin.
    m_lastCounter = Clock().GetCounter();
    m_statisticsCounter = m_lastCounter;
}

ZKKR::ZKClock& FrameTimer::Clock() const { return m_clock != nullptr ? *m_clock : ZKKR::GetClock(); }

float FrameTimer::Measure(bool limiter) {
    ZKKR::ZKClock& clock = Clock();
    zk_uint64 counter = clock.GetCounter();
    const zk_uint64 elapsed = counter < m_lastCounter ? 0 : counter - m_lastCounter;
    double raw = static_cast<double>(elapsed) / static_cast<double>(m_frequency);
    if (raw < 0.0) raw = 0.001;
    m_lastCounter = counter;

    // The mean of the last three frames: each frame adds its third to all three accumulators and
    // the one read has collected exactly three thirds since it was last reset.
    const float third = static_cast<float>(raw) / 3.0f;
    for (float& accumulator : m_accumulators) accumulator += third;
    const float smoothed = m_accumulators[m_nextAccumulator];
    m_accumulators[m_nextAccumulator] = 0.0f;
    m_nextAccumulator = (m_nextAccumulator + 1) % 3;

    if (limiter) {
        if (smoothed < kFastFrameTime) {
            ++m_fastFrames;
            const double missing = (1.0 / 60.0 - static_cast<double>(smoothed)) * 1000.0;
            const zk_int32 wholeMilliseconds = static_cast<zk_int32>(missing);
            // One short frame never sleeps: only a run of fast frames is paced.
            if (wholeMilliseconds > 0 && m_fastFrames > 5) {
                const zk_uint64 noted = clock.GetCounter();
                ++m_limiterSleeps;
                if (m_clock != nullptr) {
                    m_clock->SleepMilliseconds(static_cast<zk_uint32>(wholeMilliseconds));
                } else {
                    ZKKR::SleepMicroseconds(wholeMilliseconds * 1000);
                }
                zk_uint64 now = clock.GetCounter();
                // A clock that stood still through the sleep (a virtual one, which only the frame
                // loop moves) will not move for yields either: there is nothing to spin for.
                const zk_uint32 rounds = now == noted ? 0 : kMaxYieldRounds;
                for (zk_uint32 round = 0; round < rounds; ++round) {
                    const zk_uint64 waited = now < noted ? 0 : now - noted;
                    if (static_cast<double>(waited) * 1000.0 / static_cast<double>(m_frequency) >= missing) break;
                    if (m_clock != nullptr) {
                        m_clock->SleepMilliseconds(0);
                    } else {
                        ZKKR::YieldThread();
                    }
                    now = clock.GetCounter();
                }
                // The wait belongs to this frame, not to the next one's measurement.
                m_lastCounter = now;
            }
        } else {
            m_fastFrames = 0;
        }
    }

    m_rawFrameTime = static_cast<float>(raw);
    m_frameTime = smoothed < kMinFrameTime ? kMinFrameTime : (smoothed > kMaxFrameTime ? kMaxFrameTime : smoothed);

    if (m_skipEnabled) {
        const bool skippedBefore = m_skipDrawing != 0;
        m_skipDrawing = 0;
        if (m_targetRate > 0) {
            m_drift += m_rawFrameTime - 1.0f / static_cast<float>(m_targetRate);
            if (m_drift > 0.05f && !skippedBefore) m_skipDrawing = 1;
        } else {
            // No target rate means an unbounded target frame time: every frame is ahead of it.
            m_drift = -0.1f;
        }
        if (m_drift < -0.1f) m_drift = -0.1f;
        if (m_drift > 0.1f) m_drift = 0.1f;
    } else {
        m_skipDrawing = 0;
        m_drift = 0.0f;
    }

    ++m_frameCount;
    if (!m_skipDrawing) ++m_drawnFrameCount;
    const zk_uint64 sinceStatistics = m_lastCounter - m_statisticsCounter;
    if (m_lastCounter > m_statisticsCounter && sinceStatistics > m_frequency) {
        const double scale = static_cast<double>(m_frequency) / static_cast<double>(sinceStatistics);
        m_framesPerSecond = static_cast<float>(m_frameCount * scale);
        m_drawnFramesPerSecond = static_cast<float>(m_drawnFrameCount * scale);
        m_frameCount = 0;
        m_drawnFrameCount = 0;
        m_statisticsCounter = m_lastCounter;
    }
    return m_frameTime;
}

void FrameTimer::SetSkipGovernor(bool enabled, zk_int32 targetRate) {
    m_skipEnabled = enabled ? 1 : 0;
    m_targetRate = targetRate;
    if (!enabled) {
        m_skipDrawing = 0;
        m_drift = 0.0f;
    }
}

float FixedStepFrameTime(zk_int32 frameRateMode, float measured) {
    switch (frameRateMode) {
        case 1:
            return 1.0f / 60.0f;
        case 2:
            return 1.0f / 30.0f;
        case 3:
            return 0.05f;
        default:
            return measured;
    }
}

zk_uint32 PresentIntervalForFrameRateMode(zk_int32 frameRateMode, zk_uint32 current) {
    switch (frameRateMode) {
        case 0:
            return 5;
        case 1:
        case 2:
        case 3:
            return static_cast<zk_uint32>(frameRateMode);
        default:
            return current;
    }
}
