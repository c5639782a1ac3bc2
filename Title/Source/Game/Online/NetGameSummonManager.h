// The running game's side of the summon manager: it makes the summon and duel flows of the manager
// that asks, and answers the manager's questions about the world
// (cut-scenes, fades, the local player, warps, the event system, the player table, notices, the
// front end's selection window) from the game's own objects. Where the game has no answer yet the
// manager's default stands.
//
// Installed for the process by NetGameSummonInstall (the basic manager's game does it). The
// flows of a manager answer to one flow owner made for that manager when it starts;
// an owner lives until the game is uninstalled, so that flows the manager frees after its
// Shutdown still reach it.
//
// Contract: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

class NetGameSummonFlowOwner;

class NetGameSummonManager : public INetSummonManagerGame {
public:
    NetGameSummonManager();
    ~NetGameSummonManager() override = default;
    NetGameSummonManager(const NetGameSummonManager&) = delete;
    NetGameSummonManager& operator=(const NetGameSummonManager&) = delete;

    // The manager whose flows the makers below make (its Initialize binds it; a game that made a
    // manager without it binds it here). Answers that manager's owner.
    NetGameSummonFlowOwner& Bind(NetSummonManager& manager);
    NetSummonManager* GetBoundManager() const { return m_bound; }
    // The owner of the bound manager's flows (null before the first Bind).
    NetGameSummonFlowOwner* GetBoundOwner() const;

    NetJoinMultiplayCtrl* CreateDuelJoin(const NetPartnerRecord& request, const void* searchResult,
                                         zk_int32 value) override;
    NetJoinMultiplayCtrl* CreateSummonJoin(const NetPartnerRecord& request, const void* searchResult,
                                           zk_int32 value) override;
    NetAcceptMultiplayCtrl* CreateSummonAccept(NetSummonSlotAreaManager& slots, const NetPartnerRecord& partner) override;
    NetAcceptMultiplayCtrl* CreateDuelAccept(NetSummonSlotAreaManager& slots, const NetPartnerRecord& partner,
                                             bool flag) override;
    // The online features' join record for the type.
    NetPartnerRecord BuildRequestRecord(zk_int32 multiplayType) override;
    // The manager's Initialize binds it.
    void Attach(NetSummonManager& manager) override { Bind(manager); }
    // The kept join session goes (its search data is the session library's).
    void Detach(NetSummonManager& manager) override;

    bool IsCutScenePlaying() override;
    bool IsVoiceChatOff() override;
    bool IsFading() override;
    bool HasLocalCharacter() override;
    bool IsWarpPending() override;
    bool IsInGame() override;
    zk_int32 GetEventLockCount() override;
    zk_int32 GetCurrentEventId() override;
    bool IsTypeAllowed(zk_int32 type) override;
    zk_int32 GetCharacterType(const CharacterCtrl* character) override;
    bool DecideRequest(zk_int32 type, zk_int32 value) override;
    void RequestSave(zk_int32 code) override;
    void ReportMultiplayResult(zk_int32 type, zk_int32 flag, const std::u16string& id,
                               const std::u16string& name) override;
    bool AddGuestToPlayerTable(const ZKJT::JTPlayerDataHandle& member, const NetGuestCharacterRecord& record) override;
    void MarkGuestArrived(const ZKJT::JTPlayerDataHandle& guest) override;
    void RegisterPlayedWithPlaceholder(const ZKJT::JTPlayerDataHandle& member) override;
    void ShowNotice(const MultiplayNoticeKey& key, zk_int32 messageKind) override;
    void OpenSelection(zk_int32 titleGroup, zk_int32 title, zk_int32 textGroup, zk_int32 text, zk_int32 first,
                       zk_int32 second) override;
    void StoreGuestPlace(const zk_float32 (&position)[4], const zk_float32 (&rotation)[4]) override;
    void GetGuestSideTypes(std::vector<zk_uint8>& out) override;
    void GetHostSideTypes(std::vector<zk_uint8>& out) override;

private:
    // A copy of the session a new join flow is to join (a NetSessionRecord), or null for none.
    const void* KeepJoinSession(const void* searchResult);

    NetSummonManager* m_bound = nullptr;
    // The host session a join flow joins: the flow keeps only the pointer it was made with, and
    // one join flow runs at a time. Made only then: its search data lives on the session
    // library's allocator, which exists only while online play runs.
    std::unique_ptr<NetSessionRecord> m_joinSession;
    std::vector<std::unique_ptr<NetGameSummonFlowOwner>> m_owners;
};

// The request record a join flow carries to its host, from the online features' join record: the
// type, the player id as the partner id, the area state 1 with its flag clear, the covenant rank,
// the global matching value as the context value the host compares, and the two caller bytes as
// the kind and the sign flag.
NetPartnerRecord NetGameRequestRecordFromJoin(const NetSvrQuery::NetSvrJoinRecord& join);

// The game's summon answers made and installed for the manager (a second call keeps the first),
// and taken away again (nothing when another game is installed).
void NetGameSummonInstall();
void NetGameSummonUninstall();
// The installed game's answers (null while not installed).
NetGameSummonManager* NetGameSummonInstalled();
