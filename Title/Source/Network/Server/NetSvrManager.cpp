/*
 * Owns the online features and drives them through four phases: created, initialised, open and in
 * world. Initialize builds the memory, the client interface, the job runner and then the features;
 * Open and EnterWorld climb the remaining phases, and LeaveWorld, Close and Finalize each undo
 * one. Update checks the connection first, then steps the jobs and features and delivers the
 * pushes, while job results are routed by owner id. A lost connection and Close both end in Reset,
 * which ends the session and logs out. The rest passes game calls and session events to the
 * feature concerned and moves feature state to and from the online save record.
 */
#include "Title/Source/Network/Server/NetSvrManager.h"

#include <cstring>
#include <new>

#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"
#include "Title/Source/Network/Server/NetSvrRegulationDiffList.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageInterface.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"
#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"
#include "Title/Source/Network/Server/NetSvrBreakInManager.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrDuelManager.h"
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrMemory.h"
#include "Title/Source/Network/Server/NetSvrGhostManager.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightAvailability.h"
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrManager.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"
#include "Title/Source/Network/Server/NetSvrVisitorManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

namespace NetSvrManagerTables {

// The owner ids of the creation table, in creation order.
enum SubManagerId : zk_int32 {
    kLogin = 8,
    kPlayer = 3,
    kPreviewChr = 3,
    kSummonSign = 2,
    kBloodstain = 6,
    kGhost = 7,
    kBreakIn = 9,
    kVisitor = 10,
    kDuel = 13,
};

// Which session-ending operation a reset of reason 0-8 uses.
constexpr zk_int32 kSessionEnding[9] = {1, 1, 1, 0, 1, 1, 1, 1, 2};

}  // namespace NetSvrManagerTables

// Neither pointer is owned, yet both must outlive the manager: its destructor still frees through
// the allocator and calls the host while closing.
NetSvrManager::NetSvrManager(ZKKR::ZKAllocator* allocator, INetSvrManagerHost* host)
    : m_allocator(allocator), m_host(host) {}

// Each call returns at once unless the manager is in the phase it undoes, so this order unwinds
// from any phase. A manager in the world goes to open, then initialised, then created; one that
// was only initialised skips the first two calls.
NetSvrManager::~NetSvrManager() {
    LeaveWorld();
    Close();
    Finalize();
}

// Reduces the table to two answers: 0 only for reason 3, otherwise 1. Reason 8 has the table value
// 2 and still gives 1, as does any reason outside 0-8.
zk_int32 NetSvrManager::SessionEndingOperation(zk_int32 reason) {
    if (reason < 0 || reason > 8) return 1;
    return NetSvrManagerTables::kSessionEnding[reason] == 0 ? 0 : 1;
}

void* NetSvrManager::AllocateSubManagerBlock(zk_size_t size) {
    return m_allocator != nullptr ? m_allocator->Allocate(size) : nullptr;
}

// Allocator 0 of the online memory serves the jobs, while the client interface gets 1 to 3. The
// answer is null before Initialize has made the memory and again after Finalize.
ZKKR::ZKAllocator* NetSvrManager::GetJobAllocator() const {
    return m_memory != nullptr ? m_memory->GetAllocator(0) : nullptr;
}

