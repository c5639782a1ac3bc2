// The multiplay controls' view of the running game: the game manager's multiplay flag, the local
// player's multiplay penalty, the current area's summon slots, the front end's menus and the flows'
// warps (through the game manager's map change). Installed with the game's side of the basic
// manager; while that is missing, or the part it reads is, every answer is the offline one. What
// the running game does not keep yet (the return point's world state, the event lock, the duel
// fields) keeps the offline answer.
// Main thread only.
#pragma once

#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"

class NetMultiplayCtrlGameLink final : public INetMultiplayCtrlGame {
public:
    static NetMultiplayCtrlGameLink& Instance();

    bool GetMultiplayFlag() override;
    bool RequestWarp(const NetWarpRequest& request, bool guest) override;
    void CloseMenus() override;
    MultiPlayPenaltyCtrl* GetPenalty() override;
    NetSummonSlotAreaManager* GetSummonSlotAreaManager() override;
};
