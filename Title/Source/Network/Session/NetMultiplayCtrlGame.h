// What the multiplay controls and their job steps ask of the running game and of the online
// service features they reach through it. The game installs its answers when it starts online play;
// until then (and in offline play) every query answers as a game without online play does: no
// multiplay flag, warps refused, no parameter rows, nothing shown.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetWarpRequest;
struct NetReturnPointSource;
class MultiPlayPenaltyCtrl;
class NetSummonSlotAreaManager;

class INetMultiplayCtrlGame {
public:
    virtual ~INetMultiplayCtrlGame() = default;

    // The game manager's multiplay flag (the local game runs in a multiplayer world).
    virtual bool GetMultiplayFlag() { return false; }
    // Hands a warp request to the game manager (guest: the request of a guest flow); true when
    // accepted.
    virtual bool RequestWarp(const NetWarpRequest& request, bool guest) {
        (void)request;
        (void)guest;
        return false;
    }
    // Raises the game manager's notification (5 after the penalty was armed or disarmed).
    virtual void Notify(zk_int32 notification) { (void)notification; }
    // The world as a return point reads it (left incomplete when a part is missing).
    virtual void GetReturnPointSource(NetReturnPointSource& out) { (void)out; }
    // The front end closes its open menus.
    virtual void CloseMenus() {}
    // The world's event lock is held.
    virtual bool IsEventLockHeld() { return false; }
    // Posts a request to the event system (27: the local player lost the duel).
    virtual void PostEventRequest(zk_int32 request) { (void)request; }
    // The local player's character name (empty without a player).
    virtual std::u16string GetLocalPlayerName() { return std::u16string(); }
    // Shows a front-end message with a text argument.
    virtual void ShowMessage(zk_int32 messageId, const std::u16string& text) {
        (void)messageId;
        (void)text;
    }
    // The local player's special-effect owner is told that a duel warp arrived.
    virtual void NotifyDuelArrival() {}
    // The multiplay penalty the controls arm and disarm (null: none).
    virtual MultiPlayPenaltyCtrl* GetPenalty() { return nullptr; }
    // The summon slots of the current area (null: none), where a control's slot is released.
    virtual NetSummonSlotAreaManager* GetSummonSlotAreaManager() { return nullptr; }

    // The online service features as the flows reach them.
    // The host's current multiplay context value.
    virtual zk_uint32 GetMultiplayContextValue() { return 0; }
    // The duel features' warp request to the duel field of the id; false when none is found.
    virtual bool BuildDuelFieldWarp(zk_int32 fieldId, NetWarpRequest& out) {
        (void)fieldId;
        (void)out;
        return false;
    }
    // Tells the features the result of a visit or a duel (type, result id or kind).
    virtual void RecordResult(zk_int32 multiplayType, zk_int32 result) {
        (void)multiplayType;
        (void)result;
    }
};

// The installed answers (not owned); never null: without an installed one, the offline answers.
INetMultiplayCtrlGame& NetGetMultiplayCtrlGame();
void NetSetMultiplayCtrlGame(INetMultiplayCtrlGame* game);
