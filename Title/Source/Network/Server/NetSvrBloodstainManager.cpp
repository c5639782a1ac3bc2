/*
 * Runs the bloodstain feature from a per-frame Update: it fetches nearby stains at intervals,
 * uploads one when the player dies, and plays the replay behind a stain the player touches. Work
 * that takes time is started as a job under a kind number, and OnJobFinished continues from there
 * by kind. The list timer leads to a list request, whose answer waits in m_received until
 * ApplyReceived places it. The player's own stain is kept apart from the server's: RecordDeath
 * sets it, RetrieveOwnBloodstain pays it back, and SaveData and LoadData carry it between
 * sessions. Open must succeed first, as it provides the recording and playback buffers.
 */
#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrBloodstainInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

// The host's questions about map and cells are answered here from NetSvrQuery.
zk_int32 INetSvrBloodstainHost::GetPlayerMapNumber() { return NetSvrQuery::OwnMapNumber(); }

void INetSvrBloodstainHost::GetCellsAboutPlayer(zk_int32 radius, zk_int32 above, zk_int32 below,
                                                std::vector<zk_uint32>& out) {
    NetSvrQuery::NeighbourCells(radius, above, below, out);
}

bool INetSvrBloodstainHost::IsMapLoaded(zk_int32 mapNumber) { return NetSvrQuery::IsLoadedMap(mapNumber); }

// The create sequence's second step: the request is built once the wait is over, so that the
// recording holds the seconds up to that moment.
class NetSvrCreateBloodstainProxy : public NetSvrJobProxy {
public:
    explicit NetSvrCreateBloodstainProxy(NetSvrBloodstainManager* manager) : m_manager(manager) {}
    INetSvrJob* CreateJob() override { return m_manager->CreateBloodstainRequest(); }

private:
    // Borrowed: the manager has to outlive the proxy, which calls back into it when the wait is
    // over.
    NetSvrBloodstainManager* m_manager;
};

// The same for a statue bloodstain, which has no replay.
class NetSvrCreateStatueBloodstainJob : public NetSvrJobProxy {
public:
    explicit NetSvrCreateStatueBloodstainJob(NetSvrBloodstainManager* manager) : m_manager(manager) {}
    INetSvrJob* CreateJob() override { return m_manager->CreateStatueBloodstainRequest(); }

private:
    NetSvrBloodstainManager* m_manager;
};

NetSvrBloodstainManager::NetSvrBloodstainManager(ZKKR::ZKAllocator* allocator, INetSvrBloodstainHost* host)
    : m_allocator(allocator), m_host(host) {}

NetSvrBloodstainManager::~NetSvrBloodstainManager() { FreeBuffers(); }

// Sets both pointers to null, so it can run again after Close, and it also cleans up when Open
// obtained only one of the two buffers.
void NetSvrBloodstainManager::FreeBuffers() {
    if (m_allocator == nullptr) return;
    if (m_recording != nullptr) m_allocator->Free(m_recording);
    if (m_playback != nullptr) m_allocator->Free(m_playback);
    m_recording = m_playback = nullptr;
}

// The replay system is asked for where a replay is recorded or played, not here: the running game
// opens the online manager before its world has one, and a refusal here would keep every online
// feature closed.
bool NetSvrBloodstainManager::Open() {
    if (m_host == nullptr || m_allocator == nullptr) return false;
    // A second Open without a Close would otherwise lose the buffers already held.
    FreeBuffers();
    m_recording = static_cast<zk_uint8*>(m_allocator->Allocate(kBufferSize));
    m_playback = static_cast<zk_uint8*>(m_allocator->Allocate(kBufferSize));
    if (m_recording == nullptr || m_playback == nullptr) {
        FreeBuffers();
        return false;
    }
    m_open = true;
    return true;
}

