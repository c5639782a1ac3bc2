/*
 * Times how long the frame rate stays low: Update stores the time of the first low frame, goes
 * back to armed on a frame above the threshold, and keeps kFired until Init.
 */
#include "Title/Source/Network/Server/NetSvrLowFrameRateWatch.h"

void LowFrameRateWatch::Init(zk_float32 threshold, zk_float32 duration) {
    m_threshold = threshold;
    m_duration = duration;
    m_state = kOff;
    m_startTime = 0.0f;
}

void LowFrameRateWatch::Arm() {
    if (m_state == kOff) m_state = kArmed;
}

zk_int32 LowFrameRateWatch::Disarm() {
    if (m_state == kArmed || m_state == kTiming) {
        m_state = kOff;
        return 0;
    }
    return m_state - 2;
}

void LowFrameRateWatch::Update(zk_float32 drawnFps, zk_float32 now) {
    if (m_state == kOff || m_state == kFired) return;
    if (drawnFps > m_threshold) {
        m_state = kArmed;
        return;
    }
    // The first low frame only stores its time, so firing takes at least a second one.
    if (m_state == kArmed) {
        m_startTime = now;
        m_state = kTiming;
    } else if (now - m_startTime >= m_duration) {
        m_state = kFired;
    }
}
