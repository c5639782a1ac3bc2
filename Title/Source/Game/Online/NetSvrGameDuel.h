// The duel feature's view of the running game: the player's duel kind (its covenant), the summon
// manager's duel flows and the session they run in, the multiplay notices, the arena's event and
// the player's start item.
//
// The covenant-to-kind table: the guardian covenant (2) duels as the blue duel kind (16), the
// blood covenant (3) as the red one (17); every other covenant has no duel kind (0), which no
// duel plays online with.
//
// Contract: main thread only; each answer is O(1) but for the session's locator (O(its bytes)).
#pragma once

#include "Title/Source/Network/Server/NetSvrDuelData.h"

class NetSvrGameDuel : public INetSvrDuelGame {
public:
    static constexpr zk_uint8 kBlueDuelKind = 16;
    static constexpr zk_uint8 kRedDuelKind = 17;
    // The mode the summon manager's request check takes for a duel's joining player.
    static constexpr zk_int32 kDuelRequestMode = 4;

    static NetSvrGameDuel& Instance();

    // The duel kind of a covenant (0: none).
    static zk_uint8 KindOfCovenant(zk_int32 covenant);

    zk_uint8 PlayerKindByte() override;
    bool IsOnlineKind(zk_uint8 kind) override;
    bool SlotAreaAccepts(zk_uint8 kind) override;
    bool IsMultiplayFlowRunning() override;
    bool CanAcceptDuelGuest(zk_uint8 kind) override;
    bool RegisterDuelGuest(const std::string& userId, zk_uint32 playerId, DuelBattleMap battleMap) override;
    void DropDuelGuest(const std::string& userId) override;
    bool WriteSessionData(std::vector<zk_uint8>& out) override;
    bool ParseSessionData(const zk_uint8* data, zk_size_t size) override;
    bool CanJoinDuel(zk_uint8 kind) override;
    bool JoinDuelSession(const zk_uint8* data, zk_size_t size, zk_uint8 kind, DuelBattleMap battleMap) override;
    zk_int32 SessionManagerState() override;
    zk_int32 MultiplayFlowState() override;
    void ShowNetworkMessage(zk_uint8 kind, zk_int32 number) override;
    void ShowNetworkMessageWithText(zk_uint8 kind, zk_int32 number, const std::u16string& text) override;
    std::u16string ErrorCodeText(NetSvrJobResult result, const char* sourceFile, zk_int32 line) override;
    zk_int32 CurrentAreaIndex() override;
    bool StartAreaEvent(zk_int32 areaIndex, zk_int32 eventNumber) override;
    zk_uint8 AreaEventState(zk_int32 areaIndex, zk_int32 eventNumber) override;
    bool RemoveInventoryItem(zk_int32 itemId) override;
    std::u16string OpponentName(const void* playerHandle) override;
    void ShowFormattedNotice(zk_int32 textId, const std::u16string& name) override;
};
