/*
 * Runs three timed activities from Update: uploading the player's recording, downloading ghosts of
 * nearby cells, and displaying one of them. Each starts a job, and OnJobFinished carries the
 * download and display results on. A download reserves container buffers in CreateReloadRequest,
 * lists them in m_download while the request runs, and turns them into ready entries when it ends.
 * ShowNearestGhost then picks from those entries and uses one up. Open has to create the buffers
 * before any of this happens.
 */
#include "Title/Source/Network/Server/NetSvrGhostManager.h"

#include <algorithm>
#include <new>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrGhostContainer.h"
#include "Title/Source/Network/Server/NetSvrGhostInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

// Builds the list request of a reload when its timer step has run out, so the free buffers and
// the cells are those of that moment.
class NetSvrReloadGhostJob : public NetSvrJobProxy {
public:
    explicit NetSvrReloadGhostJob(NetSvrGhostManager* manager) : m_manager(manager) {}
    // A null answer means that no request could be built; CreateReloadRequest has by then returned
    // its reserved buffers.
    INetSvrJob* CreateJob() override { return m_manager->CreateReloadRequest(); }

private:
    NetSvrGhostManager* m_manager;
};

NetSvrGhostManager::NetSvrGhostManager(ZKKR::ZKAllocator* allocator, INetSvrGhostGame* game)
    : m_allocator(allocator), m_game(game) {}

NetSvrGhostManager::~NetSvrGhostManager() { Close(); }

bool NetSvrGhostManager::Open() {
    if (m_initialised) return true;
    // Without a replay manager there is nothing to record or play: the manager stays inert but
    // does not keep the other online features from opening.
    if (m_game == nullptr || !m_game->HasReplayManager()) return true;
    if (m_allocator == nullptr) return false;
    m_uploadBuffer = static_cast<zk_uint8*>(m_allocator->Allocate(NetSvrGhostCodec::kBufferSize));
    void* block = m_uploadBuffer != nullptr ? m_allocator->Allocate(sizeof(NetSvrGhostContainer)) : nullptr;
    if (block != nullptr) m_container = new (block) NetSvrGhostContainer(m_allocator);
    // A failure of either earlier allocation also ends up here with m_container still null, and
    // Close frees whatever was obtained.
    if (m_container == nullptr || !m_container->AllocateBuffers()) {
        Close();
        return false;
    }
    m_initialised = true;
    return true;
}

void NetSvrGhostManager::Close() {
    // The list holds raw pointers into the container's buffers, so it is emptied before they go.
    m_download.clear();
    if (m_container != nullptr) {
        // The container was built with placement new, so its destructor is called by hand. It
        // returns the ghost buffers to the allocator before the container's own block is freed.
        m_container->~NetSvrGhostContainer();
        m_allocator->Free(m_container);
        m_container = nullptr;
    }
    if (m_uploadBuffer != nullptr) {
        m_allocator->Free(m_uploadBuffer);
        m_uploadBuffer = nullptr;
    }
    m_initialised = false;
}

bool NetSvrGhostManager::OnLogin() {
    // Makes the first download after a login start without the reload delay.
    m_downloadStarted = false;
    return true;
}

void NetSvrGhostManager::OnLogout() {
    CancelAllJobs();
    if (m_game != nullptr) m_game->EndAllGhosts();
}

bool NetSvrGhostManager::Conditions(zk_int32 activity) {
    // Uses m_game unchecked; callers test it for null first.
    return IsActivityAllowed(activity) && m_game->IsGhostAreaOn() && m_game->IsOnline();
}

void NetSvrGhostManager::Update(float) {
    if (!m_initialised || m_game == nullptr) return;
    if (Conditions(kUploadActivity)) StartGhostUpload();
    if (Conditions(kDownloadActivity)) _StartGetWanderingGhost();
    if (Conditions(kDisplayActivity) && m_game->AcceptsGhostKind(kWanderingKind)) {
        // One display timer runs at a time. When its random delay ends, OnJobFinished calls
        // ShowNearestGhost.
        if (!IsJobRunning(kDisplayJob)) {
            NetSvrGhostParams params;
            m_game->GetParams(params);
            StartJob(kDisplayJob, 0,
                     NewTimerJob(m_game->RandomBetween(params.delayMin, params.delayMax), NetSvrJobResult::Success()));
        }
    } else if (m_game->PlaysGhostKind(kWanderingKind)) {
        // Display is no longer allowed but a wandering ghost is still playing, so the timer is
        // cancelled and the ghost ended.
        CancelJob(kDisplayJob);
        m_game->EndGhostsOfKind(kWanderingKind);
    }
}

