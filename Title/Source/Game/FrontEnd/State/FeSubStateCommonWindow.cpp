/*
 * Opens the common select window on entry, polls it on update, and turns the answer into a final
 * window state that the registered transitions wait for. Control runs from idle to shown, closing,
 * and closed with the first or second choice. The choice is recorded and its hook run before
 * closing starts, while the state that moves the flow on is set only after the close has ended.
 * Leaving puts the state back to idle.
 */
#include "Title/Source/Game/FrontEnd/State/FeSubStateCommonWindow.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"

// The second target of -1 is what makes this a one-choice window, since IsOneChoice tests for a
// negative target.
FeSubStateCommonWindowBase::FeSubStateCommonWindowBase(zk_int32 number, zk_int16 firstTarget,
                                                       const zk_wchar* buttonText,
                                                       zk_float32 autoCloseSeconds, FeFlowServices* services)
    : FeSubStateBase(number),
      m_firstTarget(firstTarget),
      m_secondTarget(-1),
      m_autoCloseTime(autoCloseSeconds),
      m_firstText(buttonText),
      m_secondText(nullptr),
      m_services(&FeFlowServices::Resolve(services)) {}

// An auto-close time of 0 switches the timer off. A negative second target passed here would make
// the window behave as one-choice.
FeSubStateCommonWindowBase::FeSubStateCommonWindowBase(zk_int32 number, zk_int16 firstTarget,
                                                       zk_int16 secondTarget, const zk_wchar* firstText,
                                                       const zk_wchar* secondText, FeFlowServices* services)
    : FeSubStateBase(number),
      m_firstTarget(firstTarget),
      m_secondTarget(secondTarget),
      m_autoCloseTime(0.0f),
      m_firstText(firstText),
      m_secondText(secondText),
      m_services(&FeFlowServices::Resolve(services)) {}

void FeSubStateCommonWindowBase::OnEnter() {
    FeManager* manager = m_services->GetFrontEnd();
    const zk_wchar* message = GetMessageText();
    if (IsOneChoice()) {
        if (manager != nullptr) manager->OpenCommonSelectWindowText(message, m_firstText, 1, 1);
    } else {
        // Defaults are looked up on entry and not stored, so m_firstText stays null and the next
        // entry looks its text up again.
        const bool firstDefaulted = m_firstText == nullptr;
        const zk_wchar* first = firstDefaulted ? m_services->GetText(kDefaultFirstText) : m_firstText;
        const zk_wchar* second =
            m_secondText != nullptr ? m_secondText : m_services->GetText(kDefaultSecondText);
        // The initial-cursor byte is set exactly when the first choice text was defaulted.
        if (manager != nullptr)
            manager->OpenCommonSelectWindow3Text(message, first, second, 1, 1, firstDefaulted ? 1 : 0, 1);
    }
    // Resetting these on entry lets the same object be entered again without an old time or
    // choice.
    m_elapsed = 0.0f;
    m_windowState = kShown;
    m_choice = kNoChoice;
}

// The choice is stored before the hook runs, so a hook can already read it through GetChoice; the
// window state is still kShown at that point.
void FeSubStateCommonWindowBase::TakeChoice(zk_uint8 choice) {
    m_choice = choice;
    if (choice == kSecondChoice)
        OnSecondChoice();
    else
        OnFirstChoice();
    FeManager* manager = m_services->GetFrontEnd();
    FeFlowWindow::Close(manager);
    FeFlowWindow::ClearResult(manager);
    m_windowState = kClosing;
}

void FeSubStateCommonWindowBase::Update(zk_float32 elapsed) {
    FeManager* manager = m_services->GetFrontEnd();
    switch (m_windowState) {
        case kShown:
            m_elapsed += elapsed;
            // The window is tested before the timer, so an answer given in the same update as the
            // timeout wins. With an auto-close time of 3.0 and updates of 0.5, the sixth update
            // takes the first choice.
            if (FeFlowWindow::IsClosed(manager)) {
                if (IsOneChoice()) {
                    TakeChoice(kFirstChoice);
                } else {
                    const zk_int32 result = FeFlowWindow::GetResult(manager);
                    TakeChoice(result == 2 || result == 5 ? kSecondChoice : kFirstChoice);
                }
            } else if (m_autoCloseTime > 0.0f && m_elapsed >= m_autoCloseTime) {
                TakeChoice(kFirstChoice);
            }
            break;
        case kClosing:
            // One state is handled per update, so the closed state comes at the earliest one
            // update after the choice.
            if (FeFlowWindow::IsCloseDone(manager))
                m_windowState = m_choice == kSecondChoice ? kClosedSecond : kClosedFirst;
            break;
        default:
            break;
    }
}

void FeSubStateCommonWindowBase::OnLeave() {
    // Once a choice was taken the window is already closing, so neither the hook nor a second
    // close is wanted.
    if (m_windowState == kShown) {
        OnAbandoned();
        FeFlowWindow::Close(m_services->GetFrontEnd());
    }
    m_windowState = kIdle;
}

void FeSubStateCommonWindowBase::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    FeTransitionEqualValue<zk_int8>::Register(list, allocator, m_firstTarget, &m_windowState, kClosedFirst);
    // A one-choice window takes kFirstChoice on both of its paths, so it needs no transition for
    // kClosedSecond.
    if (m_secondTarget >= 0)
        FeTransitionEqualValue<zk_int8>::Register(list, allocator, m_secondTarget, &m_windowState,
                                                  kClosedSecond);
}
