// The player HUD group (HP gauge, keyword, voice-chat icon, soul counter, equipment panel,
// special-effect icons: at most six scenes) and its fade: any activity shows it (102, or 116 while
// it fades), it stays for the shown time, fades (115) for the fade time and leaves (104).
//
// Contract: main thread only; the scenes are the caller's and outlive the group. Step and
// PlayLabel are O(scenes).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeSceneBase;

class FeHudFade {
public:
    static constexpr zk_uint32 kMaxScenes = 6;
    static constexpr zk_uint32 kLabelFading = 115;
    static constexpr zk_uint32 kLabelReappear = 116;
    // Seconds of each phase when the time setting row is absent.
    static constexpr zk_float32 kDefaultSeconds = 5.0f;

    // What one frame's fade reads.
    struct Input {
        zk_float32 shownSeconds = kDefaultSeconds;
        zk_float32 fadeSeconds = kDefaultSeconds;
        // 0 always shown, 1 shown on activity, 2 hidden.
        zk_int32 displayOption = 1;
        // The HUD is suppressed under every condition: the timer runs out this frame.
        bool suppressed = false;
        bool suspended = false;
        // The local player's HUD-wake test or a soul change.
        bool activity = false;
        // The local player's watched values; a change from last frame wakes the HUD.
        bool hasPlayer = false;
        zk_uint32 watchedWord = 0;
        zk_float32 watchedFloat = 0.0f;
    };

    // False when the group is full or the scene is null.
    bool Append(FeSceneBase* scene);
    void Clear();
    zk_uint32 GetCount() const { return m_count; }
    FeSceneBase* GetScene(zk_uint32 index) const { return index < m_count ? m_scenes[index] : nullptr; }

    // PlayAnimation (label, 0) on each scene that is not at the label already, nor at 103 for a 102
    // nor at 101 for a 104; the label is remembered in every case.
    void PlayLabel(zk_uint32 label);
    zk_uint32 GetLastLabel() const { return m_lastLabel; }

    void Step(zk_float32 dt, const Input& input);
    zk_float32 GetTimer() const { return m_timer; }

private:
    FeSceneBase* m_scenes[kMaxScenes] = {};
    zk_uint32 m_count = 0;
    zk_uint32 m_lastLabel = 0;
    zk_float32 m_timer = 0.0f;
    zk_uint32 m_watchedWord = 0;
    zk_float32 m_watchedFloat = 0.0f;
};