void NetSvrGhostManager::StartGhostUpload() {
    if (!m_initialised || m_game == nullptr || m_interface == nullptr) return;
    NetSvrGhostParams params;
    if (!m_game->GetParams(params)) return;
    INetSvrJob* timer = NewTimerJob(params.uploadInterval, NetSvrJobResult::Success());
    if (timer == nullptr) return;
    NetSvrGhostLocation at;
    NetSvrGhostData data;
    // The recording is taken now, ahead of the timer step. The create job keeps an encoded copy,
    // so m_uploadBuffer can be reused while that job waits.
    data.size = m_game->WriteRecording(m_uploadBuffer, NetSvrGhostCodec::kBufferSize, params.recordingSetting, at);
    if (data.size == 0 || data.size > NetSvrGhostCodec::kBufferSize) {
        DestroyJob(timer);
        return;
    }
    data.data = m_uploadBuffer;
    zk_float32 origin[3] = {0.0f, 0.0f, 0.0f};
    // With no loaded block the position stays absolute, and the codec refuses it if an axis
    // reaches 1024.
    if (!NetSvrQuery::GameReader().GetLoadedBlockOrigin(at.mapId, origin)) origin[0] = origin[1] = origin[2] = 0.0f;
    // Positions travel relative to the map block: 1540.5 with an origin of 1500 is sent as 40.5.
    // OnJobFinished adds the origin back on the receiving side.
    for (int a = 0; a < 3; ++a) data.position[a] = at.position[a] - origin[a];
    data.owner = m_game->GetPlayerId();
    INetSvrJob* create = m_interface->CreateGhostData(NetSvrQuery::MapNumber(at.mapId), at.cell, data);
    if (create == nullptr) {
        DestroyJob(timer);
        return;
    }
    ++m_uploads;
    StartJob(kUploadJob, kUploadActivity, NewJobSequence2(timer, create));
}

void NetSvrGhostManager::_StartGetWanderingGhost() {
    if (!m_initialised || m_game == nullptr) return;
    NetSvrGhostParams params;
    m_game->GetParams(params);
    INetSvrJob* timer = NewTimerJob(m_downloadStarted ? params.reloadInterval : 0.0f, NetSvrJobResult::Success());
    INetSvrJob* proxy = NetSvrNewJob<NetSvrReloadGhostJob>(this);
    // Either allocation can fail alone, so the one that succeeded has to be destroyed.
    if (timer == nullptr || proxy == nullptr) {
        if (timer != nullptr) DestroyJob(timer);
        if (proxy != nullptr) DestroyJob(proxy);
        return;
    }
    StartJob(kDownloadJob, kDownloadActivity, NewJobSequence2(timer, proxy));
    m_downloadStarted = true;
}

// Chooses how many ghosts to ask for, reserves a buffer for each and hands the list to the
// interface. Each failure after the first reservation gives the buffers back.
INetSvrJob* NetSvrGhostManager::CreateReloadRequest() {
    if (!m_initialised || m_game == nullptr) return nullptr;
    NetSvrGhostParams params;
    if (!m_game->GetParams(params)) return nullptr;
    const zk_int32 mapNumber = NetSvrQuery::OwnMapNumber();
    // With 8 ghosts kept, 6 ready and 4 per request, the room is 2 and so 2 are wanted. The
    // comparison keeps the unsigned subtraction from wrapping when more are ready than should be
    // kept.
    auto wantedNow = [&]() -> zk_uint32 {
        const zk_uint32 ready = zk_uint32(m_container->CountReady());
        const zk_uint32 room = params.ghostsKept > ready ? params.ghostsKept - ready : 0;
        return std::min(params.ghostsPerRequest, room);
    };
    zk_uint32 wanted = wantedNow();
    if (wanted == 0) {
        // A full store makes room by dropping its oldest ghosts: with 8 kept, 8 ready and 4 per
        // request, four go and four are wanted. EvictOldest does nothing once no ready entry is
        // left.
        for (zk_uint32 i = 0; i < params.ghostsPerRequest; ++i) m_container->EvictOldest();
        wanted = wantedNow();
    }
    std::vector<zk_uint32> cells;
    NetSvrQuery::NeighbourCells(params.cellRadius, params.cellsAbove, params.cellsBelow, cells);
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::RequestCellLimit> limits;
    for (zk_uint32 cell : cells) limits.push_back({cell, zk_uint32(params.perCellLimit)});
    m_download.clear();
    for (zk_uint32 i = 0; i < wanted; ++i) {
        zk_uint8* buffer = m_container->ReserveEntry();
        if (buffer == nullptr) {
            m_container->ReleaseUnfilled();
            m_download.clear();
            return nullptr;
        }
        App_GhostData entry;
        entry.buffer = buffer;
        entry.size = NetSvrGhostCodec::kBufferSize;
        m_download.push_back(entry);
    }
    INetSvrJob* job =
        m_interface != nullptr ? m_interface->GetGhostDataList(mapNumber, limits, wanted, &m_download) : nullptr;
    if (job == nullptr) {
        // No request will fill these buffers, so they become free again at once.
        m_container->ReleaseUnfilled();
        m_download.clear();
    }
    return job;
}

void NetSvrGhostManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    if (!m_initialised || m_game == nullptr) return;
    if (kind == kDownloadJob) {
        if (result.IsSuccess() && !result.IsCancelled() && m_game->IsGhostAreaOn()) {
            for (const App_GhostData& entry : m_download) {
                zk_float32 origin[3];
                const zk_uint32 mapId = NetSvrQuery::MapIdFromNumber(zk_int32(entry.first));
                // Without the origin of its block a ghost has no world position. It is skipped,
                // and its buffer is released below.
                if (!NetSvrQuery::GameReader().GetLoadedBlockOrigin(mapId, origin)) continue;
                const zk_float32 world[3] = {origin[0] + entry.position[0], origin[1] + entry.position[1],
                                             origin[2] + entry.position[2]};
                m_container->FillEntry(entry.third, entry.buffer, entry.size, entry.kind, world, entry.owner);
            }
        }
        // Runs after failed and cancelled downloads too. Entries filled above are no longer
        // reserved and so keep their ghosts.
        m_container->ReleaseUnfilled();
        m_download.clear();
    } else if (kind == kDisplayJob && result.IsSuccess() && !result.IsCancelled()) {
        ShowNearestGhost();
    }
}

// Kinds 3 and 4 rank first, then 2, then 1, and unknown kinds come last. TakeResults gives its
// ghosts kind 1, so among those distance alone decides.
zk_int32 NetSvrGhostManager::KindPriority(zk_int32 kind) {
    switch (kind) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
        case 4:
            return 0;
        default:
            return 99;
    }
}

void NetSvrGhostManager::SortCandidates(std::vector<Candidate>& candidates) {
    // The stable sort keeps candidates that tie on both keys in container order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.distanceSquared < b.distanceSquared;
    });
}

void NetSvrGhostManager::ShowNearestGhost() {
    if (!m_initialised || m_game == nullptr) return;
    // The conditions are tested again because they may have changed while the display timer ran.
    if (!Conditions(kDisplayActivity) || !m_game->AcceptsGhostKind(kWanderingKind)) return;
    NetSvrGhostParams params;
    if (!m_game->GetParams(params)) return;
    zk_float32 player[3];
    if (!NetSvrQuery::GameReader().GetPlayerPosition(player)) return;
    std::vector<Candidate> candidates;
    const zk_int32 ready = m_container->CountReady();
    for (zk_int32 n = 0; n < ready; ++n) {
        const NetSvrGhostContainer::Entry* entry = m_container->GetReady(n);
        zk_float32 d2 = 0.0f;
        for (int a = 0; a < 3; ++a) {
            const zk_float32 d = entry->position[a] - player[a];
            d2 += d * d;
        }
        const zk_float32 reach = m_game->IsOnScreen(entry->position) ? params.inViewDistance : params.outOfViewDistance;
        // Comparing squares avoids a root: offsets 12, 9 and 0 give 225, which is within a reach
        // of 20 (400) but outside one of 10 (100).
        if (d2 > reach * reach) continue;
        candidates.push_back({n, d2, KindPriority(entry->kind)});
    }
    if (candidates.empty()) return;
    SortCandidates(candidates);
    const zk_int32 chosen = candidates.front().entry;
    const NetSvrGhostContainer::Entry* entry = m_container->GetReady(chosen);
    bool play = true;
    // An owner of 0 is not looked up. A ghost is held back when one of the same owner is already
    // playing or when its owner is in the session.
    if (entry->owner != 0 && m_game->PlaysGhostOfOwner(entry->owner)) play = false;
    zk_uint32 members[3] = {0, 0, 0};
    m_game->GetSessionPlayerIds(members);
    for (zk_uint32 member : members)
        if (member != 0 && member == entry->owner) play = false;
    if (play) m_game->PlayGhost(entry->kind, entry->buffer, entry->size, entry->third, entry->owner, -1.0f);
    // The entry is used up even if it was not played, so the next display considers other ghosts.
    // This comes last because the buffer may be reserved again once the entry is free.
    m_container->FreeReady(chosen);
}
