/*
 * Turns the player's HP and stamina into bar lengths and draws them, together with two further
 * bars and a mode icon. Update reads the values from the source, StepBar scales them to fractions
 * of the bar and moves a trailing value that lags behind a loss, and SetBars writes the results to
 * the layout elements. m_bars carries the trailing state from frame to frame, m_drawn the last
 * results. The mode icon changes over several updates, with UpdateModeIcon reading the elements'
 * current labels to decide the next step. Close resets the bars and runs one update with no time.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneHpGuage.h"

#include <cstring>

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/Hud/FePlayerHudSource.h"

namespace FeSceneHpGuageDetail {

// Below this a step is no step: the trailing value takes the fill at once.
constexpr zk_float32 kMinimumStep = 1.1920929e-7f;
constexpr zk_int32 kModeIconKind = 16;
constexpr zk_uint32 kModeIconPath[] = {1010022, 1010018};
constexpr zk_int32 kModeColourRowBase = 10000;
constexpr zk_uint32 kLabelOnline = 105;
constexpr zk_uint32 kLabelOffline = 107;

// Bar elements under the bars' root.
constexpr zk_uint32 kHpLength[] = {1010009, 1010006};
constexpr zk_uint32 kHpUsable = 1010003;
constexpr zk_uint32 kHpFill = 1010004;
constexpr zk_uint32 kStaminaLength[] = {1010008, 1010007};
constexpr zk_uint32 kStaminaUsable = 1010005;
constexpr zk_uint32 kStaminaFill = 1010002;
constexpr zk_uint32 kFurther[] = {1010001, 1010000};

// The offset counts bytes into a raw row, so the value is copied out by memcpy, which needs no
// alignment and breaks no aliasing rule. The row must reach at least 4 bytes past the offset.
zk_float32 ReadFloat(const void* row, zk_size_t offset) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + offset, sizeof(value));
    return value;
}

zk_float32 Larger(zk_float32 a, zk_float32 b) {
    return a > b ? a : b;
}

}  // namespace FeSceneHpGuageDetail

// A null source is replaced by None(), so Update can ask m_source without testing it.
FeSceneHpGuage::FeSceneHpGuage(FeManager* manager, FePlayerHudSource* source)
    : m_manager(manager), m_source(source != nullptr ? source : FePlayerHudSource::None()) {}

FeSceneHpGuage::BarSetting FeSceneHpGuage::ReadSetting(const FeManager* manager, zk_int32 bar) {
    using FeSceneHpGuageDetail::ReadFloat;
    BarSetting setting;
    const void* row = manager != nullptr ? manager->GetHpStSetting() : nullptr;
    // Without a manager or a row the bar runs on the defaults of BarSetting.
    if (row == nullptr) return setting;
    // The stamina's fields follow the HP's by 4 bytes (speed, threshold, delay, range low and
    // high: the HP range's high end lies between the two low ends).
    const bool hp = Index(bar) == kHp;
    setting.speed = ReadFloat(row, hp ? 0x00 : 0x04);
    setting.threshold = ReadFloat(row, hp ? 0x08 : 0x0C);
    // Scaled by kFrameSeconds because StepBar counts the delay down with dt; the speed stays per
    // frame and is scaled there.
    setting.delaySeconds = ReadFloat(row, hp ? 0x10 : 0x14) * kFrameSeconds;
    setting.rangeLow = ReadFloat(row, hp ? 0x24 : 0x28);
    setting.rangeHigh = ReadFloat(row, hp ? 0x2C : 0x30);
    return setting;
}

void FeSceneHpGuage::Close() {
    for (BarState& bar : m_bars) bar = BarState();
    for (BarDrawn& drawn : m_drawn) drawn = BarDrawn();
    const FrontendEx::SceneObjProxy icon(this, {kBarsRoot, kModeIconElement});
    const FrontendEx::SceneObjProxy online(this, {kBarsRoot, kOnlineElement});
    // The layout first: starting it again would undo the elements' rest.
    FeSceneBase::Close();
    FrontendEx::SceneObjProxy(icon).Frame.PlayAnimation(kLabelRest, 1, 0.0f);
    FrontendEx::SceneObjProxy(online).Frame.PlayAnimation(kLabelRest, 1, 0.0f);
    // The icon goes; the shown mode stays 0 until a mode is asked for.
    const FrontendEx::SceneObjProxy modeIcon(
        icon, {FeSceneHpGuageDetail::kModeIconPath[0], FeSceneHpGuageDetail::kModeIconPath[1]});
    modeIcon.Visible.SetVisible(false);
    modeIcon.Image.SetIcon(FeIconKey{FeSceneHpGuageDetail::kModeIconKind, 0}, 0, 0);
    m_shownMode = 0;
    // A zero step takes StepBar's immediate branch, so a bar whose value differs from the reset
    // state starts with its trailing value at the fill instead of sliding to it.
    Update(0.0f);
}

void FeSceneHpGuage::SetFurtherBar(zk_int32 index, zk_float32 value, bool visible) {
    // Other indices are ignored. The values are just stored here; SetBars draws them at the next
    // update.
    if (index < 0 || index > 1) return;
    m_furtherValue[index] = value;
    m_furtherVisible[index] = visible ? 1 : 0;
}

void FeSceneHpGuage::SetModeIcon(zk_uint8 mode) {
    const FrontendEx::SceneObjProxy icon(this,
                                         {kBarsRoot, kModeIconElement, FeSceneHpGuageDetail::kModeIconPath[0],
                                          FeSceneHpGuageDetail::kModeIconPath[1]});
    icon.Visible.SetVisible(mode != 0);
    icon.Image.SetIcon(FeIconKey{FeSceneHpGuageDetail::kModeIconKind, mode}, 0, 0);
    zk_uint8 rgba[4] = {};
    GetColorSetRgba(m_manager, FeSceneHpGuageDetail::kModeColourRowBase + mode, rgba);
    // Reorders the bytes from R, G, B, A to a packed ARGB word: {1, 2, 3, 4} becomes 0x04010203.
    const zk_uint32 argb = static_cast<zk_uint32>(rgba[3]) << 24 | static_cast<zk_uint32>(rgba[0]) << 16 |
                           static_cast<zk_uint32>(rgba[1]) << 8 | rgba[2];
    FrontendEx::SceneObjProxy(this, {kBarsRoot, kOnlineElement}).Color.SetColor(argb);
}

void FeSceneHpGuage::Update(zk_float32 dt) {
    FexScene::Update(dt);
    if (!m_source->HasLocalPlayer() || !m_source->HasFrontendQuery()) {
        // With no player to ask, both bars are drawn at full length with an empty fill. The return
        // also skips UpdateModeIcon, so a mode change waits until the source answers.
        const BarDrawn resting{1.0f, 1.0f, 0.0f};
        m_drawn[kHp] = resting;
        m_drawn[kStamina] = resting;
        for (zk_int32 bar = 0; bar < 2; ++bar) m_shownValue[bar] = m_shownMaximum[bar] = 0.0f;
        SetBars(resting, resting);
        return;
    }
    using FeSceneHpGuageDetail::Larger;
    const FePlayerHudSource::HpValues hp = m_source->GetHpValues();
    // HP values pass through 16 bits, so the arithmetic below holds for HP up to 32767.
    const zk_float32 hpMaximum = static_cast<zk_int16>(hp.maximum);
    // The product is cut to a whole number before use: 1001 at a rate of 0.5 gives 500.
    const zk_float32 hpB =
        static_cast<zk_int16>(static_cast<zk_int32>(static_cast<zk_float32>(hp.formulaCurrent) * hp.rate));
    // Top and b are raised to at least the maximum, so a maximum beyond the level-99 value gives a
    // fraction of 1 rather than more.
    const BarInput hpInput{hpMaximum,
                           static_cast<zk_float32>(hp.formulaAtOne),
                           Larger(static_cast<zk_float32>(hp.formulaAtNinetyNine), hpMaximum),
                           static_cast<zk_float32>(static_cast<zk_int16>(hp.reducedMaximum)),
                           Larger(hpB, hpMaximum),
                           static_cast<zk_float32>(hp.current),
                           false};
    const FePlayerHudSource::StaminaValues stamina = m_source->GetStaminaValues();
    const BarInput staminaInput{stamina.maximum,
                                stamina.atOne,
                                Larger(stamina.atNinetyNine, stamina.maximum),
                                stamina.maximum,
                                stamina.maximum,
                                stamina.current,
                                true};
    m_shownValue[kHp] = hpInput.current;
    m_shownMaximum[kHp] = hpInput.maximum;
    m_shownValue[kStamina] = staminaInput.current;
    m_shownMaximum[kStamina] = staminaInput.maximum;
    StepBar(kHp, hpInput, ReadSetting(m_manager, kHp), dt);
    StepBar(kStamina, staminaInput, ReadSetting(m_manager, kStamina), dt);
    SetBars(m_drawn[kHp], m_drawn[kStamina]);
    UpdateModeIcon();
}

// Worked through: low 400, top 1400 and maximum 900 give a fraction of 0.5, and a range of 0.2 to
// 1.0 turns it into a length of 0.8 * 0.5 + 0.2 = 0.6. With a = 450 and b = 900 the usable part is
// 0.3, and a current value of 225 fills half of that, 0.15.
void FeSceneHpGuage::StepBar(zk_int32 bar, const BarInput& input, const BarSetting& setting, zk_float32 dt) {
    // A top at or below the low end would divide by nothing: the bar is then drawn whole.
    const zk_float32 range = input.top - input.low;
    const zk_float32 fraction =
        input.top == 0.0f || !(range > 0.0f) ? 1.0f : (input.maximum - input.low) / range;
    zk_float32 span = setting.rangeHigh - setting.rangeLow;
    if (!(span > 0.0f)) span = 1.0f;
    const zk_float32 length = span * fraction + setting.rangeLow;
    const zk_float32 usable = input.usableIsLength || input.b == 0.0f ? length : length * input.a / input.b;
    zk_float32 fill = input.a == 0.0f ? usable : input.current / input.a * usable;
    fill = fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);

    BarState& state = m_bars[bar];
    const zk_int16 current = static_cast<zk_int16>(static_cast<zk_int32>(input.current));
    // Changes are noticed in whole numbers: stamina going from 50.7 to 50.2 moves the fill but
    // does not start the trailing logic. While a delay runs, the block is entered even when the
    // value stands still.
    if (state.delaying != 0 || current != state.lastCurrent) {
        if (dt >= FeSceneHpGuageDetail::kMinimumStep) {
            if (state.delaying == 0) {
                // The timer is loaded only while no delay is running, so a second loss during the
                // delay does not restart it and both losses slide away together.
                state.delayTimer = setting.delaySeconds;
            } else {
                state.delayTimer -= dt;
            }
            // A gain makes the difference negative and a small loss stays under the threshold; in
            // both cases the trailing value goes straight to the fill below.
            if (state.trailing - fill > setting.threshold) state.delaying = 1;
            if (state.delaying == 0) {
                state.trailing = fill;
            } else if (!(state.delayTimer > 0.0f)) {
                // The speed is per frame, so it is scaled by the frames in dt. Falling from 0.6 to
                // a fill of 0.4 at speed 0.01 takes about 20 frames; overshooting ends the delay
                // and lands on the fill exactly.
                state.trailing -= dt / kFrameSeconds * setting.speed;
                if (state.trailing < fill) {
                    state.delaying = 0;
                    state.trailing = fill;
                }
            }
        } else {
            state.trailing = fill;
        }
    }
    state.lastCurrent = current;
    using FeSceneHpGuageDetail::Larger;
    // The trailing value is drawn by holding the other two up: with a usable part of 0.3 and a
    // trailing value of 0.5, 0.5 is drawn until the trailing value drops below 0.3.
    m_drawn[bar] = BarDrawn{Larger(state.trailing, length), Larger(state.trailing, usable), fill};
}

void FeSceneHpGuage::SetBars(const BarDrawn& hp, const BarDrawn& stamina) {
    namespace D = FeSceneHpGuageDetail;
    const auto set = [this](zk_uint32 element, zk_float32 value, bool visible) {
        const FrontendEx::SceneObjProxy proxy(this, {kBarsRoot, element});
        // The elements take the ratio reversed: a value of 0.25 is set as 0.75, and a full bar as
        // 0.
        FrontendEx::SceneObjProxy(proxy).Frame.SetRatio(1.0f - value);
        proxy.Visible.SetVisible(visible);
    };
    for (zk_uint32 element : D::kHpLength) set(element, hp.length, true);
    set(D::kHpUsable, hp.usable, true);
    set(D::kHpFill, hp.fill, true);
    for (zk_uint32 element : D::kStaminaLength) set(element, stamina.length, true);
    set(D::kStaminaUsable, stamina.usable, true);
    set(D::kStaminaFill, stamina.fill, true);
    for (zk_int32 i = 0; i < 2; ++i) set(D::kFurther[i], m_furtherValue[i], m_furtherVisible[i] != 0);
}

void FeSceneHpGuage::UpdateModeIcon() {
    FrontendEx::SceneObjProxy icon(this, {kBarsRoot, kModeIconElement});
    FrontendEx::SceneObjProxy online(this, {kBarsRoot, kOnlineElement});
    // A new mode first sends the old icon away. m_shownMode is updated at once so that the leaving
    // animation is not started again on the next update, and the picture is not touched yet.
    if (m_requestedMode != m_shownMode) {
        icon.Frame.PlayAnimation(kLabelDisappear, 0, 0.0f);
        online.Frame.PlayAnimation(kLabelRest, 1, 0.0f);
        m_shownMode = m_requestedMode;
        return;
    }
    if (m_shownMode == 0) return;
    const zk_uint32 iconLabel = icon.Frame.GetCurrentAnimation();
    // The picture and colour are swapped only when the icon rests, after the old one has left, so
    // the change is not seen. For mode 0 the return above ends the sequence with the icon gone.
    if (iconLabel == kLabelRest) {
        SetModeIcon(m_shownMode);
        icon.Frame.PlayAnimation(kLabelAppear, 0, 0.0f);
    } else if (iconLabel == kLabelAppear) {
        const zk_uint32 onlineLabel = online.Frame.GetCurrentAnimation();
        // The online animation starts from rest only, so after the offline one it waits until the
        // element rests again. The offline animation starts from any other label but its own,
        // which keeps it from restarting on each update.
        if (onlineLabel == kLabelRest) {
            if (m_online != 0) online.Frame.PlayAnimation(FeSceneHpGuageDetail::kLabelOnline, 0, 0.0f);
        } else if (onlineLabel != FeSceneHpGuageDetail::kLabelOffline && m_online == 0) {
            online.Frame.PlayAnimation(FeSceneHpGuageDetail::kLabelOffline, 0, 0.0f);
        }
    }
}