// Works only from the created phase, so a second call without a Finalize between returns false and
// changes nothing. A failure undoes what was built and returns to the created phase, so Initialize
// can be tried again.
bool NetSvrManager::Initialize(const void* watcher) {
    if (m_phase != kPhaseCreated) return false;
    // The phase moves on before anything is built because Finalize does nothing in any other
    // phase; set later, the failure paths below would leave their partial work behind.
    m_phase = kPhaseInitialised;
    m_watcher = watcher;
    // A shared chart, when there is one, replaces the chart this manager holds. This must precede
    // the runner and SetServices, which are both handed m_activeChart.
    if (NetSvrStateChartManager* shared = NetGetSvrStateChart()) m_activeChart = shared;
    if (m_allocator == nullptr) {
        Finalize();
        return false;
    }
    void* memoryBlock = m_allocator->Allocate(sizeof(NetSvrMemory));
    if (memoryBlock == nullptr) {
        Finalize();
        return false;
    }
    // Built in place in a block from m_allocator, so it is never deleted: Finalize calls the
    // destructor and frees the block. The client aside, the other objects made here follow the
    // same pattern.
    m_memory = new (memoryBlock) NetSvrMemory(m_allocator);
    if (!m_memory->Initialize()) {
        Finalize();
        return false;
    }
    // One online manager per process owns the job allocator; a second one (tests) leaves it.
    if (NetSvrJobAllocatorIsDefault()) NetSvrSetJobAllocator(m_memory->GetAllocator(0));
    m_client = CreateClientInterface(m_allocator, m_memory->GetAllocator(1), m_memory->GetAllocator(2),
                                     m_memory->GetAllocator(3), m_clientMaker);
    // Without a client no runner block is requested, so the single null test on m_runner below
    // covers a failed client and a failed runner alike.
    void* runnerBlock = m_client != nullptr ? m_allocator->Allocate(sizeof(NetSvrJobRunner)) : nullptr;
    m_runner = runnerBlock != nullptr ? new (runnerBlock) NetSvrJobRunner(m_allocator, m_activeChart, this) : nullptr;
    if (m_runner == nullptr) {
        Finalize();
        return false;
    }
    // The runner and the chart are shared by all features through static state, so they are set
    // before the first feature is constructed.
    AbstractNetSvrSubManager::SetServices(m_runner, m_activeChart);

    using namespace NetSvrManagerTables;
    void* loginBlock = m_allocator->Allocate(sizeof(NetSvrLoginManager));
    m_login = loginBlock != nullptr ? ::new (loginBlock) NetSvrLoginManager(m_allocator, this) : nullptr;
    // A feature whose block could not be allocated is still entered, as null. This is why the
    // loops over m_subManagers test each entry and the forwarders test their own pointer.
    m_subManagers.push_back(m_login);
    if (void* block = m_allocator->Allocate(sizeof(NetSvrProperties))) {
        // Made early because the break-in and duel features below take m_properties in their
        // constructors.
        m_properties = ::new (block) NetSvrProperties(this, m_host != nullptr ? m_host->GetPropertiesHost() : nullptr);
    }
    m_subManagers.push_back(m_properties);
    if (void* block = m_allocator->Allocate(sizeof(NetSvrPlayerManager)))
        m_player = new (block) NetSvrPlayerManager(m_allocator, m_playerSource, this);
    m_subManagers.push_back(m_player);
    if (m_player != nullptr) m_player->SetPlayerInterface(m_client->GetPlayerInterface());
    if (void* block = m_allocator->Allocate(sizeof(NetSvrBloodMessageManager)))
        m_bloodMessage = ::new (block)
            NetSvrBloodMessageManager(m_host != nullptr ? m_host->GetBloodMessageGame() : nullptr);
    m_subManagers.push_back(m_bloodMessage);
    // Pushed blood messages reach the feature through this receiver. The link is cut again in
    // DestroySubManagers, before the feature goes.
    if (NetSvrBloodMessageInterface* messages = m_client->GetBloodMessageInterface()) {
        messages->SetReceiver(m_bloodMessage);
        if (m_bloodMessage != nullptr) m_bloodMessage->SetPushBuffer(&messages->GetPushBuffer());
    }
    // Must come before the summon-sign manager, which is constructed with m_previewChr.
    if (void* block = m_allocator->Allocate(sizeof(NetSvrPreviewChrManager)))
        m_previewChr = ::new (block) NetSvrPreviewChrManager(m_allocator, m_previewChrGame);
    m_subManagers.push_back(m_previewChr);
    if (void* block = m_allocator->Allocate(sizeof(NetSvrSummonSignManager)))
        m_summonSign = ::new (block) NetSvrSummonSignManager(m_allocator, m_client, m_previewChr,
                                                             m_host != nullptr ? m_host->GetSignPreviewGame() : nullptr);
    m_subManagers.push_back(m_summonSign);
    if (void* block = m_allocator->Allocate(sizeof(NetSvrBloodstainManager)))
        m_bloodstain = ::new (block)
            NetSvrBloodstainManager(m_allocator, m_host != nullptr ? m_host->GetBloodstainHost() : nullptr);
    m_subManagers.push_back(m_bloodstain);
    if (m_bloodstain != nullptr) m_bloodstain->SetBloodstainInterface(m_client->GetBloodstainInterface());
    if (void* block = m_allocator->Allocate(sizeof(NetSvrGhostManager)))
        m_ghost = new (block) NetSvrGhostManager(m_allocator, m_ghostGame);
    m_subManagers.push_back(m_ghost);
    if (m_ghost != nullptr) m_ghost->SetGhostInterface(m_client->GetGhostInterface());
    if (void* block = m_allocator->Allocate(sizeof(NetSvrBreakInManager)))
        m_breakIn = ::new (block) NetSvrBreakInManager(m_allocator, m_client, m_properties);
    m_subManagers.push_back(m_breakIn);
    if (void* block = m_allocator->Allocate(sizeof(NetSvrVisitorManager)))
        m_visitor = ::new (block) NetSvrVisitorManager(this, m_client);
    m_subManagers.push_back(m_visitor);
    if (void* block = m_allocator->Allocate(sizeof(NetSvrDuelManager)))
        m_duel = ::new (block) NetSvrDuelManager(m_client, m_properties);
    m_subManagers.push_back(m_duel);
    OnSubManagersCreated();

    // Initialize runs only once all features exist and OnSubManagersCreated has returned. A
    // missing feature is tolerated here, but one that refuses to initialise fails the whole
    // manager.
    for (AbstractNetSvrSubManager* sub : m_subManagers) {
        if (sub != nullptr && !sub->Initialize()) {
            Finalize();
            return false;
        }
    }
    // The manager starts to receive the client's pushes only after each feature has initialised,
    // so none is passed on to a half-built set.
    m_client->SetReceiver(this);
    m_watchdog.Init(kLowFrameRate, kLowFrameRateSeconds);
    m_watchdogLive = true;
    return true;
}

// The phase is raised first so that Close accepts the call when a feature refuses to open. Close
// then reaches every feature, including those after the refusing one, so a feature's Close must
// cope with never having been opened.
bool NetSvrManager::Open() {
    if (m_phase != kPhaseInitialised) return false;
    m_phase = kPhaseOpen;
    for (AbstractNetSvrSubManager* sub : m_subManagers) {
        if (sub != nullptr && !sub->Open()) {
            Close();
            return false;
        }
    }
    // A sign manager that is missing, holds three listeners or holds this one already refuses it;
    // the manager stays open all the same.
    if (m_host != nullptr) m_host->AddSignListener(this);
    return true;
}

