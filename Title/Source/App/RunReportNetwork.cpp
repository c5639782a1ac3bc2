// The run report's network fields: "started" or "stopped" for the class library's network service,
// the name of the application heap its allocator belongs to while it runs, and whether the session
// library was prepared at start-up, which of its threads run (in the library's order) and whether
// its surveillance has the user signed in; the online service manager's phase, sub-managers (and how many
// are stand-ins), login status and the registry's disconnect reason, all 0 once it is gone; and the
// online client: whether the client interface holds a started client, the player id and login
// character id the login gave, and the player status uploads the player manager made; the
// network manager registry: whether it exists (now and at the frame limit), which of its slots hold
// a manager, and the game session manager's server-list state and session role (the last values
// shown while the registry existed), and the map id the player watcher last saw.
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTSurveillance.h"
#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"

namespace RunReportSamplers {

namespace RunReportNetworkDetail {

// The library's threads that exist now: its four in their fixed order, then any other.
std::vector<std::string> SessionLibraryThreads() {
    std::vector<std::string> started;
    ZKJTD::ForEachStartedThread(
        [](const char* name, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(name); },
        &started);
    static const char* const kOrder[] = {"Tessaline Main", "Tessaline Event", "Tessaline Surveillance",
                                         "Tessaline Ranking"};
    std::vector<std::string> ordered;
    for (const char* name : kOrder)
        for (const std::string& thread : started)
            if (thread == name) ordered.push_back(thread);
    for (const std::string& thread : started) {
        bool known = false;
        for (const char* name : kOrder) known = known || thread == name;
        if (!known) ordered.push_back(thread);
    }
    return ordered;
}

// The slots of the registry that hold a manager, by slot number.
std::vector<long long> FilledSlots(const NetManagerRegistry& registry) {
    const void* const slots[] = {registry.sessionManager, registry.packets, registry.syncData,
                                 registry.summons,        registry.players, registry.enemies,
                                 registry.server,         registry.stateChart, registry.params};
    std::vector<long long> filled;
    for (long long slot = 0; slot < static_cast<long long>(sizeof slots / sizeof slots[0]); ++slot)
        if (slots[slot] != nullptr) filled.push_back(slot);
    return filled;
}

}  // namespace RunReportNetworkDetail

void SampleNetwork(RunReport::Phase phase) {
    RunReport::SetBool("sessionLibrary.preInitialized", GetAppSubsystems()->IsSurveillancePreInitialized());
    RunReport::SetStrings("sessionLibrary.threads", RunReportNetworkDetail::SessionLibraryThreads());
    // The surveillance's state while it exists; afterwards the last one it showed.
    if (const ZKJTD::SteamSurveillance* surveillance = ZKJTD::SteamSurveillance::FindInstance())
        RunReport::SetBool("sessionLibrary.signedIn", surveillance->IsSignedIn());
    // The online fields keep what the manager last showed; once it is gone its phase reads 0.
    static bool onlineManagerSeen = false;
    const NetSvrManager* server = NetGetSvrManager();
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    if (server != nullptr) {
        onlineManagerSeen = true;
        RunReport::SetInt("onlineManager.phase", server->GetPhase());
        RunReport::SetInt("onlineManager.subManagers", server->CountSubManagers());
        RunReport::SetInt("onlineManager.fakeSubManagers", server->CountFakeSubManagers());
        INetSvrManagerHost* host = server->GetHost();
        RunReport::SetBool("onlineManager.mirrorKnightGate", host != nullptr && host->IsMirrorKnightGateOpen());
        RunReport::SetInt("onlineManager.loginStatus", server->GetLoginStatus());
        RunReport::SetInt("onlineManager.disconnectReason", registry != nullptr ? registry->onlineErrorCode : 0);
        const NetSvrClientInterface* client = server->GetClientInterface();
        RunReport::SetBool("online.clientStarted", client != nullptr && client->HasClient());
        zk_uint64 ids[2] = {0, 0};
        server->GetLoginIds(ids);
        RunReport::SetInt("online.playerId", zk_int64(ids[0]));
        RunReport::SetInt("online.characterId", zk_int64(ids[1]));
        const NetSvrPlayerManager* player = server->GetPlayerManager();
        RunReport::SetInt("online.statusUploads", player != nullptr ? player->GetStatusUploadCount() : 0);
        // The player's own bloodstain (the currency lost at the last death) and the map it lies on.
        if (const NetSvrBloodstainManager* bloodstain = server->GetBloodstainManager()) {
            RunReport::SetBool("bloodstain.own", bloodstain->HasOwnBloodstain());
            RunReport::SetInt("bloodstain.mapId", bloodstain->GetOwnPlacement().mapId);
        }
        if (const NetSvrBloodMessageManager* messages = server->GetBloodMessageManager()) {
            const auto ids = [](const std::vector<zk_uint32>& from) { return std::vector<long long>(from.begin(), from.end()); };
            RunReport::SetInt("bloodMessages.written", zk_int64(messages->GetWrittenIds().size()));
            RunReport::SetInts("bloodMessages.writtenIds", ids(messages->GetWrittenIds()));
            RunReport::SetInts("bloodMessages.fetchedIds", ids(messages->GetFetchedIds()));
        }
        if (const NetSvrSummonSignManager* summonSigns = server->GetSummonSignManager()) {
            RunReport::SetInt("summonSigns.ownPlaced", summonSigns->GetOwnPlacedCount());
            RunReport::SetInt("summonSigns.listed", summonSigns->GetListedCount());
        }
    } else if (onlineManagerSeen) {
        RunReport::SetInt("onlineManager.phase", 0);
    }
    RunReport::SetBool("online.registry", registry != nullptr);
    if (phase == RunReport::Phase::AfterLastFrame) RunReport::SetBool("online.registryAfterLastFrame", registry != nullptr);
    if (registry != nullptr) {
        RunReport::SetInts("online.registrySlots", RunReportNetworkDetail::FilledSlots(*registry));
        const GameWorld* game = GetGameWorld();
        const NetBasicManager* basic = game != nullptr ? game->GetNetBasicManager() : nullptr;
        if (const NetSessionManager* session = basic != nullptr ? basic->GetSessionManager() : nullptr) {
            RunReport::SetInt("online.serverListState", session->GetServerListState());
            RunReport::SetInt("online.sessionRole", session->GetSessionRole());
        }
        if (const NetPlayerWatcher* watcher = basic != nullptr ? basic->GetPlayerWatcher() : nullptr)
            RunReport::SetInt("online.watcherMapId", watcher->GetMapId());
        if (const NetNpcPhantomManager* phantoms = basic != nullptr ? basic->GetNpcPhantomManager() : nullptr) {
            zk_uint8 types[4];
            RunReport::SetInt("online.npcPhantoms", phantoms->ListTypes(types));
        }
    }
    const bool started = ZKNW::IsNetworkStarted();
    RunReport::SetString("networkService", started ? "started" : "stopped");
    if (!started) return;
    ZKKR::ZKAllocator* allocator = ZKNW::GetNetworkAllocator();
    for (zk_int32 id = 0; id < AppMemoryManager::GetIdTableSize(); ++id) {
        HeapMemory* heap = AppMemoryManager::GetHeap(id);
        if (heap != nullptr && heap->GetAllocator() == allocator) RunReport::SetString("networkServiceHeap", heap->GetName());
    }
}

}  // namespace RunReportSamplers
