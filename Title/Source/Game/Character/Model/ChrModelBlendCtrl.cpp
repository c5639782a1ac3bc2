/*
 * Turns fade requests and status flags into two blend bytes of a character's model. Update first
 * detects flag changes, then steps both channels of each index through the shared phase code and
 * keeps the larger value. StartFade or RefreshFade must be called again before each update to hold
 * a timed channel up, because the step uses up the refresh mark.
 */
#include "Title/Source/Game/Character/Model/ChrModelBlendCtrl.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrModelBlendCtrlDetail {
zk_float32 Clamp01(zk_float32 v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}
// elapsed / time, with a zero or negative time already at the end.
zk_float32 Share(zk_float32 elapsed, zk_float32 time) {
    // Avoids dividing by zero: 0.1 s of 0.4 s gives 0.25, while a time of 0 gives 1 at once.
    return time > 0.0f ? elapsed / time : 1.0f;
}
// The fade both kinds of channel run once their own check has picked the phase: 1 while held,
// rising to the hold over the fade-in time, falling over the fade-out time, after which the
// channel ends. True: the channel gave a value.
template <class Channel>
bool StepPhase(Channel& c, zk_float32 dt, zk_float32 fadeInTime, zk_float32 fadeOutTime, zk_float32* value) {
    // Elapsed time stands still while held; the callers set it back to 0 when they switch to the
    // fade-out.
    if (c.phase == ChrModelBlendCtrl::kHold) {
        *value = 1.0f;
        return true;
    }
    c.elapsed += dt;
    if (c.phase == ChrModelBlendCtrl::kFadeIn) {
        *value = Clamp01(Share(c.elapsed, fadeInTime));
        if (c.elapsed >= fadeInTime) {
            c.phase = ChrModelBlendCtrl::kHold;
            *value = 1.0f;
        }
        return true;
    }
    *value = Clamp01(1.0f - Share(c.elapsed, fadeOutTime));
    if (c.elapsed >= fadeOutTime) {
        // The ending step still returns true, so the final 0 reaches the blend byte; from the next
        // step on the channel gives nothing.
        c.active = 0;
        *value = 0.0f;
    }
    return true;
}
}  // namespace ChrModelBlendCtrlDetail

void ChrModelBlendCtrl::StartFade(zk_int32 channel, zk_float32 fadeInTime, zk_float32 fadeOutTime) {
    if (channel < 0 || channel >= kChannelCount) return;
    TimedChannel& c = m_timed[channel];
    c.elapsed = 0.0f;
    c.phase = kFadeIn;
    c.fadeInTime = fadeInTime;
    c.fadeOutTime = fadeOutTime;
    c.active = 1;
    // Counts as this frame's refresh; without it the first step would turn straight to the
    // fade-out.
    c.refreshed = 1;
}

void ChrModelBlendCtrl::RefreshFade(zk_int32 channel, zk_float32 fadeOutTime) {
    if (channel < 0 || channel >= kChannelCount) return;
    // Phase and elapsed time stay as they are, so a refresh does not turn a fade-out back into a
    // rise; that takes StartFade.
    m_timed[channel].fadeOutTime = fadeOutTime;
    m_timed[channel].active = 1;
    m_timed[channel].refreshed = 1;
}

bool ChrModelBlendCtrl::IsFadeRefreshed(zk_int32 channel) const {
    return channel >= 0 && channel < kChannelCount && m_timed[channel].refreshed != 0;
}

zk_uint8 ChrModelBlendCtrl::ToBlendByte(zk_float32 value) {
    // Clamping first keeps the result within 0 to 255, and the added half rounds to nearest: 0.5
    // gives 127.5 + 0.5 = 128.
    return static_cast<zk_uint8>(
        static_cast<zk_int32>(ChrModelBlendCtrlDetail::Clamp01(value) * 255.0f + 0.5f));
}

bool ChrModelBlendCtrl::StepTimed(TimedChannel& c, zk_float32 dt, zk_float32* value) {
    using namespace ChrModelBlendCtrlDetail;
    if (!c.active) return false;
    if (!c.refreshed && c.phase != kFadeOut) {
        c.phase = kFadeOut;
        c.elapsed = 0.0f;
    }
    // Cleared only after the check above, so one refresh lasts for exactly one step.
    c.refreshed = 0;
    return StepPhase(c, dt, c.fadeInTime, c.fadeOutTime, value);
}

bool ChrModelBlendCtrl::StepFlag(FlagChannel& c, bool flag, zk_float32 dt, zk_float32* value) {
    using namespace ChrModelBlendCtrlDetail;
    if (!c.active) return false;
    if (!flag && c.phase != kFadeOut) {
        c.phase = kFadeOut;
        c.elapsed = 0.0f;
    }
    return StepPhase(c, dt, kFlagFadeTime, kFlagFadeTime, value);
}

void ChrModelBlendCtrl::Update(zk_float32 dt) {
    if (!m_character) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    bool flags[kChannelCount] = {false, false};
    for (zk_int32 i = 0; i < kChannelCount; ++i) {
        // A missing status record reads as a cleared flag, so a raised channel fades out.
        flags[i] = status && status->GetStatusFlag(kChannelFlags[i]);
        FlagChannel& c = m_flags[i];
        if ((c.lastValue != 0) != flags[i]) {
            c.lastValue = flags[i] ? 1 : 0;
            // A flag that rises during a fade-out starts again from 0. A falling flag is left to
            // StepFlag, which begins the fade-out in this same update.
            if (flags[i] && (!c.active || c.phase == kFadeOut)) {
                c.phase = kFadeIn;
                c.elapsed = 0.0f;
            }
            c.active = 1;
        }
    }
    ChrActionUtilityServices* services = GetChrActionUtilityServices();
    zk_uint8* blend = services ? services->GetModelBlendRecord(m_character) : nullptr;
    if (services) services->RefreshSecondModelRecord(m_character);
    for (zk_int32 i = 0; i < kChannelCount; ++i) {
        zk_float32 timed = 0.0f;
        zk_float32 flag = 0.0f;
        // Both steps run whatever the other gives, so both timers advance. With a flag just raised
        // and dt 0.1, the flag value is 0.1 / 0.5 = 0.2 and the byte 51.
        const bool timedGave = StepTimed(m_timed[i], dt, &timed);
        const bool flagGave = StepFlag(m_flags[i], flags[i], dt, &flag);
        m_values[i] = std::max(timed, flag);
        // With neither channel active the byte is left alone rather than zeroed, though the stored
        // value does become 0.
        if ((timedGave || flagGave) && blend) blend[kFirstBlendByte + i] = ToBlendByte(m_values[i]);
    }
}