// Tells the features first, then builds the mirror-knight availability from the break-in and
// summon-sign features. That object lives for one world only; without room for it the world is
// entered all the same.
void NetSvrManager::EnterWorld() {
    if (m_phase != kPhaseOpen) return;
    m_phase = kPhaseInWorld;
    for (AbstractNetSvrSubManager* sub : m_subManagers)
        if (sub != nullptr) sub->OnLogin();
    if (void* block = m_allocator->Allocate(sizeof(NetSvrMirrorKnightAvailability))) {
        m_mirrorKnight = ::new (block) NetSvrMirrorKnightAvailability(m_breakIn, m_summonSign, m_watcher, m_host);
    } else {
        ZKKR::TraceWithCategory("Online", "no room for the mirror-knight availability; it stays off in this world");
    }
    // Stones counted before entering are dropped here, but a cool-down that is still running
    // carries over into the new world.
    m_powerStones.pending = 0;
    m_powerStones.inFlight = 0;
}

// The mirror-knight availability holds pointers to two features, so it must be gone before Close
// and Finalize go on to take those features down.
void NetSvrManager::LeaveWorld() {
    if (m_phase != kPhaseInWorld) return;
    ReleasePowerStoneStatus();
    for (AbstractNetSvrSubManager* sub : m_subManagers)
        if (sub != nullptr) sub->OnLogout();
    if (m_mirrorKnight != nullptr) {
        m_mirrorKnight->~NetSvrMirrorKnightAvailability();
        m_allocator->Free(m_mirrorKnight);
        m_mirrorKnight = nullptr;
    }
    m_phase = kPhaseOpen;
}

// Accepts only the open phase; from inside the world LeaveWorld has to come first. The features
// are closed before the reset, so their OnReset can arrive after their Close.
void NetSvrManager::Close() {
    if (m_phase != kPhaseOpen) return;
    if (m_host != nullptr) m_host->RemoveSignListener(this);
    for (AbstractNetSvrSubManager* sub : m_subManagers)
        if (sub != nullptr) sub->Close();
    ResetOnline();
    m_phase = kPhaseInitialised;
}

void NetSvrManager::DestroySubManagers() {
    // The client interface outlives the features, so its receiver is cleared first; otherwise a
    // later push would go to a destroyed blood-message manager.
    if (NetSvrBloodMessageInterface* messages = m_client != nullptr ? m_client->GetBloodMessageInterface() : nullptr)
        messages->SetReceiver(nullptr);
    // Goes in creation order and clears each slot through the reference as soon as its block is
    // freed. The typed pointers below alias the same objects and must all be cleared too, since
    // the forwarders rely on them being null.
    for (AbstractNetSvrSubManager*& sub : m_subManagers) {
        if (sub == nullptr) continue;
        sub->~AbstractNetSvrSubManager();
        m_allocator->Free(sub);
        sub = nullptr;
    }
    m_subManagers.clear();
    m_login = nullptr;
    m_player = nullptr;
    m_properties = nullptr;
    m_bloodstain = nullptr;
    m_ghost = nullptr;
    m_bloodMessage = nullptr;
    m_previewChr = nullptr;
    m_summonSign = nullptr;
    m_breakIn = nullptr;
    m_visitor = nullptr;
    m_duel = nullptr;
}

// Does nothing while open or in the world, so LeaveWorld and Close must run first. It also serves
// as the clean-up of a failed Initialize, which is why each part may still be null here.
void NetSvrManager::Finalize() {
    if (m_phase != kPhaseInitialised) return;
    m_watchdogLive = false;
    m_watchdog.Init(kLowFrameRate, kLowFrameRateSeconds);
    // The status belongs to a request made through the client, so it is released while the client
    // still exists.
    ReleasePowerStoneStatus();
    DestroySubManagers();
    // The shared services are withdrawn only after the features are destroyed, and the runner goes
    // after that, so a feature's destructor can still reach both.
    AbstractNetSvrSubManager::SetServices(nullptr, nullptr);
    if (m_runner != nullptr) {
        m_runner->~NetSvrJobRunner();
        m_allocator->Free(m_runner);
        m_runner = nullptr;
    }
    // The client was built on allocators 1 to 3 of m_memory, so it has to be destroyed before the
    // memory.
    DestroyClientInterface(m_client);
    m_client = nullptr;
    if (m_memory != nullptr) {
        // The job allocator is global to the process. It is given back only if it is this
        // manager's own, so a second manager does not take it from the first, and before the
        // memory dies, so the global never points into a destroyed object.
        if (NetSvrGetJobAllocator() == m_memory->GetAllocator(0)) NetSvrSetJobAllocator(nullptr);
        m_memory->~NetSvrMemory();
        m_allocator->Free(m_memory);
        m_memory = nullptr;
    }
    m_watcher = nullptr;
    m_phase = kPhaseCreated;
}

