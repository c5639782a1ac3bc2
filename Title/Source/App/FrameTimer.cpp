#include "Title/Source/App/FrameTimer.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"

FrameTimer::FrameTimer(ZKKR::ZKClock* clock)
    : m_clock(clock), m_accumulators{1.0f / 30.0f, 1.0f / 60.0f, 0.0f}, m_nextAccumulator(0), m_fastFrames(0),
      m_lastCounter(0), m_frequency(0), m_reserved(0), m_rawFrameTime(0), m_frameTime(0), m_frameCount(0),
      m_drawnFrameCount(0), m_statisticsCounter(0), m_framesPerSecond(0), m_drawnFramesPerSecond(0), m_skipEnabled(1),
      m_skipDrawing(0), m_drift(0), m_targetRate(20), m_limiterSleeps(0) {}
ZKKR::ZKClock& FrameTimer::Clock() const { return m_clock != nullptr ? *m_clock : ZKKR::GetClock(); }
float FrameTimer::Measure(bool) { return kMinFrameTime; }
void FrameTimer::SetSkipGovernor(bool enabled, zk_int32 targetRate) {
    m_skipEnabled = enabled ? 1 : 0;
    m_targetRate = targetRate;
}
float FixedStepFrameTime(zk_int32, float measured) { return measured; }
zk_uint32 PresentIntervalForFrameRateMode(zk_int32, zk_uint32 current) { return current; }
