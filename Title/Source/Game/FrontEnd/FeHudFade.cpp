/*
 * Fades a group of scenes together from a single countdown. A wake refills the timer with shown
 * plus fade seconds; Step then counts down and starts a label when a threshold is crossed. With 5
 * and 5 seconds the timer starts at 10, fading begins at 5 and the scenes leave at 0.
 */
#include "Title/Source/Game/FrontEnd/FeHudFade.h"

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

bool FeHudFade::Append(FeSceneBase* scene) {
    if (scene == nullptr || m_count >= kMaxScenes) return false;
    m_scenes[m_count++] = scene;
    return true;
}

void FeHudFade::Clear() {
    for (FeSceneBase*& scene : m_scenes) scene = nullptr;
    m_count = 0;
    m_lastLabel = 0;
}

void FeHudFade::PlayLabel(zk_uint32 label) {
    for (zk_uint32 i = 0; i < m_count; ++i) {
        FeSceneBase* scene = m_scenes[i];
        if (scene->IsAtLabel(label)) continue;
        if (label == FeSceneBase::kLabelAppear && scene->IsAtLabel(FeSceneBase::kLabelShown)) continue;
        if (label == FeSceneBase::kLabelDisappear && scene->IsAtLabel(FeSceneBase::kLabelRest)) continue;
        scene->PlayAnimation(label, 0);
    }
    m_lastLabel = label;
}

void FeHudFade::Step(zk_float32 dt, const Input& input) {
    const zk_float32 total = input.shownSeconds + input.fadeSeconds;
    bool wake = false;
    if (input.suppressed) {
        // Taking off the whole span empties a timer filled with that same total. The watched
        // values are not read here, so a change made meanwhile wakes the group afterwards.
        dt = total;
    } else {
        wake = input.activity || input.displayOption == 0;
        if (input.hasPlayer) {
            if (input.watchedWord != m_watchedWord || input.watchedFloat != m_watchedFloat) wake = true;
            m_watchedWord = input.watchedWord;
            m_watchedFloat = input.watchedFloat;
        }
    }
    if (wake && !input.suspended) {
        if (m_lastLabel == kLabelFading) {
            PlayLabel(kLabelReappear);
        } else if (m_lastLabel != kLabelReappear) {
            // Not played after a reappear, which already brings the scenes back. The timer is
            // refilled in either case.
            PlayLabel(FeSceneBase::kLabelAppear);
        }
        m_timer = total;
    }
    m_timer -= dt;
    if ((m_lastLabel == FeSceneBase::kLabelAppear || m_lastLabel == kLabelReappear) && !(m_timer > input.fadeSeconds)) {
        PlayLabel(kLabelFading);
    }
    if (input.suspended || !(m_timer > 0.0f)) {
        PlayLabel(FeSceneBase::kLabelDisappear);
        m_timer = 0.0f;
    }
}
