/*
 * Fills and places the number box for the dialog that drives it; no counting or input handling
 * happens here. SetPlacement only stores the anchor and side, and nothing moves until Place is
 * called, so a new anchor needs both calls in that order. Open and CloseBox play the box's
 * animations and keep the closed flag.
 */
#include "Title/Source/Game/FrontEnd/Common/FeCommonItemNumSelect.h"

#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

void FeCommonItemNumSelect::SetPlacement(zk_uint8 side, zk_float32 x, zk_float32 y) {
    m_side = side;
    m_x = x;
    m_y = y;
}

void FeCommonItemNumSelect::SetFirstText(const zk_wchar* text) {
    // A null text is written as an empty one, which clears what an earlier item left in the box.
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kBox, kBody, kItemText, kCaption}),
                          text != nullptr ? text : u"");
}

void FeCommonItemNumSelect::SetSecondText(const zk_wchar* text) {
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kBox, kBody, kSecondText, kCaption}),
                          text != nullptr ? text : u"");
}

void FeCommonItemNumSelect::SetValue(zk_int32 count, zk_int32 maximum) {
    // One buffer serves both numbers, so the count has to be handed over before the maximum is
    // formatted into it.
    zk_wchar digits[24];
    FormatTextWithNumber(digits, 24, u"%d", count);
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kBox, kBody, kCount, kCaption}), digits);
    FormatTextWithNumber(digits, 24, u"%d", maximum);
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kBox, kBody, kMaximum, kCaption}), digits);
}

void FeCommonItemNumSelect::Place() {
    FeComponentBase* box = FeCommonWindowInput::FindPath(*this, {kBox});
    const bool right = m_side != 0;
    // For an anchor of (500, 300), a set side gives (444.55, 122.85) and a clear side gives (2.55,
    // 122.85).
    FeCommonWindowInput::MoveTo(box, m_x + (right ? kRightOffsetX : kLeftOffsetX), m_y + kOffsetY);
    FeHudElement::Play(box, right ? kLabelRight : kLabelLeft);
}

void FeCommonItemNumSelect::Open() {
    PlayAnimation(kLabelAppear, 0);
    m_closed = 0;
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kBox, kCaption}), FeTextId{0, kGuideText}.GetText());
}

void FeCommonItemNumSelect::CloseBox() {
    PlayAnimation(kLabelDisappear, 0);
    m_closed = 1;
}

// The path is looked up from this scene, so it has to begin at the box and not below it; a part
// that is not found counts as a miss.
bool FeCommonItemNumSelect::HitTestPart(const zk_uint32* path, zk_uint32 depth, zk_float32 x, zk_float32 y) const {
    const FeComponentBase* part = FeCommonWindowInput::FindPath(*this, path, depth);
    return part != nullptr && part->HitTest(x, y);
}
