// The game's side of the basic manager until the multiplayer layer is built: the online service
// manager's host with offline answers, the title's login flow, and the library's world-link session.
#include <cstdio>
#include <new>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/FrontEnd/FeDebugBloodMessageStandIn.h"
#include "Title/Source/Game/FrontEnd/FeDebugSummonSignStandIn.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/NetTitleLoginFlowStandIn.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Platform/Steam/SteamUserStats.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"
#include "Title/Source/Game/Online/NetSvrGameBloodMessage.h"
#include "Title/Source/Game/Online/NetSvrGameBreakIn.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/Online/NetSvrGameDuel.h"
#include "Title/Source/Game/Online/NetSvrGameLink.h"
#include "Title/Source/Game/Online/NetSvrGamePlayerStatusSource.h"
#include "Title/Source/Game/Online/NetEnemyGameLink.h"
#include "Title/Source/Game/Online/NetNpcPhantomGameLink.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Game/Online/NetPlayerWatcherGameLink.h"
#include "Title/Source/Game/Online/NetMultiplayCtrlGameLink.h"
#include "Title/Source/Game/Online/NetPlayerTableGameLink.h"
#include "Title/Source/Game/Online/NetSvrGamePlayerMessages.h"
#include "Title/Source/Game/Online/NetSvrGamePreviewChr.h"
#include "Title/Source/Game/Online/NetSvrGameSummonSign.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Online/NetGameSummonManager.h"
#include "Title/Source/Game/Online/NetGameSummonSessions.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetMultiplayGameLink.h"
#include "Title/Source/Game/Online/NetGameParticipants.h"
#include "Title/Source/Game/Online/NetNoticeFrontEndLink.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"
#include "Title/Source/Game/Online/NetSvrGameGhostGame.h"
#include "Title/Source/Game/Online/NetSvrGameVisitorGame.h"
#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetP2pPacketBatcher.h"
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetGameLinkDetail {

// The online jobs that watch the multiplayer session listen through the registry while the basic
// manager's server manager lives; the other hooks are left as they are.
void SetListenerHooks(bool on) {
    NetSvrMultiplayHooks hooks = NetSvrGetMultiplayHooks();
    hooks.addEventListener = on ? &NetAddEventListener : nullptr;
    hooks.removeEventListener = on ? &NetRemoveEventListener : nullptr;
    NetSvrSetMultiplayHooks(hooks);
}

// What the summon jobs and the request monitors read of the game: the network parameters, the
// multiplay flows (some flow in a phase group), and the summon manager's current control and the
// player's role. The current control is the guest's join flow: 2 once it has started (it is in a
// phase group), else 0. A request monitor ends with success then, so the player's own join is not
// taken for another flow in progress.
zk_int32 CurrentControlState() {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->GetJoinPhaseGroup() != 0 ? 2 : 0;
}
bool SummonFlowInProgress() { return !NetIsMultiplayIdle(); }
bool RolePermitsKind(zk_int32 kind) { return NetGameSummonSessions::RolePermits(kind); }
bool CurrentParamFloat(zk_uint32 offset, zk_float32* out) { return out != nullptr && NetSvrGameParams::ReadFloat(offset, *out); }

// The summon jobs wait for the host's session: its role (2 once it is hosting), whether it holds
// a session at all, and a request for one through the summon manager. A session that is already
// being made or standing is never asked for again, since making one anew drops the old.
zk_int32 HostSessionState() {
    const INetSessionManager* session = NetGetSessionManager();
    return session != nullptr ? session->GetSessionRole() : 0;
}
bool HoldsHostSession() {
    // The game session manager answers under its lock; another manager holds none.
    const auto* owner = dynamic_cast<const NetP2pBatchOwner*>(NetGetSessionManager());
    return owner != nullptr && owner->HasBatchSession();
}
void CreateHostSession() {
    NetSummonManager* summons = NetGetSummonManager();
    if (summons != nullptr && HostSessionState() == 0) summons->PrepareHosting();
}

void SetSummonSignHooks(bool on) {
    NetSvrMultiplayHooks hooks = NetSvrGetMultiplayHooks();
    hooks.sessionState = on ? &HostSessionState : nullptr;
    hooks.holdsSession = on ? &HoldsHostSession : nullptr;
    hooks.createHostSession = on ? &CreateHostSession : nullptr;
    hooks.networkParamFloat = on ? &CurrentParamFloat : nullptr;
    hooks.multiplayControlState = on ? &CurrentControlState : nullptr;
    hooks.anyFlowInProgress = on ? &SummonFlowInProgress : nullptr;
    hooks.permitsRequestKind = on ? &RolePermitsKind : nullptr;
    NetSvrSetMultiplayHooks(hooks);
}

// Offline answers unless a game server is configured: the basic manager is not logged in to the
// game server, so the connection check never resets; the disconnect reason goes to the registry's
// error code. With a server configured the platform counts as connected while its local user is
// there, and the basic manager's login flag is set once the title's login succeeded.
class OfflineHost : public INetSvrManagerHost {
public:
    explicit OfflineHost(bool serverConfigured) : m_serverConfigured(serverConfigured) {}
    void SetBasicManager(NetBasicManager* basic) { m_basic = basic; }
    bool IsBaseManagerOnline() override { return m_basic != nullptr && m_basic->IsGameServerLoggedIn(); }
    void SetBaseManagerOffline() override {
        if (m_basic != nullptr) m_basic->SetGameServerLoggedIn(false);
    }
    static void SetOnline(void* host) {
        NetBasicManager* basic = static_cast<OfflineHost*>(host)->m_basic;
        if (basic != nullptr) basic->SetGameServerLoggedIn(true);
    }
    void StoreDisconnectReason(zk_int32 reason) override {
        if (NetManagerRegistry* registry = GetNetManagerRegistry()) registry->onlineErrorCode = reason;
    }
    bool IsPlatformConnectionUp() override { return m_serverConfigured && SteamUser() != nullptr; }
    // The session library's local player, else the platform user's id in the same form.
    std::u16string GetLocalUserTag() override {
        if (ZKJTD::PlayerDataManager::IsActive()) {
            ZKJT::JTPlayerDataHandle local = ZKJTD::PlayerDataManager::GetInstance()->GetLocalPlayer();
            ZKTX::ZKWString tag;
            if (local.IsValid() && local.GetUserTag(&tag) != nullptr && !tag.empty())
                return std::u16string(tag.begin(), tag.end());
        }
        ISteamUser* user = SteamUser();
        if (user == nullptr) return std::u16string();
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(user->GetSteamID().ConvertToUint64()));
        return std::u16string(digits, digits + 16);
    }
    bool ReadSaveSlotIds(NetSvrSaveSlotIds& out) override {
        const SaveSlotSummaryTable* slots = CurrentSlots();
        if (slots == nullptr) return false;
        out.currentSlot = slots->GetCurrentSlot();
        for (zk_int32 slot = 0; slot < NetSvrSaveSlotIds::kSlotCount; ++slot) {
            const zk_uint8* entry = slots->GetEntry(slot);
            out.inUse[slot] = (entry[SaveSlotSummaryTable::kFlagsAt] & SaveSlotSummaryTable::kFlagUsed) != 0;
            out.playerId[slot] = ReadWord(entry + SaveSlotSummaryTable::kOnlineValueAt);
            out.characterId[slot] = ReadWord(entry + SaveSlotSummaryTable::kOnlineSecondValueAt);
        }
        return true;
    }
    void StoreSaveSlotIds(zk_int32 slot, zk_uint32 playerId, zk_uint32 characterId) override {
        SaveSlotSummaryTable* slots = CurrentSlots();
        zk_uint8* entry = slots != nullptr ? slots->GetEntry(slot) : nullptr;
        if (entry == nullptr) return;
        WriteWord(entry + SaveSlotSummaryTable::kOnlineValueAt, playerId);
        WriteWord(entry + SaveSlotSummaryTable::kOnlineSecondValueAt, characterId);
    }
    void EndSession(zk_int32) override {}
    // The game server connection ended while logged in: the summon manager's flows hear it in its
    // next update.
    void ResetSummonManager() override {
        if (NetSummonManager* summons = NetGetSummonManager()) summons->PushServerLogout();
    }
    // The application's frame timer; without an application, a rate the watch does not count as low.
    zk_float32 GetMeasuredFrameRate() override {
        const GameApplication* application = GetGameApplication();
        return application != nullptr ? application->GetDrawnFramesPerSecond() : GameApplication::kUntimedFrameRate;
    }
    zk_float32 GetClockSeconds() override {
        const zk_uint64 frequency = ZKKR::GetPerformanceFrequency();
        return frequency != 0 ? zk_float32(double(ZKKR::GetPerformanceCounter()) / double(frequency)) : 0.0f;
    }
    zk_int32 GetCurrentMapNumber() override {
        GameWorld* game = GetGameWorld();
        const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
        return maps != nullptr ? MapWorldHooks::MapIdToDecimal(maps->GetCurrentMapId()) : 0;
    }
    void FillLocalPlayerInfo(NetSvrPlayerAppData&) override {}
    void ShowServerMessage(const NetSvrTextMessageRecord&) override {}
    // The game's sign manager, when there is one.
    bool AddSignListener(SignEventListener* listener) override {
        SignManager* signs = CurrentSignManager();
        return signs != nullptr && signs->AddListener(listener);
    }
    void RemoveSignListener(SignEventListener* listener) override {
        if (SignManager* signs = CurrentSignManager()) signs->RemoveListener(listener);
    }
    // Offline play: no session and the player owns the world; a flow of the summon manager keeps
    // it busy.
    zk_int32 GetSummonSessionState() override { return 0; }
    zk_int32 GetSummonControlState() override { return 0; }
    bool IsSummonBusy() override { return NetIsSummonBusy(); }
    // The summon manager's active multiplay type, and whether a guest of type 14 is in place.
    zk_int32 GetSummonMode() override {
        NetSummonManager* summons = NetGetSummonManager();
        return summons != nullptr ? summons->GetActiveType() : 0;
    }
    bool HasKind14Member() override {
        NetSummonManager* summons = NetGetSummonManager();
        return summons != nullptr && summons->HasActiveType14();
    }
    bool GetMultiplayModeFlag() override { return false; }
    // The NPC phantom manager has a phantom or one listed to start.
    bool IsNonPlayerPhantomPresent() override {
        const NetNpcPhantomManager* phantoms = m_basic != nullptr ? m_basic->GetNpcPhantomManager() : nullptr;
        return phantoms != nullptr && phantoms->AnyPhantom();
    }
    bool IsLocalPlayerWorldOwner() override { return true; }
    void LeaveSummonSession() override {}
    void ShowReturnPrompt() override {}
    INetSvrPropertiesHost* GetPropertiesHost() override { return &link; }
    INetSvrBloodstainHost* GetBloodstainHost() override { return &m_bloodstainHost; }
    INetSvrBloodMessageGame* GetBloodMessageGame() override { return &m_bloodMessageGame; }
    INetSvrSignPreviewGame* GetSignPreviewGame() override { return &summonSignGame; }
    bool IsMirrorKnightGateOpen() override {
        if (!IsBaseManagerOnline()) return false;
        return NetSvrGameBreakIn::MirrorKnightGate(true, GetEventValue(NetSvrGameBreakIn::kMirrorKnightEventValue),
                                                   GetCurrentRound());
    }

    // What the online queries and properties read of the game.
    NetSvrGameLink link;
    // What the ghost feature reads of the game.
    NetSvrGameGhostGame ghostGame;
    // What the summon-sign feature reads of the game.
    NetSvrGameSummonSign summonSignGame;
    // What the invasions read of the game.
    NetSvrGameBreakIn breakInGame;

private:
    static SaveSlotSummaryTable* CurrentSlots() {
        GameWorld* game = GetGameWorld();
        GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
        return data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
    }
    static zk_uint32 ReadWord(const zk_uint8* at) {
        return zk_uint32(at[0]) | zk_uint32(at[1]) << 8 | zk_uint32(at[2]) << 16 | zk_uint32(at[3]) << 24;
    }
    static void WriteWord(zk_uint8* at, zk_uint32 value) {
        for (int i = 0; i < 4; ++i) at[i] = zk_uint8(value >> (8 * i));
    }
    static SignManager* CurrentSignManager() {
        GameWorld* game = GetGameWorld();
        return game != nullptr ? game->GetSignManager() : nullptr;
    }

    NetBasicManager* m_basic = nullptr;
    NetSvrGameBloodstainHost m_bloodstainHost;
    NetSvrGameBloodMessage m_bloodMessageGame;
    bool m_serverConfigured;
};