// Also forgets the player's own stain, so it must be saved before this call and loaded again
// afterwards. With m_open false, a job that finishes later is ignored by OnJobFinished.
void NetSvrBloodstainManager::Close() {
    FreeBuffers();
    m_open = false;
    m_ownStainPresent = false;
    m_touchedStain = 0;
    m_received.clear();
    // Drops the record's pointer to the playback buffer that was just freed.
    m_deadingGhost = App_DeadingGhostData();
}

// Clearing m_listFetched makes the first list request go out without a wait, and clearing
// m_deathRecorded lets RecordDeath take one more death. The own stain is placed from the loaded
// data, so LoadData has to come before this.
bool NetSvrBloodstainManager::OnLogin() {
    m_mapNumber = 0;
    m_listFetched = false;
    m_deathRecorded = false;
    if (m_ownStainPresent && m_host != nullptr && !m_host->GetGameManagerFlag(kOwnStainHiddenFlag))
        m_host->CreateOwnBloodstain(m_ownPlacement);
    return true;
}

void NetSvrBloodstainManager::OnLogout() {
    CancelAllJobs();
    if (m_host != nullptr) m_host->EndAllReplays();
}

// A parameter that cannot be read counts as 0. For the cell maximum this means that no cell is
// asked for, since BuildCellLimits then finds each one full.
zk_uint32 NetSvrBloodstainManager::ParamU32(zk_uint32 offset) {
    zk_uint32 value = 0;
    return m_host != nullptr && m_host->GetParamU32(offset, value) ? value : 0;
}

zk_float32 NetSvrBloodstainManager::ParamFloat(zk_uint32 offset) {
    zk_float32 value = 0.0f;
    return m_host != nullptr && m_host->GetParamFloat(offset, value) ? value : 0.0f;
}

bool NetSvrBloodstainManager::SignConditions() {
    return m_host != nullptr && m_host->MaySignsBeShown() && m_host->IsBloodstainAreaOn();
}

// Starting list and create work needs the sign conditions as well; clearing and touching ask
// IsActivityAllowed alone.
bool NetSvrBloodstainManager::MayStart(zk_int32 activity) { return IsActivityAllowed(activity) && SignConditions(); }

void NetSvrBloodstainManager::Update(float) {
    if (!m_open || m_host == nullptr) return;
    // Only the timer is started here; the request follows in OnJobFinished. Once that timer is no
    // longer running, a later Update starts the next one, which keeps the cycle going.
    if (MayStart(kListActivity) && m_host->IsInGame() && !IsJobRunning(kListTimerKind)) {
        const zk_float32 wait = m_listFetched ? ParamFloat(kListIntervalParam) : 0.0f;
        StartJob(kListTimerKind, kListActivity, NewTimerJob(wait, NetSvrJobResult::Success()));
    }
    // Each death is handled once: the flag holds until the character is alive again. A death the
    // area or the state chart refuses still counts as handled.
    if (m_host->HasPlayerCharacter()) {
        // Hit points at 0 without IsPlayerDead change nothing: the flag keeps its value and the
        // death is taken up in a later frame.
        if (m_host->GetPlayerHitPoints() > 0) {
            m_deathHandled = 0;
        } else if (m_host->IsPlayerDead()) {
            if (m_deathHandled == 0 && MayStart(kCreateActivity)) {
                if (m_host->GetPlayerDeathKind() == kStatueDeathKind) _StartCreateStatueBloodstainJob();
                else _StartCreateBloodstainJob();
            }
            m_deathHandled = 1;
        }
    }
    // While this activity is allowed, server stains are removed on each Update and a running
    // replay is ended.
    if (IsActivityAllowed(kClearActivity)) {
        m_host->RemoveServerBloodstains();
        if (m_host->IsDeathReplayActive()) m_host->EndDeathReplays();
    }
    // A touched stain holds the player in the sign's use while its replay is fetched or played.
    // When neither is going on, the end of the use is requested, and OnSignUseEnded clears
    // m_touchedStain.
    if (m_touchedStain != 0) {
        if (!IsJobRunning(kDeadingGhostKind) && !m_host->IsDeathReplayActive()) m_host->RequestSignUseEnd();
    } else {
        // With no stain touched, a fetch or replay left over from an ended use is stopped.
        if (IsJobRunning(kDeadingGhostKind)) CancelJob(kDeadingGhostKind);
        if (m_host->IsDeathReplayActive()) m_host->EndDeathReplays();
    }
}

