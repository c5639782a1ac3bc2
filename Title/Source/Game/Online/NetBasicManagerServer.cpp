// The basic manager's part in the online service manager's life until the multiplayer layer is
// built: it makes the manager on the network heap at Start, moves it in and out of the world,
// steps it, and answers what it asks of the multiplayer layer as offline play does.
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"
#include "Title/Source/Game/Online/NetSvrGameLink.h"
#include "Title/Source/Game/Online/NetSvrGamePlayerStatusSource.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/SignStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace NetBasicManagerServer {

// Offline answers: the base manager is not online, so the connection check never resets; the
// disconnect reason goes to the registry the basic manager installed.
class OfflineHost : public INetSvrManagerHost {
public:
    explicit OfflineHost(NetManagerRegistry* registry) : m_registry(registry) {}
    bool IsBaseManagerOnline() override { return false; }
    void SetBaseManagerOffline() override {}
    void StoreDisconnectReason(zk_int32 reason) override {
        if (m_registry != nullptr) m_registry->disconnectReason = reason;
    }
    bool IsPlatformConnectionUp() override { return false; }
    void EndSession(zk_int32) override {}
    void ResetSummonManager() override {}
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
    // Offline play: no session, no summoned phantom, the player owns the world.
    zk_int32 GetSummonSessionState() override { return 0; }
    zk_int32 GetSummonControlState() override { return 0; }
    bool IsSummonBusy() override { return false; }
    bool GetMultiplayModeFlag() override { return false; }
    bool IsNonPlayerPhantomPresent() override { return false; }
    bool IsLocalPlayerWorldOwner() override { return true; }
    void LeaveSummonSession() override {}
    void ShowReturnPrompt() override {}
    INetSvrPropertiesHost* GetPropertiesHost() override { return &link; }

    // What the online queries and properties read of the game.
    NetSvrGameLink link;

private:
    static SignManager* CurrentSignManager() {
        GameWorld* game = GetGameWorld();
        return game != nullptr ? game->GetSignManager() : nullptr;
    }

    NetManagerRegistry* m_registry;
};

}  // namespace NetBasicManagerServer

NetBasicManager::~NetBasicManager() {
    // The session manager and the library's events stop first; its other parts go after the
    // game's managers.
    BeginSessionLibraryStop();
    if (m_server != nullptr) {
        m_server->~NetSvrManager();
        m_serverAllocator->Free(m_server);
        m_server = nullptr;
    }
    if (m_registry != nullptr) {
        if (GetNetManagerRegistry() == m_registry) SetNetManagerRegistry(nullptr);
        delete m_registry;
        m_registry = nullptr;
    }
    if (m_serverHost != nullptr && &NetSvrQuery::GameReader() == &static_cast<NetBasicManagerServer::OfflineHost*>(m_serverHost)->link)
        NetSvrQuery::SetGameReader(nullptr);
    delete m_serverHost;
    m_serverHost = nullptr;
    StopSessionLibrary();
}

void NetBasicManager::Start() {
    Log("Start");
    if (m_server != nullptr) return;
    ZKKR::ZKAllocator* allocator = GetHeapAllocator(kAppHeapNetwork);
    if (allocator == nullptr || AppMemoryManager::GetHeap(kAppHeapNetwork) == nullptr) return;
    StartSessionLibrary();
    // A registry someone else installed stays theirs.
    if (GetNetManagerRegistry() == nullptr) {
        m_registry = new NetManagerRegistry();
        m_registry->onlineSetUp = false;
    }
    NetBasicManagerServer::OfflineHost* host = new NetBasicManagerServer::OfflineHost(m_registry);
    m_serverHost = host;
    NetSvrQuery::SetGameReader(&host->link);
    void* block = allocator->Allocate(sizeof(NetSvrManager));
    if (block == nullptr) {
        ZKKR::TraceWithCategory("Online", "no room on the network heap for the online service manager");
        return;
    }
    m_server = ::new (block) NetSvrManager(allocator, m_serverHost);
    m_serverAllocator = allocator;
    m_server->SetPlayerStatusSource(&NetSvrGamePlayerStatusSource::Instance());
    if (!m_server->Initialize(nullptr) || !m_server->Open()) {
        ZKKR::TraceWithCategory("Online", "the online service manager could not be set up; online services stay off");
        m_server->~NetSvrManager();
        allocator->Free(m_server);
        m_server = nullptr;
        return;
    }
    if (m_registry != nullptr) {
        m_registry->server = m_server;
        SetNetManagerRegistry(m_registry);
    }
}

void NetBasicManager::EnteredWorld() {
    Log("EnteredWorld");
    if (m_server != nullptr) m_server->EnterWorld();
}

void NetBasicManager::Leave() {
    Log("Leave");
    if (m_server != nullptr) m_server->LeaveWorld();
}

void NetBasicManager::Update(zk_float32 dt) {
    Log("Update", dt);
    if (m_server != nullptr) m_server->Update(dt);
}