// ---- What the session's packets do to the running game

bool IsLocalHost() {
    const INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    const ZKJT::JTPlayerDataHandle own = session->GetOwnHandle();
    return own.IsValid() && own == session->GetHostHandle();
}

// A peer's flag is set without being sent again. The host takes from its guests only the flags a
// guest may change in its world: the rest of the host's world is its own.
void SetPeerEventFlag(zk_uint32 flagId, bool on) {
    EventFlagManager* flags = EventFlagManager::GetCurrent();
    if (flags == nullptr) return;
    if (IsLocalHost() && !EventFlagManager::IsGuestWritable(flagId)) return;
    flags->SetFlagRaw(flagId, on);
}

// The player index the player table knows the sender's character by; false when the sender drives
// no player character here.
bool SenderIndex(const ZKJT::JTPlayerDataHandle& sender, zk_int32* index) {
    const NetPlayerManager* players = NetGetPlayerManager();
    const CharacterCtrl* character = players != nullptr ? players->GetCharacterOfHandle(sender) : nullptr;
    zk_uint16 found = 0;
    if (character == nullptr || !players->FindIdOfPlayer(character, &found)) return false;
    *index = found;
    return true;
}

// A received effect goes to the special-effect service, which refuses an effect on a player from
// any machine but that player's, and on anything this machine drives.
void ApplyPeerSpEffect(const ZKJT::JTPlayerDataHandle& sender, zk_int32 targetKind, zk_int32 targetId,
                       zk_int32 effectId, zk_uint32 word, zk_float32 value) {
    zk_int32 index = -1;
    if (targetKind == 0 && !SenderIndex(sender, &index)) return;
    SpEffectNetCtrl::ReceiveApply(index, targetKind, targetId, effectId, word, value);
}

