/*
 * Writes prompt texts into the guide's elements and steers its label animations. Text passes
 * through WriteText, which fills a plain and a blanked copy, and ShowCopy, which puts the one
 * chosen by m_blankGlyph on screen. ShowGuide, ShowGuideAlt and CloseGuide play through
 * PlayGuideLabel, which raises m_animating, and Update lowers it when the label has ended. An
 * alternative text is shown in its own element first and moved to the main one by Update.
 * ApplyRequest is turned away while m_animating is set, so its caller has to repeat the request.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneGuide.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeSceneGuideDetail {

// Copies at most capacity - 1 characters and a terminator.
void CopyText(zk_wchar* out, zk_uint32 capacity, const zk_wchar* text) {
    // Stopping at n + 1 < capacity leaves room for the terminator: with 128 the last character
    // goes to index 126 and the zero to 127 at the latest. A null text gives an empty string. The
    // capacity must be at least 1.
    zk_uint32 n = 0;
    if (text != nullptr) {
        for (; n + 1 < capacity && text[n] != 0; ++n) out[n] = text[n];
    }
    out[n] = 0;
}

// The key-guide text of the id, or null when the repository has none.
const zk_wchar* GuideText(zk_int32 textId) {
    const zk_wchar* text = FeTextId{FeSceneGuide::kCategory, textId}.GetText();
    // An empty text counts as missing, so ShowGuide keeps the text it has instead of blanking the
    // prompt.
    return text != nullptr && text[0] != 0 ? text : nullptr;
}

}  // namespace FeSceneGuideDetail

FeSceneGuide::~FeSceneGuide() {
    // A scene that goes while it holds its category gives it back.
    if (m_category.Holds()) m_category.Set(Manager(), kCategory, false);
}

FeManager* FeSceneGuide::Manager() const {
    return m_manager != nullptr ? m_manager : GetFeManager();
}

void FeSceneGuide::Close() {
    FeSceneBase::Close();
    using namespace FeHudElement;
    SetText(Find(*this, kButtonText), FeTextId{kCategory, kButtonTextId}.GetText());
    SetText(Find(*this, kSubText), nullptr);
    SetHidden(Find(*this, kFrame), false);
    for (const zk_uint32 element : {kMainText, kAltText, kSubText}) {
        SetHidden(Find(*this, element), false);
        FeComponentBase* child = Find(*this, element, kChild);
        SetHidden(child, false);
        if (child != nullptr) child->SetColour(255, 255, 255, 255);
    }
}

zk_int32 FeSceneGuide::CopyIndex(zk_uint32 element) {
    return element == kMainText ? 0 : element == kAltText ? 1 : -1;
}

void FeSceneGuide::WriteText(zk_uint32 element, const zk_wchar* text) {
    const zk_int32 index = CopyIndex(element);
    if (index < 0) return;
    TextCopies& copies = m_copies[index];
    FeSceneGuideDetail::CopyText(copies.plain, kTextCapacity, text);
    FeSceneGuideDetail::CopyText(copies.blanked, kTextCapacity, copies.plain);
    // The glyph and the blank after it give way to an ideographic space and a blank, so the rest
    // of the text keeps its place.
    static constexpr zk_wchar kBlanks[2] = {0x3000, 0x0020};
    // The check for the terminator covers short texts: a one-character text has just that
    // character replaced, an empty one stays empty.
    for (zk_uint32 i = 0; i < 2 && copies.blanked[i] != 0; ++i) copies.blanked[i] = kBlanks[i];
    ShowCopy(element);
}

void FeSceneGuide::ShowCopy(zk_uint32 element) {
    const zk_int32 index = CopyIndex(element);
    if (index < 0) return;
    TextCopies& copies = m_copies[index];
    const zk_wchar* shown = m_blankGlyph != 0 ? copies.blanked : copies.plain;
    FeComponentBase* component = FeHudElement::Find(*this, element);
    FeHudElement::SetText(component, shown);
    // The width belongs to the copy on screen, so it is measured again whenever the glyphs are
    // switched.
    copies.width = FeHudElement::MeasureWidth(component, shown);
    copies.alignMode = m_blankGlyph != 0 ? kAlignBlanked : kAlignPlain;
}

void FeSceneGuide::SetTextsHidden(bool hidden) {
    for (const zk_uint32 element : {kAltText, kSubText, kButtonText})
        FeHudElement::SetHidden(FeHudElement::Find(*this, element), hidden);
    m_hidden = hidden ? 1 : 0;
    // Switched only on a change, so that a guide asked every frame does not tell the player's
    // listener every frame.
    if (!hidden != m_category.Holds()) m_category.Set(Manager(), kCategory, !hidden);
}

void FeSceneGuide::Restore() {
    if (m_currentLabel == kLabelAlternative) {
        WriteText(kMainText, m_altText);
    } else if (m_currentLabel == kLabelDimmed) {
        SetTextsHidden(true);
    }
}

void FeSceneGuide::PlayGuideLabel(zk_uint32 label) {
    PlayAnimation(label, 0);
    m_currentLabel = label;
    m_animating = 1;
}

void FeSceneGuide::ShowGuide(zk_int32 textId, zk_int32 flag) {
    if (const zk_wchar* text = FeSceneGuideDetail::GuideText(textId)) WriteText(kMainText, text);
    SetTextsHidden(flag == 0);
    Restore();
    PlayGuideLabel(kLabelAppear);
}

void FeSceneGuide::ShowGuideAlt(zk_int32 textId, zk_int32 flag) {
    // Must run before m_altText is overwritten: if 123 is still current, the earlier alternative
    // text moves to the main element and the new change starts from it.
    Restore();
    const zk_wchar* text = FeSceneGuideDetail::GuideText(textId);
    FeSceneGuideDetail::CopyText(m_altText, kTextCapacity, text);
    if (text != nullptr) {
        SetTextsHidden(false);
        if (flag == 0) {
            FeHudElement::SetHidden(FeHudElement::Find(*this, kSubText), true);
            FeHudElement::SetHidden(FeHudElement::Find(*this, kButtonText), true);
            // Set directly, not through SetTextsHidden, so the alternative text stays visible and
            // the category stays held during 123. Update hands the flag to SetTextsHidden once the
            // label has ended.
            m_hidden = 1;
        }
        WriteText(kAltText, m_altText);
        FeSceneGuideDetail::CopyText(m_mainText, kTextCapacity, m_altText);
    }
    PlayGuideLabel(kLabelAlternative);
}

void FeSceneGuide::ApplyRequest(bool shown) {
    if (m_animating != 0) return;
    Restore();
    // Comes after Restore, which hides the texts when the dimmed look is current; the other order
    // would leave a usable guide hidden.
    if (shown) SetTextsHidden(false);
    const zk_uint32 label = shown ? kLabelUsable : kLabelDimmed;
    if (m_currentLabel == kLabelDisappear || m_currentLabel == label) return;
    // Played without PlayGuideLabel, so m_animating stays 0 and an opposite request can follow on
    // the next frame.
    PlayAnimation(label, 0);
    m_currentLabel = label;
}

void FeSceneGuide::CloseGuide() {
    if (m_category.Holds()) m_category.Set(Manager(), kCategory, false);
    if (m_currentLabel == kLabelDimmed) SetTextsHidden(true);
    if (m_currentLabel == kLabelDisappear) return;
    PlayGuideLabel(kLabelDisappear);
}

void FeSceneGuide::SetGuideTexts(zk_uint8 flag) {
    m_blankGlyph = flag;
    ShowCopy(kMainText);
    ShowCopy(kAltText);
}

void FeSceneGuide::Update(zk_float32 dt) {
    if (dt == 0.0f) return;
    const FeLayoutSceneLinked* layout = GetLayoutScene();
    const bool wasAnimating = m_animating != 0;
    m_animating = layout != nullptr && layout->IsPlayingLabel(m_currentLabel) ? 1 : 0;
    // Goes on just in the frame where the animation ends, when the flag falls from 1 to 0.
    if (!wasAnimating || m_animating != 0) return;
    FeHudElement::SetText(FeHudElement::Find(*this, kAltText), nullptr);
    FeHudElement::SetText(FeHudElement::Find(*this, kSubText), nullptr);
    if (m_currentLabel != kLabelAlternative) return;
    // This raises m_animating again, so the end of 103 brings one more pass, which empties the
    // side texts and returns at the label check above.
    PlayGuideLabel(kLabelShown);
    WriteText(kMainText, m_mainText);
    SetTextsHidden(m_hidden != 0);
}

const zk_wchar* FeSceneGuide::GetShownText() const {
    static const zk_wchar kEmpty[1] = {0};
    // The caller gets a terminated string here too, not null. Text returned from m_copies stays in
    // this object and changes with the next WriteText.
    if (IsClosed() || !IsShown()) return kEmpty;
    return m_blankGlyph != 0 ? m_copies[0].blanked : m_copies[0].plain;
}

const zk_wchar* FeSceneGuide::GetPlainCopy(zk_uint32 element) const {
    const zk_int32 index = CopyIndex(element);
    return index >= 0 ? m_copies[index].plain : nullptr;
}

const zk_wchar* FeSceneGuide::GetBlankedCopy(zk_uint32 element) const {
    const zk_int32 index = CopyIndex(element);
    return index >= 0 ? m_copies[index].blanked : nullptr;
}

zk_int32 FeSceneGuide::GetAlignMode(zk_uint32 element) const {
    const zk_int32 index = CopyIndex(element);
    return index >= 0 ? m_copies[index].alignMode : 0;
}

zk_float32 FeSceneGuide::GetMeasuredWidth(zk_uint32 element) const {
    const zk_int32 index = CopyIndex(element);
    return index >= 0 ? m_copies[index].width : 0.0f;
}
