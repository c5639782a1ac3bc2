// The local player's HP and stamina gauge: per bar a length that grows with the player's maximum,
// the usable part of it, the fill, and a trailing value that stays behind a large drop for the
// delay and then slides down to the fill; plus the two further bars, the mode icon and the online
// mark. The settings come from row 1 of the front end's "FeHpStSetting" table.
//
// Contract: main thread only; Update is O(1) (twelve element look-ups). The manager and the source
// are borrowed (null manager: the settings' defaults, no colour sets; null source: no player).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeManager;
class FePlayerHudSource;

class FeSceneHpGuage : public FrontendEx::FexScene {
public:
    static constexpr zk_uint32 kBarsRoot = 99992544;
    static constexpr zk_uint32 kModeIconElement = 1010019;
    static constexpr zk_uint32 kOnlineElement = 1010020;
    static constexpr zk_float32 kFrameSeconds = 1.0f / 30.0f;

    // The settings of one bar.
    struct BarSetting {
        zk_float32 speed = 0.01f;
        zk_float32 threshold = 0.05f;
        zk_float32 delaySeconds = 4.0f * kFrameSeconds;
        zk_float32 rangeLow = 0.05f;
        zk_float32 rangeHigh = 0.1f;
    };
    // What one bar shows this frame, on its 0..1 scale.
    struct BarDrawn {
        zk_float32 length = 0.0f;
        zk_float32 usable = 0.0f;
        zk_float32 fill = 0.0f;
    };
    struct BarState {
        zk_float32 delayTimer = 0.0f;
        zk_float32 trailing = 0.0f;
        zk_int16 lastCurrent = 0;
        zk_uint8 delaying = 0;
    };
    enum Bar : zk_int32 { kHp = 0, kStamina = 1 };

    FeSceneHpGuage(FeManager* manager, FePlayerHudSource* source);

    // Bars and timers 0, the mode elements and the layout at rest, no mode icon, then one update
    // with time 0.
    void Close() override;
    void Update(zk_float32 dt) override;

    // What the HUD operator passes: the mode when it changes, the online byte every frame, and the
    // two further bars with their visibility.
    void SetRequestedMode(zk_uint8 mode) { m_requestedMode = mode; }
    void SetOnline(zk_uint8 online) { m_online = online; }
    void SetFurtherBar(zk_int32 index, zk_float32 value, bool visible);
    // Element 1010018 shows for a non-zero mode with icon (16, mode); the online element takes
    // colour-set row 10000 + mode.
    void SetModeIcon(zk_uint8 mode);

    // The settings of a bar from the manager's row 1 (the defaults without it).
    static BarSetting ReadSetting(const FeManager* manager, zk_int32 bar);

    // The value a bar shows and its maximum (the player's current and maximum HP or stamina as the
    // last update read them; 0 without a player).
    zk_float32 GetShownValue(zk_int32 bar) const { return m_shownValue[Index(bar)]; }
    zk_float32 GetShownMaximum(zk_int32 bar) const { return m_shownMaximum[Index(bar)]; }
    const BarDrawn& GetDrawn(zk_int32 bar) const { return m_drawn[Index(bar)]; }
    const BarState& GetBarState(zk_int32 bar) const { return m_bars[Index(bar)]; }
    zk_uint8 GetShownMode() const { return m_shownMode; }

private:
    struct BarInput {
        zk_float32 maximum, low, top, a, b, current;
        bool usableIsLength;
    };
    static zk_int32 Index(zk_int32 bar) { return bar == kStamina ? 1 : 0; }
    void SetBars(const BarDrawn& hp, const BarDrawn& stamina);
    void StepBar(zk_int32 bar, const BarInput& input, const BarSetting& setting, zk_float32 dt);
    void UpdateModeIcon();

    FeManager* m_manager;
    FePlayerHudSource* m_source;
    BarState m_bars[2];
    BarDrawn m_drawn[2];
    zk_float32 m_shownValue[2] = {};
    zk_float32 m_shownMaximum[2] = {};
    zk_float32 m_furtherValue[2] = {};
    zk_uint8 m_furtherVisible[2] = {};
    zk_uint8 m_shownMode = 0;
    zk_uint8 m_requestedMode = 0;
    zk_uint8 m_online = 0;
};