// Asks for the cells around the player that still have room. It relies on m_mapNumber, which
// OnJobFinished sets just before the call.
void NetSvrBloodstainManager::RequestBloodstainList() {
    if (!m_open || !MayStart(kListActivity)) return;
    // The range comes from the parameter file: a value past what the cell field can hold asks for
    // no more cells than kMostCellRange, so a damaged row cannot make the walk endless.
    const auto range = [this](zk_uint32 offset) {
        const zk_uint32 value = ParamU32(offset);
        // Limiting before the cast matters: 0xFFFFFFFF would otherwise turn into -1.
        return zk_int32(value < kMostCellRange ? value : kMostCellRange);
    };
    std::vector<zk_uint32> cells;
    m_host->GetCellsAboutPlayer(range(kCellRadiusParam), range(kCellsAboveParam), range(kCellsBelowParam), cells);
    const zk_int32 mapId = zk_int32(NetSvrQuery::MapIdFromNumber(zk_int32(m_mapNumber)));
    std::vector<zk_uint32> held;
    held.reserve(cells.size());
    // Built in step with cells, because BuildCellLimits pairs the two lists by index.
    for (zk_uint32 cell : cells) held.push_back(m_host->CountServerBloodstains(mapId, cell));
    std::vector<Marn2ClientLib::RequestCellLimit> limits;
    BuildCellLimits(cells, held, ParamU32(kPerCellParam), ParamU32(kCellMaximumParam), limits);
    // When all cells are full there is nothing to ask for, so no request is sent.
    if (!limits.empty()) {
        INetSvrJob* job = m_server != nullptr ? m_server->GetBloodstainList(zk_int32(m_mapNumber), limits,
                                                                            ParamU32(kListTotalParam), &m_received)
                                              : nullptr;
        StartJob(kListKind, kListActivity, job);
    }
    // Set even when no request was sent; otherwise the next timers would have no wait and the
    // cells would be walked again at once.
    m_listFetched = true;
}

// Works in two passes: the first picks the stains to place, the second places them. The final
// count has to be known in between, so that room is made once for the whole batch. The picked
// pointers refer into m_received, which must not change until the end.
void NetSvrBloodstainManager::ApplyReceived() {
    if (m_host == nullptr || !m_host->HasSignSet()) return;
    const zk_uint32 self = m_host->GetOwnPlayerId();
    std::vector<const App_BloodstainData*> marked;
    for (const App_BloodstainData& stain : m_received) {
        // Skips the player's own stains, those of maps not loaded, and those already placed by an
        // earlier answer.
        if (stain.playerId == self || !m_host->IsMapLoaded(zk_int32(stain.mapNumber)) ||
            m_host->HasServerBloodstain(stain.stainId))
            continue;
        bool repeated = false;  // the same id twice in one answer is placed once
        for (const App_BloodstainData* other : marked) repeated = repeated || other->stainId == stain.stainId;
        if (!repeated) marked.push_back(&stain);
    }
    if (marked.empty()) return;
    m_host->MakeRoomForServerBloodstains(zk_uint32(marked.size()));
    for (const App_BloodstainData* stain : marked) {
        // The sign set keeps placements local to their map area, as the blob carries them.
        NetSvrSignPlacement place;
        place.mapId = zk_int32(NetSvrQuery::MapIdFromNumber(zk_int32(stain->mapNumber)));
        place.x = stain->position[0];
        place.y = stain->position[1];
        place.z = stain->position[2];
        place.yaw = stain->yaw;
        place.cellId = stain->cellId;
        // Kind 1 is what CreateStatueBloodstainRequest sends, so statue stains arrive as hidden
        // ones.
        if (stain->kind == 1) m_host->CreateHiddenBloodstain(place, stain->stainId);
        else m_host->CreateServerBloodstain(place, stain->stainId);
    }
}

