#include "Title/Source/Game/FrontEnd/FeGroupCheckDialog.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"

FeGroupCheckDialog::FeGroupCheckDialog(FeManager* manager) : m_manager(manager) { InitTexts(); }

FeGroupCheckDialog::~FeGroupCheckDialog() {
    if (m_manager != nullptr && !m_manager->IsCommonSelectWindowClosed(static_cast<zk_int32>(m_request))) {
        m_manager->CloseCommonSelectWindow(static_cast<zk_int32>(m_request));
    }
}

void FeGroupCheckDialog::InitTexts() {
    m_firstChoice = FeTextId{0, kFirstChoiceMessage}.GetText();
    m_secondChoice = FeTextId{0, kSecondChoiceMessage}.GetText();
    m_windowOpen = 0;
    m_layoutVariant = 0;
    m_secondChoiceFirst = 0;
    m_time = 0.0f;
    m_request = 0;
}

void FeGroupCheckDialog::OnOpen() {
    if (m_manager == nullptr) return;
    m_request = 0;
    const zk_wchar* text = GetMessageText();
    switch (GetWindowKind()) {
        case kKindTwoChoices: {
            FeCommonSelectRequest request;
            request.messageText = text;
            request.option1Text = m_firstChoice;
            request.option2Text = m_secondChoice;
            request.optionCount = 2;
            request.secondFlag = 1;
            request.frameVariant = m_layoutVariant;
            request.initialCursor = m_secondChoiceFirst;
            request.cancelAllowed = 1;
            request.timed = m_time > kTimeEpsilon ? 1 : 0;
            request.timeSeconds = request.timed != 0 ? m_time : 0.0f;
            m_request = static_cast<zk_uint32>(m_manager->OpenCommonSelectWindowWithSpec(request));
            break;
        }
        case kKindOneChoice:
            m_request =
                static_cast<zk_uint32>(m_manager->OpenCommonSelectWindowText(text, m_firstChoice, 1, m_layoutVariant));
            break;
        case kKindMessage: {
            FeCommonSelectRequest request;
            request.messageText = text;
            request.optionCount = 0;
            request.secondFlag = 1;
            m_request = static_cast<zk_uint32>(m_manager->OpenCommonSelectWindowWithSpec(request));
            break;
        }
        default:
            break;
    }
    if (GetParent() != nullptr) GetParent()->RequestInputSuspend(true);
    m_windowOpen = 1;
}

void FeGroupCheckDialog::OnClose() {
    if (m_manager == nullptr) return;
    if (!m_manager->IsCautionWindowWaiting()) m_manager->CloseCommonSelectWindow(0);
    if (GetParent() != nullptr) GetParent()->RequestInputSuspend(false);
    m_windowOpen = 0;
}

void FeGroupCheckDialog::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    (void)suspended;
    (void)input;
    if (m_manager == nullptr || m_windowOpen == 0) return;
    AfterInput(frameTime);
    if (!m_manager->IsCommonSelectWindowClosed(0)) return;
    if (m_manager->GetCommonSelectResult(static_cast<zk_int32>(m_request)) == kResultDecide) {
        OnDecide();
    } else {
        OnCancel();
    }
    m_manager->ClearCommonSelectResult(static_cast<zk_int32>(m_request));
    // A hook that closed the dialog itself has already re-opened the parent.
    if (IsActiveNext()) Close();
}

FeGroupCautionDialog::FeGroupCautionDialog(FeManager* manager) : m_manager(manager) { InitText(); }

FeGroupCautionDialog::~FeGroupCautionDialog() {
    if (m_manager != nullptr && !m_manager->IsCautionWindowClosed()) m_manager->CloseCautionWindow();
}

void FeGroupCautionDialog::InitText() {
    m_secondText = FeTextId{0, kSecondTextMessage}.GetText();
    m_windowOpen = 0;
}

void FeGroupCautionDialog::OnOpen() {
    if (m_manager == nullptr) return;
    m_manager->OpenCautionWindow(GetMessageText(), m_secondText);
    m_windowOpen = 1;
}

void FeGroupCautionDialog::OnClose() {
    if (m_manager == nullptr) return;
    m_manager->CloseCautionWindow();
    m_windowOpen = 0;
}

void FeGroupCautionDialog::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    (void)suspended;
    (void)input;
    if (m_manager == nullptr || m_windowOpen == 0) return;
    AfterInput(frameTime);
    if (!m_manager->IsCautionWindowClosed()) return;
    OnDecide();
    OnCancel();
    if (IsActiveNext()) Close();
}
