// The online feature of visits, both sides of it. As a host the player's game searches the
// server's visitor list of a kind it may host, picks candidates at random and sends each a visit
// request with the host's session (a visitor summon job per visit slot), then waits a while before
// it searches again. As a visitor the game answers the visit requests the server pushes: it joins
// the host's session or rejects the request with a reason. The kinds' availability (what the
// player switched on and what the world allows) is refreshed every frame and told to the player
// status upload when it changes; a visit that ended blocks its kind for a random cooldown.
//
// Every server step runs as a job of this sub-manager (runner key 10) under the kinds below; the
// results come back in OnJobFinished.
//
// Contract: main thread only (pushes are buffered by the visitor interface and delivered in
// Update). What it needs of the game comes through NetSvrVisitorGame(); each operation is
// O(candidates).
#pragma once

#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrVisitorInterface.h"
#include "Title/Source/Network/Server/NetSvrVisitorPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrVisitorSummonJob.h"

class INetSvrJob;
class INetSvrVisitorGame;
class NetSvrClientInterface;
class NetSvrManager;
class NetSvrProperties;

// The cooldown bounds of the three kinds (min, max seconds), read from the network parameter
// block once and kept: a read that fails leaves them 0 and is tried again at the next use.
class NetSvrVisitorCooldownBounds {
public:
    static constexpr zk_uint32 kFirstOffset = 348;
    struct Bounds {
        zk_float32 min = 0.0f;
        zk_float32 max = 0.0f;
    };
    Bounds Get(zk_int32 kindIndex, INetSvrVisitorGame& game);
    bool IsLoaded() const { return m_loaded; }
    // The process-wide bounds the visitor manager uses.
    static NetSvrVisitorCooldownBounds& Shared();

private:
    bool m_loaded = false;
    Bounds m_bounds[3];
};

class NetSvrVisitorManager : public AbstractNetSvrSubManager, public INetSvrVisitorReceiver {
public:
    static constexpr zk_int32 kId = 10;
    static constexpr zk_int32 kKindCount = 3;
    static constexpr zk_int32 kSlotCount = 2;

    enum State : zk_int32 { kIdle = 0, kWorking = 1, kSummoning = 2, kWaiting = 3 };
    // Job kinds.
    enum : zk_int32 {
        kListJob = 0,
        kWaitJob = 1,
        kFirstSummonJob = 2,
        kMonitorJob = 4,
        kStopJob = 5,
        kRejectJob = 6,
    };
    // Activities.
    enum : zk_int32 {
        kBackgroundActivity = 0,
        kAnswerActivity = 1,
        kSummonActivity = 2,
        kVisitEndActivity = 3,
        kAwayActivity = 12,
        kBeingVisitedActivity = 13,
        kSearchActivity = 29,
        kKeepSearchActivity = 32,
    };
    // The network parameter block's fields.
    static constexpr zk_uint32 kWaitSecondsOffset = 332;
    static constexpr zk_uint32 kMaxCountOffset = 344;
    static constexpr zk_uint32 kFirstChanceOffset = 420;
    static constexpr zk_uint32 kSecondChanceOffset = 422;
    // The acceptance notice's diagnostic text.
    static constexpr zk_int32 kAcceptTextNumber = 3355;
    static constexpr zk_int32 kAcceptTextCode = 496;

    // The current and the previous bit set of the three kinds.
    struct Availability {
        zk_uint32 current = 0;
        zk_uint32 previous = 0;
    };
    typedef Marn2ClientLib::Marn2Vector<Marn2ClientLib::VisitorData> VisitorList;

    // Neither is owned: the online manager (properties, player-status marks) and the client
    // interface that holds the visitor interface.
    NetSvrVisitorManager(NetSvrManager* owner, NetSvrClientInterface* client);
    ~NetSvrVisitorManager() override;

    bool Open() override;
    void Close() override;
    void OnLogout() override;
    void Update(float frameSeconds) override;
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    zk_int32 GetId() override { return kId; }

    void OnVisitRequest(const NetSvrVisitRequestRecord& record) override;
    void OnVisitRejected(const NetSvrVisitRejectRecord& record) override;
    void OnVisitorRemoved(const NetSvrVisitorRemoveRecord& record) override;

