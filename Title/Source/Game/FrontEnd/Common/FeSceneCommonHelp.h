// The help balloon: an icon's help text (message category 21) in a balloon that points at the
// window it belongs to, to its right while the window sits left of 580 and to its left otherwise.
//
// Contract: owned by the common operator; main thread only; O(1) per call.
#pragma once

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

class FeSceneCommonHelp : public FeSceneBase {
public:
    // Where the owner window anchors the balloon; a coordinate not above kMinimumAnchor keeps the
    // balloon where it is.
    struct Anchor {
        zk_float32 x = 0.0f;
        zk_float32 y = 0.0f;
    };
    static constexpr zk_int32 kTextCategory = 21;
    static constexpr zk_uint32 kBalloon = 80090003;
    static constexpr zk_uint32 kText = 80090000;
    static constexpr zk_uint32 kMarkA = 80090001;
    static constexpr zk_uint32 kMarkB = 80090002;
    static constexpr zk_uint32 kCaption = 99990002;
    static constexpr zk_uint32 kLabelRight = 110;
    static constexpr zk_uint32 kLabelLeft = 111;
    static constexpr zk_int32 kShowSound = 100000015;
    static constexpr zk_float32 kMinimumAnchor = 1.1920929e-7f;
    static constexpr zk_float32 kLeftOfScreen = 580.0f;

    // Sound, 102, shown, then the content.
    void Show(zk_int32 textId, const Anchor* owner);
    // The same with a text given directly (null: the empty text).
    void ShowText(const zk_wchar* text, const Anchor* owner);
    void SetContent(zk_int32 textId, const Anchor* owner);
    // The same with a text given directly (null: the empty text).
    void SetContentText(const zk_wchar* text, const Anchor* owner);
    bool IsShown() const { return m_shown; }

private:
    bool m_shown = false;
};