void NetSvrManager::Update(zk_float32 frameSeconds) {
    if (m_phase == kPhaseCreated) return;
    // Runs once per login: the flag set here stays until Reset clears it. Any status but 0 passes,
    // a failed one such as 6 included, whereas IsOnline demands exactly 1.
    if (GetLoginStatus() != 0 && m_phase == kPhaseInWorld && (m_flags & kFlagFirstOnlineUpdate) == 0) {
        if (m_login != nullptr) m_login->OnFirstOnlineUpdate();
        for (AbstractNetSvrSubManager* sub : m_subManagers)
            if (sub != nullptr) sub->OnFirstOnlineUpdate();
        m_flags |= kFlagFirstOnlineUpdate;
    }
    // The check comes before the runner and the features, so in the frame a loss is noticed they
    // are stepped after the reset and not with the old login.
    CheckConnection();
    if (m_runner != nullptr) m_runner->Update(frameSeconds);
    for (AbstractNetSvrSubManager* sub : m_subManagers)
        if (sub != nullptr) sub->Update(frameSeconds);
    // Pushes are delivered after the features have been stepped, so what a push changes is picked
    // up by their next Update.
    if (m_client != nullptr) m_client->DeliverPushes();
    if (m_mirrorKnight != nullptr) m_mirrorKnight->Step(frameSeconds);
    StepPowerStones(frameSeconds);
    // Arm acts only on a watch that is off, so calling it each frame does not restart a running
    // timing. Outside the world the watch is disarmed and measures nothing. One that fires here is
    // noticed by CheckConnection in the next Update.
    if (m_watchdogLive) {
        if (m_phase == kPhaseInWorld) m_watchdog.Arm();
        else m_watchdog.Disarm();
        if (m_host != nullptr) m_watchdog.Update(m_host->GetMeasuredFrameRate(), m_host->GetClockSeconds());
    }
}

// Looks for a lost connection only while there is a login status, a host, and a base manager that
// the host reports as online; with any of these absent there is nothing to lose.
void NetSvrManager::CheckConnection() {
    if (GetLoginStatus() == 0 || m_host == nullptr || !m_host->IsBaseManagerOnline()) return;
    const bool loggedIn = m_client != nullptr && m_client->IsLoggedIn();
    zk_int32 reason;
    // Tested before the connection itself, so a fired watch ends even a healthy connection and its
    // reason wins over the other two.
    if (m_watchdogLive && m_watchdog.GetState() == LowFrameRateWatch::kFired) {
        reason = kReasonLowFrameRate;
    } else if (m_host->IsPlatformConnectionUp() && loggedIn) {
        return;
    } else {
        // Reached when the platform is down, the client is logged out, or both; in the last case
        // the reason is kReasonNotLoggedIn.
        reason = loggedIn ? kReasonPlatformDown : kReasonNotLoggedIn;
    }
    // Only a detected loss stores a reason and takes the base manager offline. A reset through
    // ResetOnline makes neither call.
    m_host->StoreDisconnectReason(reason);
    m_host->SetBaseManagerOffline();
    Reset(reason);
    if (reason == kReasonLowFrameRate) {
        // The reset it caused ends the low-frame-rate episode; a tripped watch left standing would
        // reset every later login at once.
        m_watchdog.Init(kLowFrameRate, kLowFrameRateSeconds);
    }
}

void NetSvrManager::Reset(zk_int32 reason) {
    if (m_host != nullptr) m_host->EndSession(SessionEndingOperation(reason));
    // Whether the features are reset is the chart's answer as the reset found it: the logout
    // itself takes the chart to its not-logged-in state, where activity 7 cannot start.
    const bool resetFeatures = m_activeChart->CanStartActivity(7);
    // The logout happens whatever the chart answered; only the features' OnReset and the summon
    // manager's reset depend on resetFeatures.
    if (m_login != nullptr) m_login->Logout();
    if (resetFeatures) {
        for (AbstractNetSvrSubManager* sub : m_subManagers)
            if (sub != nullptr) sub->OnReset();
        if (m_host != nullptr) m_host->ResetSummonManager();
    }
    // Clearing the bit lets Update announce the first online frame of the next login. The cast is
    // there because ~ promotes its operand to int.
    m_flags &= zk_uint8(~kFlagFirstOnlineUpdate);
}

// Without a host nothing is reset, the login included, although Reset itself would accept a
// missing host.
void NetSvrManager::ResetOnline() {
    if (m_host == nullptr) return;
    Reset(kReasonRequested);
}

// Does not stop at the first match: features that share an id all receive the result and have to
// tell their jobs apart by kind. A result whose owner is gone is dropped.
void NetSvrManager::DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) {
    for (AbstractNetSvrSubManager* sub : m_subManagers)
        if (sub != nullptr && sub->GetId() == ownerId) sub->OnJobFinished(kind, result);
}

// Counts the features that exist, not the slots: with all 11 slots filled and one null, the answer
// is 10.
zk_int32 NetSvrManager::CountSubManagers() const {
    zk_int32 count = 0;
    for (AbstractNetSvrSubManager* sub : m_subManagers)
        if (sub != nullptr) ++count;
    return count;
}

zk_int32 NetSvrManager::CountFakeSubManagers() const {
    zk_int32 count = 0;
    for (AbstractNetSvrSubManager* sub : m_subManagers)
        if (sub != nullptr && sub->IsStandIn()) ++count;
    return count;
}

// Only adds to the pending count. StepPowerStones does the sending, so several calls between two
// reports are merged into one.
void NetSvrManager::AddPowerStone(zk_int32 count) { m_powerStones.pending += count; }

// Drops this manager's reference and clears the pointer, so repeated calls from LeaveWorld,
// Finalize and the next report release it only once.
void NetSvrManager::ReleasePowerStoneStatus() {
    if (m_powerStones.status != nullptr) m_powerStones.status->Release();
    m_powerStones.status = nullptr;
}