void CancelPeerSpEffect(const ZKJT::JTPlayerDataHandle& sender, zk_int32 targetKind, zk_int32 targetId,
                        zk_int32 effectId, zk_uint32 word) {
    zk_int32 index = -1;
    if (targetKind == 0 && !SenderIndex(sender, &index)) return;
    SpEffectNetCtrl::ReceiveRemove(index, targetKind, targetId, effectId, word);
}

// The world matrix of the map block the local player stands in: the block's origin as its
// translation.
bool LocalPlayerBlockWorld(Matrix44* out) {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr || out == nullptr) return false;
    const zk_int32 mapId = maps->GetCurrentMapId();
    if (mapId < 0) return false;
    const Vector4* origin = maps->GetBlockWorldOrigin(maps->GetBlockIndex(mapId));
    if (origin == nullptr) return false;
    *out = Matrix44::Identity();
    out->row[3] = {origin->x, origin->y, origin->z, 1.0f};
    return true;
}

void InstallPacketGameHooks() {
    NetP2pPacketGameHooks packets;
    packets.setEventFlag = &SetPeerEventFlag;
    packets.applySpEffect = &ApplyPeerSpEffect;
    packets.cancelSpEffect = &CancelPeerSpEffect;
    NetSetP2pPacketGameHooks(packets);
    NetQuantizerGameHooks quantizers;
    quantizers.currentBlockWorld = &LocalPlayerBlockWorld;
    NetSetQuantizerGameHooks(quantizers);
}

