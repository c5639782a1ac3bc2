// The visitor feature's view of the running game: the game world's in-game state and local
// player, the current network parameter row, the summon manager's answers (busy, the visitors it
// holds, the players it knows, the request and area tests) and the online bootstrap; a visitor
// joins the host's session and the host expects the visitor through the summon manager's flows.
// The notices and the texts are not built yet: they answer as offline play.
//
// Contract: main thread only; every answer is O(1).
#pragma once

#include "Title/Source/Network/Server/NetSvrVisitorGame.h"

class NetSvrGameVisitorGame : public INetSvrVisitorGame {
public:
    static NetSvrGameVisitorGame& Instance();

    bool HasLocalPlayer() override;
    bool IsInGame() override;
    bool HasOnlineBootstrap() override;
    // The covenant of the matching inputs and the location value of the player character; the
    // side flag is clear until the multiplayer layer's roles land.
    bool GetAvailabilityInputs(AvailabilityInputs& out) override;
    bool GetParamU32(zk_uint32 offset, zk_uint32& out) override;
    bool GetParamFloat(zk_uint32 offset, zk_float32& out) override;
    bool GetParamU8(zk_uint32 offset, zk_uint8& out) override;
    // Without the game's summon manager the player counts as busy.
    bool IsSummonManagerBusy() override;
    void ShowMultiplayNotice(zk_uint8 code, zk_int32 number) override;
    void ShowFrontEndMessage(zk_int32 id) override;
    // The kind code is the visit's multiplay type.
    bool JoinHost(const SessionSearchResult& session, zk_uint8 code) override;
    bool FillOwnSession(SessionSearchResult& out) override;
    bool PrepareGuest(const NetSvrPlayerIdentity& identity, zk_uint8 code, zk_uint32 playerId, zk_uint32 domainId,
                      zk_int32 mode) override;
    void GiveUpGuest(const NetSvrPlayerIdentity& identity) override;
    // Both queries ask whether an accept flow of the code's type is held.
    bool IsVisitorCodeFree(zk_uint8 code, bool secondQuery) override;
    bool KnowsPlayer(const NetSvrPlayerIdentity& identity) override;
    bool CanAcceptRequest(zk_uint32 playerId, zk_uint8 code, zk_int32 mode) override;
    bool IsMultiplayAreaUsable(zk_uint8 code) override;
    bool CanAcceptMultiplayRequest(zk_uint8 code) override;
    zk_uint8 MultiplayTypeByte(zk_uint8 code) override;
};