// Sends at most one report at a time, and only once the cool-down has run out. Stones found
// meanwhile add up: with a report of 1 in flight, adding 1 and then 2 makes the next report carry
// 3.
void NetSvrManager::StepPowerStones(zk_float32 frameSeconds) {
    PowerStoneReport& report = m_powerStones;
    // No status counts as complete, which covers the first report, a released status and a call
    // that returned none.
    const bool complete =
        report.status == nullptr || report.status->GetState() == Marn2Sv::RequestStatusEntityBase::kDone;
    if (report.inFlight != 0 && complete) report.inFlight = 0;
    if (report.pending > 0 && m_client != nullptr && m_client->HasClient() && !(report.coolDown > 0.0f) && complete) {
        NetSvrPlayerAppData info;
        if (m_host != nullptr) m_host->FillLocalPlayerInfo(info);
        // Set after the host has filled the record, so the version sent is always the one this
        // code serialises, whatever the host wrote.
        info.version = NetSvrPlayerAppData::kVersion;
        std::vector<zk_uint8> data;
        SerializeAppData(info, &data);
        ReleasePowerStoneStatus();
        // The id is 32 bits wide at its source, so the narrowing cast in the call below loses
        // nothing. Without a login feature it is 0.
        const zk_uint64 characterId = m_login != nullptr ? m_login->GetLoginCharacterId() : 0;
        // The client library takes its own vector type, so the serialised bytes are copied over
        // from the std::vector.
        Marn2ClientLib::Marn2Vector<zk_uint8> playerInfo;
        playerInfo.assign(data.begin(), data.end());
        Marn2Sv::RequestStatusEntityBase* status = nullptr;
        m_client->GetClient()->GetPlayerClient()->RegisterPowerStoneData(&status, static_cast<zk_uint32>(characterId),
                                                                         static_cast<zk_uint32>(report.pending), playerInfo);
        report.status = status;
        // The count moves from pending to inFlight at once, so stones added from now on belong to
        // the next report. The early return leaves the fresh cool-down whole until the next step.
        report.inFlight = report.pending;
        report.pending = 0;
        report.coolDown = kPowerStoneCoolDown;
        return;
    }
    // Counts down in each step that sends nothing, outside the world too. It may end slightly
    // below zero, which the test above treats as run out.
    if (report.coolDown > 0.0f) report.coolDown -= frameSeconds;
}

// Without a login feature the status is 0, the same as never logged in, so Update and
// CheckConnection then leave the connection alone. The forwarders that follow likewise give a
// neutral answer when their feature is null.
zk_int32 NetSvrManager::GetLoginStatus() const { return m_login != nullptr ? m_login->GetLoginStatus() : 0; }

bool NetSvrManager::StartLogin() { return m_login != nullptr && m_login->StartLogin(); }

void NetSvrManager::Logout() {
    if (m_login != nullptr) m_login->Logout();
}

const NetSvrManager::AnnounceList* NetSvrManager::GetAnnounceMessages() const {
    return m_login != nullptr ? m_login->GetAnnounceMessages() : nullptr;
}

const NetSvrManager::AnnounceList* NetSvrManager::GetAnnounceMessages2() const {
    return m_login != nullptr ? m_login->GetAnnounceMessages2() : nullptr;
}

bool NetSvrManager::IsLoginRunning() const { return m_login != nullptr && m_login->IsLoginRunning(); }

bool NetSvrManager::StartAnnounceMessageList(zk_uint32 value) {
    return m_login != nullptr && m_login->StartAnnounceMessageList(value);
}

bool NetSvrManager::IsAnnounceMessageListRunning() const {
    return m_login != nullptr && m_login->IsAnnounceMessageListRunning();
}

NetSvrJobResult NetSvrManager::GetAnnounceMessageListResult() const {
    return m_login != nullptr ? m_login->GetAnnounceMessageListResult() : NetSvrJobResult::None();
}

bool NetSvrManager::StartLoginCharacterSync(bool asNewCharacter) {
    return m_login != nullptr && m_login->StartLoginCharacterSync(asNewCharacter);
}

bool NetSvrManager::IsLoginCharacterSyncRunning() const {
    return m_login != nullptr && m_login->IsLoginCharacterSyncRunning();
}

NetSvrJobResult NetSvrManager::GetLoginCharacterSyncResult() const {
    return m_login != nullptr ? m_login->GetLoginCharacterSyncResult() : NetSvrJobResult::None();
}

void NetSvrManager::ReloadPenaltyParameters() {
    if (m_properties != nullptr) m_properties->ReloadPenaltyParameters();
}

// Stricter than the tests in Update and CheckConnection: the status must be exactly 1, so a banned
// or failed login is not online.
bool NetSvrManager::IsOnline() const { return m_host != nullptr && m_host->IsBaseManagerOnline() && GetLoginStatus() == 1; }

void NetSvrManager::NotifyRingBell() {
    NetSvrNotifyInterface* notify = m_client != nullptr ? m_client->GetNotifyInterface() : nullptr;
    // Without a host the bell is reported for map number 0.
    if (notify != nullptr) notify->NotifyRingBell(static_cast<zk_uint32>(m_host != nullptr ? m_host->GetCurrentMapNumber() : 0));
}

bool NetSvrManager::IsBellReceived() const { return m_properties != nullptr && m_properties->IsBellReceived(); }

void NetSvrManager::ClearBellReceived() {
    if (m_properties != nullptr) m_properties->ClearBellReceived();
}

