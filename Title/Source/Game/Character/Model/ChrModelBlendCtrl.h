// The action controller's model blend channels. Two channels each drive one blend byte of the
// character model (bytes 438 and 439 of its blend record) from the larger of two values: a timed
// channel that the TimeAct model track starts and must refresh every frame (it fades out over its
// fade-out time once no longer refreshed), and a flag channel that follows status flag 47 or 48
// with 0.5 s fades each way. O(1) per update. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"

class CharacterCtrl;

class ChrModelBlendCtrl {
public:
    static constexpr zk_int32 kChannelCount = 2;
    // The status flags the channels follow, in channel order.
    static constexpr ChrStatusFlag kChannelFlags[kChannelCount] = {ChrStatusFlag::PoseHandOver,
                                                                   ChrStatusFlag::Landing};
    static constexpr zk_uint32 kFirstBlendByte = 438;
    static constexpr zk_float32 kFlagFadeTime = 0.5f;
    enum Phase : zk_int32 { kFadeIn = 0, kHold = 1, kFadeOut = 2 };

    struct TimedChannel {
        zk_int32 phase = kFadeIn;
        zk_float32 elapsed = 0.0f;
        zk_float32 fadeInTime = 0.0f;
        zk_float32 fadeOutTime = 0.0f;
        zk_uint8 active = 0;
        zk_uint8 refreshed = 0;
    };
    struct FlagChannel {
        zk_uint8 lastValue = 0;
        zk_uint8 active = 0;
        zk_int32 phase = kFadeIn;
        zk_float32 elapsed = 0.0f;
    };

    ChrModelBlendCtrl() = default;
    ChrModelBlendCtrl(const ChrModelBlendCtrl&) = delete;
    ChrModelBlendCtrl& operator=(const ChrModelBlendCtrl&) = delete;

    void Initialise(CharacterCtrl* character) { m_character = character; }
    void Update(zk_float32 dt);

    // The TimeAct model track's operations; channels other than 0 and 1 are ignored.
    void StartFade(zk_int32 channel, zk_float32 fadeInTime, zk_float32 fadeOutTime);
    void RefreshFade(zk_int32 channel, zk_float32 fadeOutTime);
    bool IsFadeRefreshed(zk_int32 channel) const;

    const TimedChannel& GetTimedChannel(zk_int32 i) const { return m_timed[i]; }
    const FlagChannel& GetFlagChannel(zk_int32 i) const { return m_flags[i]; }
    // The value channel i gave at the last update (0 when it gave none).
    zk_float32 GetValue(zk_int32 i) const { return m_values[i]; }
    // int(value x 255 + 0.5).
    static zk_uint8 ToBlendByte(zk_float32 value);

private:
    // The channel's value this frame; false when it is not active.
    static bool StepTimed(TimedChannel& channel, zk_float32 dt, zk_float32* value);
    static bool StepFlag(FlagChannel& channel, bool flag, zk_float32 dt, zk_float32* value);

    CharacterCtrl* m_character = nullptr;
    TimedChannel m_timed[kChannelCount];
    FlagChannel m_flags[kChannelCount];
    zk_float32 m_values[kChannelCount] = {0.0f, 0.0f};
};
