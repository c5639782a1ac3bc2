/*
 * Runs two small state machines side by side: m_state for the spoken line and m_choiceState for
 * the question. Open, CloseTalk, ShowChoices and CloseChoice switch states and start animations;
 * Update then counts the line's time down, waits for the animations to end and reads the pad for
 * the answer. Open and CloseTalk both end an open choice, so a question has to be shown after its
 * line is opened.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeTalk.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Input/AppPadState.h"

FeTalk::~FeTalk() {
    // A scene that goes while it holds its category gives it back.
    if (m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, false);
}

FeManager* FeTalk::Manager() const {
    return m_manager != nullptr ? m_manager : GetFeManager();
}

// The result may be null, which UpdateChoice takes as no button pressed.
const AppPadState* FeTalk::Input() const {
    return m_manager != nullptr ? m_manager->GetCurrentInputState() : GetFeInputState();
}

void FeTalk::SetButtonText(zk_uint32 button, const zk_wchar* text) {
    FeHudElement::SetText(FeHudElement::Find(*this, button, kButtonPath[0], kButtonPath[1], kButtonPath[2]), text);
}

void FeTalk::EmptyTexts() {
    using namespace FeHudElement;
    SetText(Find(*this, kLineHolder, kLine, kCaption), nullptr);
    SetText(Find(*this, kLineHolder, kSecondLine, kCaption), nullptr);
    SetText(Find(*this, kName, kCaption), nullptr);
}

void FeTalk::Close() {
    FeSceneBase::Close();
    FeHudElement::Play(FeHudElement::Find(*this, kFirstButton), kLabelRest, true);
    FeHudElement::Play(FeHudElement::Find(*this, kSecondButton), kLabelRest, true);
    EmptyTexts();
}

void FeTalk::Open(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose) {
    m_timeLeft = seconds;
    m_autoClose = autoClose ? 1 : 0;
    PlayAnimation(kLabelSpeak, 0);
    m_state = kSpeaking;
    if (m_game == nullptr || m_game->IsTalkTextOn()) {
        using namespace FeHudElement;
        const FeMessageRepository* repository = FeMessageRepository::Current();
        // A line the talk file lacks shows nothing rather than a stale text.
        const zk_wchar* line = repository != nullptr ? repository->GetTalkText(mapId, lineId) : nullptr;
        SetText(Find(*this, kLineHolder, kLine, kCaption), line);
        SetText(Find(*this, kName, kCaption), FeTextId{kNameCategory, nameId}.GetText());
    }
    CloseChoice();
}

void FeTalk::CloseTalk() {
    // The leaving animation plays only from a speaking label. From another label nothing is
    // started, and the next Update can finish the closing at once.
    if (IsAtLabel(kLabelSpeak) || IsAtLabel(kLabelSpeakOther)) PlayAnimation(kLabelClose, 0);
    m_timeLeft = 0.0f;
    m_state = kClosing;
    CloseChoice();
}

void FeTalk::ShowChoices(zk_int32 textA, zk_int32 textB) {
    using namespace FeHudElement;
    Play(Find(*this, kFirstButton), kLabelAppear);
    Play(Find(*this, kSecondButton), kLabelAppear);
    SetButtonText(kFirstButton, FeTextId{kChoiceCategory, textA}.GetText());
    SetButtonText(kSecondButton, FeTextId{kChoiceCategory, textB}.GetText());
    // A new question starts without a cursor or an answer of the last one.
    m_cursor = 0;
    m_answer = 0;
    m_choiceState = kChoiceOpen;
    // The category stays held until CloseChoice, the end of the pressed animation or the
    // destructor gives it back.
    m_category.Set(Manager(), kMenuStateCategory, true);
}

void FeTalk::CloseChoice() {
    using namespace FeHudElement;
    for (const zk_uint32 button : {kFirstButton, kSecondButton}) {
        FeComponentBase* element = Find(*this, button);
        const zk_uint32 label = CurrentLabel(element);
        // Open and CloseTalk come here even without a question, so buttons that rest or are
        // already leaving must not play the leaving animation again.
        if (label != kLabelDisappear && label != kLabelRest) Play(element, kLabelDisappear);
    }
    // The answer is left alone, so GetChoiceResult still gives it after the choice has closed,
    // until the next ShowChoices.
    if (m_choiceState != kChoiceNone) m_choiceState = kChoiceNone;
    if (m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, false);
}

void FeTalk::Update(zk_float32 dt) {
    if (m_state == kSpeaking) {
        m_timeLeft -= dt;
        // With 1 second and steps of 0.25 the fourth update brings the time to 0 and ends the
        // line.
        if (m_timeLeft <= 0.0f) {
            if (m_autoClose != 0) {
                CloseTalk();
            } else {
                // Without auto-close only the state changes: the text stays on the layout until
                // CloseTalk or a new line.
                m_state = kIdle;
            }
        }
    } else if (m_state == kClosing) {
        // Done once the leaving animation has run (at once when none was played).
        const FeLayoutSceneLinked* layout = GetLayoutScene();
        if (layout == nullptr || !layout->IsPlayingLabel(kLabelClose)) {
            EmptyTexts();
            m_state = kIdle;
        }
    }
    // Runs in every line state, so a question can outlast its line's time. If auto-close has just
    // ended the choice, this frame's input is no longer read.
    UpdateChoice();
}

void FeTalk::UpdateChoice() {
    using namespace FeHudElement;
    if (m_choiceState == kChoiceOpen) {
        const AppPadState* input = Input();
        const zk_uint64 pressed = input != nullptr ? input->pressed : 0;
        FeComponentBase* first = Find(*this, kFirstButton);
        FeComponentBase* second = Find(*this, kSecondButton);
        // One press counts per frame: the first button wins over the second, and a move wins over
        // a decide pressed with it.
        if ((pressed & kFirstBits) != 0) {
            Play(first, kLabelSelected);
            Play(second, kLabelShown);
            m_cursor = 1;
        } else if ((pressed & kSecondBits) != 0) {
            Play(second, kLabelSelected);
            Play(first, kLabelShown);
            m_cursor = 2;
        } else if ((pressed & kDecideBit) != 0 && m_cursor != 0) {
            Play(m_cursor == 1 ? first : second, kLabelPressed);
            m_answer = m_cursor;
            m_choiceState = kChoiceAnswered;
        }
    } else if (m_choiceState == kChoiceAnswered) {
        // The answer is set already, but IsChoiceOpen stays true and the category held until the
        // chosen button's pressed animation has run.
        if (!IsPlaying(Find(*this, m_answer == 1 ? kFirstButton : kSecondButton), kLabelPressed)) {
            m_choiceState = kChoiceNone;
            if (m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, false);
        }
    }
}