void NetSvrManager::MarkPlayerStatusChanged(zk_int32 item) {
    if (m_player != nullptr) m_player->MarkChanged(item);
}

void NetSvrManager::RequestPlayerStatusUpload() {
    if (m_player != nullptr) m_player->RequestUpload();
}

// The pointer is both stored and passed on: Initialize hands the stored one to the feature it
// creates, so the call works before or after it, and the setting survives a Finalize. SetGhostGame
// and SetPlayerStatusSource work the same way.
void NetSvrManager::SetPreviewChrGame(INetSvrPreviewChrGame* game) {
    m_previewChrGame = game;
    if (m_previewChr != nullptr) m_previewChr->SetGame(game);
}

void NetSvrManager::SetGhostGame(INetSvrGhostGame* game) {
    m_ghostGame = game;
    if (m_ghost != nullptr) m_ghost->SetGame(game);
}

void NetSvrManager::SetPlayerStatusSource(INetSvrPlayerStatusSource* source) {
    m_playerSource = source;
    if (m_player != nullptr) m_player->SetSource(source);
}

// Unlike the game pointers above, the value is not kept here, so a call before Initialize is lost.
// Only the low byte is passed on: 256 arrives as 0.
void NetSvrManager::SetMultiplayMode(zk_int32 value) {
    if (m_properties != nullptr) m_properties->SetMultiplayMode(static_cast<zk_uint8>(value));
}

// The zeros are written first, so the caller gets defined values even without a login feature.
// GetLoginUserName and RecordDeath do the same.
void NetSvrManager::GetLoginIds(zk_uint64 out[2]) const {
    out[0] = out[1] = 0;
    if (m_login != nullptr) m_login->GetLoginIds(out);
}

void NetSvrManager::GetLoginUserName(zk_uint8 (&out)[kUserNameBytes]) const {
    std::memset(out, 0, kUserNameBytes);
    if (m_login != nullptr) m_login->GetLoginUserName(out);
}

void NetSvrManager::PlaceSummonSign(zk_int32 signKind) {
    if (m_summonSign != nullptr) m_summonSign->PlaceOwnSignByCovenant(signKind);
}

bool NetSvrManager::CanPlaceSummonSign(zk_int32 signKind) const {
    return m_summonSign != nullptr && m_summonSign->CanPlaceOwnSignByCovenant(signKind);
}

void NetSvrManager::WithdrawSummonSign() {
    if (m_summonSign != nullptr) m_summonSign->WithdrawOwnSign();
}

void NetSvrManager::UseSign(zk_uint32 handle) {
    if (m_summonSign != nullptr) m_summonSign->UseSign(handle);
}

void NetSvrManager::SummonFromSign(zk_int32 signHandle) {
    NetSvrFeatureStandIns::SummonFromSign(signHandle);
    UseSign(zk_uint32(signHandle));
}

void NetSvrManager::QueueBreakIn(zk_int32 phantomType) {
    if (m_breakIn != nullptr) m_breakIn->QueueBreakIn(phantomType);
}

bool NetSvrManager::CanStartBreakIn(zk_int32 phantomType) const {
    return m_breakIn != nullptr && m_breakIn->CanStartBreakIn(phantomType);
}

// The visit kind is cut to its low byte, here and in the two queries below, so 257 would address
// kind 1.
void NetSvrManager::SetVisitKindEnabled(zk_int32 code, bool on) {
    if (m_visitor != nullptr) m_visitor->SetVisitKindEnabled(zk_uint8(code), on);
}

bool NetSvrManager::IsVisitKindFree(zk_int32 code) const {
    return m_visitor != nullptr && m_visitor->IsVisitKindFree(zk_uint8(code));
}

bool NetSvrManager::IsVisitKindEnabled(zk_int32 code) const {
    return m_visitor != nullptr && m_visitor->IsVisitKindEnabled(zk_uint8(code));
}

// A null flag is accepted and ignored. Otherwise the answer starts as false, which stands when
// there is no visitor feature.
void NetSvrManager::HasAvailableVisitKind(bool* flag) const {
    if (flag == nullptr) return;
    *flag = false;
    if (m_visitor != nullptr) m_visitor->HasAvailableVisitKind(flag);
}

bool NetSvrManager::CreateBloodMessage(const PlayerMessageContent& content) {
    return m_bloodMessage != nullptr && m_bloodMessage->CreateBloodMessage(content);
}

bool NetSvrManager::CanCreateBloodMessage() const {
    return m_bloodMessage != nullptr && m_bloodMessage->CanCreateBloodMessage();
}

void NetSvrManager::RemoveBloodMessage(zk_uint32 messageId) {
    if (m_bloodMessage != nullptr) m_bloodMessage->RemoveBloodMessage(messageId);
}

bool NetSvrManager::EvaluateBloodMessage(zk_uint32 messageId) {
    return m_bloodMessage != nullptr && m_bloodMessage->EvaluateBloodMessage(messageId);
}

bool NetSvrManager::CanEvaluateBloodMessage(zk_uint32 messageId) const {
    return m_bloodMessage != nullptr && m_bloodMessage->CanEvaluateBloodMessage(messageId);
}

NetSvrBloodMessageHistory* NetSvrManager::GetBloodMessageHistory() const {
    return m_bloodMessage != nullptr ? m_bloodMessage->GetHistory() : nullptr;
}

