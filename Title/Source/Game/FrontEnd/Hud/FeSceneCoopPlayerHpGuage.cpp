/*
 * Draws a bar for each tracked remote player through one display slot, which owns a list copy and
 * an over-head copy of the layout. Update first rebuilds the player records from the world, then
 * matches them to the slots by id, and last steps each used slot's bars and opens at most one of
 * its two copies. Slots last across frames because the delayed bar, the on-screen counter and the
 * hold timer live there, while records are made anew each time. Close has to run before anything
 * can be drawn, as it clones the copies that OnDetach later destroys.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneCoopPlayerHpGuage.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

using FrontendEx::FexLayoutSceneHolder;
using FrontendEx::SceneObjProxy;

namespace FeSceneCoopPlayerHpGuageDetail {

// Bar frames run from 1 (full) to 11 (empty).
zk_float32 BarFrame(zk_float32 ratio) {
    // A ratio of 0.75 gives (1 - 0.75) * 10 + 1 = 3.5, a quarter of the way from full to empty.
    return (1.0f - ratio) * 10.0f + 1.0f;
}

void ShowFrame(SceneObjProxy component, zk_float32 frame) {
    // Bar frames count from 1 but SetFrame is given a count from 0, so a full bar (1) is set as 0
    // and an empty one (11) as 10.
    component.Frame.SetFrame(frame - 1.0f, 0);
}

bool SameId(const FeSceneCoopPlayerHpGuage::PlayerRecord& a, const FeSceneCoopPlayerHpGuage::PlayerRecord& b) {
    // Both parts must agree; the same id under another session id is another player and gets a
    // slot of its own.
    return a.sessionId == b.sessionId && a.id == b.id;
}

}  // namespace FeSceneCoopPlayerHpGuageDetail

FeSceneCoopPlayerHpGuage::FeSceneCoopPlayerHpGuage(const FeHpGaugeWorld* world) : m_world(world) {
    Reset();
}

FeSceneCoopPlayerHpGuage::~FeSceneCoopPlayerHpGuage() {
    // The allocator is not used, so null will do. A detach before this has already emptied the
    // holders, and the second pass then destroys nothing.
    OnDetach(nullptr);
}

void FeSceneCoopPlayerHpGuage::Close() {
    FeSceneBase::Close();
    FeLayoutSceneLinked* own = GetLayoutScene();
    if (own == nullptr) return;
    const FeComponentScene* root = own->GetRoot();
    const zk_uint8 fitFlags = root != nullptr ? root->GetFitFlags() : 0;
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        // Cloned only into an empty holder, so a second Close keeps the copies it has and merely
        // puts them back to rest.
        if (m_list[i].GetScene() == nullptr) m_list[i].SetScene(FeLayoutSystem::CloneScene(own, fitFlags));
        if (m_overHead[i].GetScene() == nullptr) m_overHead[i].SetScene(FeLayoutSystem::CloneScene(own, fitFlags));
        for (FexLayoutSceneHolder* copy : {&m_list[i], &m_overHead[i]}) {
            FeHpGauge::RestCopy(copy->GetScene());
            SceneObjProxy(copy, {kPlate, kText}).Text.SetText(nullptr);
            FeSceneCoopPlayerHpGuageDetail::ShowFrame(SceneObjProxy(copy, {kPlate, kBar}), 1.0f);
            FeSceneCoopPlayerHpGuageDetail::ShowFrame(SceneObjProxy(copy, {kPlate, kDelayedBar}), 1.0f);
        }
    }
}

void FeSceneCoopPlayerHpGuage::OnDetach(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        for (FexLayoutSceneHolder* copy : {&m_list[i], &m_overHead[i]}) {
            if (copy->GetScene() != nullptr) FeLayoutSystem::DestroyScene(copy->GetScene());
            // The holder is emptied along with the destroy; otherwise a later detach would destroy
            // the same scene again and Close would not make a new one.
            copy->SetScene(nullptr);
        }
    }
}

void FeSceneCoopPlayerHpGuage::Reset() {
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        // Only used slots have their copies closed. In the constructor no slot is used yet, so
        // this just sets defaults and touches no layout.
        if (m_slots[i].used) ClearSlotCopies(i);
        m_slots[i] = Slot();
    }
}

void FeSceneCoopPlayerHpGuage::ClearSlotCopies(zk_uint32 index) {
    FeHpGauge::CloseCopy(m_list[index].GetScene());
    FeHpGauge::CloseCopy(m_overHead[index].GetScene());
}

void FeSceneCoopPlayerHpGuage::FollowHide() {
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        FeHpGauge::StepHideToward(m_list[i].GetScene(), GetHideCount());
        FeHpGauge::StepHideToward(m_overHead[i].GetScene(), GetHideCount());
    }
}

void FeSceneCoopPlayerHpGuage::RebuildRecords() {
    const FeHpGaugeWorld& world = World();
    for (zk_uint32 i = 0; i < m_recordCount; ++i) m_previous[i] = m_records[i];
    m_previousCount = m_recordCount;
    m_recordCount = 0;
    // Without a session the record count stays 0, so the MatchSlots that follows frees every used
    // slot and closes its copies.
    if (!world.HasMultiplayerSession()) return;
    const zk_uint32 count = world.GetRemotePlayerCount();
    for (zk_uint32 i = 0; i < count && m_recordCount < kCapacity; ++i) {
        FeHpGaugeRemotePlayer player;
        // An index that yields no player is skipped without using up a record, so records stay
        // packed from 0 even when the world's list has gaps.
        if (!world.GetRemotePlayer(i, player)) continue;
        PlayerRecord record;
        record.sessionId = player.sessionId;
        record.id = player.id;
        record.group = player.group;
        record.indicator = player.indicator;
        record.indicatorValues[0] = player.indicatorValues[0];
        record.indicatorValues[1] = player.indicatorValues[1];
        // The entry's name need not be terminated: at most 31 characters of it.
        zk_wchar name[FeHpGaugeRemotePlayer::kNameCapacity] = {};
        for (zk_uint32 n = 0; n + 1 < FeHpGaugeRemotePlayer::kNameCapacity && player.name[n] != 0; ++n)
            name[n] = player.name[n];
        // Only the name of a player with an id goes through the text filter; for the others it is
        // copied as it stands.
        if (player.HasId()) {
            world.FilterText(name, record.name, FeHpGaugeRemotePlayer::kNameCapacity);
        } else {
            for (zk_uint32 n = 0; n < FeHpGaugeRemotePlayer::kNameCapacity; ++n) record.name[n] = name[n];
        }
        if (!player.hasCharacter || !player.hasTypeData) {
            // With no character the record keeps its defaults: health 0, ratio 0 and off screen.
            // Relation 3 matches neither the over-head nor the list condition in Update, so the
            // slot stays reserved while both copies are closed.
            record.relation = 3;
        } else {
            const FeHpGaugeCharacter& character = player.character;
            record.relation = !player.friendlyKind ? 0 : player.isLocalTarget ? 2 : 1;
            record.hp = character.hp;
            record.maxHp = character.currentMaxHp;
            // A maximum below 1 shows an empty bar and never reaches the division.
            record.ratio = character.currentMaxHp < 1 ? 0.0f : FeHpGauge::Ratio(character.hp, character.currentMaxHp);
            record.world = character.GetGaugePoint();
            // Project comes first so that the screen point is filled in even for a character that
            // is not visible; the && would skip it the other way round.
            record.onScreen = world.Project(record.world, record.screen) && character.visible;
        }
        m_records[m_recordCount++] = record;
    }
}

void FeSceneCoopPlayerHpGuage::MatchSlots(zk_float32 dt, zk_float32 showSeconds) {
    using namespace FeSceneCoopPlayerHpGuageDetail;
    bool taken[kCapacity] = {};
    for (Slot& slot : m_slots) {
        // Capped at 7 before the count below adds one, so a player who stays on screen goes 8, 7,
        // 8 and the counter neither grows without end nor drops under the threshold at the end of
        // a match.
        if (slot.counter > kOnScreenFrames - 1) slot.counter = kOnScreenFrames - 1;
    }
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        Slot& slot = m_slots[i];
        if (!slot.used) continue;
        zk_uint32 found = kCapacity;
        for (zk_uint32 r = 0; r < m_recordCount && found == kCapacity; ++r) {
            // A record already given to a slot is passed over, so two slots cannot follow the same
            // record.
            if (!taken[r] && SameId(m_records[r], slot.player)) found = r;
        }
        if (found == kCapacity) {
            slot.used = false;
            ClearSlotCopies(i);
            continue;
        }
        taken[found] = true;
        const PlayerRecord& record = m_records[found];
        // Taken before the record overwrites the slot's player. This is the only place the old
        // health survives, and both the hold below and the loss test in Update compare against it.
        slot.previousHp = slot.player.hp;
        slot.player = record;
        if (record.hp != slot.previousHp) slot.holdTimer = showSeconds;
        // A friend (1) keeps the time set by its last health change, while any other relation is
        // set to 0.2 s on every match and so does not run out during short frames.
        if (record.relation != 1) slot.holdTimer = kOtherHoldSeconds;
        slot.counter = record.onScreen ? slot.counter + 1 : 0;
    }
    // The time is taken off after the refresh, so a single step of 0.2 s or more leaves a
    // non-friend at 0 and its over-head bar closed for that frame.
    for (Slot& slot : m_slots) {
        slot.holdTimer -= dt;
        if (slot.holdTimer < 0.0f) slot.holdTimer = 0.0f;
    }
    for (zk_uint32 r = 0; r < m_recordCount; ++r) {
        if (taken[r]) continue;
        zk_uint32 free = kCapacity;
        // Slots freed in the matching loop can be taken again here in the same update. Each kept
        // slot has used up one record, so with three records and two kept slots one slot is left
        // for the third.
        for (zk_uint32 i = 0; i < kCapacity && free == kCapacity; ++i) {
            if (!m_slots[i].used) free = i;
        }
        if (free == kCapacity) break;
        Slot& slot = m_slots[free];
        slot = Slot();
        slot.used = true;
        slot.player = m_records[r];
        // Previous and current health start equal and the delayed bar starts at the bar's own
        // frame, so a player who joins at half health shows no loss and no slide.
        slot.previousHp = slot.player.hp;
        const zk_float32 frame = BarFrame(slot.player.ratio);
        slot.delayed.frame = frame;
        slot.delayed.startFrame = frame;
        for (FexLayoutSceneHolder* copy : {&m_list[free], &m_overHead[free]}) {
            ShowFrame(SceneObjProxy(copy, {kPlate, kBar}), frame);
            ShowFrame(SceneObjProxy(copy, {kPlate, kDelayedBar}), frame);
        }
        FeHpGauge::OpenCopy(m_list[free].GetScene());
        if (slot.player.onScreen) {
            // A player first seen on screen starts at the threshold: the next match caps 8 to 7
            // and one more on-screen frame makes it 8 again, which spares the eight-frame wait.
            slot.counter = kOnScreenFrames;
            FeHpGauge::OpenCopy(m_overHead[free].GetScene());
        }
    }
}

void FeSceneCoopPlayerHpGuage::StepSlotCopies(Slot& slot, FexLayoutSceneHolder& copy, zk_float32 d) {
    using namespace FeSceneCoopPlayerHpGuageDetail;
    const PlayerRecord& player = slot.player;
    SceneObjProxy(&copy, {kPlate, kText}).Text.SetText(player.name);
    const SceneObjProxy group(&copy, {kPlate, kPlate, kPlate});
    // Group 1 shows the mark alone, 2 and 3 add their own part to it, and any other value hides
    // the whole mark.
    const bool grouped = player.group >= 1 && player.group <= 3;
    group.Visible.SetVisible(grouped);
    group.Child({kGroupSecond}).Visible.SetVisible(player.group == 2);
    group.Child({kGroupThird}).Visible.SetVisible(player.group == 3);
    ShowFrame(SceneObjProxy(&copy, {kPlate, kBar}), d);
    ShowFrame(SceneObjProxy(&copy, {kPlate, kDelayedBar}), slot.delayed.frame);
    SceneObjProxy indicator(&copy, {kPlate, kIndicator});
    indicator.Visible.SetVisible(player.indicator);
    if (player.indicator) {
        // A share of the second value; none (0) when there is no second value to divide by.
        const zk_float32 share =
            player.indicatorValues[1] != 0.0f ? player.indicatorValues[0] / player.indicatorValues[1] : 0.0f;
        // The limits are strict: 30 of 100 gives 0.3 and label 173, while exactly 0.5 falls to 173
        // and exactly 0.25 to 174.
        const zk_uint32 label = share > 0.5f ? 172 : share > 0.25f ? 173 : 174;
        // Played once, so the animation runs instead of restarting every frame.
        if (indicator.Frame.GetCurrentAnimation() != label) indicator.Frame.PlayAnimation(label, 0, 0.0f);
    }
}

void FeSceneCoopPlayerHpGuage::Update(zk_float32 dt) {
    using namespace FeSceneCoopPlayerHpGuageDetail;
    const FeHpGaugeWorld& world = World();
    const bool suppressed = world.IsHudSuppressed();
    FeHpGauge::SetRootHidden(GetLayoutScene(), suppressed);
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        FeHpGauge::SetRootHidden(m_list[i].GetScene(), suppressed);
        FeHpGauge::SetRootHidden(m_overHead[i].GetScene(), suppressed);
    }
    const FeHpGaugeSettings settings = world.GetSettings();
    // Positions are kept in 720-line units; at a height of 1080 the scale is 1.5.
    const zk_float32 scale = world.GetScreenHeight() / 720.0f;

    RebuildRecords();
    MatchSlots(dt, settings.damageNumberSeconds);
    zk_uint32 listed = 0;
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        Slot& slot = m_slots[i];
        slot.listOpen = false;
        slot.overHeadOpen = false;
        if (!slot.used) continue;
        const PlayerRecord& player = slot.player;
        const zk_float32 d = BarFrame(player.ratio);
        // The delayed bar has to move before the copies are stepped, since both draw
        // slot.delayed.frame. Time is passed in thirtieths of a second: a dt of 1/60 is 0.5.
        FeHpGauge::StepCoopBar(slot.delayed, d, dt * 30.0f, player.hp < slot.previousHp, slot.previousHp, player.hp,
                               settings);
        StepSlotCopies(slot, m_list[i], d);
        StepSlotCopies(slot, m_overHead[i], d);

        if (slot.counter >= kOnScreenFrames && slot.holdTimer > 0.0f) {
            SceneObjProxy(&m_overHead[i]).Position.Set(player.screen.x * scale, player.screen.y * scale);
            FeHpGauge::OpenCopy(m_overHead[i].GetScene());
            slot.overHeadOpen = true;
        } else {
            FeHpGauge::CloseCopy(m_overHead[i].GetScene());
        }
        // Below the threshold, a non-friend who has just come into view keeps the list line until
        // the eighth frame, when the over-head bar takes over.
        if (slot.counter < kOnScreenFrames && player.relation == 0) {
            // Lines are numbered by the bars open so far and not by slot, so no gap is left. At
            // 1080 lines the second one sits at x 140 * 1.5 = 210 and y (320 + 40) * 1.5 = 540.
            SceneObjProxy(&m_list[i]).Position.Set(kListX * scale, (kListY + kListStep * static_cast<zk_float32>(listed)) * scale);
            FeHpGauge::OpenCopy(m_list[i].GetScene());
            slot.listOpen = true;
            ++listed;
        } else {
            FeHpGauge::CloseCopy(m_list[i].GetScene());
        }
    }
}
