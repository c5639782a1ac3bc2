#include "Title/Source/Game/FrontEnd/FeGroupCheckDialog.h"

#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"

FeGroupCheckDialog::FeGroupCheckDialog(FeManager* manager) : m_manager(manager) { InitTexts(); }

FeGroupCheckDialog::~FeGroupCheckDialog() {
    if (m_manager != nullptr && !m_manager->IsCommonSelectWindowClosed(m_request)) {
        m_manager->CloseCommonSelectWindow(m_request);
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
            FeManager::CommonSelectRequest request;
            request.text = text;
            request.firstChoice = m_firstChoice;
            request.secondChoice = m_secondChoice;
            request.layoutVariant = m_layoutVariant;
            request.secondChoiceFirst = m_secondChoiceFirst;
            request.hasTime = m_time > kTimeEpsilon;
            request.time = request.hasTime ? m_time : 0.0f;
            m_request = m_manager->OpenCommonSelectWindowRecord(request);
            break;
        }
        case kKindOneChoice:
            m_request = m_manager->OpenCommonSelectWindowText(text, m_firstChoice, 1, m_layoutVariant);
            break;
        case kKindMessage:
            m_request = m_manager->OpenCommonMessageWindow(text, 1, 0);
            break;
        default:
            break;
    }
    if (GetParent() != nullptr) GetParent()->RequestInputSuspend(true);
    m_windowOpen = 1;
}

void FeGroupCheckDialog::OnClose() {
    if (m_manager == nullptr) return;
    if (!m_manager->IsCautionWindowShowing()) m_manager->CloseCommonSelectWindow(0);
    if (GetParent() != nullptr) GetParent()->RequestInputSuspend(false);
    m_windowOpen = 0;
}

void FeGroupCheckDialog::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    (void)suspended;
    (void)input;
    if (m_manager == nullptr || m_windowOpen == 0) return;
    AfterInput(frameTime);
    if (!m_manager->IsCommonSelectWindowClosed(0)) return;
    if (m_manager->GetCommonSelectResult(m_request) == kResultDecide) {
        OnDecide();
    } else {
        OnCancel();
    }
    m_manager->ClearCommonSelectResult(m_request);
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