bool NetSvrBloodstainManager::_StartCreateBloodstainJob() { return StartCreateSequence(false); }

bool NetSvrBloodstainManager::_StartCreateStatueBloodstainJob() { return StartCreateSequence(true); }

// Chains a timer and a proxy job, so the request is put together only after the delay. Returning
// true means the sequence was started, not that a stain was sent.
bool NetSvrBloodstainManager::StartCreateSequence(bool statue) {
    if (!m_open || !MayStart(kCreateActivity)) return false;
    INetSvrJob* timer = NewTimerJob(ParamFloat(kCreateDelayParam), NetSvrJobResult::Success());
    // The size must belong to the same type that is constructed in the block below.
    void* block = NetSvrAllocateJobBlock(statue ? sizeof(NetSvrCreateStatueBloodstainJob) : sizeof(NetSvrCreateBloodstainProxy));
    INetSvrJob* proxy = nullptr;
    if (block != nullptr) {
        if (statue) proxy = new (block) NetSvrCreateStatueBloodstainJob(this);
        else proxy = new (block) NetSvrCreateBloodstainProxy(this);
    }
    if (timer == nullptr || proxy == nullptr) {
        // One of the two may exist without the other, and no sequence has taken them over yet.
        DestroyJob(timer);
        DestroyJob(proxy);
        return false;
    }
    INetSvrJob* sequence = NewJobSequence2(timer, proxy);
    if (sequence == nullptr) return false;
    StartJob(kCreateKind, kCreateActivity, sequence);
    return true;
}

// Exports the recorded replay into m_recording and takes the stain's place from the start that
// comes with it. The state is checked again here because the manager may have been closed during
// the delay.
INetSvrJob* NetSvrBloodstainManager::CreateBloodstainRequest() {
    if (!m_open || m_host == nullptr || m_server == nullptr || m_recording == nullptr) return nullptr;
    NetSvrSignPlacement start;
    const zk_uint32 size = m_host->ExportDeathReplay(m_recording, kBufferSize, ParamFloat(kRecordSecondsParam), start);
    // An empty or oversized export, or a start without a map, gives no request. The map test must
    // come before the cast to unsigned below.
    if (size == 0 || size > kBufferSize || start.mapId == -1) return nullptr;
    NetSvrBloodstainData data;
    data.position[0] = start.x;
    data.position[1] = start.y;
    data.position[2] = start.z;
    data.yaw = start.yaw;
    data.kind = 0;
    data.playerId = m_host->GetOwnPlayerId();
    // The create job copies the replay, so m_recording is free for reuse once this call returns.
    return m_server->CreateBloodstain(NetSvrQuery::MapNumber(zk_uint32(start.mapId)), start.cellId, data,
                                      {m_recording, size});
}

// Needs no recording buffer: a statue's replay is null with size 0, which is encoded as the tag
// alone.
INetSvrJob* NetSvrBloodstainManager::CreateStatueBloodstainRequest() {
    if (!m_open || m_host == nullptr || m_server == nullptr) return nullptr;
    NetSvrSignPlacement place;
    m_host->GetPlayerPlacementLifted(place);
    if (place.mapId == -1) return nullptr;
    NetSvrBloodstainData data;
    data.position[0] = place.x;
    data.position[1] = place.y;
    data.position[2] = place.z;
    data.yaw = place.yaw;
    data.kind = 1;
    data.playerId = m_host->GetOwnPlayerId();
    return m_server->CreateBloodstain(NetSvrQuery::MapNumber(zk_uint32(place.mapId)), place.cellId, data, {nullptr, 0});
}

