// The multiplay controls' view of the running game: the game manager's multiplay flag, the local
// player's multiplay penalty, the current area's summon slots, the front end's menus, the flows'
// warps (through the game manager's map change), the world a return point is filled from, the
// event scripts' hold, the duel arenas' points and the multiplay context value. Installed with the
// game's side of the basic manager; while that is missing, or the part it reads is, every answer
// is the offline one. What the running game does not keep yet (the event system's requests, the
// features' result record) keeps the offline answer.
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
    // Event scripts hold the world (arriving players wait).
    bool IsEventLockHeld() override;
    std::u16string GetLocalPlayerName() override;
    void ShowMessage(zk_int32 messageId, const std::u16string& text) override;
    // The arena's event point: the session host's is duellist 0's, a guest's duellist 1's.
    bool BuildDuelFieldWarp(zk_int32 fieldId, NetWarpRequest& out) override;
    // The global matching value a guest's request record carries (its join record's).
    zk_uint32 GetMultiplayContextValue() override;
    MultiPlayPenaltyCtrl* GetPenalty() override;
    NetSummonSlotAreaManager* GetSummonSlotAreaManager() override;
};
