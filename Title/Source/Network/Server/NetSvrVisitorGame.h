// What the visitor feature needs of the game beyond the online queries: the game manager's state,
// the local player's availability inputs, the network parameter block, and the multiplayer layer
// (the summon manager's answers, the host's own session, joining a host, preparing for and giving
// up a guest, its notices and texts). The defaults answer as a game without a world or a
// multiplayer layer: nothing is allowed, nothing is shown.
//
// Contract: main thread only; the installed game is not owned.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SessionSearchResult;
struct NetSvrPlayerIdentity;

class INetSvrVisitorGame {
public:
    virtual ~INetSvrVisitorGame() {}

    // ---- Game state.
    // The game manager holds a local player.
    virtual bool HasLocalPlayer() { return false; }
    // The game manager is in its in-game state.
    virtual bool IsInGame() { return false; }
    // The online bootstrap of the game exists.
    virtual bool HasOnlineBootstrap() { return false; }
    // What the kinds' allowance tests read of the player: the covenant, the side flag and the
    // value of the own location record. False without a player.
    struct AvailabilityInputs {
        zk_int32 covenant = 0;
        bool side = false;
        zk_int32 locationValue = 0;
    };
    virtual bool GetAvailabilityInputs(AvailabilityInputs& out) {
        (void)out;
        return false;
    }

    // ---- The network parameter block of the current row by byte offset; false (out untouched)
    // without parameters.
    virtual bool GetParamU32(zk_uint32 offset, zk_uint32& out) {
        (void)offset, (void)out;
        return false;
    }
    virtual bool GetParamFloat(zk_uint32 offset, zk_float32& out) {
        (void)offset, (void)out;
        return false;
    }
    virtual bool GetParamU8(zk_uint32 offset, zk_uint8& out) {
        (void)offset, (void)out;
        return false;
    }

    // ---- The multiplayer layer.
    // The summon manager reports no visitor of the code: by its first query (flag 0) or its second.
    virtual bool IsVisitorCodeFree(zk_uint8 code, bool secondQuery) {
        (void)code, (void)secondQuery;
        return false;
    }
    // The summon manager already knows the player.
    virtual bool KnowsPlayer(const NetSvrPlayerIdentity& identity) {
        (void)identity;
        return false;
    }
    // The summon manager's request check (mode 3: hosting a visitor).
    virtual bool CanAcceptRequest(zk_uint32 playerId, zk_uint8 code, zk_int32 mode) {
        (void)playerId, (void)code, (void)mode;
        return false;
    }
    virtual bool IsMultiplayAreaUsable(zk_uint8 code) {
        (void)code;
        return false;
    }
    virtual bool CanAcceptMultiplayRequest(zk_uint8 code) {
        (void)code;
        return false;
    }
    // The summon-slot area manager reports any of its areas 1 to 4 in use.
    virtual bool IsAnySummonAreaInUse() { return false; }
    // The summon manager's busy byte.
    virtual bool IsSummonManagerBusy() { return true; }
    // The diagnostic text of a number and a code.
    virtual std::string MessageText(zk_int32 number, zk_int32 code) {
        (void)number, (void)code;
        return std::string();
    }
    // Joins the host's session for the kind code; false when the summon manager refuses.
    virtual bool JoinHost(const SessionSearchResult& session, zk_uint8 code) {
        (void)session, (void)code;
        return false;
    }
    // The session manager's own session; false without one.
    virtual bool FillOwnSession(SessionSearchResult& out) {
        (void)out;
        return false;
    }
    // The summon manager prepares to host the guest (kind code, player id, domain id, mode).
    virtual bool PrepareGuest(const NetSvrPlayerIdentity& identity, zk_uint8 code, zk_uint32 playerId,
                              zk_uint32 domainId, zk_int32 mode) {
        (void)identity, (void)code, (void)playerId, (void)domainId, (void)mode;
        return false;
    }
    virtual void GiveUpGuest(const NetSvrPlayerIdentity& identity) { (void)identity; }
    // The multiplay notice of a number for a kind code.
    virtual void ShowMultiplayNotice(zk_uint8 code, zk_int32 number) { (void)code, (void)number; }
    // The front end's message of an id.
    virtual void ShowFrontEndMessage(zk_int32 id) { (void)id; }
    // The first byte of the kind code's row of the multiplay type table (0 without one).
    virtual zk_uint8 MultiplayTypeByte(zk_uint8 code) {
        (void)code;
        return 0;
    }
};

// Installs the game (null: the empty default).
void NetSvrSetVisitorGame(INetSvrVisitorGame* game);
INetSvrVisitorGame& NetSvrVisitorGame();
