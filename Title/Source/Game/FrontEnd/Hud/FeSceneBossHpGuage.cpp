/*
 * Drives a gauge with a bar that follows the current HP at once and a second bar that trails
 * behind it after a large drop. Update derives both ratios, shows the latest damage number and
 * stores the HP last, so the next call can measure a new drop.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneBossHpGuage.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"

using FrontendEx::SceneObjProxy;

FeSceneBossHpGuage::FeSceneBossHpGuage(const FeHpGaugeWorld* world) : m_world(world) {}

void FeSceneBossHpGuage::Close() {
    m_delayedRatio = 1.0f;
    m_delayWait = 0.0f;
    m_delaying = 0;
    // At rest and held there until Open plays 102.
    FeSceneBase::Close();
    SceneObjProxy(this, {kBar}).Frame.SetRatio(0.0f);
    SceneObjProxy(this, {kDelayedBar}).Frame.SetRatio(0.0f);
    Update(0.0f);
}

void FeSceneBossHpGuage::Open(zk_int32 nameId, zk_int32 maxHp, zk_int32 showDamage) {
    PlayAnimation(kLabelAppear, 0);
    SceneObjProxy(this, {kNamePlate, kText}).Text.SetText(World().GetCharaName(nameId));
    m_damageShown = 0;
    m_damageTimer = 0.0f;
    m_maxHp = maxHp;
    m_showDamage = showDamage;
}

void FeSceneBossHpGuage::CloseGauge() {
    // A gauge already at rest or disappearing does not replay the animation, but its name is
    // cleared either way.
    if (!IsAtLabel(kLabelRest) && !IsAtLabel(kLabelDisappear)) PlayAnimation(kLabelDisappear, 0);
    SceneObjProxy(this, {kNamePlate, kText}).Text.SetText(nullptr);
}

void FeSceneBossHpGuage::Update(zk_float32 dt) {
    const FeHpGaugeWorld& world = World();
    SceneObjProxy(this).Visible.SetVisible(!world.IsHudSuppressed());
    const FeHpGaugeSettings settings = world.GetSettings();

    // The number is the drop of this frame, not a sum of the frames before.
    if (m_currentHp < m_previousHp) {
        // A fall from 500 to 420 shows 80; a further fall to 400 replaces it with 20 and restarts
        // its time.
        m_damageShown = m_previousHp - m_currentHp;
        m_damageTimer = 0.0f;
    }
    if (m_damageShown > 0) {
        m_damageTimer += dt;
        if (m_damageTimer >= 0.25f * settings.damageNumberSeconds) m_damageShown = 0;
    }
    if (m_showDamage != 0) {
        SceneObjProxy(this, {kNamePlate, kDamageBox, kText}).Text.SetNumber(m_damageShown);
        SceneObjProxy(this, {kNamePlate, kDamageBox}).Visible.SetVisible(m_damageShown > 0);
    }

    m_ratio = FeHpGauge::Ratio(m_currentHp, m_maxHp);
    StepDelayedRatio(dt, settings);
    // The bars run backwards: at 75% HP the frame ratio is 0.25.
    SceneObjProxy(this, {kBar}).Frame.SetRatio(1.0f - m_ratio);
    SceneObjProxy(this, {kDelayedBar}).Frame.SetRatio(1.0f - m_delayedRatio);
    m_previousHp = m_currentHp;
}

void FeSceneBossHpGuage::StepDelayedRatio(zk_float32 dt, const FeHpGaugeSettings& settings) {
    if (dt < FeHpGauge::kPausedStep) {
        m_delayedRatio = m_ratio;
        return;
    }
    // Further hits during the wait do not restart it.
    if (m_delaying != 0) {
        m_delayWait -= dt;
        if (m_delayWait > 0.0f) return;
        if (m_delayedRatio > m_ratio) {
            // bossSpeed is the share lost per 1/30 s, so 0.01 drains 0.3 of the bar per second at
            // any frame rate.
            m_delayedRatio -= dt * 30.0f * settings.bossSpeed;
            if (m_ratio >= m_delayedRatio) {
                m_delaying = 0;
                m_delayedRatio = m_ratio;
            }
        } else {
            m_delaying = 0;
            m_delayedRatio = m_ratio;
        }
        return;
    }
    // Drops up to the threshold are followed at once. A delay of 45 frames waits 1.5 s.
    if (m_delayedRatio - m_ratio > settings.bossThreshold) {
        m_delayWait = settings.bossDelayFrames / 30.0f;
        m_delaying = 1;
    } else {
        m_delayedRatio = m_ratio;
    }
}
