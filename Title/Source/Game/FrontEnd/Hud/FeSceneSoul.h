// The local player's soul counter: a gain or loss first shows its difference, then the number
// counts to the new total within a second (a gain plays its sound); a hidden counter and a player
// who cannot act jump straight to the total. While the front end forces the soul display the
// counter stays shown whatever label the player HUD asks of it, and takes the asked label again
// once the force ends.
//
// Contract: main thread only; Update is O(1). The source is borrowed (null: no player).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FePlayerHudSource;

class FeSceneSoul : public FrontendEx::FexScene {
public:
    static constexpr zk_uint32 kCounterElement = 1020002;
    static constexpr zk_uint32 kNumberElement = 1020000;
    static constexpr zk_uint32 kDifferenceElement = 1020001;
    static constexpr zk_int32 kGainSound = 100000017;
    static constexpr zk_float32 kCountSeconds = 1.0f;

    enum State : zk_int32 { kWatching = 0, kShowingDifference = 1, kCounting = 2 };

    explicit FeSceneSoul(FePlayerHudSource* source);

    // Remembers the label; plays it only while the display is not forced, or for 102.
    void PlayAnimation(zk_uint32 label, zk_int32 arg) override;
    // The displayed count becomes the player's, no gain or loss, the texts refreshed, the counter
    // element leaves (104) and the layout rests at 101.
    void Close() override;
    void Update(zk_float32 dt) override;
    // The displayed count becomes the player's, watching (the HUD reset).
    void Reset();

    // The counter shows or counts a change (the HUD wakes for it).
    bool HasSoulChanged() const { return m_state != kWatching; }
    zk_int32 GetDisplayedSouls() const { return m_displayed; }
    zk_int32 GetState() const { return m_state; }
    zk_int32 GetGain() const { return m_gain; }
    zk_int32 GetLoss() const { return m_loss; }
    zk_uint32 GetRequestedLabel() const { return m_requestedLabel; }
    bool IsForcedShown() const { return m_forcedShown != 0; }

private:
    // A change of the player's count from what the counter shows: the difference is shown next.
    void StartChange(zk_int32 souls);
    void UpdateForced();
    void UpdateTexts();

    FePlayerHudSource* m_source;
    zk_int32 m_displayed = 0;
    zk_int32 m_gain = 0;
    zk_int32 m_loss = 0;
    zk_int32 m_lastShownNumber = -1;
    zk_int32 m_lastShownDifference = -1;
    // The total the change in progress leads to.
    zk_int32 m_target = 0;
    zk_float32 m_speed = 0.0f;
    zk_float32 m_remainder = 0.0f;
    zk_float32 m_time = 0.0f;
    zk_int32 m_state = kWatching;
    zk_uint8 m_gainByte = 0;
    zk_uint32 m_requestedLabel = kLabelRest;
    zk_uint8 m_forcedShown = 0;
};
