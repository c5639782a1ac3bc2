// The level-up page's icon help: while it shows, the page's header parts show the help's own
// header pair and the menu-open lock is held; closing it gives the page its headers back and
// releases the lock.
//
// Contract: main thread only; the page outlives the help.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexIconHelpDialogBase.h"

class FeGroupTestBonfireLevelUp;

class FeLevelUpIconHelp : public FrontendEx::FexIconHelpDialogBase {
public:
    // page: the page whose headers change (null: none); balloon: where the help text shows.
    explicit FeLevelUpIconHelp(FeGroupTestBonfireLevelUp* page, HelpHost* balloon = nullptr)
        : FrontendEx::FexIconHelpDialogBase(balloon), m_page(page) {}

    void OnOpen() override;
    void OnClose() override;

private:
    FeGroupTestBonfireLevelUp* m_page;
};
