// Stand-in for: front end — the in-game menu's top select: a page that stays open until it is closed or cancelled; a cancel asks the front end to close the menu. It shows no entry.
//
// Contract: main thread only; O(1) per call.
#pragma once

#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

class FeInGameMenuWarehouse;

class FeGroupInGameTopSelect : public FeGroupBase {
public:
    explicit FeGroupInGameTopSelect(FeInGameMenuWarehouse* warehouse) : m_warehouse(warehouse) {}

    bool IsBusy() const override { return false; }
    // Closes itself and raises the front-end manager's close request of the in-game menu.
    void OnCancel() override;

private:
    FeInGameMenuWarehouse* m_warehouse;
};