void RemovePacketGameHooks() {
    NetSetP2pPacketGameHooks(NetP2pPacketGameHooks{});
    NetSetQuantizerGameHooks(NetQuantizerGameHooks{});
}

NetBasicManagerGame*& Current() {
    static NetBasicManagerGame* game = nullptr;
    return game;
}

}  // namespace NetGameLinkDetail

NetBasicManagerGame* NetGetBasicManagerGame() { return NetGameLinkDetail::Current(); }

NetBasicManagerGame::NetBasicManagerGame() {
    m_host = new NetGameLinkDetail::OfflineHost(NetSvrGetLoginSettings().IsComplete());
    NetGameLinkDetail::Current() = this;
    NetNotices::SetFrontEnd(&NetNoticeFrontEndLink::Instance());
    NetMultiplayUtil::SetGame(&NetMultiplayGameLink::Instance());
    NetGameLinkDetail::InstallPacketGameHooks();
    NetSetEnemyGame(&NetEnemyGameLink::Instance());
    NetSetNpcPhantomGame(&NetNpcPhantomGameLink::Instance());
    NetSetPlayerWatcherGame(&NetPlayerWatcherGameLink::Instance());
    NetSetMultiplayCtrlGame(&NetMultiplayCtrlGameLink::Instance());
    NetGameSummonInstall();
    NetSetParticipantGame(&NetGameParticipants::Instance());
}