// Handles that are not server stains are ignored, as their use is not this class's to end. For a
// server stain the use either starts a fetch or is ended at once, so the player is not left
// waiting.
void NetSvrBloodstainManager::OnSignUsed(zk_uint32 handle) {
    if (!m_open || m_host == nullptr || !m_host->IsServerBloodstainHandle(handle)) return;
    if (IsActivityAllowed(kTouchActivity) && !IsJobRunning(kDeadingGhostKind) && StartDeadingGhostRequest(handle)) {
        m_touchedStain = handle;
    } else {
        m_host->RequestSignUseEnd();
    }
}

bool NetSvrBloodstainManager::StartDeadingGhostRequest(zk_uint32 handle) {
    zk_uint32 stainId = 0;
    NetSvrSignPlacement place;
    if (m_server == nullptr || m_playback == nullptr || !m_host->ReadServerBloodstain(handle, stainId, place) ||
        place.mapId == -1)
        return false;
    // The record is set up anew for each fetch: the last one left its replay length in size, which
    // would otherwise act as a smaller capacity.
    m_deadingGhost = App_DeadingGhostData();
    m_deadingGhost.buffer = m_playback;
    m_deadingGhost.size = kBufferSize;
    INetSvrJob* job =
        m_server->GetDeadingGhost(NetSvrQuery::MapNumber(zk_uint32(place.mapId)), place.cellId, stainId, &m_deadingGhost);
    if (job == nullptr) return false;
    StartJob(kDeadingGhostKind, kTouchActivity, job);
    return true;
}

void NetSvrBloodstainManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    if (!m_open || m_host == nullptr) return;
    const bool succeeded = result.IsSuccess() && !result.IsCancelled();
    switch (kind) {
        case kListTimerKind:
            if (succeeded && MayStart(kListActivity)) {
                // Read when the wait is over, so the request is for the map the player is on by
                // then.
                m_mapNumber = zk_uint32(m_host->GetPlayerMapNumber());
                RequestBloodstainList();
            }
            break;
        case kListKind:
            if (succeeded && m_host->IsBloodstainAreaOn()) ApplyReceived();
            // Emptied whether or not the stains were placed, so a failed or cancelled answer
            // leaves nothing behind.
            m_received.clear();
            break;
        case kDeadingGhostKind:
            // If the use ended while the fetch was running, or the area is off, the answer is
            // dropped and the stain stays.
            if (m_touchedStain == 0 || !m_host->IsBloodstainAreaOn()) break;
            if (succeeded) {
                // By now size holds the replay's length rather than the buffer's capacity.
                m_host->PlayDeathReplay(m_playback, m_deadingGhost.size);
            } else if (!result.IsCancelled()) {
                // Nothing to play behind it (a refused or oversized replay): the bloodstain goes.
                m_host->RemoveSign(m_touchedStain);
            }
            break;
        default:
            break;
    }
}

// Moves the carried currency into a new own stain and reports the amount of the stain it replaces,
// then the new one. Dying with 300 while a stain of 500 lies uncollected gives 500 and 300, and
// the 500 are gone. A second call before the next OnLogin gives 0 and 0.
void NetSvrBloodstainManager::RecordDeath(zk_int32 out[2]) {
    out[0] = out[1] = 0;
    if (m_deathRecorded || m_host == nullptr || !m_host->HasPlayerCharacter() || !m_host->IsDeathRecordable()) return;
    // Must be read before m_ownCurrency is overwritten below.
    const zk_uint32 previous = m_ownStainPresent ? m_ownCurrency : 0;
    m_ownStainPresent = true;
    m_ownCurrency = m_host->GetCarriedCurrency();
    // When currency is kept the player loses nothing here, and RetrieveOwnBloodstain accordingly
    // pays nothing back.
    if (!m_host->IsCurrencyKept()) m_host->SetCarriedCurrency(0);
    m_host->GetDeathPlacement(m_ownPlacement);
    m_deathRecorded = true;
    out[0] = zk_int32(previous);
    out[1] = zk_int32(m_ownCurrency);
}

