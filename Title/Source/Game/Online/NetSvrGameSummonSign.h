// The summon-sign feature's view of the running game: the world's summon-sign controller (its
// records, the own and server signs, the place it offers, disabling and adopting), the game data's
// player name, the current network parameter row and the area record of the player's map, the
// sign manager's preview control, and the notices (written to the log until the network message
// window lands). What the multiplayer layer decides (accepting a summons, hosting one, joining the
// summoner's world, the summon slots) is the summon manager's; which kinds may be placed and are
// enabled comes from the stand-in of NetSvrGameSummonSign.cpp.
//
// Contract: main thread only; each answer is O(1) apart from the sign-set walks (O(signs)).
// Without a sign manager, a game world or network parameters each answers as a game without one.
#pragma once

#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"
#include "Title/Source/Network/Server/SignPreviewCache.h"

class NetSvrGameSummonSign : public INetSvrSummonSignGame,
                             public INetSvrSummonSignManagerGame,
                             public INetSvrSignPreviewGame {
public:
    // The sign flag of an area record's flag byte: summon signs are offered there.
    static constexpr zk_uint8 kAreaSummonSignsBit = 8;
    // The summon manager's request mode of a sign's summons.
    static constexpr zk_int32 kSummonSignMode = 1;

    // Installs this object as the game of the sign utilities and of the summon-sign manager, or
    // takes it away again (only where it is the installed one).
    void Install();
    void Uninstall();

    // ---- INetSvrSummonSignGame
    bool ReadSign(zk_uint32 handle, NetSvrSummonSignInfo& out) override;
    bool ReadCharacterSign(zk_uint32 handle, NetSvrCharacterSignInfo& out) override;
    zk_uint32 CreateOwnSign(zk_uint32 kind, const NetSvrSignPlacement& placement, const NetSvrPlayerIdentity& identity,
                            zk_uint32 floor) override;
    zk_uint32 CreateServerSign(zk_uint32 kind, const NetSvrSignPlacement& placement, zk_uint32 signId,
                               zk_uint32 ownerPlayerId, const NetSvrPlayerIdentity& owner, zk_uint32 matchingValue,
                               zk_uint32 floor, const zk_wchar* name) override;
    void RemoveSign(zk_uint32 handle) override;
    void CollectServerSigns(zk_uint32 mapId, std::vector<zk_uint32>& out) override;
    bool GetPlayerName(std::u16string& out) override;
    bool PrepareSummonHost(const NetSvrPlayerIdentity& identity, zk_uint32 kind, zk_uint32 playerId,
                           zk_uint32 areaValue, zk_uint32 flag, const NetSvrSignPlacement* place) override;
    void DropPendingSummon(const NetSvrPlayerIdentity& identity) override;
    bool FillOwnSession(SessionSearchResult& out) override;
    bool ShowNotice(zk_uint32 kind, zk_int32 number, const zk_wchar* text) override;
    void ShowSystemMessage(zk_int32 row, const zk_wchar* text) override;
    void ShowTextById(zk_int32 id) override;
    void HandNoticeToSummonManager(zk_uint32 kind, zk_int32 number) override;
    std::u16string FormatErrorCode(NetSvrJobResult result, const char* sourceFile, zk_int32 line) override;

    // ---- INetSvrSummonSignManagerGame
    bool GetPlacePlacement(NetSvrSignPlacement& out, zk_uint32& floor) override;
    bool IsDisabled(zk_uint32 handle) override;
    void Disable(zk_uint32 handle) override;
    void Enable(zk_uint32 handle) override;
    void CollectCharacterSigns(zk_uint32 mapId, std::vector<zk_uint32>& out) override;
    void AdoptSign(zk_uint32 handle) override;
    void SetKind(zk_uint32 handle, zk_uint32 kind) override;
    zk_uint32 SignType(zk_uint32 kind) override;
    bool IsOnlinePlayReady() override;
    bool IsGroupAllowed(zk_int32 group) override;
    bool IsAreaSignFlagSet() override;
    bool AcceptsPlacing(zk_uint32 kind) override;
    zk_int32 FloorHandle(const NetSvrSignPlacement& placement) override;
    bool IsKindEnabled(zk_uint32 kind, bool character) override;
    bool IsMultiplayAreaUsable(zk_uint32 kind) override;
    zk_uint32 PropertiesMatchingValue() override;
    zk_uint8 SubstitutionPercent() override;
    bool GetFilterInputs(FilterInputs& out) override;
    bool IsOnlineFlagSet() override;
    bool CanAcceptMultiplayRequest(zk_uint32 kind) override;
    bool IsSummonManagerBusy() override;
    bool CanAcceptRequest(zk_uint32 playerId, zk_uint32 kind) override;
    bool SummonSlotCheck(zk_uint32 kind) override;
    void SummonCharacterPhantom(zk_uint32 generatorEntry) override;
    void JoinSummoner(const NetSvrSummonSignSummonsRecord& push, zk_uint32 kind, zk_uint8 first,
                      zk_uint8 second) override;
    Params GetParams() override;

    // ---- INetSvrSignPreviewGame
    bool IsSummonSignType(zk_uint32 handle) override;
    zk_uint32 GetSignOrigin(zk_uint32 handle) override;
    bool FindSign(zk_uint32 handle) override;
    bool IsVisible(zk_uint32 handle) override;
    bool GetGeneratorParamId(zk_uint32 generatorEntry, zk_int32& paramId) override;
    void EndPreview(zk_uint32 handle) override;
};