NetBasicManagerGame::~NetBasicManagerGame() {
    if (NetGameLinkDetail::Current() == this) NetGameLinkDetail::Current() = nullptr;
    if (NetGetEnemyGame() == &NetEnemyGameLink::Instance()) NetSetEnemyGame(nullptr);
    if (NetGetNpcPhantomGame() == &NetNpcPhantomGameLink::Instance()) NetSetNpcPhantomGame(nullptr);
    if (NetGetPlayerWatcherGame() == &NetPlayerWatcherGameLink::Instance()) NetSetPlayerWatcherGame(nullptr);
    if (&NetGetMultiplayCtrlGame() == &NetMultiplayCtrlGameLink::Instance()) NetSetMultiplayCtrlGame(nullptr);
    NetGameSummonUninstall();
    if (&NetGetParticipantGame() == &NetGameParticipants::Instance()) NetSetParticipantGame(nullptr);
    if (&NetSvrQuery::GameReader() == &m_host->link) NetSvrQuery::SetGameReader(nullptr);
    if (&NetSvrBreakInManager::Game() == &m_host->breakInGame) NetSvrBreakInManager::SetGame(nullptr);
    NetGameLinkDetail::RemovePacketGameHooks();
    if (NetNotices::GetFrontEnd() == &NetNoticeFrontEndLink::Instance()) NetNotices::SetFrontEnd(nullptr);
    if (&NetMultiplayUtil::Game() == &NetMultiplayGameLink::Instance()) NetMultiplayUtil::SetGame(nullptr);
    if (NetSvrGetMultiplayHooks().addEventListener == &NetAddEventListener) NetGameLinkDetail::SetListenerHooks(false);
    if (NetSvrGetMultiplayHooks().permitsRequestKind == &NetGameLinkDetail::RolePermitsKind)
        NetGameLinkDetail::SetSummonSignHooks(false);
    m_host->summonSignGame.Uninstall();
    ReleaseMessageService();
    delete m_loginFlow;
    delete m_host;
}

bool NetBasicManagerGame::IsJoinAwaitingWorld() const {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->GetJoinCtrl() != nullptr && !summons->IsJoinPastJoin();
}

void NetBasicManagerGame::Attach(NetBasicManager* basic) {
    m_basic = basic;
    m_host->SetBasicManager(basic);
}

bool NetBasicManagerGame::GetGameMultiplayFlag() { return NetGetGameManagerFlag(); }

