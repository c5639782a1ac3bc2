// The boss's HP gauge at the bottom of the screen (three of them): a named bar whose bright part
// jumps to the boss's health at once while a delayed part behind it waits and slides down, and a
// damage number under it that shows the drop of the latest frame that lost health.
//
// Contract: main thread only. The game sets the values through Open, SetHp and CloseGauge (the
// front-end manager's boss gauge requests); Update draws them, O(1). The world is borrowed (null:
// the default world, which answers nothing).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeWorld.h"

class FeSceneBossHpGuage : public FrontendEx::FexScene {
public:
    // Components: the name plate with the name text, the damage box inside it with the number,
    // the delayed bar and the bar.
    static constexpr zk_uint32 kNamePlate = 1170000;
    static constexpr zk_uint32 kDelayedBar = 1170001;
    static constexpr zk_uint32 kBar = 1170002;
    static constexpr zk_uint32 kDamageBox = 1170003;
    static constexpr zk_uint32 kText = 99990002;

    explicit FeSceneBossHpGuage(const FeHpGaugeWorld* world = nullptr);

    // Set-up: the delayed bar full and still, the layout at rest (101), both bars full, then one
    // update of no time.
    void Close() override;
    void Update(zk_float32 dt) override;

    // Plays 102 and shows the name (a "talk/charaname" text); the damage number starts over.
    void Open(zk_int32 nameId, zk_int32 maxHp, zk_int32 showDamage);
    // The next update shows it.
    void SetHp(zk_int32 hp) { m_currentHp = hp; }
    // Plays 104 unless at rest or already closing; the name goes.
    void CloseGauge();

    zk_int32 GetPreviousHp() const { return m_previousHp; }
    zk_int32 GetDamageShown() const { return m_damageShown; }
    zk_float32 GetDamageTimer() const { return m_damageTimer; }
    zk_float32 GetDelayedRatio() const { return m_delayedRatio; }
    zk_float32 GetDelayWait() const { return m_delayWait; }
    bool IsDelaying() const { return m_delaying != 0; }
    zk_int32 GetMaxHp() const { return m_maxHp; }
    zk_int32 GetCurrentHp() const { return m_currentHp; }
    zk_int32 GetShowDamage() const { return m_showDamage; }
    // The ratio the bar showed at the last update.
    zk_float32 GetRatio() const { return m_ratio; }

private:
    const FeHpGaugeWorld& World() const { return m_world != nullptr ? *m_world : m_none; }
    void StepDelayedRatio(zk_float32 dt, const FeHpGaugeSettings& settings);

    const FeHpGaugeWorld* m_world;
    FeHpGaugeWorld m_none;
    zk_int32 m_previousHp = 0;
    zk_int32 m_damageShown = 0;
    zk_float32 m_damageTimer = 0.0f;
    zk_float32 m_delayedRatio = 1.0f;
    zk_float32 m_delayWait = 0.0f;
    zk_uint8 m_delaying = 0;
    zk_int32 m_maxHp = 0;
    zk_int32 m_currentHp = 0;
    zk_int32 m_showDamage = 0;
    zk_float32 m_ratio = 0.0f;
};