    // What the online manager passes on from the game.
    void SetVisitKindEnabled(zk_uint8 code, bool on);
    bool IsVisitKindEnabled(zk_uint8 code) const;
    bool IsVisitKindFree(zk_uint8 code) const;
    // Sets the flag when a kind is accepted and available; false without the online bootstrap,
    // else left as it was.
    void HasAvailableVisitKind(bool* flag) const;
    // Steps 0-4 of the visitor's join of a host.
    void OnVisitStep(zk_uint8 code, zk_int32 step);
    // Type 1 the guest arrived, 2 it failed, 3 the visit ended, for the slot of the guest's id.
    void OnVisitorSessionEvent(zk_uint8 code, zk_uint32 playerId, zk_int32 type);

    // Starts a search of the kind index.
    void StartSearch(zk_int32 kindIndex);
    // Whether the kind index may host a visitor (player id 0 while none is chosen).
    bool CanHostVisit(zk_int32 kindIndex, zk_uint32 playerId);
    // Fills the first free visit slot with the candidate and starts its summon job.
    void SendVisit(const Marn2ClientLib::VisitorData& candidate);
    // The kind's cooldown: a random value between the kind's bounds.
    void StartCooldown(zk_int32 kindIndex);
    // min + (max - min) * r, r in [0, 1] from the random word w.
    static zk_float32 CooldownOf(zk_float32 min, zk_float32 max, zk_uint32 w);

    zk_int32 GetState() const { return m_state; }
    bool IsEnabled() const { return m_enabled; }
    bool IsSearching() const { return m_searching; }
    zk_int32 GetCurrentKind() const { return m_currentKind; }
    zk_uint32 GetSearchAreaId() const { return m_searchAreaId; }
    zk_uint32 GetSearchDomainId() const { return m_searchDomainId; }
    zk_int32 GetSearchOwnAreaId() const { return m_searchOwnAreaId; }
    zk_uint32 GetVisitorMask() const { return m_visitorMask; }
    zk_uint32 GetHostMask() const { return m_hostMask; }
    const Availability& GetVisitorAvailability() const { return m_visitorAvailability; }
    const Availability& GetHostAvailability() const { return m_hostAvailability; }
    zk_float32 GetCooldown(zk_int32 kindIndex) const {
        return kindIndex >= 0 && kindIndex < kKindCount ? m_cooldowns[kindIndex] : 0.0f;
    }
    void SetCooldown(zk_int32 kindIndex, zk_float32 seconds) {
        if (kindIndex >= 0 && kindIndex < kKindCount) m_cooldowns[kindIndex] = seconds;
    }
    const NetSvrVisitSlot& GetSlot(zk_int32 index) const { return m_slots[index == 1 ? 1 : 0]; }
    const VisitorList& GetCandidates() const { return m_candidates; }
    VisitorList& GetVisitorList() { return m_visitorList; }

protected:
    // The request seams; tests replace them.
    virtual INetSvrJob* NewListJob(const SvrVisitorIF::GET_VISITOR_LIST_PARAM& parameters, VisitorList* list);
    virtual INetSvrJob* NewSummonJob(const NetSvrPlayerIdentity& visitor, NetSvrVisitSlot* slot);
    virtual INetSvrJob* NewRejectJob(const SvrVisitorIF::REJECT_VISIT_PARAM& parameters);
    virtual INetSvrJob* NewMonitorJob(zk_uint8 code);
    // The online manager's properties (null without them).
    virtual NetSvrProperties* Properties() const;
    // Marks a player-status item changed for the next status upload.
    virtual void MarkPlayerStatus(zk_int32 item);

private:
    void RefreshAvailability();
    void StepState();
    void StopSearch();
    NetSvrVisitorInterface* Visitors() const;

    NetSvrManager* m_owner;
    NetSvrClientInterface* m_client;
    bool m_searching = false;
    zk_uint32 m_searchAreaId = 0;
    zk_uint32 m_searchDomainId = 0;
    zk_int32 m_searchOwnAreaId = 0;
    zk_int32 m_currentKind = 0;
    VisitorList m_candidates;
    zk_uint32 m_visitorMask = 0;
    zk_uint32 m_hostMask = 0;
    Availability m_visitorAvailability;
    Availability m_hostAvailability;
    zk_int32 m_state = kIdle;
    bool m_enabled = false;
    zk_float32 m_cooldowns[kKindCount] = {};
    NetSvrVisitSlot m_slots[kSlotCount];
    VisitorList m_visitorList;
};