INetSvrManagerHost* NetBasicManagerGame::GetServerHost() { return m_host; }

const MultiPlayPenaltyCtrl& NetBasicManagerGame::GetLocalPenalty() const { return m_host->link.penalty; }
MultiPlayPenaltyCtrl& NetBasicManagerGame::GetLocalPenalty() { return m_host->link.penalty; }

bool NetIsLocalPenaltyOverLimit() {
    const NetBasicManagerGame* game = NetGetBasicManagerGame();
    return game != nullptr && game->GetLocalPenalty().IsOverLimit();
}

AppResourceManagerBase* NetBasicManagerGame::GetParamResources() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetResourceManager() : nullptr;
}

void NetBasicManagerGame::OnServerManagerMade(NetSvrManager& server) {
    NetSvrQuery::SetGameReader(&m_host->link);
    server.SetPlayerStatusSource(&NetSvrGamePlayerStatusSource::Instance());
    server.SetGhostGame(&m_host->ghostGame);
    NetSvrBreakInManager::SetGame(&m_host->breakInGame);
    NetSvrSetVisitorGame(&NetSvrGameVisitorGame::Instance());
    server.SetPreviewChrGame(&NetSvrGamePreviewChr::Instance());
    NetSvrDuelGame::Set(&NetSvrGameDuel::Instance());
    NetGameLinkDetail::SetListenerHooks(true);
    NetGameLinkDetail::SetSummonSignHooks(true);
    m_host->summonSignGame.Install();
    ReleaseMessageService();
    m_messages = new NetSvrGamePlayerMessages(&server);
    NetSetPlayerMessageService(m_messages);
}

void NetBasicManagerGame::ReleaseMessageService() {
    if (m_messages != nullptr && NetGetPlayerMessageService() == m_messages) NetSetPlayerMessageService(nullptr);
    delete m_messages;
    m_messages = nullptr;
}

void NetBasicManagerGame::OnServerManagerUpdated(NetSvrManager& server) {
    if (m_loginFlow == nullptr && NetSvrGetLoginSettings().IsComplete())
        m_loginFlow = new NetTitleLoginFlow(&NetGameLinkDetail::OfflineHost::SetOnline, m_host);
    if (m_loginFlow != nullptr) m_loginFlow->Step(server);
    FeDebugBloodMessage::Step(server);
    FeDebugSummonSign::Step(server);
}

void NetBasicManagerGame::OnServerManagerEnding(NetSvrManager& server) {
    ReleaseMessageService();
    server.SetGhostGame(nullptr);
    if (&NetSvrBreakInManager::Game() == &m_host->breakInGame) NetSvrBreakInManager::SetGame(nullptr);
    if (&NetSvrVisitorGame() == &NetSvrGameVisitorGame::Instance()) NetSvrSetVisitorGame(nullptr);
    if (&NetSvrDuelGame::Get() == &NetSvrGameDuel::Instance()) NetSvrDuelGame::Set(nullptr);
    NetGameLinkDetail::SetListenerHooks(false);
    NetGameLinkDetail::SetSummonSignHooks(false);
    m_host->summonSignGame.Uninstall();
    delete m_loginFlow;
    m_loginFlow = nullptr;
    if (&NetSvrQuery::GameReader() == &m_host->link) NetSvrQuery::SetGameReader(nullptr);
}

namespace NetGameLinkDetail {
struct PlayerTableGameInstaller {
    PlayerTableGameInstaller() { NetInstallPlayerTableGame(); }
};
const PlayerTableGameInstaller g_playerTableGameInstaller;
}  // namespace NetGameLinkDetail

void NetSetStandInMultiplay(bool on) {
    NetBasicManagerGame* game = NetGetBasicManagerGame();
    if (game == nullptr) return;
    if (GameWorld* world = GetGameWorld()) world->SetMultiplayFlag(on);
    if (NetBasicManager* basic = game->GetBasicManager()) basic->SetMultiplayFromGame();
}
