// Sub-states that show the front end's common select window with a message and one or two
// choices and go to one of two sub-states by the choice. A one-choice window may close itself
// after a time (taking its choice); a two-choice window takes the second choice for result 2 or 5
// and the first for any other. The choice hooks run while the window closes; the flow moves on
// only once the close animation has ended.
//
// Contract: main thread only; the texts are borrowed and must outlive the sub-state. All windows
// use request 0 of the common select window (whatever window is current), so only one such
// sub-state is current at a time. O(1) per update.
#pragma once

#include "Title/Source/Game/FrontEnd/State/FeFlowServices.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

class FeSubStateCommonWindowBase : public FeSubStateBase {
public:
    // Window states: idle, shown, closing, closed with the first choice, closed with the second.
    static constexpr zk_int8 kIdle = 0;
    static constexpr zk_int8 kShown = 1;
    static constexpr zk_int8 kClosing = 2;
    static constexpr zk_int8 kClosedFirst = 3;
    static constexpr zk_int8 kClosedSecond = 4;
    // Choices.
    static constexpr zk_uint8 kNoChoice = 0;
    static constexpr zk_uint8 kFirstChoice = 1;
    static constexpr zk_uint8 kSecondChoice = 2;
    // The common texts a two-choice window shows for a missing choice text.
    static constexpr FeTextId kDefaultFirstText{0, 100};
    static constexpr FeTextId kDefaultSecondText{0, 101};

    // One choice: the button text; an auto-close time above 0 takes the choice when it runs out.
    FeSubStateCommonWindowBase(zk_int32 number, zk_int16 firstTarget, const zk_wchar* buttonText,
                               zk_float32 autoCloseSeconds, FeFlowServices* services = nullptr);
    // Two choices: either text may be null for its common default.
    FeSubStateCommonWindowBase(zk_int32 number, zk_int16 firstTarget, zk_int16 secondTarget,
                               const zk_wchar* firstText, const zk_wchar* secondText,
                               FeFlowServices* services = nullptr);

    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 elapsed) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;

    bool IsOneChoice() const { return m_secondTarget < 0; }
    zk_int8 GetWindowState() const { return m_windowState; }
    zk_uint8 GetChoice() const { return m_choice; }
    zk_float32 GetElapsed() const { return m_elapsed; }

protected:
    virtual void OnFirstChoice() {}
    virtual void OnSecondChoice() {}
    // The sub-state is left while its window is still shown (no choice was taken).
    virtual void OnAbandoned() {}
    virtual const zk_wchar* GetMessageText() = 0;

    FeFlowServices& Services() const { return *m_services; }

private:
    void TakeChoice(zk_uint8 choice);

    zk_int16 m_firstTarget;
    zk_int16 m_secondTarget;
    zk_float32 m_autoCloseTime;
    zk_float32 m_elapsed = 0.0f;
    const zk_wchar* m_firstText;
    const zk_wchar* m_secondText;
    zk_int8 m_windowState = kIdle;
    zk_uint8 m_choice = kNoChoice;
    FeFlowServices* m_services;
};

// The plain form: a fixed message text.
class FeSubStateCommonWindow : public FeSubStateCommonWindowBase {
public:
    FeSubStateCommonWindow(zk_int32 number, zk_int16 firstTarget, const zk_wchar* message,
                           const zk_wchar* buttonText, zk_float32 autoCloseSeconds = 0.0f,
                           FeFlowServices* services = nullptr)
        : FeSubStateCommonWindowBase(number, firstTarget, buttonText, autoCloseSeconds, services),
          m_message(message) {}
    FeSubStateCommonWindow(zk_int32 number, zk_int16 firstTarget, zk_int16 secondTarget,
                           const zk_wchar* message, const zk_wchar* firstText, const zk_wchar* secondText,
                           FeFlowServices* services = nullptr)
        : FeSubStateCommonWindowBase(number, firstTarget, secondTarget, firstText, secondText, services),
          m_message(message) {}

protected:
    const zk_wchar* GetMessageText() override { return m_message; }

private:
    const zk_wchar* m_message;
};

// The offline-mode notice: its message is the title-flow text (24, 101).
class FeSubStateOfflineModeWindow : public FeSubStateCommonWindowBase {
public:
    static constexpr FeTextId kMessageText{24, 101};
    using FeSubStateCommonWindowBase::FeSubStateCommonWindowBase;

protected:
    const zk_wchar* GetMessageText() override { return Services().GetText(kMessageText); }
};
