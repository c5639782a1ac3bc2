/*
 * Fills, places and animates the help balloon. Show and SetContent turn a text id into text; Show
 * adds the opening steps, and both end in SetContentText, which also moves the balloon when the
 * anchor is usable.
 */
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonHelp.h"

#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

void FeSceneCommonHelp::Show(zk_int32 textId, const Anchor* owner) {
    ShowText(FeTextId{kTextCategory, textId}.GetText(), owner);
}

void FeSceneCommonHelp::ShowText(const zk_wchar* text, const Anchor* owner) {
    PlaySoundNumber(kShowSound);
    PlayAnimation(kLabelAppear, 0);
    m_shown = true;
    SetContentText(text, owner);
}

void FeSceneCommonHelp::SetContent(zk_int32 textId, const Anchor* owner) {
    SetContentText(FeTextId{kTextCategory, textId}.GetText(), owner);
}

void FeSceneCommonHelp::SetContentText(const zk_wchar* text, const Anchor* owner) {
    using FeCommonWindowInput::FindPath;
    FeHudElement::SetText(FindPath(*this, {kBalloon, kBalloon, kBalloon, kBalloon, kText, kCaption}), text);
    FeHudElement::SetHidden(FindPath(*this, {kMarkA}), true);
    FeHudElement::SetHidden(FindPath(*this, {kMarkB}), true);
    // The text is already replaced when this returns. The negated comparisons also turn away NaN,
    // and one unusable coordinate is enough to keep the old place and side.
    if (owner == nullptr || !(owner->x > kMinimumAnchor) || !(owner->y > kMinimumAnchor)) return;
    FeComponentBase* balloon = FindPath(*this, {kBalloon});
    const bool right = owner->x < kLeftOfScreen;
    // An owner at (300, 100) puts the balloon at (248, 120) with label 110; one at (700, 100) puts
    // it at (59, 120) with 111. An x of exactly 580 takes the left side.
    FeCommonWindowInput::MoveTo(balloon, right ? owner->x - 52.0f : owner->x - 641.0f, owner->y + 20.0f);
    FeHudElement::Play(balloon, right ? kLabelRight : kLabelLeft);
}
