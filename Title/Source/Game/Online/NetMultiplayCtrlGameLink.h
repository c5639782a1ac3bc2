// The multiplay controls' view of the running game: the game manager's multiplay flag, the local
// player's multiplay penalty, the current area's summon slots and the front end's menus. Installed
// with the game's side of the basic manager; while that is missing, or the part it reads is, every
// answer is the offline one. What the running game does not keep yet (warps by request, the
// return point's world state, the event lock, the duel fields) keeps the offline answer.
// Main thread only.
#pragma once

#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"

class NetMultiplayCtrlGameLink final : public INetMultiplayCtrlGame {
public:
    static NetMultiplayCtrlGameLink& Instance();

    bool GetMultiplayFlag() override;
    void CloseMenus() override;
    MultiPlayPenaltyCtrl* GetPenalty() override;
    NetSummonSlotAreaManager* GetSummonSlotAreaManager() override;
};
