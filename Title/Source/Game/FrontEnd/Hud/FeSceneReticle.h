// The HUD's aiming reticle (HUD slot 17): appears while the local player aims a bow or a
// crossbow and shows the look of the kind of aim (kind 1 its own look, 103; every other kind 200).
//
// Contract: main thread only; O(1) per call.
#pragma once

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

class FeSceneReticle : public FeSceneBase {
public:
    static constexpr zk_uint32 kSight = 1180000;
    static constexpr zk_uint32 kLabelOtherKind = 200;
    static constexpr zk_int32 kAppearSound = 100000018;
    static constexpr zk_int32 kDisappearSound = 100000019;

    // The sight plays the kind's look when the kind changes.
    void SetKind(zk_int32 kind);
    zk_int32 GetKind() const { return m_kind; }
    // Aiming starts (102 and its sound) or stops (104 and its sound).
    void Show();
    void Hide();

private:
    zk_int32 m_kind = -1;
};
