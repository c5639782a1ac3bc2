/*
 * Shows a text in a box and scrolls it by moving the text object up from a recorded origin. Close
 * records that origin and a first size, Show starts the box and reads the scroll speed, and
 * SetText rewinds the scroll for a new text. Update then measures the text, applies the held keys
 * and places the text object, but only while the box is shown and has a text.
 */
#include "Title/Source/Game/FrontEnd/Common/FeCommonItemMenuInfo.h"

#include <cstring>

#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Input/AppPadState.h"

FeManager* FeCommonItemMenuInfo::Manager() const { return FeCommonWindowInput::ManagerOr(m_manager); }

FeComponentBase* FeCommonItemMenuInfo::TextObject() const {
    return FeCommonWindowInput::FindPath(*this, {kBox, kBody, kText});
}

void FeCommonItemMenuInfo::Close() {
    FeSceneBase::Close();
    FeHudElement::Play(FeCommonWindowInput::FindPath(*this, {kBox}), kLabelRest, true);
    // The position read here is the zero point of the scroll: Update places the text at m_boxY -
    // m_scroll.
    if (const FeComponentBase* text = TextObject()) {
        text->GetPosition(m_boxX, m_boxY);
        text->GetSize(m_boxWidth, m_boxHeight);
    }
}

void FeCommonItemMenuInfo::Show() {
    PlayAnimation(kLabelAppear, 0);
    FeHudElement::Play(FeCommonWindowInput::FindPath(*this, {kBox}), kLabelAppear);
    m_scrollBar = FeCommonWindowInput::FindPath(*this, {kBox, kBody, kScrollBar});
    PlaySoundNumber(kShowSound);
    const FeManager* manager = Manager();
    // The row begins with the speed as a float. Without a manager or a row the earlier speed
    // stays, 60 at first.
    if (const void* row = manager != nullptr ? manager->GetScrollSpeedRow(kScrollSpeedRow) : nullptr) {
        std::memcpy(&m_scrollSpeed, row, sizeof(m_scrollSpeed));
    }
    m_hidden = 0;
}

void FeCommonItemMenuInfo::Hide() {
    PlayAnimation(kLabelDisappear, 0);
    FeHudElement::Play(FeCommonWindowInput::FindPath(*this, {kBox}), kLabelDisappear);
    PlaySoundNumber(kHideSound);
    m_hidden = 1;
}

void FeCommonItemMenuInfo::SetText(const zk_wchar* text) {
    // A null or empty text is replaced first, so m_text is not null after this call unless the
    // fallback itself gives null.
    if (text == nullptr || text[0] == 0) text = FeTextId::WithFallback(10, 10).GetText();
    // Texts are compared by address, not by content: equal characters at another address count as
    // a new text and scroll back to the top.
    if (text == m_text) return;
    m_text = text;
    m_scroll = 0.0f;
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kBox, kBody, kText, kCaption}), text);
}

// The heading is written on each call, even when SetText returns early on an unchanged text.
void FeCommonItemMenuInfo::SetTextWithHeading(const zk_wchar* heading, const zk_wchar* text) {
    SetText(text);
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kBox, kBody, kHeading, kCaption}), heading);
}

void FeCommonItemMenuInfo::SetScrollMarks(zk_int32 marks) {
    if (marks == 0) {
        PlayAnimation(kLabelMarksOff, 0);
    } else if (marks == 1) {
        PlayAnimation(kLabelMarksOn, 0);
    }
}

void FeCommonItemMenuInfo::Place(zk_float32 x) {
    // An x above 600 puts the box to the left: 700 gives 700 - 830 = -130. Otherwise it goes by
    // the smaller offset: 500 gives 280, and exactly 600 gives 380.
    FeCommonWindowInput::MoveTo(FeCommonWindowInput::FindPath(*this, {kBox}), x + (x > kRightOf ? kLeftPlace : kRightPlace),
                                0.0f);
}

zk_float32 FeCommonItemMenuInfo::MeasureTextHeight(const zk_wchar* text) const {
    const FeComponentBase* object = TextObject();
    zk_float32 rect[4] = {};
    if (object == nullptr || text == nullptr || !object->MeasureTextRect(text, rect)) return 0.0f;
    return rect[3] - rect[1];
}

void FeCommonItemMenuInfo::GetBoxSize(zk_float32& width, zk_float32& height) const {
    // With no scroll bar object the arguments stay untouched, so Update goes on with the size it
    // already has.
    if (m_scrollBar != nullptr) m_scrollBar->GetSize(width, height);
}

bool FeCommonItemMenuInfo::Fits(const zk_wchar* text) {
    // Width and height both practically zero mean no size has been read yet; any text then counts
    // as fitting, and m_textHeight is not renewed.
    if (m_boxWidth * m_boxWidth + m_boxHeight * m_boxHeight < kNoSize) return true;
    m_textHeight = MeasureTextHeight(text);
    return m_boxHeight >= m_textHeight;
}

void FeCommonItemMenuInfo::Update(zk_float32 dt) {
    if (m_text == nullptr || m_hidden != 0) return;
    m_textHeight = MeasureTextHeight(m_text);
    GetBoxSize(m_boxWidth, m_boxHeight);
    const FeManager* manager = Manager();
    const AppPadState* input = manager != nullptr ? manager->GetCurrentInputState() : nullptr;
    const zk_uint64 held = input != nullptr ? input->buttons : 0;
    if ((held & kScrollDown) != 0) {
        // With a text of 500 in a box of 300 the limit is 200, so a step from 199 to 202 stops at
        // 200. A text of 100 gives a limit of -200, and the scroll goes back to 0.
        const zk_float32 limit = m_textHeight - m_boxHeight;
        m_scroll += m_scrollSpeed * dt;
        // A text shorter than the box has no room to scroll.
        if (m_scroll > limit) m_scroll = limit > 0.0f ? limit : 0.0f;
    }
    if ((held & kScrollUp) != 0) {
        m_scroll -= m_scrollSpeed * dt;
        if (m_scroll < 0.0f) m_scroll = 0.0f;
    }
    FeCommonWindowInput::MoveTo(TextObject(), m_boxX, m_boxY - m_scroll);
}
