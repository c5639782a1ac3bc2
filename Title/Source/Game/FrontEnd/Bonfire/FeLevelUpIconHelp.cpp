/*
 * Wraps the page's header switch inside the base dialog's open and close: it is set after the base
 * opens and undone before the base closes.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeLevelUpIconHelp.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireLevelUp.h"

void FeLevelUpIconHelp::OnOpen() {
    FrontendEx::FexIconHelpDialogBase::OnOpen();
    if (m_page != nullptr) m_page->SetIconHelpShown(true);
}

void FeLevelUpIconHelp::OnClose() {
    if (m_page != nullptr) m_page->SetIconHelpShown(false);
    FrontendEx::FexIconHelpDialogBase::OnClose();
}
