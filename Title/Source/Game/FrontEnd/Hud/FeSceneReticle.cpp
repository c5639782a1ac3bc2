/*
 * Plays the reticle's label animations with their sounds, and changes the sight's look only when
 * the kind differs.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneReticle.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"

void FeSceneReticle::SetKind(zk_int32 kind) {
    // m_kind starts at -1, so a first call with kind 0 or 1 still plays a look.
    if (kind == m_kind) return;
    m_kind = kind;
    FeHudElement::Play(FeHudElement::Find(*this, kSight), kind == 1 ? kLabelShown : kLabelOtherKind);
}

void FeSceneReticle::Show() {
    PlayAnimation(kLabelAppear, 0);
    PlaySoundNumber(kAppearSound);
}

void FeSceneReticle::Hide() {
    PlayAnimation(kLabelDisappear, 0);
    PlaySoundNumber(kDisappearSound);
}
