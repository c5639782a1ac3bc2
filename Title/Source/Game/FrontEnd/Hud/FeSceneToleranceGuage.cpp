/*
 * Turns the player's bad-status values into at most three gauges, anew each frame. Update first
 * runs Collect, which walks the rows in table order and fills m_entries and m_count, then Display,
 * which writes those entries onto the layout and hides the gauges left over. The two meet only in
 * these members, so Collect has to come first.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneToleranceGuage.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

void FeSceneToleranceGuage::Close() {
    FexScene::Close();
    // The loop ends at the first id that finds no component, so the gauges need consecutive ids
    // from kFirstGauge.
    for (zk_uint32 id = kFirstGauge;; ++id) {
        FeComponentBase* gauge = FeHudElement::Find(*this, id);
        if (gauge == nullptr) break;
        gauge->SetHidden(true);
    }
}

void FeSceneToleranceGuage::Collect() {
    m_count = 0;
    const FeManager* manager = m_manager != nullptr ? m_manager : GetFeManager();
    // The count is already zero here, so Display hides every gauge while the HUD is suppressed or
    // no player is set.
    if (IsHudSuppressed(manager, kHudSceneSuppressConditions) || m_player == nullptr) return;
    for (zk_int32 row = 0; row < kRowCount && m_count < kMaxGauges; ++row) {
        if (kRows[row].slot < 0) continue;
        Entry entry;
        entry.row = static_cast<zk_uint8>(row);
        // The active state is asked first: once it holds, its time left is shown and the row's
        // build-up is not read.
        const zk_float32 remaining = m_player->GetActiveStateFraction(kRows[row].kind);
        if (remaining > kMinimumFraction) {
            entry.mode = kActive;
            entry.value = remaining > 1.0f ? 1.0f : remaining;
        } else {
            zk_float32 value = 0.0f;
            zk_float32 maximum = 0.0f;
            if (!m_player->GetBuildUp(kRows[row].slot, value, maximum)) continue;
            // A maximum of zero counts as no build-up instead of dividing by it. With a maximum of
            // 100, a value of 3 gives 0.03 and shows, while 1 gives 0.01 and is skipped.
            const zk_float32 fraction = maximum > 0.0f ? value / maximum : 0.0f;
            if (!(fraction > kBuildUpThreshold)) continue;
            entry.mode = kBuildUp;
            entry.value = fraction > 1.0f ? 1.0f : fraction;
        }
        m_entries[m_count++] = entry;
    }
}

void FeSceneToleranceGuage::Display() {
    using FeHudElement::Find;
    for (zk_int32 i = 0; i < kMaxGauges; ++i) {
        const zk_uint32 gaugeId = kFirstGauge + static_cast<zk_uint32>(i);
        FeComponentBase* gauge = Find(*this, gaugeId);
        if (gauge == nullptr) continue;
        if (i >= m_count) {
            gauge->SetHidden(true);
            continue;
        }
        const Entry& entry = m_entries[i];
        gauge->SetHidden(false);
        for (zk_uint32 k = 0;; ++k) {
            FeComponentBase* icon = Find(*this, gaugeId, kBarHolder, kIconHolder, kFirstIcon + k);
            if (icon == nullptr) break;
            // Icons follow the table row, not the gauge's place: a first gauge filled from row 3
            // shows icon 3.
            icon->SetHidden(k != entry.row);
        }
        // A value of 0.25 gives frame 8.5. Both bars get it, and the mode decides which one is
        // seen.
        const zk_float32 frame = BarFrame(entry.value);
        FeComponentBase* buildUp = Find(*this, gaugeId, kBarHolder, kBuildUpBar);
        FeComponentBase* active = Find(*this, gaugeId, kBarHolder, kActiveBar);
        // ComponentFrameCtrl counts frames from 1, so it is given the frame less one.
        FrontendEx::ComponentHolder(buildUp).Frame.SetFrame(frame - 1.0f, 1);
        FrontendEx::ComponentHolder(active).Frame.SetFrame(frame - 1.0f, 1);
        FeHudElement::SetHidden(buildUp, entry.mode != kBuildUp);
        FeHudElement::SetHidden(active, entry.mode != kActive);
    }
}

void FeSceneToleranceGuage::Update(zk_float32 dt) {
    FexScene::Update(dt);
    Collect();
    Display();
}