void NetSvrManager::RecordDeath(zk_int32 out[2]) {
    out[0] = out[1] = 0;
    if (m_bloodstain != nullptr) m_bloodstain->RecordDeath(out);
}

void NetSvrManager::RetrieveOwnBloodstain(zk_uint32 handle) {
    if (m_bloodstain != nullptr) m_bloodstain->RetrieveOwnBloodstain(handle);
}

// The status item is marked as changed even if there is no bloodstain feature to discard anything.
void NetSvrManager::DiscardOwnBloodstain() {
    MarkPlayerStatusChanged(kOwnBloodstainStatusItem);
    if (m_bloodstain != nullptr) m_bloodstain->DiscardOwnBloodstain();
}

// A guest in a running session leaves at once if IsMultiplayIdle agrees. The world's owner, or a
// guest for whom it does not, gets the prompt instead, and so does a player with only a non-player
// phantom. With neither a session nor such a phantom nothing happens.
void NetSvrManager::LeaveMultiplay() {
    if (m_host == nullptr) return;
    const bool sessionActive =
        m_host->GetSummonControlState() == kSessionRunning || m_host->GetSummonSessionState() == kSessionRunning;
    if (!m_host->IsLocalPlayerWorldOwner() && sessionActive && IsMultiplayIdle()) {
        m_host->LeaveSummonSession();
    } else if (m_host->IsNonPlayerPhantomPresent() || sessionActive) {
        m_host->ShowReturnPrompt();
    }
}

bool NetSvrManager::IsMultiplayIdle() const {
    if (m_host == nullptr) return false;
    // Comes before the busy test, so a non-player phantom or a running summon session gives true
    // even while summoning is busy. For LeaveMultiplay this means a guest whose summon session
    // runs leaves without the prompt.
    if (m_host->IsNonPlayerPhantomPresent() || m_host->GetSummonSessionState() == kSessionRunning) return true;
    if (m_host->IsSummonBusy()) return false;
    return m_host->GetMultiplayModeFlag();
}

// With a host, both summon states must be 0. Without one the chart alone decides.
bool NetSvrManager::CanStartMultiplay() const {
    if (m_host != nullptr && (m_host->GetSummonSessionState() != 0 || m_host->GetSummonControlState() != 0)) return false;
    return m_activeChart->CanStartActivity(kMultiplayActivity);
}

// Reports an outcome of the local player's own join. Kinds 5 and 6 are first told to the server as
// joining and leaving, whatever the channel; then the outcome goes to the feature of the record's
// channel, or to all four for kChannelAll.
void NetSvrManager::ReportJoinOutcome(const NetSvrSessionRecord& record, const NetSvrJoinOutcome& outcome) {
    // The break-in feature and the notifications take this derived phantom type, while the
    // summon-sign and visitor features get the raw character type.
    const zk_int32 phantom = NetSvrQuery::PhantomType(record.characterType);
    const bool breakIn = record.channel == NetSvrSessionRecord::kChannelBreakIn;
    if (NetSvrNotifyInterface* notify = m_client != nullptr ? m_client->GetNotifyInterface() : nullptr) {
        if (outcome.kind == 5)
            notify->NotifyJoinSession(zk_uint32(outcome.first), zk_uint32(phantom), breakIn ? 1 : 0, zk_uint32(outcome.second));
        if (outcome.kind == 6) notify->NotifyLeaveSession(zk_uint32(outcome.first), zk_uint32(phantom), breakIn ? 1 : 0);
    }
    const zk_uint8 channel = record.channel;
    const bool all = channel == NetSvrSessionRecord::kChannelAll;
    // The session record's character type is the sign kind the join came through.
    if ((all || channel == NetSvrSessionRecord::kChannelSummonSign) && m_summonSign != nullptr)
        m_summonSign->OnJoinEvent(record.characterType, outcome.kind);
    if ((all || channel == NetSvrSessionRecord::kChannelBreakIn) && m_breakIn != nullptr)
        m_breakIn->OnMultiplayEvent(phantom, outcome.kind);
    if ((all || channel == NetSvrSessionRecord::kChannelVisitor) && m_visitor != nullptr)
        m_visitor->OnVisitStep(record.characterType, outcome.kind);
    if ((all || channel == NetSvrSessionRecord::kChannelDuel) && m_duel != nullptr) m_duel->OnDuelPhase(outcome.kind);
}

