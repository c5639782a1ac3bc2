/*
 * Update works in a fixed order: hide or show, drop a dead target handle, then handle the lock,
 * and only then place the marker. The animation label the site is on acts as its state, so
 * transitions are chosen from that label and not from a separate flag. A frame without a lock or
 * with the player aiming returns early and leaves the last point, HP and ratio in place.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneLockOnSite.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

namespace FeSceneLockOnSiteDetail {

bool IsMarkLabel(zk_uint32 label) {
    for (const zk_uint32 mark : FeSceneLockOnSite::kMarkLabels) {
        if (label == mark) return true;
    }
    return false;
}

}  // namespace FeSceneLockOnSiteDetail

void FeSceneLockOnSite::Close() {
    FexScene::Close();
    FeHudElement::Play(FeHudElement::Find(*this, kSite), kLabelRest, true);
    m_point[0] = m_point[1] = m_point[2] = 0.0f;
}

void FeSceneLockOnSite::Reset() {
    FeHudElement::Play(FeHudElement::Find(*this, kSite), kLabelRest, true);
}

// The pivot term keeps the scaling centred horizontally. At height 720, s is 1 and the term
// vanishes; at 1080, s is 1.5 and the x translation is x - 573 - 70.
void FeSceneLockOnSite::Placement(zk_float32 x, zk_float32 y, zk_float32 screenHeight, zk_float32 (&out)[4]) {
    const zk_float32 s = screenHeight / kDesignHeight;
    out[0] = s;
    out[1] = s;
    out[2] = x + kOffsetX + kPivotX * (1.0f - s);
    out[3] = y + kOffsetY;
}

void FeSceneLockOnSite::Update(zk_float32 dt) {
    FexScene::Update(dt);
    using namespace FeHudElement;
    FeManager* manager = m_manager != nullptr ? m_manager : GetFeManager();
    SetHidden(Root(*this), IsHudSuppressed(manager, kHudSceneSuppressConditions));

    const bool player = m_game != nullptr && m_game->HasLocalPlayer();
    const bool aiming = player && m_game->GetAimKind() != 0;
    FeComponentBase* site = Find(*this, kSite);
    SetHidden(site, !player || aiming);

    // Done before the early return, so a handle that no longer resolves is dropped even while the
    // player aims.
    if (m_trackedTarget != 0 && (m_game == nullptr || !m_game->ResolvesTarget(m_trackedTarget))) m_trackedTarget = 0;
    if (!player || aiming) return;

    Target target;
    const bool locked = m_game->GetLockOnTarget(target);
    const zk_uint32 label = CurrentLabel(site);
    if (!locked) {
        // Only from these two labels, so the disappearance starts once and is not restarted on
        // each frame without a lock.
        if (label == kLabelAppear || label == kLabelShown) Play(site, kLabelDisappear);
        return;
    }
    if (label == kLabelDisappear || label == kLabelRest) Play(site, kLabelAppear);
    m_trackedTarget = target.handle;
    m_point[0] = target.point[0];
    m_point[1] = target.point[1];
    m_point[2] = target.point[2];
    m_targetHp = target.hp;
    // 30 of 120 gives 0.25; a maximum of 0 or less gives 0 instead of a division by zero.
    zk_float32 ratio = target.maxHp > 0 ? static_cast<zk_float32>(target.hp) / static_cast<zk_float32>(target.maxHp) : 0.0f;
    m_targetHpRatio = ratio < 0.0f ? 0.0f : ratio > 1.0f ? 1.0f : ratio;
    m_targetWords[0] = target.handle;
    m_targetWords[1] = target.state;
    UpdateMark(target.state);
    // The label is read again because a Play above may have moved it off rest.
    if (CurrentLabel(site) != kLabelRest) Follow();
}

void FeSceneLockOnSite::UpdateMark(zk_uint8 state) {
    using namespace FeHudElement;
    FeComponentBase* mark = Find(*this, kSite, kMark);
    const zk_uint32 label = CurrentLabel(mark);
    const bool marked = FeSceneLockOnSiteDetail::IsMarkLabel(label);
    if ((state & kStateUnhittable) == 0) {
        // Not again while it appears, so the appearance is not restarted every frame.
        if (!marked && label != kLabelAppear) Play(mark, kLabelAppear);
    } else if (marked) {
        Play(mark, kLabelDisappear);
    }
}

void FeSceneLockOnSite::Follow() {
    const zk_float32 width = m_game->GetScreenWidth();
    const zk_float32 height = m_game->GetScreenHeight();
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    // A point that does not project leaves the site's previous matrix in place.
    if (!m_game->Project(m_point, width, height, x, y)) return;
    zk_float32 placement[4];
    Placement(x, y, height, placement);
    FeMatrix34 transform = FeMatrix34::Identity();
    transform.m[0][0] = placement[0];
    transform.m[1][1] = placement[1];
    transform.m[0][3] = placement[2];
    transform.m[1][3] = placement[3];
    if (FeComponentBase* site = FeHudElement::Find(*this, kSite)) site->SetLocalMatrix(transform, false);
}
