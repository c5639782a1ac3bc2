/*
 * Sets the governor's thresholds, frame counts and hold times at construction and then answers
 * every query with full quality: a feature is on at weight 1.0, GetFeature returns null, and
 * updates, holds and blends change nothing.
 */
#include "Title/Source/App/QualityGovernor.h"

QualityGovernor::QualityGovernor(ZKKR::ZKAllocator* owner)
    : m_owner(owner), m_slowThreshold(23.0f), m_fastThreshold(27.0f), m_slowFramesNeeded(5), m_fastFramesNeeded(20),
      m_holdAfterLowering(30), m_holdAfterRaising(10), m_enabled(1), m_level(0), m_holdCounter(0), m_slowFrames(0),
      m_fastFrames(0), m_forcedLevel(-1), m_features{} {}
void QualityGovernor::Update(float) {}
bool QualityGovernor::IsFeatureOn(zk_int32) const { return true; }
float QualityGovernor::GetFeatureWeight(zk_int32) const { return 1.0f; }
const QualityGovernor::Feature* QualityGovernor::GetFeature(zk_int32) const { return nullptr; }
void QualityGovernor::Reset() {}
void QualityGovernor::Hold(zk_uint32) {}
void QualityGovernor::Blend(float) {}