void NetSvrBloodstainManager::RetrieveOwnBloodstain(zk_uint32 handle) {
    if (!m_ownStainPresent || m_host == nullptr || !m_host->FindSign(handle) || !m_host->HasPlayerCharacter() ||
        !m_host->HasSaveLoadSystem())
        return;
    m_host->StartPlayerEffect(kRetrieveEffect, kRetrieveEffectSlot, kRetrieveDummyPolygon);
    m_host->RemoveSign(handle);
    m_host->PlaySound(kRetrieveSound);
    m_host->ShowNotice(kRetrieveNotice);
    if (!m_host->IsCurrencyKept()) {
        // Summed in 64 bits before the cap is applied: 4000000000 plus 500000000 would wrap to
        // 205032704 in 32 bits and slip past the test.
        const zk_uint64 sum = zk_uint64(m_host->GetCarriedCurrency()) + m_ownCurrency;
        m_host->SetCarriedCurrency(sum > kCurrencyCap ? kCurrencyCap : zk_uint32(sum));
    }
    // Cleared before the save is requested, so that a stain already paid out is not saved as still
    // present.
    m_ownStainPresent = false;
    m_host->RequestSave(kRetrieveSaveCode);
}

void NetSvrBloodstainManager::OnSignUseEnded(zk_uint32 handle) {
    // Only the touched stain's own handle counts; the end of another sign's use leaves the replay
    // running. 0 stands for no stain touched.
    if (handle != 0 && handle == m_touchedStain) m_touchedStain = 0;
}

// Gives each cell the smaller of perCell and the room it has left. With perCell 3 and maxPerCell
// 5, a cell holding 0 asks for 3, one holding 4 asks for 1, and one holding 5 is left out.
void NetSvrBloodstainManager::BuildCellLimits(const std::vector<zk_uint32>& cells, const std::vector<zk_uint32>& held,
                                              zk_uint32 perCell, zk_uint32 maxPerCell,
                                              std::vector<Marn2ClientLib::RequestCellLimit>& out) {
    out.clear();
    for (size_t i = 0; i < cells.size(); ++i) {
        const zk_uint32 holds = i < held.size() ? held[i] : 0;
        // Leaving full cells out also keeps the subtraction below from wrapping.
        if (holds >= maxPerCell) continue;
        const zk_uint32 room = maxPerCell - holds;
        out.push_back({cells[i], perCell > room ? room : perCell});
    }
}

// Currency and placement are written even without a stain; the present byte tells whether they
// count.
void NetSvrBloodstainManager::SaveData(NetSvrOnlineSaveRecord& record) const {
    typedef NetSvrOnlineSaveRecord R;
    record.bytes[R::kOwnBloodstainPresent] = m_ownStainPresent ? 1 : 0;
    record.WriteU32(R::kOwnBloodstainCurrency, m_ownCurrency);
    NetSvrOnlineSaveRecordLayout::WritePlacement(record, R::kOwnBloodstainPlacement, m_ownPlacement);
}

// Reads the same three fields as SaveData and takes any present byte other than 0 as yes. It only
// fills the members; OnLogin places the stain in the world.
bool NetSvrBloodstainManager::LoadData(const NetSvrOnlineSaveRecord& record) {
    typedef NetSvrOnlineSaveRecord R;
    m_ownStainPresent = record.bytes[R::kOwnBloodstainPresent] != 0;
    m_ownCurrency = record.ReadU32(R::kOwnBloodstainCurrency);
    NetSvrOnlineSaveRecordLayout::ReadPlacement(record, R::kOwnBloodstainPlacement, m_ownPlacement);
    return true;
}
