// The online ghost feature: uploads the player's own recording at intervals, downloads other
// players' recordings of the cells around the player into ten buffers, and now and then hands the
// nearest suitable one to the replay manager for playback.
//
// Contract: main thread only (the job runner's thread). Nothing happens before Open succeeded or
// after Close. What the manager needs of the game (replay manager, network parameters, camera,
// session members) comes through INetSvrGhostGame; without one the manager stays inert.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrGhostData.h"

namespace ZKKR {
class ZKAllocator;
}
class NetSvrGhostContainer;
class NetSvrGhostInterface;
class INetSvrJob;

// The rows of the current network parameter block the ghosts read.
struct NetSvrGhostParams {
    zk_uint32 ghostsPerRequest = 0;
    zk_int32 perCellLimit = 0;
    zk_uint32 ghostsKept = 0;
    zk_float32 uploadInterval = 0.0f;
    zk_float32 recordingSetting = 0.0f;
    zk_float32 inViewDistance = 0.0f;
    zk_float32 outOfViewDistance = 0.0f;
    zk_float32 delayMin = 0.0f;
    zk_float32 delayMax = 0.0f;
    zk_float32 reloadInterval = 0.0f;
    zk_int32 cellRadius = 0, cellsAbove = 0, cellsBelow = 0;
};

// Where a recording was taken.
struct NetSvrGhostLocation {
    zk_uint32 mapId = 0;
    zk_uint32 cell = 0;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
};

// The game side of the ghosts; the defaults answer as a game without one.
class INetSvrGhostGame {
public:
    virtual ~INetSvrGhostGame() {}
    virtual bool HasReplayManager() { return false; }
    virtual bool GetParams(NetSvrGhostParams& out) {
        (void)out;
        return false;
    }
    // Bit 2 of the flag byte of the player's area's online parameter record.
    virtual bool IsGhostAreaOn() { return false; }
    virtual bool IsOnline() { return false; }
    // The replay manager.
    virtual bool AcceptsGhostKind(zk_int32 kind) {
        (void)kind;
        return false;
    }
    virtual bool PlaysGhostKind(zk_int32 kind) {
        (void)kind;
        return false;
    }
    virtual void EndGhostsOfKind(zk_int32 kind) { (void)kind; }
    virtual void EndAllGhosts() {}
    virtual bool PlaysGhostOfOwner(zk_uint32 owner) {
        (void)owner;
        return false;
    }
    virtual void PlayGhost(zk_int32 kind, const zk_uint8* data, zk_uint32 size, zk_uint32 id, zk_uint32 owner,
                           zk_float32 duration) {
        (void)kind, (void)data, (void)size, (void)id, (void)owner, (void)duration;
    }
    // Bytes of the kind-1 recording written (0: none) and where it was taken.
    virtual zk_uint32 WriteRecording(zk_uint8* out, zk_uint32 capacity, zk_float32 setting, NetSvrGhostLocation& at) {
        (void)out, (void)capacity, (void)setting, (void)at;
        return 0;
    }
    // The camera's view test: in front of the camera and within the screen.
    virtual bool IsOnScreen(const zk_float32 (&position)[3]) {
        (void)position;
        return false;
    }
    // Server player ids of the three other session members (0: none).
    virtual void GetSessionPlayerIds(zk_uint32 (&out)[3]) { out[0] = out[1] = out[2] = 0; }
    // Uniform in [low, high] from the game's random generator.
    virtual zk_float32 RandomBetween(zk_float32 low, zk_float32 high) { return low + (high - low) * 0.5f; }
    // The logged-in player's id (0 without a login).
    virtual zk_uint32 GetPlayerId() { return 0; }
};

class NetSvrGhostManager : public AbstractNetSvrSubManager {
public:
    static constexpr zk_int32 kId = 7;
    enum JobKind : zk_int32 { kUploadJob = 0, kDownloadJob = 1, kDisplayJob = 2 };
    static constexpr zk_int32 kUploadActivity = 25;
    static constexpr zk_int32 kDownloadActivity = 26;
    static constexpr zk_int32 kDisplayActivity = 34;
    static constexpr zk_int32 kWanderingKind = 1;

    struct Candidate {
        zk_int32 entry;
        zk_float32 distanceSquared;
        zk_int32 priority;
    };

    NetSvrGhostManager(ZKKR::ZKAllocator* allocator, INetSvrGhostGame* game);
    ~NetSvrGhostManager() override;

    bool Open() override;
    void Close() override;
    bool OnLogin() override;
    void OnLogout() override;
    void Update(float frameSeconds) override;
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    zk_int32 GetId() override { return kId; }

    void SetGhostInterface(NetSvrGhostInterface* ghost) { m_interface = ghost; }
    void SetGame(INetSvrGhostGame* game) { m_game = game; }

    void StartGhostUpload();
    void _StartGetWanderingGhost();
    // The request of a reload once its timer has run out (the proxy's job creation).
    INetSvrJob* CreateReloadRequest();
    void ShowNearestGhost();

    // Priority of a ghost kind; a smaller value is shown first.
    static zk_int32 KindPriority(zk_int32 kind);
    // Candidates ordered by priority, then distance, both ascending.
    static void SortCandidates(std::vector<Candidate>& candidates);

    bool IsOpen() const { return m_initialised; }
    bool HasStartedDownload() const { return m_downloadStarted; }
    NetSvrGhostContainer* GetContainer() const { return m_container; }
    std::vector<App_GhostData>& GetDownload() { return m_download; }
    zk_int32 GetUploadCount() const { return m_uploads; }

private:
    bool Conditions(zk_int32 activity);

    ZKKR::ZKAllocator* m_allocator;
    INetSvrGhostGame* m_game;
    NetSvrGhostInterface* m_interface = nullptr;
    zk_uint8* m_uploadBuffer = nullptr;
    NetSvrGhostContainer* m_container = nullptr;
    bool m_downloadStarted = false;
    bool m_initialised = false;
    zk_int32 m_uploads = 0;
    std::vector<App_GhostData> m_download;
};
