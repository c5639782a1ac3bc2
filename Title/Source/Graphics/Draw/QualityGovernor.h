// Watches the frame rate and, when the user allows it, switches fifteen costly rendering features
// off one by one while frames are slow (level 1 to 15) and on again while they are fast; each
// feature's weight blends between 1.0 and 0.0 over half a second of frame time. Level 0 is full
// quality; the level stays within 0..20. Main thread only; Update is O(features).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class QualityGovernor {
public:
    static constexpr zk_int32 kFeatureCount = 15;
    static constexpr zk_int32 kMaxLevel = 20;

    struct Feature {
        zk_int32 offFromLevel;
        const zk_wchar* name;
        float weight;
    };

    explicit QualityGovernor(ZKKR::ZKAllocator* owner);

    // One frame: counts slow and fast frames, moves the level, blends the weights. Frame times of
    // 0.001 s or less change nothing. Reads the automatic-quality switch of the current graphics
    // configuration (GetCurrentGraphicsConfig; none counts as on).
    void Update(float frameTime);
    // The level is below the feature's off level; false for an index out of range.
    bool IsFeatureOn(zk_int32 index) const;
    // The feature's weight (0.0 for an index out of range).
    float GetFeatureWeight(zk_int32 index) const;
    const Feature* GetFeature(zk_int32 index) const;
    // Level and both counters 0.
    void Reset();
    // The hold counter becomes the larger of it and frames.
    void Hold(zk_uint32 frames);
    void SetForcedLevel(zk_int32 level) { m_forcedLevel = level; }
    zk_int32 GetForcedLevel() const { return m_forcedLevel; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    bool IsEnabled() const { return m_enabled != 0; }

    zk_int32 GetLevel() const { return m_level; }
    zk_uint32 GetHoldCounter() const { return m_holdCounter; }
    zk_int32 GetSlowFrames() const { return m_slowFrames; }
    zk_int32 GetFastFrames() const { return m_fastFrames; }
    ZKKR::ZKAllocator* GetOwner() const { return m_owner; }

private:
    void Blend(float frameTime);

    ZKKR::ZKAllocator* m_owner;
    float m_slowThreshold;
    float m_fastThreshold;
    zk_int32 m_slowFramesNeeded;
    zk_int32 m_fastFramesNeeded;
    zk_int32 m_holdAfterLowering;
    zk_int32 m_holdAfterRaising;
    zk_uint8 m_enabled;
    zk_int32 m_level;
    zk_uint32 m_holdCounter;
    zk_int32 m_slowFrames;
    zk_int32 m_fastFrames;
    zk_int32 m_forcedLevel;
    Feature m_features[kFeatureCount];
};
