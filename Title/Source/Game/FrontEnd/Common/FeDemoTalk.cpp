/*
 * Runs the subtitle as a small state machine driven by Update. Both public show calls end in Show,
 * which starts the timer and the appear animation. When the time is up, an auto-closing subtitle
 * goes through CloseTalk to kClosing; any other goes straight to kWaitingToHide and stays up until
 * CloseTalk is called. Update reaches kHidden only from kWaitingToHide, once the scene is at its
 * disappear label and the button is at rest.
 */
#include "Title/Source/Game/FrontEnd/Common/FeDemoTalk.h"

#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

void FeDemoTalk::Show(const zk_wchar* text, zk_float32 seconds, bool autoClose) {
    m_timeLeft = seconds;
    m_autoClose = autoClose ? 1 : 0;
    PlayAnimation(kLabelAppear, 0);
    m_state = kShowing;
    // Leaving only after the timer and state are set keeps the timing the same with texts off;
    // m_text and the caption keep what they held before.
    if (m_game != nullptr && !m_game->IsTalkTextOn()) return;
    m_text = text;
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kTexts, kLine, kCaption}), text);
}

void FeDemoTalk::ShowPrologue(zk_int32 textId, zk_float32 seconds, bool autoClose) {
    Show(FeTextId{kPrologueCategory, textId}.GetText(), seconds, autoClose);
}

void FeDemoTalk::ShowTalk(zk_int32 mapId, zk_int32 textId, zk_float32 seconds, bool autoClose) {
    const FeMessageRepository* repository = FeMessageRepository::Current();
    const zk_wchar* text = repository != nullptr ? repository->GetTalkText(mapId, textId) : nullptr;
    // A missing text becomes an empty line, so the timer still runs and IsIdle still turns false.
    Show(text != nullptr ? text : u"", seconds, autoClose);
}

void FeDemoTalk::CloseTalk() {
    PlayAnimation(kLabelDisappear, 0);
    m_timeLeft = 0.0f;
    m_state = kClosing;
}

void FeDemoTalk::ButtonIn() {
    if (IsAtLabel(kLabelRest)) PlayAnimation(kLabelAppear, 0);
    FeHudElement::Play(FeCommonWindowInput::FindPath(*this, {kButton}), kLabelShown);
}

void FeDemoTalk::ButtonOut() { FeHudElement::Play(FeCommonWindowInput::FindPath(*this, {kButton}), kLabelRest); }

void FeDemoTalk::ClearTexts() {
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kTexts, kLine, kCaption}), u"");
    FeHudElement::SetText(FeCommonWindowInput::FindPath(*this, {kTexts, kSecondLine, kCaption}), u"");
    m_text = nullptr;
}

void FeDemoTalk::Close() {
    using FeCommonWindowInput::FindPath;
    FeSceneBase::Close();
    PlayAnimation(kLabelShown, 0);
    for (zk_uint32 id : {kButton, kMarkA, kMarkB}) FeHudElement::Play(FindPath(*this, {id}), kLabelRest);
    FeHudElement::SetText(FindPath(*this, {kTexts, kNameLine, kCaption}), u"");
    ClearTexts();
}

void FeDemoTalk::Update(zk_float32 dt) {
    switch (m_state) {
        case kWaitingToHide: {
            const FeComponentBase* button = FeCommonWindowInput::FindPath(*this, {kButton});
            // A layout without the button counts as button out, or the subtitle could never reach
            // kHidden.
            const bool buttonOut = button == nullptr || FeHudElement::CurrentLabel(button) == kLabelRest;
            if (IsAtLabel(kLabelDisappear) && buttonOut) {
                ClearTexts();
                PlayAnimation(kLabelRest, 1);
                m_state = kHidden;
            }
            break;
        }
        case kShowing:
            // With 2.0 seconds and a dt of 0.5 the time left goes 1.5, 1.0, 0.5, 0.0, and the
            // fourth update ends the showing.
            m_timeLeft -= dt;
            if (m_timeLeft <= 0.0f) {
                if (m_autoClose != 0) {
                    CloseTalk();
                } else {
                    m_state = kWaitingToHide;
                }
            }
            break;
        case kClosing:
            if (!IsAtLabel(kLabelLeaving)) {
                ClearTexts();
                m_state = kWaitingToHide;
            }
            break;
        default:
            break;
    }
}
