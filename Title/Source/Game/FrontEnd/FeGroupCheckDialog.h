// The two dialogs that put the front end's shared windows into a group tree. FeGroupCheckDialog
// asks a question in the common selection window (two choices, one choice or a bare message) and
// turns the answer into the group's decide or cancel hook; FeGroupCautionDialog shows a caution
// until the player dismisses it. Neither draws anything: the window opens when the group opens,
// is polled every frame, and the group closes (re-opening its parent by its flags) in the frame
// the window reports closed. Subclasses give the texts and act on the answer.
//
// Contract: main thread only. The manager is the front end's (null: every operation does
// nothing, as without a front end). Destroying a dialog whose window is still up closes it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

class FeManager;

class FeGroupCheckDialog : public FeGroupBase {
public:
    // Window kinds (GetWindowKind): two choices, one choice, a bare message; any other opens none.
    static constexpr zk_int32 kKindTwoChoices = 0;
    static constexpr zk_int32 kKindOneChoice = 1;
    static constexpr zk_int32 kKindMessage = 2;
    // A time value reaches the window only above this (the single-precision epsilon).
    static constexpr zk_float32 kTimeEpsilon = 1.1920929e-7f;
    // The answer that decides; any other cancels.
    static constexpr zk_int32 kResultDecide = 1;
    // The default choice texts: message category 0, ids 200 and 201.
    static constexpr zk_int32 kFirstChoiceMessage = 200;
    static constexpr zk_int32 kSecondChoiceMessage = 201;

    explicit FeGroupCheckDialog(FeManager* manager);
    ~FeGroupCheckDialog() override;

    bool IsBusy() const override { return m_windowOpen != 0; }
    // The question; none in this class.
    virtual const zk_wchar* GetMessageText() { return nullptr; }
    virtual zk_int32 GetWindowKind() { return kKindTwoChoices; }

    // Opens the window of GetWindowKind and suspends the parent's input (whatever the kind).
    void OnOpen() override;
    // Closes the selection window unless the caution window shows, resumes the parent.
    void OnClose() override;
    // While the window is open: AfterInput, then, once the window closed, OnDecide for answer 1
    // and OnCancel for any other, the answer cleared, and the group closed.
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;

    void SetChoiceTexts(const zk_wchar* first, const zk_wchar* second) {
        m_firstChoice = first;
        m_secondChoice = second;
    }
    void SetLayoutVariant(zk_uint8 variant) { m_layoutVariant = variant; }
    void SetSecondChoiceFirst(zk_uint8 secondFirst) { m_secondChoiceFirst = secondFirst; }
    void SetTimeValue(zk_float32 time) { m_time = time; }
    FeManager* GetManager() const { return m_manager; }
    bool IsWindowOpen() const { return m_windowOpen != 0; }
    zk_uint32 GetRequestNumber() const { return m_request; }

protected:
    // Every constructor of the family: the default choice texts, the options cleared.
    void InitTexts();

private:
    FeManager* m_manager;
    const zk_wchar* m_firstChoice = nullptr;
    const zk_wchar* m_secondChoice = nullptr;
    zk_uint8 m_windowOpen = 0;
    zk_uint8 m_layoutVariant = 0;
    zk_uint8 m_secondChoiceFirst = 0;
    zk_float32 m_time = 0.0f;
    zk_uint32 m_request = 0;
};

class FeGroupCautionDialog : public FeGroupBase {
public:
    // The default second text: message category 0, id 204.
    static constexpr zk_int32 kSecondTextMessage = 204;

    explicit FeGroupCautionDialog(FeManager* manager);
    ~FeGroupCautionDialog() override;

    bool IsBusy() const override { return true; }
    // The caution's text; none in this class.
    virtual const zk_wchar* GetMessageText() { return nullptr; }

    // Opens the caution window; the parent keeps its input.
    void OnOpen() override;
    void OnClose() override;
    // While the window is open: AfterInput, then, once it closed, OnDecide, OnCancel and the
    // group closed.
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;

    void SetSecondText(const zk_wchar* text) { m_secondText = text; }
    FeManager* GetManager() const { return m_manager; }
    bool IsWindowOpen() const { return m_windowOpen != 0; }

protected:
    void InitText();

private:
    FeManager* m_manager;
    const zk_wchar* m_secondText = nullptr;
    zk_uint8 m_windowOpen = 0;
};
