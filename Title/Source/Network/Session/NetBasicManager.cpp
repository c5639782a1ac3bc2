/*
 * Starts the session library, builds the network managers on the network heap, publishes them in
 * the registry, steps them each frame and takes them down again. Library events come in on another
 * thread through OnLibraryEvent, which shares m_lock with the session manager, so Finalize holds
 * that lock around the frees the event handling could run into. Finalize also has to cope with an
 * Initialize that stopped half way, and flags record which steps were reached. The remaining
 * methods mostly forward to a manager and give a neutral answer when it is absent.
 */
#include "Title/Source/Network/Session/NetBasicManager.h"

#include <new>

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Steam/SteamApi.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"
#include "Title/Source/Network/Session/NetManagerContext.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"
#include "Title/Source/Network/Session/NetSyncDataManager.h"

namespace NetBasicManagerDetail {

// A game with none of the services: no multiplay flag, no sound, no online service manager.
INetBasicManagerGame g_noGame;
ZKKR::ZKAllocator* Heap() { return GetHeapAllocator(kAppHeapNetwork); }

// Gives null when the heap is missing or full, so callers check the result before using it.
// Objects made here must go back through FreeOnHeap, since a plain delete would not return the
// block to this heap.
template <class T, class... Args>
T* MakeOnHeap(Args&&... args) {
    ZKKR::ZKAllocator* heap = Heap();
    void* block = heap != nullptr ? heap->Allocate(sizeof(T)) : nullptr;
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

// Takes the pointer by reference and clears it after the destructor has run, so freeing the same
// member or registry slot twice does nothing.
template <class T>
void FreeOnHeap(T*& object) {
    if (object == nullptr) return;
    object->~T();
    if (ZKKR::ZKAllocator* heap = Heap()) heap->Free(object);
    object = nullptr;
}

// Every library line goes to the online client's log.
void SendLibraryLog(zk_int32 level, const zk_wchar* message, void* context) {
    // The context is the client handed to SetLogCallback. It belongs to the online service
    // manager, so the callback has to be removed before that manager is freed.
    if (message != nullptr) static_cast<NetSvrClientInterface*>(context)->SendLog(level, message);
}

constexpr const char* kServerAddressPath = "title:/Debug/TVM/FrontServerLeaf.address";
constexpr const char* kDummyServerAddressPath = "title:/Debug/TVM/FrontServerLeaf_dummy.address";

}  // namespace NetBasicManagerDetail

bool NetBasicManager::PreInitialize() {
    if (!ZKJT::JTSurveillance::PreInitialize()) ZK_PANIC("Failed ZKJT::JTSurveillance::PreInitialize().");
    return true;
}

NetBasicManager::NetBasicManager(INetBasicManagerGame* game)
    : m_game(game != nullptr ? game : &NetBasicManagerDetail::g_noGame) {
    // The table is published from construction on, so it can be found before Initialize and even
    // when the library never starts.
    NetSetLastResultTable(&m_lastResults);
}

NetBasicManager::~NetBasicManager() {
    Finalize();
    // Withdraws the table only if it is still the published one; another object may have published
    // its own since.
    if (NetGetLastResultTable() == &m_lastResults) NetSetLastResultTable(nullptr);
}

bool NetBasicManager::Initialize() {
    using namespace NetBasicManagerDetail;
    // Without the platform the library has nothing to watch and its surveillance cannot start:
    // the game stays offline without starting the library's threads.
    if (SteamClient() == nullptr || Heap() == nullptr) return false;
    // The library's player classes (a second registration does nothing) and its heap, which the
    // application may have made anew since the library last ran.
    RegisterTessaline2Module();
    ZKJTD::LibrarySettings::GetInstance()->RebindAllocator();
    // Set at once so that Finalize detaches the allocator even if a later step here fails.
    m_libraryBound = true;
    // From here on ok gathers the results: apart from the early returns below, a failed step does
    // not stop the managers after it from being made.
    bool ok = ZKJT::JTEventManager::Initialize();
    m_game->InstallVoicePlayback();
    // Events may arrive from here on, while m_session is still null; OnLibraryEvent checks for
    // that and then updates only the last results.
    ZKJT::JTEventManager::GetInstance()->RegisterCallback(&NetBasicManager::OnLibraryEvent, this);
    m_callbackRegistered = true;
    // A failure returns with the event manager running and the callback registered. Finalize
    // undoes both, as neither depends on the registry.
    if (!ZKJT::JTSurveillance::Initialize(m_game->UseDummyServer() ? kDummyServerAddressPath : kServerAddressPath))
        return false;
    // m_registryMade stays false on this path, so Update and Finalize leave the other owner's
    // managers alone.
    if (GetNetManagerRegistry() != nullptr) {
        ZKKR::TraceWithCategory("Online", "a manager registry is already published; this basic manager makes none");
        return false;
    }
    NetCreateRegistry();
    NetManagerRegistry* registry = GetNetManagerRegistry();
    if (registry == nullptr) {
        ZKKR::TraceWithCategory("Online", "no room on the network heap for the manager registry; online play stays off");
        return false;
    }
    // From here on Finalize owns the teardown of everything in the registry, however few of the
    // managers below get made.
    m_registryMade = true;
    registry->stateChart = MakeOnHeap<NetSvrStateChartManager>();
    // The session manager works under the same mutex that OnLibraryEvent takes; the sync data and
    // the enemies are given it as well.
    m_session = MakeOnHeap<NetSessionManager>(this, static_cast<ZKKR::ZKPlainLightMutex&>(m_lock));
    registry->sessionManager = m_session;
    // ok stands last so that an earlier failure cannot short-circuit past this Initialize call.
    // The managers below follow the same pattern.
    ok = m_session != nullptr && m_session->Initialize() && ok;
    registry->packets = MakeOnHeap<NetP2pPacketRegistry>();
    ok = registry->packets != nullptr && registry->packets->Initialize() && ok;
    registry->syncData = MakeOnHeap<NetSyncDataManager>(m_session, &GetLock());
    ok = registry->syncData != nullptr && registry->syncData->Initialize(Heap()) && ok;
    // Made before the summon, player and online service managers because each of them is handed
    // this pointer.
    m_watcher = MakeOnHeap<NetPlayerWatcher>(this);
    registry->summons = MakeOnHeap<NetSummonManager>(Heap(), this);
    ok = registry->summons != nullptr && registry->summons->Initialize(m_watcher) && ok;
    registry->players = MakeOnHeap<NetPlayerManager>(Heap());
    if (registry->players != nullptr) {
        registry->players->SetBasicManager(this);
        registry->players->AttachWatcher(m_watcher);
    }
    ok = registry->players != nullptr && ok;
    registry->enemies = MakeOnHeap<NetEnemyManager>(&static_cast<ZKKR::ZKPlainLightMutex&>(m_lock), Heap());
    ok = registry->enemies != nullptr && registry->enemies->Initialize() && ok;
    // The AI packets reach the enemies through the packet registry.
    if (registry->packets != nullptr) registry->packets->SetEnemies(registry->enemies);
    registry->params = MakeOnHeap<NetParamContainer>();
    ok = registry->params != nullptr && registry->params->Load(m_game->GetParamResources()) && ok;
    // No host means no online service manager, which is not a failure: ok keeps its value.
    if (INetSvrManagerHost* host = m_game->GetServerHost()) {
        registry->server = MakeOnHeap<NetSvrManager>(Heap(), host);
        if (registry->server == nullptr) {
            ok = false;
        } else {
            m_game->OnServerManagerMade(*registry->server);
            ok = registry->server->Initialize(m_watcher) && ok;
            NetSvrClientInterface* client = registry->server->GetClientInterface();
            // Library lines are forwarded only when there is a client to receive them.
            if (client != nullptr && client->HasClient()) ZKJT::SetLogCallback(&SendLibraryLog, client);
        }
    }
    // The phantoms hold their summon slots through the summon manager's slot area manager, so the
    // multiplay flows and the phantoms share one account of the slots.
    m_npcPhantoms = MakeOnHeap<NetNpcPhantomManager>(
        registry->summons != nullptr ? &registry->summons->GetSlotAreaManager() : nullptr, this);
    if (m_npcPhantoms != nullptr) NetAddEventListener(m_npcPhantoms);
    // Made last because it takes the pointers of four managers built above, any of which may be
    // null. Finalize frees it first for the same reason.
    m_ownContext = MakeOnHeap<NetManagerContext>(registry->players, m_npcPhantoms, registry->summons, registry->server);
    m_context = m_ownContext;
    return ok;
}

void NetBasicManager::Update(zk_float32 frameSeconds) {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    // A registry published by another owner is not stepped from here.
    if (registry == nullptr || !m_registryMade) return;
    if (registry->packets != nullptr) registry->packets->Update(frameSeconds);
    if (registry->syncData != nullptr) registry->syncData->Update();
    if (registry->summons != nullptr) registry->summons->Update(frameSeconds);
    if (registry->players != nullptr) registry->players->Update(frameSeconds);
    if (registry->enemies != nullptr) registry->enemies->Update(frameSeconds);
    if (m_npcPhantoms != nullptr) m_npcPhantoms->Update(frameSeconds);
    if (m_session != nullptr) m_session->Update(frameSeconds);
    if (registry->server != nullptr) {
        registry->server->Update(frameSeconds);
        m_game->OnServerManagerUpdated(*registry->server);
    }
    // Read after the session manager's update, so the role is the one this frame ended with.
    m_hosting = m_session != nullptr && m_session->GetSessionRole() == NetSessionManager::kRoleHost;
    // As host the flag follows the remote players: none gives false, one or more gives true. When
    // not hosting it keeps its value, which SetMultiplayFromGame supplies.
    if (m_hosting) m_multiplay = registry->players != nullptr && registry->players->GetRemoteCount() > 0;
}

void NetBasicManager::Finalize() {
    using namespace NetBasicManagerDetail;
    ZKJT::JTEventManager::Stop();
    // Fetched before the flag is cleared. On a second call the flag is already false, so registry
    // is null and the whole manager teardown is skipped.
    NetManagerRegistry* registry = m_registryMade ? GetNetManagerRegistry() : nullptr;
    m_registryMade = false;
    FreeOnHeap(m_ownContext);
    // Also drops a context set through SetNetContext; that one is not freed, as it is not owned.
    m_context = nullptr;
    if (m_npcPhantoms != nullptr) {
        // The listener list holds the bare pointer, so it has to be taken out before the object
        // goes.
        NetRemoveEventListener(m_npcPhantoms);
        FreeOnHeap(m_npcPhantoms);
    }
    // Comes before the online service manager is freed, because the callback's context is that
    // manager's client.
    ZKJT::SetLogCallback(nullptr, nullptr);
    if (registry != nullptr) {
        if (registry->server != nullptr) {
            m_game->OnServerManagerEnding(*registry->server);
            FreeOnHeap(registry->server);
        }
        FreeOnHeap(registry->params);
        // The packet registry outlives the enemies by a few steps, so its pointer to them is
        // cleared first.
        if (registry->packets != nullptr) registry->packets->SetEnemies(nullptr);
        FreeOnHeap(registry->enemies);
        FreeOnHeap(registry->players);
        if (registry->summons != nullptr) {
            // Shutdown is given the watcher, which is why the watcher is freed only after the
            // summon manager.
            registry->summons->Shutdown(m_watcher);
            registry->summons->ReleaseQueues();
            // The session manager's event handling queues its notices with the summon manager on
            // the event thread, under the same lock.
            ZKKR::ScopedLock lock(m_lock);
            FreeOnHeap(registry->summons);
        }
        FreeOnHeap(m_watcher);
        {
            // The session manager's event handling fills the sync data's member slots on the
            // event thread, under the same lock.
            ZKKR::ScopedLock lock(m_lock);
            FreeOnHeap(registry->syncData);
        }
        FreeOnHeap(registry->packets);
        {
            // The event thread may still deliver an event until the event manager is finalised.
            ZKKR::ScopedLock lock(m_lock);
            NetSessionManager* session = m_session;
            // Cleared under the lock before the object is destroyed, so an event that gets the
            // lock afterwards finds null and skips the session manager.
            m_session = nullptr;
            if (registry->sessionManager == session) registry->sessionManager = nullptr;
            FreeOnHeap(session);
        }
        FreeOnHeap(registry->stateChart);
        // The registry itself goes last, once the managers in its slots have been freed.
        NetDestroyRegistry();
    }
    ZKJT::JTSurveillance::Finalize();
    m_game->RemoveVoicePlayback();
    if (m_callbackRegistered) {
        m_callbackRegistered = false;
        // The same function and context as in RegisterCallback. This has to happen before the
        // event manager is finalised below.
        if (ZKJT::JTEventManager* events = ZKJT::JTEventManager::GetInstance())
            events->RemoveCallback(&NetBasicManager::OnLibraryEvent, this);
    }
    ZKJT::JTEventManager::Finalize();
    // No event arrives any more: the members the last results name are let go while the library
    // that made them still has its allocator.
    m_lastResults.ReleaseMembers();
    // The network heap may go before the library runs again; the next start binds it anew.
    if (m_libraryBound) {
        m_libraryBound = false;
        ZKJTD::LibrarySettings::GetInstance()->DetachAllocator();
    }
    m_hosting = false;
    m_multiplay = false;
}

bool NetBasicManager::OnLibraryEvent(const JTEvent& event, void* context) {
    // The context is the object passed to RegisterCallback, so it must stay alive until Finalize
    // has removed the callback.
    NetBasicManager* self = static_cast<NetBasicManager*>(context);
    // The last results first (under the table's own lock), then the session manager.
    self->m_lastResults.Update(event);
    ZKKR::ScopedLock lock(self->m_lock);
    // Null before Initialize has made the session manager and again once Finalize has let it go.
    if (self->m_session != nullptr) self->m_session->OnLibraryEvent(event);
    return true;
}

NetSummonSlotAreaManager* NetBasicManager::GetSummonSlotAreaManager() const {
    // The flag keeps this from handing out the summon manager of a registry that another owner
    // published. It is cleared early in Finalize, so the answer is null during teardown too.
    NetSummonManager* summons = m_registryMade ? NetGetSummonManager() : nullptr;
    return summons != nullptr ? &summons->GetSlotAreaManager() : nullptr;
}

zk_int32 NetBasicManager::GetOnlineErrorCode() const {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->onlineErrorCode : 0;
}

void NetBasicManager::ClearOnlineErrorCode() {
    if (NetManagerRegistry* registry = GetNetManagerRegistry()) registry->onlineErrorCode = 0;
}

bool NetBasicManager::IsMultiplay() const {
    if (m_multiplay) return true;
    // NPC phantoms count as multiplay without any remote player: with the flag clear, a single
    // cooperator phantom gives 0 + 1 > 0.
    return m_npcPhantoms != nullptr && m_npcPhantoms->CountHostile() + m_npcPhantoms->CountCooperators() > 0;
}

bool NetBasicManager::IsMultiplayAndGameFlag() const { return IsMultiplay() && m_game->GetGameMultiplayFlag(); }

zk_int32 NetBasicManager::GetHostileCount() const {
    const NetPlayerManager* players = NetGetPlayerManager();
    // Phantoms are counted at all times, remote players only while the multiplay flag is set. With
    // two hostile phantoms and one hostile player the result is 3, or 2 when the flag is clear.
    return (m_npcPhantoms != nullptr ? m_npcPhantoms->CountHostile() : 0) +
           (m_multiplay && players != nullptr ? players->GetHostileCount() : 0);
}

zk_int32 NetBasicManager::GetCooperatorCount() const {
    const NetPlayerManager* players = NetGetPlayerManager();
    return (m_npcPhantoms != nullptr ? m_npcPhantoms->CountCooperators() : 0) +
           (m_multiplay && players != nullptr ? players->GetCooperatorCount() : 0);
}

zk_int32 NetBasicManager::GetRemotePlayerCount() const {
    const NetPlayerManager* players = NetGetPlayerManager();
    // Phantoms are left out here, so this can be 0 while IsMultiplay is true.
    return players != nullptr && m_multiplay ? players->GetRemoteCount() : 0;
}

void NetBasicManager::SetMultiplayFromGame() {
    // While hosting, Update derives the flag from the remote player count, so the game's value is
    // not taken.
    if (!m_hosting) m_multiplay = m_game->GetGameMultiplayFlag();
}

bool NetBasicManager::PrepareWorld() {
    NetSvrManager* server = NetGetSvrManager();
    // Open is called only in phase 1, and then its result is the answer. A missing manager or any
    // other phase gives true, so the world is not held up.
    return server == nullptr || server->GetPhase() != 1 || server->Open();
}

void NetBasicManager::StartWorld() {
    if (NetSvrManager* server = NetGetSvrManager()) server->EnterWorld();
}

void NetBasicManager::LeaveWorld() {
    if (NetPlayerManager* players = NetGetPlayerManager()) players->LeaveWorld();
    if (NetSvrManager* server = NetGetSvrManager()) server->LeaveWorld();
    // The phantoms are held by this object rather than by the registry, so they are cleared here
    // directly.
    if (m_npcPhantoms != nullptr) m_npcPhantoms->ClearAll();
}

void NetBasicManager::ResetOnline() {
    // Ends the running online activity but destroys no manager, unlike Finalize; the objects stay
    // in place and Update keeps stepping them.
    if (m_session != nullptr) {
        m_session->LeaveSession();
        m_session->ClearMembers();
    }
    if (NetSummonManager* summons = NetGetSummonManager()) summons->EndAllFlows();
    if (NetSvrManager* server = NetGetSvrManager()) server->Close();
}

zk_int32 NetBasicManager::GetAcceptPhaseGroup() const {
    NetSummonManager* summons = NetGetSummonManager();
    // Without a summon manager the group is 0, so a caller cannot tell that case from a real group
    // 0.
    return summons != nullptr ? summons->GetAcceptPhaseGroup() : 0;
}

zk_int32 NetBasicManager::GetJoinPhaseGroup() const {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr ? summons->GetJoinPhaseGroup() : 0;
}

void NetBasicManager::OnWorldLoaded() {
    if (NetSummonManager* summons = NetGetSummonManager()) summons->OnWorldLoaded();
}

void NetBasicManager::OnWarpCompleted() {
    if (NetSummonManager* summons = NetGetSummonManager()) summons->OnWarpCompleted();
}

void NetBasicManager::OnGameAbort() {
    if (NetSummonManager* summons = NetGetSummonManager()) summons->OnGameAbort();
}

bool NetBasicManager::IsJoinPastJoin() const {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->IsJoinPastJoin();
}

bool NetBasicManager::IsJoinHostPlaceDue() const {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->IsJoinHostPlaceDue();
}

bool NetBasicManager::IsHostSessionEnding() const {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->IsHostSessionEnding();
}

bool NetBasicManager::IsServerJobFinished() const {
    // The login manager keeps no job the game can see; a login that ran and is no longer running
    // is the finished one.
    const NetSvrManager* server = NetGetSvrManager();
    // Status 0 means that no login has run, so it does not count as finished; a non-zero status
    // counts only once the login has stopped running.
    return server != nullptr && server->GetLoginStatus() != 0 && !server->IsLoginRunning();
}

void NetBasicManager::ResetServerPlayerStatus() {
    if (NetSvrManager* server = NetGetSvrManager()) server->MarkPlayerStatusChanged(NetSvrManager::kOwnBloodstainStatusItem);
}

void NetBasicManager::NotifyPlayerWatcher(void* mapObjectNotice) {
    // A map object's notice (a warp through it) makes the watcher see no area for one update.
    (void)mapObjectNotice;
    // The watcher is null when Initialize returned early and after Finalize; the notice is then
    // dropped.
    if (m_watcher != nullptr) m_watcher->SuppressAreaOnce();
}
