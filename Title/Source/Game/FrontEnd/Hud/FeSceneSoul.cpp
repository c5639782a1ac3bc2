/*
 * Update compares the player's soul count with the displayed one and takes a change through three
 * states: watching, showing the difference, counting. StartChange sets the direction, amount and
 * target, and the counter element's animation decides when counting begins. Apart from that,
 * PlayAnimation and UpdateForced work out which label the whole scene plays while the display is
 * forced. UpdateTexts runs last and writes only numbers that changed.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSoul.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Hud/FePlayerHudSource.h"

FeSceneSoul::FeSceneSoul(FePlayerHudSource* source)
    : m_source(source != nullptr ? source : FePlayerHudSource::None()) {}

// The label is stored even when it is not played, so that UpdateForced can take it up when the
// force ends.
void FeSceneSoul::PlayAnimation(zk_uint32 label, zk_int32 arg) {
    m_requestedLabel = label;
    if (!m_source->IsSoulDisplayForced() || label == kLabelAppear) FexScene::PlayAnimation(label, arg);
}

void FeSceneSoul::Close() {
    m_displayed = m_source->GetSoulCount();
    m_gain = 0;
    m_loss = 0;
    m_target = m_displayed;
    m_state = kWatching;
    UpdateTexts();
    FexScene::Close();
    FrontendEx::SceneObjProxy(this, {kCounterElement}).Frame.PlayAnimation(kLabelDisappear, 0, 0.0f);
}

void FeSceneSoul::Reset() {
    m_displayed = m_source->GetSoulCount();
    m_target = m_displayed;
    m_state = kWatching;
}

// Only the amount for the new direction is written; m_gainByte tells readers which of m_gain and
// m_loss is current.
void FeSceneSoul::StartChange(zk_int32 souls) {
    if (souls > m_displayed) {
        m_gain = souls - m_displayed;
        m_gainByte = 1;
        PlaySoundNumber(kGainSound);
    } else {
        m_loss = m_displayed - souls;
        m_gainByte = 0;
    }
    m_target = souls;
    m_state = kShowingDifference;
    FrontendEx::SceneObjProxy(this, {kCounterElement}).Frame.PlayAnimation(kLabelAppear, 0, 0.0f);
}

void FeSceneSoul::Update(zk_float32 dt) {
    FexScene::Update(dt);
    const zk_int32 souls = m_source->GetSoulCount();
    if (!m_source->PassesControlStateTest()) {
        // Displayed and actual count are made equal as the state returns to watching, so the
        // skipped change is not found again next frame.
        m_displayed = souls;
        m_state = kWatching;
    } else {
        if (GetHideCount() > 0 && m_state != kWatching) {
            m_displayed = souls;
            m_state = kWatching;
        }
        // A change while one is shown or counted starts again from what is displayed, so the
        // difference shown is the one to the new total.
        if (m_state == kWatching ? souls != m_displayed : souls != m_target) StartChange(souls);
        if (m_state == kShowingDifference) {
            FrontendEx::SceneObjProxy counter(this, {kCounterElement});
            // The difference stays until the appear animation has passed into the shown label.
            // Without a counter element there is nothing to wait for, so counting starts at once.
            if (counter.Get() == nullptr || counter.Frame.GetCurrentAnimation() == kLabelShown) {
                m_state = kCounting;
                // Souls per second: going from 100 to 350 gives a gain of 250 and a speed of 250.
                m_speed = static_cast<zk_float32>(m_gainByte != 0 ? m_gain : m_loss) / kCountSeconds;
                m_time = 0.0f;
                m_remainder = 0.0f;
            }
        } else if (m_state == kCounting) {
            m_time += dt;
            bool done = m_time > kCountSeconds;
            if (!done) {
                // The fraction is carried between frames. At 250 per second and a dt of 0.03 the
                // step is 7.5: 7 souls move now and 0.5 is kept, so the next frame moves 8.
                m_remainder += m_speed * dt;
                const zk_int32 whole = static_cast<zk_int32>(m_remainder);
                m_remainder -= static_cast<zk_float32>(whole);
                // Added in 64 bits, so a step past the 32-bit range cannot wrap before it is
                // compared with the total.
                const zk_int64 moved =
                    static_cast<zk_int64>(m_displayed) + (m_gainByte != 0 ? whole : -whole);
                done = m_gainByte != 0 ? moved >= souls : moved <= souls;
                m_displayed = static_cast<zk_int32>(moved);
            }
            if (done) {
                // Sets the exact total, which removes an overshoot of the last step or what is
                // left when the time runs out.
                m_displayed = souls;
                m_state = kWatching;
            }
        }
    }
    UpdateForced();
    UpdateTexts();
}

void FeSceneSoul::UpdateForced() {
    if (m_source->IsSoulDisplayForced()) {
        // Calls the base directly: this class's own PlayAnimation would replace m_requestedLabel
        // with 102 and lose the label the HUD asked for.
        if (IsAtLabel(kLabelDisappear) || IsAtLabel(kLabelRest)) FexScene::PlayAnimation(kLabelAppear, 0);
        m_forcedShown = 1;
        return;
    }
    if (m_forcedShown == 0) return;
    m_forcedShown = 0;
    // A label that has run on to its successor counts as reached: 102 leads to 103 and 104 to 101.
    // Replaying it would show the animation twice.
    const bool there = IsAtLabel(m_requestedLabel) ||
                       (m_requestedLabel == kLabelAppear && IsAtLabel(kLabelShown)) ||
                       (m_requestedLabel == kLabelDisappear && IsAtLabel(kLabelRest));
    if (!there) FexScene::PlayAnimation(m_requestedLabel, 0);
}

void FeSceneSoul::UpdateTexts() {
    if (m_displayed != m_lastShownNumber) {
        FrontendEx::SceneObjProxy(this, {kCounterElement, kNumberElement}).Text.SetNumber(m_displayed);
        m_lastShownNumber = m_displayed;
    }
    const zk_int32 difference = m_gainByte != 0 ? m_gain : -m_loss;
    if (difference != m_lastShownDifference) {
        zk_wchar text[16] = {};
        const zk_int32 magnitude = difference < 0 ? -difference : difference;
        // "+%d" / "-%d": the sign, then the digits.
        zk_wchar digits[12] = {};
        zk_int32 n = 0;
        zk_uint32 value = static_cast<zk_uint32>(magnitude);
        do {
            // Digits come out lowest first and are copied back in reverse: 250 is stored as 0, 5,
            // 2. A 32-bit value has at most ten digits, so sign, digits and terminator fit in
            // text.
            digits[n++] = static_cast<zk_wchar>(u'0' + value % 10);
            value /= 10;
        } while (value != 0 && n < 11);
        zk_int32 k = 0;
        text[k++] = m_gainByte != 0 ? u'+' : u'-';
        while (n > 0) text[k++] = digits[--n];
        FrontendEx::SceneObjProxy(this, {kCounterElement, kDifferenceElement}).Text.SetText(text);
        m_lastShownDifference = difference;
    }
}