// The counterpart of ReportJoinOutcome for a guest who joins the local player. The guest is named
// by value1 of the record, and the duel feature has no part in it.
void NetSvrManager::ReportAcceptOutcome(const NetSvrSessionRecord& record, const void* data,
                                        const NetSvrAcceptOutcome& outcome) {
    (void)data;  // no feature reads the partner record an accept passes on
    const zk_int32 phantom = NetSvrQuery::PhantomType(record.characterType);
    const bool breakIn = record.channel == NetSvrSessionRecord::kChannelBreakIn;
    if (NetSvrNotifyInterface* notify = m_client != nullptr ? m_client->GetNotifyInterface() : nullptr) {
        if (outcome.kind == 5)
            notify->NotifyJoinGuestPlayer(zk_uint32(record.value1), zk_uint32(phantom), breakIn ? 1 : 0,
                                          zk_uint32(record.value2), record.value3 != 0 ? 1 : 0, zk_uint32(outcome.value));
        if (outcome.kind == 6) notify->NotifyLeaveGuestPlayer(zk_uint32(record.value1), zk_uint32(phantom), breakIn ? 1 : 0);
    }
    // Kind 4 is counted for all channels and sends no notification; those belong to kinds 5 and 6.
    if (outcome.kind == 4 && m_properties != nullptr) m_properties->CountOutcome(record.characterType, record.channel);
    const zk_uint8 channel = record.channel;
    const bool all = channel == NetSvrSessionRecord::kChannelAll;
    // The guest's character type is the kind of the sign it was summoned through, its first
    // value the guest's player id.
    if ((all || channel == NetSvrSessionRecord::kChannelSummonSign) && m_summonSign != nullptr)
        m_summonSign->OnSummonEvent(record.characterType, zk_uint32(record.value1), outcome.kind);
    if ((all || channel == NetSvrSessionRecord::kChannelBreakIn) && m_breakIn != nullptr)
        m_breakIn->OnSessionMemberEvent(zk_uint32(record.value1), outcome.kind);
    if ((all || channel == NetSvrSessionRecord::kChannelVisitor) && m_visitor != nullptr)
        m_visitor->OnVisitorSessionEvent(record.characterType, zk_uint32(record.value1), outcome.kind);
}

// The blood-message feature has nothing to do when a block comes or goes.
void NetSvrManager::OnBlockEnter(const zk_int32& mapId, zk_int32 group) {
    (void)mapId;
    (void)group;
}

void NetSvrManager::OnBlockLeave(const zk_int32& mapId, zk_int32 group) {
    (void)mapId;
    (void)group;
}

// The sign's kind is not tested here: both features get every handle and have to ignore those that
// are not theirs.
void NetSvrManager::OnSignUsed(zk_uint32 handle) {
    if (m_bloodMessage != nullptr) m_bloodMessage->OnSignUsed(handle);
    if (m_bloodstain != nullptr) m_bloodstain->OnSignUsed(handle);
}

void NetSvrManager::OnSignUseEnded(zk_uint32 handle, zk_int32 reason) {
    (void)reason;
    if (m_bloodstain != nullptr) m_bloodstain->OnSignUseEnded(handle);
}

void NetSvrManager::OnPreviewStart(zk_uint32 handle) {
    if (m_summonSign != nullptr) m_summonSign->RequestPreview(handle);
}

void NetSvrManager::OnPreviewEnd(zk_uint32 handle) {
    // Goes straight to the preview cache, whereas the start of a preview is a request to the
    // summon-sign manager.
    if (m_summonSign != nullptr) m_summonSign->GetPreviewCache().StopPreview(handle);
}

zk_int32 NetSvrManager::GetOnlineCount() const { return m_properties != nullptr ? m_properties->GetOnlineCount() : 0; }

zk_uint16 NetSvrManager::GetPlayerCounter() const { return m_player != nullptr ? m_player->GetPlayerRecord().counter : 0; }

void NetSvrManager::ResetPlayerCounter() {
    if (m_player != nullptr) m_player->GetPlayerRecord().counter = 0;
}

// The pointer leads into the player feature itself, so it must not be kept beyond Finalize, which
// destroys that feature.
const NetSvrManager::PlayerRecord* NetSvrManager::GetPlayerRecord() const {
    return m_player != nullptr ? &m_player->GetPlayerRecord() : nullptr;
}

void NetSvrManager::ClearOnlineSaveRecord(NetSvrOnlineSaveRecord& record) const { ClearNetSvrOnlineSaveRecord(record); }

bool NetSvrManager::SaveOnlineData(NetSvrOnlineSaveRecord& record) {
    // The message history (bytes 124-661) and the blood-message manager's own fields first: a
    // history that does not fit its area (or none) saves nothing.
    if (m_bloodMessage == nullptr || !m_bloodMessage->SaveData(record)) return false;
    // Once the messages are saved the other features are optional: a missing one leaves its part
    // of the record as it was, and the save still succeeds.
    if (m_properties != nullptr) m_properties->Save(record);
    if (m_bloodstain != nullptr) m_bloodstain->SaveData(record);
    if (m_summonSign != nullptr) m_summonSign->SaveData(record);
    return true;
}

// Stricter than saving: a missing feature fails the load. It stops at the first failure without
// undoing anything, so after false the features already read keep their loaded values; if the
// history fails, the other three have been replaced.
bool NetSvrManager::LoadOnlineData(const NetSvrOnlineSaveRecord& record) {
    if (m_properties == nullptr || !m_properties->Load(record)) return false;
    if (m_bloodstain == nullptr || !m_bloodstain->LoadData(record)) return false;
    if (m_summonSign == nullptr || !m_summonSign->LoadData(record)) return false;
    // Its fields, then the history; a history that does not read fails the load.
    if (m_bloodMessage == nullptr || !m_bloodMessage->LoadData(record)) {
        ZKKR::TraceWithCategory("Online", "online save record: the message history does not read");
        return false;
    }
    return true;
}

// Without a host to show it, the message is dropped.
void NetSvrManager::OnTextMessage(const NetSvrTextMessageRecord& record) {
    if (m_host != nullptr) m_host->ShowServerMessage(record);
}

void NetSvrManager::OnRegulationDiff(const NetSvrRegulationDiffList& diffs) {
    // The differences are dropped when no regulation manager exists at the time they arrive.
    if (RegulationManager* regulation = RegulationManager::Get()) regulation->PostDiffs(diffs.diffs);
}
