/*
 * Shows health bars over characters, each in a slot with its own copy of the layout. Every update
 * keeps the last frame's candidates, gathers new ones from the world, refreshes or frees the slots
 * in use, opens slots for candidates whose health changed or that are locked on, and then steps
 * the bars. Opening compares the two candidate lists, so a character must have been a candidate in
 * the frame before to get a bar. A slot with handle 0 is free, and freeing one goes together with
 * closing its copy.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneEnemyHpGuage.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

using FrontendEx::SceneObjProxy;

namespace FeSceneEnemyHpGuageDetail {

// Bar frames run from 1 (full) to 2 (empty).
zk_float32 BarFrame(zk_float32 ratio) {
    // A ratio of 0.25 gives 1.75, three quarters of the way to empty.
    return (1.0f - ratio) + 1.0f;
}

void ShowFrame(SceneObjProxy component, zk_float32 frame) {
    component.Frame.SetFrame(frame - 1.0f, 0);
}

}  // namespace FeSceneEnemyHpGuageDetail

FeSceneEnemyHpGuage::FeSceneEnemyHpGuage(const FeHpGaugeWorld* world) : m_world(world) {}

FeSceneEnemyHpGuage::~FeSceneEnemyHpGuage() {
    OnDetach(nullptr);
}

void FeSceneEnemyHpGuage::Close() {
    FeSceneBase::Close();
    FeLayoutSceneLinked* own = GetLayoutScene();
    if (own == nullptr) return;
    const FeComponentScene* scene = own->GetRoot();
    const zk_uint8 fitFlags = scene != nullptr ? scene->GetFitFlags() : 0;
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        // Cloned only when the holder is empty, so a repeated Close reuses the copies and just
        // rests them again.
        if (m_copies[i].GetScene() == nullptr) m_copies[i].SetScene(FeLayoutSystem::CloneScene(own, fitFlags));
        RestCopy(i);
    }
    // Where the root sits from the frame: placing the bar there puts the frame on the character.
    // Measured on the layout's own placements, as nothing has been laid out yet at set-up.
    FrontendEx::FexLayoutSceneHolder self;
    self.SetScene(own);
    zk_float32 root[2] = {0.0f, 0.0f};
    zk_float32 frame[2] = {0.0f, 0.0f};
    if (FeComponentBase* component = SceneObjProxy(&self, {kRoot}).Get()) component->GetBasePosition(root[0], root[1]);
    if (FeComponentBase* component = SceneObjProxy(&self, {kFrame}).Get()) component->GetBasePosition(frame[0], frame[1]);
    // A root at x 100 and a frame at x 80, say, give an offset of 20, which StepSlot adds to the
    // character's screen point. A component that is not found counts as 0.
    m_offset.x = root[0] - frame[0];
    m_offset.y = root[1] - frame[1];
}

void FeSceneEnemyHpGuage::RestCopy(zk_uint32 index) {
    if (m_copies[index].GetScene() == nullptr) return;
    FeHpGauge::RestCopy(m_copies[index].GetScene());
    SceneObjProxy(&m_copies[index], {kNumberBox, kRoot}).Text.SetText(nullptr);
    FeSceneEnemyHpGuageDetail::ShowFrame(SceneObjProxy(&m_copies[index], {kBar}), 1.0f);
    FeSceneEnemyHpGuageDetail::ShowFrame(SceneObjProxy(&m_copies[index], {kDelayedBar}), 1.0f);
}

void FeSceneEnemyHpGuage::OnDetach(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    for (FrontendEx::FexLayoutSceneHolder& copy : m_copies) {
        if (copy.GetScene() != nullptr) FeLayoutSystem::DestroyScene(copy.GetScene());
        // Emptied so that the destructor's own call after a detach finds nothing left to destroy.
        copy.SetScene(nullptr);
    }
}

void FeSceneEnemyHpGuage::Reset() {
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        if (m_slots[i].handle != 0) CloseCopy(i);
        m_slots[i] = Slot();
    }
    // Clearing the lists also means that the first update after a reset has no earlier frame to
    // compare with, so it opens no bar, not even for a locked-on target.
    m_candidateCount = 0;
    m_previousCount = 0;
}

void FeSceneEnemyHpGuage::FollowHide() {
    for (FrontendEx::FexLayoutSceneHolder& copy : m_copies) FeHpGauge::StepHideToward(copy.GetScene(), GetHideCount());
}

zk_uint32 FeSceneEnemyHpGuage::GetUsedSlotCount() const {
    zk_uint32 used = 0;
    for (const Slot& slot : m_slots) used += slot.handle != 0 ? 1 : 0;
    return used;
}

void FeSceneEnemyHpGuage::OpenCopy(zk_uint32 index) {
    FeHpGauge::OpenCopy(m_copies[index].GetScene());
}

void FeSceneEnemyHpGuage::CloseCopy(zk_uint32 index) {
    FeHpGauge::CloseCopy(m_copies[index].GetScene());
}

void FeSceneEnemyHpGuage::Update(zk_float32 dt) {
    const FeHpGaugeWorld& world = World();
    const bool suppressed = world.IsHudSuppressed();
    FeHpGauge::SetRootHidden(GetLayoutScene(), suppressed);
    for (FrontendEx::FexLayoutSceneHolder& copy : m_copies) FeHpGauge::SetRootHidden(copy.GetScene(), suppressed);
    const FeHpGaugeSettings settings = world.GetSettings();
    const zk_float32 scale = world.GetScreenHeight() / 720.0f;

    // Copied before RebuildCandidates overwrites the list; OpenSlots needs the old health and
    // ratio to notice a hit.
    for (zk_uint32 i = 0; i < m_candidateCount; ++i) m_previous[i] = m_candidates[i];
    m_previousCount = m_candidateCount;
    RebuildCandidates();
    // MatchSlots goes first because it sets the matched flags that OpenSlots reads and frees the
    // slots that it may fill.
    MatchSlots(settings.damageNumberSeconds);
    OpenSlots(settings.damageNumberSeconds);
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        if (m_slots[i].handle != 0) StepSlot(i, dt, settings, scale);
    }
}

bool FeSceneEnemyHpGuage::AddCandidate(const FeHpGaugeCharacter& character, bool lockOn) {
    // Handle number 0 marks a free slot, so a character without one cannot have a bar.
    if (m_candidateCount >= kCapacity || (character.handle & 0x1FFFFFu) == 0) return false;
    Candidate record;
    record.world = character.GetGaugePoint();
    // A point that does not project gives no candidate, so a character that already has a bar
    // loses its slot in the match that follows.
    if (!World().Project(record.world, record.screen)) return false;
    // Only the low 21 bits are kept, and every later comparison of handles uses this masked
    // number.
    record.handle = character.handle & 0x1FFFFFu;
    record.hp = character.hp;
    record.maxHp = character.maxHp;
    record.ratio = FeHpGauge::Ratio(character.hp, character.maxHp);
    record.lockOn = lockOn;
    record.visible = character.visible;
    const bool shown = !character.isRemotePlayer && !character.generatorHidesBar;
    // A hidden character is still recorded and can hold a slot; only its root is made invisible in
    // StepSlot.
    record.hidden = !shown;
    // For a remote player the damage number follows its own flag, while for the others it goes
    // with the bar.
    record.numbers = character.isRemotePlayer ? character.remoteDisplayFlag : shown;
    m_candidates[m_candidateCount++] = record;
    return true;
}

void FeSceneEnemyHpGuage::RebuildCandidates() {
    const FeHpGaugeWorld& world = World();
    m_candidateCount = 0;
    FeHpGaugeCharacter target;
    const bool hasTarget = world.GetLockOnTarget(target);
    // The target goes in first, so a full list cannot push it out, and it does not pass through
    // the filters of the loop below.
    if (hasTarget) AddCandidate(target, true);
    const zk_uint32 count = world.GetCharacterCount();
    for (zk_uint32 i = 0; i < count && m_candidateCount < kCapacity; ++i) {
        FeHpGaugeCharacter character;
        if (!world.GetCharacter(i, character)) continue;
        if (character.isLocalPlayer || character.chrTypeGaugeColumn != 1) continue;
        if ((character.specialStateFlags & 0x10u) != 0) continue;
        // Skipped even when the target failed to project, so it cannot come back as a candidate
        // without its lock.
        if (hasTarget && (character.handle & 0x1FFFFFu) == (target.handle & 0x1FFFFFu)) continue;
        AddCandidate(character, false);
    }
}

const FeSceneEnemyHpGuage::Candidate* FeSceneEnemyHpGuage::FindIn(const Candidate* list, zk_uint32 count,
                                                                 zk_uint32 handle) const {
    for (zk_uint32 i = 0; i < count; ++i) {
        if (list[i].handle == handle) return &list[i];
    }
    return nullptr;
}

void FeSceneEnemyHpGuage::MatchSlots(zk_float32 showSeconds) {
    for (bool& matched : m_matched) matched = false;
    for (zk_uint32 i = 0; i < kCapacity; ++i) {
        Slot& slot = m_slots[i];
        if (slot.handle == 0) continue;
        const Candidate* found = FindIn(m_candidates, m_candidateCount, slot.handle);
        if (found == nullptr) {
            slot.handle = 0;
            CloseCopy(i);
            continue;
        }
        // The pointer's distance from the start of the list is the candidate's index. The mark
        // stays even if the slot is freed below, which keeps OpenSlots from opening the same bar
        // again in this update.
        m_matched[found - m_candidates] = true;
        // The old values are saved before the new ones replace them; StepSlot sees a loss as
        // health below previous health.
        slot.previousHp = slot.hp;
        slot.previousRatio = slot.ratio;
        slot.hp = found->hp;
        slot.ratio = found->ratio;
        slot.world = found->world;
        slot.screen = found->screen;
        slot.lockOn = found->lockOn;
        slot.visible = found->visible;
        slot.hidden = found->hidden;
        slot.numbers = found->numbers;
        // Any change of health, a gain as well as a loss, starts the showing time over.
        if (slot.hp != slot.previousHp) slot.showTimer = 0.0f;
        // The test is strict and spares a locked-on character. Once the lock ends, a bar whose
        // time has already run out closes at the next match.
        if (slot.showTimer > showSeconds && !slot.lockOn) {
            // Freed with its close, so the next hit opens the bar again.
            slot.handle = 0;
            CloseCopy(i);
        }
    }
}

void FeSceneEnemyHpGuage::OpenSlots(zk_float32 showSeconds) {
    for (zk_uint32 c = 0; c < m_candidateCount; ++c) {
        if (m_matched[c]) continue;
        const Candidate& candidate = m_candidates[c];
        const Candidate* before = FindIn(m_previous, m_previousCount, candidate.handle);
        // A character at full health gets a bar only when locked on; an unlocked one that heals
        // back to full does not open one.
        if (before == nullptr || !(candidate.ratio < 1.0f || candidate.lockOn)) continue;
        const bool aliveAndLocked = candidate.ratio > 0.0f && candidate.lockOn;
        const bool hpChanged = candidate.hp != before->hp;
        const bool diedNow = candidate.ratio <= 0.0f && before->ratio > 0.0f;
        // Going from 100 to 80 of 100 opens a bar by the change in health. A hurt character that
        // is not locked on and whose health stands still gets none.
        if (!aliveAndLocked && !hpChanged && !diedNow) continue;
        zk_uint32 free = kCapacity;
        for (zk_uint32 i = 0; i < kCapacity && free == kCapacity; ++i) {
            if (m_slots[i].handle == 0) free = i;
        }
        if (free == kCapacity) return;
        Slot& slot = m_slots[free];
        // Starts from defaults so that no damage total or timer of the slot's last owner carries
        // over.
        slot = Slot();
        slot.handle = candidate.handle;
        slot.hp = candidate.hp;
        slot.ratio = candidate.ratio;
        slot.previousHp = before->hp;
        slot.previousRatio = before->ratio;
        slot.world = candidate.world;
        slot.screen = candidate.screen;
        slot.lockOn = candidate.lockOn;
        slot.visible = candidate.visible;
        slot.hidden = candidate.hidden;
        slot.numbers = candidate.numbers;
        // A bar opened by lock-on starts with its time used up, so it lasts only as long as the
        // lock unless a health change sets the time back to 0.
        slot.showTimer = candidate.lockOn ? showSeconds : 0.0f;
        // Both bars start at the ratio from before the hit. For a drop from 100 to 80 of 100 they
        // open at frame 1.0, then StepSlot moves the bar to 1.2 in the same update and the delayed
        // bar has that distance to cover.
        const zk_float32 frame = FeSceneEnemyHpGuageDetail::BarFrame(before->ratio);
        slot.delayed.frame = frame;
        slot.delayed.startFrame = frame;
        FeSceneEnemyHpGuageDetail::ShowFrame(SceneObjProxy(&m_copies[free], {kBar}), frame);
        FeSceneEnemyHpGuageDetail::ShowFrame(SceneObjProxy(&m_copies[free], {kDelayedBar}), frame);
        OpenCopy(free);
        SceneObjProxy(&m_copies[free], {kRoot}).Visible.SetVisible(slot.visible && !slot.hidden);
    }
}

void FeSceneEnemyHpGuage::StepSlot(zk_uint32 index, zk_float32 dt, const FeHpGaugeSettings& settings,
                                   zk_float32 scale) {
    using namespace FeSceneEnemyHpGuageDetail;
    Slot& slot = m_slots[index];
    FrontendEx::FexLayoutSceneHolder& copy = m_copies[index];
    const zk_float32 showSeconds = settings.damageNumberSeconds;
    const zk_float32 frames = dt * 30.0f;
    const zk_float32 d = BarFrame(slot.ratio);

    // Grows after MatchSlots has tested it, so a time that passes the limit here closes the bar in
    // a later update.
    slot.showTimer += dt;
    // A dead enemy's bar closes once its delayed bar has caught up with the empty one.
    // Set only from below, so the time then runs past it and the next frame closes the bar.
    if (slot.hp == 0 && slot.previousHp == 0 && slot.delayed.frame == d && slot.showTimer < showSeconds)
        slot.showTimer = showSeconds;

    // The offset is in the same 720-line units as the screen point, so it is added before scaling.
    SceneObjProxy(&copy).Position.Set((slot.screen.x + m_offset.x) * scale, (slot.screen.y + m_offset.y) * scale);
    ShowFrame(SceneObjProxy(&copy, {kBar}), d);
    // The result says whether the damage total grew, which restarts the number's time below; the
    // delayed frame must be stepped before it is drawn.
    const bool grew = FeHpGauge::StepEnemyBar(slot.delayed, d, frames, slot.hp < slot.previousHp, slot.previousHp,
                                              slot.hp, settings);
    ShowFrame(SceneObjProxy(&copy, {kDelayedBar}), slot.delayed.frame);

    const SceneObjProxy number(&copy, {kNumberBox, kRoot});
    if (grew) {
        slot.numberTimer = 0.0f;
        if (slot.numbers) {
            const zk_int32 damage = slot.delayed.accumulatedDamage;
            if (damage <= 0) {
                number.Text.SetText(nullptr);
            } else {
                // The text stops at kNumberCap, but the total itself goes on adding up.
                number.Text.SetNumber(damage > static_cast<zk_int32>(kNumberCap) ? static_cast<zk_int32>(kNumberCap)
                                                                                 : damage);
            }
        }
    }
    if (slot.numberTimer < showSeconds) {
        // This is dt * 30 / 7.5, so the number's time runs four times as fast as the bar's: with a
        // setting of 2 seconds the number goes after half a second.
        slot.numberTimer += frames / 7.5f;
        if (slot.numberTimer >= showSeconds) {
            // Clearing the total makes the next hit count from 0, while hits that come before this
            // add to the number on show. It runs once, as the timer is then past the limit.
            slot.delayed.accumulatedDamage = 0;
            number.Text.SetText(nullptr);
        }
    }
    // Set on every step because visibility can change while the slot is held; a bar out of sight
    // keeps its timers running.
    SceneObjProxy(&copy, {kRoot}).Visible.SetVisible(slot.visible && !slot.hidden);
}
