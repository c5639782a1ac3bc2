// The multiplay controls' view of the running game: the game manager's multiplay flag, the local
// player's multiplay penalty, the current area's summon slots, the front end's menus, the flows'
// warps (through the game manager's map change) and the world a return point is filled from.
// Installed with the game's side of the basic manager; while that is missing, or the part it reads
// is, every answer is the offline one. What the running game does not keep yet (the event lock,
// the duel fields) keeps the offline answer.
// Main thread only.
#pragma once

#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"

class NetMultiplayCtrlGameLink final : public INetMultiplayCtrlGame {
public:
    static NetMultiplayCtrlGameLink& Instance();

    bool GetMultiplayFlag() override;
    bool RequestWarp(const NetWarpRequest& request, bool guest) override;
    // The player watcher's map id, the local character's place and heading, and the event
    // system's map entry (map, mode as the map kind, value as the event word); incomplete without
    // the map manager, the game data, the local player, the event system or the player table.
    void GetReturnPointSource(NetReturnPointSource& out) override;
    void CloseMenus() override;
    MultiPlayPenaltyCtrl* GetPenalty() override;
    NetSummonSlotAreaManager* GetSummonSlotAreaManager() override;
};
