/*
 * Turns measured frame times into a quality level and a weight for each feature. Update counts
 * slow and fast frames, moves the level one step at a time and then waits out a hold, so that the
 * effect of a step shows before the next one is judged. Blend runs at the end of both paths and
 * moves the weights towards the on or off state the level gives.
 */
#include "Title/Source/Graphics/Draw/QualityGovernor.h"

#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

namespace QualityGovernorDetail {

struct FeatureDefinition {
    const zk_wchar* name;
    zk_int32 offFromLevel;
};

// The order is the feature index callers use, and the number is the first level at which the
// feature is off: Bloom is on at level 3 and off at level 4. The highest is 15, so levels 16 to 20
// turn nothing further off.
constexpr FeatureDefinition kFeatures[QualityGovernor::kFeatureCount] = {
    {u"Antialias", 15},      {u"ObjBlur Half", 1},      {u"ObjBlur Full", 3},       {u"CameraBlur Full", 2},
    {u"Blur", 6},            {u"SSAO", 7},              {u"WaterInteraction", 10},  {u"Bloom", 4},
    {u"DoF", 5},             {u"Light Shaft", 12},      {u"Reflection Chr", 8},     {u"Reflection Sfx", 9},
    {u"Decal", 11},          {u"Sfx Particle Half", 14}, {u"Player Light Shadow", 13},
};

}  // namespace QualityGovernorDetail

QualityGovernor::QualityGovernor(ZKKR::ZKAllocator* owner)
    : m_owner(owner),
      m_slowThreshold(23.0f),
      m_fastThreshold(27.0f),
      m_slowFramesNeeded(5),
      m_fastFramesNeeded(20),
      m_holdAfterLowering(30),
      m_holdAfterRaising(10),
      m_enabled(1),
      m_level(0),
      m_holdCounter(0),
      m_slowFrames(0),
      m_fastFrames(0),
      m_forcedLevel(-1) {
    for (zk_int32 i = 0; i < kFeatureCount; ++i) {
        m_features[i].offFromLevel = QualityGovernorDetail::kFeatures[i].offFromLevel;
        m_features[i].name = QualityGovernorDetail::kFeatures[i].name;
        m_features[i].weight = 1.0f;
    }
}

void QualityGovernor::Update(float frameTime) {
    if (frameTime <= 0.001f) return;
    // While the hold runs, neither the counters nor the switches are looked at, so disabling or
    // forcing a level takes effect only after it ends.
    if (m_holdCounter > 0) {
        --m_holdCounter;
        Blend(frameTime);
        return;
    }
    const GraphicsConfig* config = GetCurrentGraphicsConfig();
    if (!m_enabled || (config != nullptr && config->autoQuality == 0)) {
        m_level = 0;
        m_slowFrames = m_fastFrames = 0;
    } else if (m_forcedLevel >= 0) {
        m_level = m_forcedLevel > kMaxLevel ? kMaxLevel : m_forcedLevel;
        m_slowFrames = m_fastFrames = 0;
    } else {
        const float fps = 1.0f / frameTime;
        // Rates from 23 to 27 clear both counters, so only unbroken runs count: the sixth slow
        // frame in a row raises the level, the twenty-first fast one lowers it.
        if (fps < m_slowThreshold) {
            ++m_slowFrames;
            m_fastFrames = 0;
            if (m_slowFrames > m_slowFramesNeeded) {
                ++m_level;
                m_slowFrames = 0;
                if (m_level > kMaxLevel) {
                    m_level = kMaxLevel;
                } else {
                    Hold(static_cast<zk_uint32>(m_holdAfterRaising));
                }
            }
        } else if (fps > m_fastThreshold) {
            m_slowFrames = 0;
            ++m_fastFrames;
            if (m_fastFrames > m_fastFramesNeeded) {
                --m_level;
                m_fastFrames = 0;
                if (m_level <= 0) {
                    m_level = 0;
                } else {
                    Hold(static_cast<zk_uint32>(m_holdAfterLowering));
                }
            }
        } else {
            m_slowFrames = m_fastFrames = 0;
        }
    }
    Blend(frameTime);
}

void QualityGovernor::Blend(float frameTime) {
    // A full fade takes half a second: at 0.04 s a frame the step is 0.08, so 1.0 reaches 0.0 in
    // 13 frames.
    const float rate = 2.0f * frameTime;
    for (Feature& feature : m_features) {
        if (m_level < feature.offFromLevel) {
            feature.weight += rate;
            if (feature.weight > 1.0f) feature.weight = 1.0f;
        } else {
            feature.weight -= rate;
            if (feature.weight < 0.0f) feature.weight = 0.0f;
        }
    }
}

bool QualityGovernor::IsFeatureOn(zk_int32 index) const {
    return index >= 0 && index < kFeatureCount && m_level < m_features[index].offFromLevel;
}

float QualityGovernor::GetFeatureWeight(zk_int32 index) const {
    return index >= 0 && index < kFeatureCount ? m_features[index].weight : 0.0f;
}

const QualityGovernor::Feature* QualityGovernor::GetFeature(zk_int32 index) const {
    return index >= 0 && index < kFeatureCount ? &m_features[index] : nullptr;
}

// The hold counter and the weights stay as they are, so features fade back in through later
// updates.
void QualityGovernor::Reset() {
    m_level = 0;
    m_slowFrames = 0;
    m_fastFrames = 0;
}

void QualityGovernor::Hold(zk_uint32 frames) {
    if (frames > m_holdCounter) m_holdCounter = frames;
}
