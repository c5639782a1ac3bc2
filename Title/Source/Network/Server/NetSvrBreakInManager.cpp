/*
 * Runs invasions for both sides, with Update as the pump: it hands buffered pushes to the receiver
 * methods, then advances the search state. The invader's path goes from the queue through a list
 * job to a random choice, a request job and a wait that a push or the clock ends. On the owner's
 * side a pushed request either takes a slot and starts a summon job, or starts a rejection job.
 * Job results return through OnJobFinished and are ignored while the manager is closed. The search
 * fields, the queue, the monitor job and the state chart's activities must be wound down together,
 * which the various ending methods do in different combinations.
 */
#include "Title/Source/Network/Server/NetSvrBreakInManager.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Network/Server/NetSvrBreakInInterface.h"
#include "Title/Source/Network/Server/NetSvrBreakInSummonJob.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrMonitorJobBase.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace NetSvrBreakInManagerParts {

// Stands in whenever no game is installed, so Game() can return a reference and callers need no
// null check.
INetSvrBreakInGame g_emptyGame;
// One pointer for the whole process, not one per manager: SetGame changes it for all instances.
INetSvrBreakInGame* g_game = nullptr;

constexpr const char* kSourceFile = "Title/Source/Network/Server/NetSvrBreakInManager.cpp";
// The diagnostic codes of the search messages.
constexpr zk_int32 kSearchStartCode = 893;
constexpr zk_int32 kEmptyListCode = 598;
constexpr zk_int32 kNoTargetLeftCode = 185;
constexpr zk_int32 kAllowedCode = 555;
// The monitor value the online properties check for invasions.
constexpr zk_uint8 kPropertiesValue = 1;

// May be null, so callers test the result before using it.
NetSvrStateChartManager* Chart() { return AbstractNetSvrSubManager::GetStateChart(); }

}  // namespace NetSvrBreakInManagerParts

NetSvrBreakInManager::NetSvrBreakInManager(ZKKR::ZKAllocator* allocator, NetSvrClientInterface* client,
                                           NetSvrProperties* properties)
    : m_allocator(allocator), m_client(client), m_properties(properties) {}

NetSvrBreakInManager::~NetSvrBreakInManager() {}

void NetSvrBreakInManager::SetGame(INetSvrBreakInGame* game) { NetSvrBreakInManagerParts::g_game = game; }

INetSvrBreakInGame& NetSvrBreakInManager::Game() {
    return NetSvrBreakInManagerParts::g_game != nullptr ? *NetSvrBreakInManagerParts::g_game
                                                         : NetSvrBreakInManagerParts::g_emptyGame;
}

// Types 8 and 10 share break-in type 0, so the mapping is not reversible: 10 gives type 0, and
// FirstPhantomTypeOf(0) gives 8.
zk_int32 NetSvrBreakInManager::BreakInTypeOf(zk_int32 phantomType) {
    switch (phantomType) {
        case 8:
        case 10:
            return 0;
        case 15:
            return 1;
        case 6:
            return 2;
        case 14:
            return 3;
        default:
            return kNoBreakIn;
    }
}

// Only type 8 is ever replaced, so applying this to its own result changes nothing. The order of
// the tests matters: area kind 4 wins over the covenant. With covenant 3, type 8 becomes 14 in
// area kind 4, becomes 10 in area kind 2 and stays 8 in area kind 1.
zk_int32 NetSvrBreakInManager::ReplacePhantomType(zk_int32 phantomType, zk_int32 covenant, zk_int32 areaKind) {
    if (phantomType != 8) return phantomType;
    if (areaKind == 4) return 14;
    if (covenant == 3 && (areaKind == 0 || areaKind == 2)) return 10;
    if (covenant == 9 && areaKind == 1) return 15;
    return phantomType;
}

// Expects the break-in type of the already replaced phantom type. Types 0 and 1 depend on the
// grade, type 2 on covenant 2 instead, and type 3 on the area kind alone. Area kind -1, the answer
// without a location record, fails in all of them.
bool NetSvrBreakInManager::RulesAllow(zk_int32 breakInType, bool gradeZero, zk_int32 covenant, zk_int32 areaKind) {
    switch (breakInType) {
        case 0:
            return gradeZero && (areaKind == 0 || areaKind == 1 || areaKind == 2 || areaKind == 4);
        case 1:
            return gradeZero && areaKind == 1;
        case 2:
            return covenant == 2 && (areaKind == 0 || areaKind == 2 || areaKind == 4);
        case 3:
            return areaKind == 4;
        default:
            return false;
    }
}

zk_uint8 NetSvrBreakInManager::FirstPhantomTypeOf(zk_int32 breakInType) {
    static constexpr zk_uint8 kFirst[4] = {8, 15, 6, 14};
    // The range test also covers kNoBreakIn (4), which would otherwise read past the table; it
    // gives 0.
    return breakInType >= 0 && breakInType < 4 ? kFirst[breakInType] : 0;
}

NetSvrBreakInInterface* NetSvrBreakInManager::Interface() const {
    // An interface set by SetBreakInInterface takes precedence. Otherwise the client is asked anew
    // on each call, so nothing is cached here and the result can be null.
    if (m_interface != nullptr) return m_interface;
    return m_client != nullptr ? m_client->GetBreakInInterface() : nullptr;
}

bool NetSvrBreakInManager::NotifyMirrorKnight(bool available) {
    NetSvrBreakInInterface* breakIn = Interface();
    return breakIn != nullptr && breakIn->NotifyMirrorKnight(available);
}

// ---- Request seams.

INetSvrJob* NetSvrBreakInManager::NewListRequest(zk_uint8 phantomType, zk_uint32 mapNumber, zk_uint32 domainId,
                                                 zk_uint32 count, const Marn2Sv::MatchingParameter& parameter,
                                                 TargetList* targets) {
    NetSvrBreakInInterface* breakIn = Interface();
    return breakIn != nullptr ? breakIn->GetBreakInTargetList(phantomType, mapNumber, domainId, count, parameter, targets)
                              : nullptr;
}

INetSvrJob* NetSvrBreakInManager::NewBreakInRequest(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId,
                                                    zk_uint32 target) {
    NetSvrBreakInInterface* breakIn = Interface();
    return breakIn != nullptr ? breakIn->BreakIn(phantomType, areaId, domainId, target) : nullptr;
}

INetSvrJob* NetSvrBreakInManager::NewRejectRequest(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId,
                                                   zk_uint32 invader) {
    NetSvrBreakInInterface* breakIn = Interface();
    // The reject code sent to the server is the same constant that CheckBreakInRequest returns for
    // a refusal.
    return breakIn != nullptr ? breakIn->RejectBreakIn(phantomType, areaId, domainId, invader,
                                                       static_cast<Marn2Sv::Marn2RejectCode>(kRejectCode))
                              : nullptr;
}

INetSvrJob* NetSvrBreakInManager::NewSummonJob(const std::string& onlineId, NetSvrBreakInOwnerSlot* slot) {
    // The job receives the slot's address. Slots live in a member array, so that address stays
    // valid as long as the manager does.
    return NetSvrNewJob<NetSvrBreakInSummonJob>(onlineId, slot, Interface());
}

INetSvrJob* NetSvrBreakInManager::NewMonitorJob(zk_uint8 phantomType) {
    // Uses the same properties value as PropertiesAllow, so the monitor and the check before the
    // start look at the same thing.
    return NetSvrNewJob<NetSvrMonitorJobBase>(phantomType, NetSvrBreakInManagerParts::kPropertiesValue);
}

// ---- Slots.

bool NetSvrBreakInManager::Open() {
    m_open = 1;
    return true;
}

void NetSvrBreakInManager::Close() {
    // The flag drops before the jobs are cancelled, so a result delivered from here on is ignored
    // by OnJobFinished.
    m_open = 0;
    CancelAllJobs();
}

void NetSvrBreakInManager::OnLogout() {
    // The activity is touched only when a search was running. Beginning and at once cancelling it
    // takes the chart through the cancelled path even though no invasion took place.
    if (m_searching != 0) {
        m_searching = 0;
        m_state = kIdle;
        CancelJob(kMonitorJob);
        NetSvrStateChartManager* chart = NetSvrBreakInManagerParts::Chart();
        if (chart != nullptr && chart->CanStartActivity(kInvadingActivity)) {
            chart->BeginActivity(kInvadingActivity);
            chart->CancelActivity(kInvadingActivity);
        }
    }
    // From here on the reset does not depend on a search: queue, owner slots, lists and search
    // fields return to their initial values. The open flag is left alone, so logging out does not
    // close the manager.
    ClearQueue();
    for (NetSvrBreakInOwnerSlot& slot : m_slots) ClearSlot(slot);
    NetSvrBreakInInterface::ReleaseTargets(m_targets);
    NetSvrBreakInInterface::ReleaseTargets(m_received);
    m_mapNumber = m_domainId = 0;
    m_searchPhantomType = 0;
    m_waitTime = 0.0f;
    m_askedTarget = 0;
    CancelAllJobs();
}

// ---- Queue.

void NetSvrBreakInManager::PopQueueHead() {
    if (m_queueCount <= 0) return;
    // Shifts the rest forward to keep the order of the searches. With three entries, 1 and 2 move
    // to 0 and 1, and index 2 is reset so that no stale started mark remains there.
    for (zk_int32 i = 1; i < m_queueCount; ++i) m_queue[i - 1] = m_queue[i];
    --m_queueCount;
    m_queue[m_queueCount] = QueueEntry();
}

void NetSvrBreakInManager::ClearQueue() {
    for (QueueEntry& entry : m_queue) entry = QueueEntry();
    m_queueCount = 0;
}

// Turns one wish to invade into one or two queue entries; the search itself starts later from
// Update. For example, class 4 in area kind 4 with covenant 3 queues 14 and then 10. If three
// entries are already waiting, 3 + 2 exceeds 4 and neither is added.
bool NetSvrBreakInManager::QueueBreakIn(zk_int32 phantomType) {
    if (m_queueCount > kQueueSize - 1) return false;
    INetSvrBreakInGame& game = Game();
    const zk_int32 chrClass = game.CharacterClass(phantomType);
    const zk_int32 areaKind = game.AreaKind();
    const zk_uint8 covenant = NetSvrQuery::Covenant();
    zk_uint8 entries[2];
    zk_int32 count = 0;
    // Goes in first because the queue is served from the head: the type 14 search runs before the
    // ordinary one.
    if (chrClass == 4 && areaKind == 4) entries[count++] = 14;
    if (covenant == 3 && chrClass == 4)
        entries[count++] = 10;
    else if (covenant == 9 && chrClass == 4 && areaKind == 1)
        entries[count++] = 15;
    else
        entries[count++] = zk_uint8(phantomType);
    // The whole search or nothing: a second entry that would not fit refuses both.
    if (m_queueCount + count > kQueueSize) return false;
    // Entries are added as not started, which is the mark Update looks for at the head.
    for (zk_int32 i = 0; i < count; ++i) m_queue[m_queueCount++] = QueueEntry{0, entries[i]};
    return true;
}

bool NetSvrBreakInManager::PropertiesAllow(zk_int32 phantomType) const {
    // Without properties the answer is no, so both searching and accepting invaders are refused.
    return m_properties != nullptr &&
           m_properties->AcceptsMultiplayRequest(phantomType, NetSvrBreakInManagerParts::kPropertiesValue);
}

// Changes nothing, so it may be called at any time to ask. The rules and the properties are
// checked against the replaced phantom type, since that is the one the search would run as.
bool NetSvrBreakInManager::CanStartBreakIn(zk_int32 phantomType) {
    INetSvrBreakInGame& game = Game();
    const zk_int32 covenant = NetSvrQuery::Covenant();
    const zk_int32 areaKind = game.AreaKind();
    const zk_int32 replaced = ReplacePhantomType(phantomType, covenant, areaKind);
    const zk_int32 type = BreakInTypeOf(replaced);
    if (type == kNoBreakIn) return false;
    if (!IsActivityAllowed(kListActivity) || m_searching != 0) return false;
    // A monitor job still running from an earlier search blocks a new one, because both would use
    // the same job kind.
    if (!NetSvrQuery::IsStandingOnUsableBlock() || IsJobRunning(kMonitorJob)) return false;
    if (!RulesAllow(type, NetSvrQuery::IsGradeZero(), covenant, areaKind)) return false;
    if (NetSvrQuery::OwnAreaId() <= 0 || !game.IsAreaBreakInFlagSet()) return false;
    return PropertiesAllow(replaced);
}

// ---- The invader's search.

bool NetSvrBreakInManager::StartBreakInSearch(zk_int32 phantomType) {
    using namespace NetSvrBreakInManagerParts;
    if (!CanStartBreakIn(phantomType) || !IsActivityAllowed(kListActivity) || m_state != kIdle ||
        IsJobRunning(kMonitorJob))
        return false;
    INetSvrBreakInGame& game = Game();
    // The search runs as the phantom type the checks replaced it with, so that its client, its
    // rules and its messages agree.
    const zk_int32 phantom = ReplacePhantomType(phantomType, NetSvrQuery::Covenant(), game.AreaKind());
    const INetSvrBreakInGame::Params params = game.GetParams();
    // Leftover targets of an earlier search must go, or StepChoose could ask owners that the new
    // list does not contain.
    NetSvrBreakInInterface::ReleaseTargets(m_targets);
    // Set while m_state is still kIdle: the state becomes kChoose only when the list arrives. This
    // flag is what tells a pending search from none, and OnListFinished drops a list that arrives
    // when it is zero.
    m_searching = 1;
    const zk_int32 ownMap = NetSvrQuery::OwnMapNumber();
    // Picks where to look. Type 0 uses the player's own map and area, type 1 a random location of
    // the own map, type 2 possibly another map by a percentage from the parameters, and type 3 the
    // own map with domain 0.
    switch (BreakInTypeOf(phantom)) {
        case 0:
            m_mapNumber = zk_uint32(ownMap);
            m_domainId = zk_uint32(NetSvrQuery::OwnAreaId());
            break;
        case 1:
            m_mapNumber = zk_uint32(ownMap);
            m_domainId = zk_uint32(NetSvrQuery::RandomLocationId(ownMap, 8));
            break;
        case 2: {
            const zk_int32 map = NetSvrQuery::Chance(params.otherAreaPercent) ? NetSvrQuery::RandomMapNumber(NetSvrQuery::kMapListFlagB)
                                                                              : ownMap;
            m_mapNumber = zk_uint32(map);
            // The location is drawn from the map chosen just above, so map and domain always
            // belong together.
            m_domainId = zk_uint32(NetSvrQuery::RandomLocationId(map, 4));
            break;
        }
        default:
            m_mapNumber = zk_uint32(ownMap);
            m_domainId = 0;
            break;
    }
    // Must be set before the message below, which derives its break-in type from this field.
    m_searchPhantomType = zk_uint32(phantom);
    ShowSearchMessage(35, kSearchStartCode);
    // The job writes into m_received, a member, because the output list has to outlive the job.
    // m_targets is filled from it only after success.
    StartJob(kListJob, kListActivity,
             NewListRequest(zk_uint8(phantom), m_mapNumber, m_domainId, params.targetCount, NetSvrQuery::CurrentMatchingParameter(),
                            &m_received));
    StartJob(kMonitorJob, kTimerActivity, NewMonitorJob(zk_uint8(phantom)));
    // Stops Update from starting this entry again while the state is still kIdle. The entry stays
    // at the head until the search ends.
    if (m_queueCount > 0) m_queue[0].started = 1;
    return true;
}

void NetSvrBreakInManager::BeginAndCancel(zk_int32 activity) {
    NetSvrStateChartManager* chart = NetSvrBreakInManagerParts::Chart();
    if (chart == nullptr) return;
    chart->BeginActivity(activity);
    chart->CancelActivity(activity);
}

// Clears just the three fields that mark a search as active. Targets, queue, jobs and chart are
// left to the caller; the search phantom type also stays, so messages shown afterwards still find
// their type.
void NetSvrBreakInManager::EndSearchFields() {
    m_state = kIdle;
    m_searching = 0;
    m_askedTarget = 0;
}

// Ends a search that reached the choosing stage. Popping the head lets the next queued search
// start on a later Update.
void NetSvrBreakInManager::ResetBreakInSearch() {
    m_searching = 0;
    NetSvrBreakInInterface::ReleaseTargets(m_targets);
    m_state = kIdle;
    m_askedTarget = 0;
    PopQueueHead();
    CancelJob(kMonitorJob);
    NetSvrStateChartManager* chart = NetSvrBreakInManagerParts::Chart();
    // An invading activity that is already running is left as it is; otherwise the chart is taken
    // through begin and cancel.
    if (chart != nullptr && !chart->IsActivityRunning(kInvadingActivity)) BeginAndCancel(kInvadingActivity);
}

void NetSvrBreakInManager::StepChoose() {
    // Reached when the list has been used up by refusals, failed requests or timeouts. A list that
    // was empty from the start is handled in OnListFinished with a different code.
    if (m_targets.empty()) {
        ShowSearchMessage(11, NetSvrBreakInManagerParts::kNoTargetLeftCode);
        ResetBreakInSearch();
        return;
    }
    INetSvrBreakInGame& game = Game();
    if (game.IsSummonBusy()) {
        ShowPlainMessage(15);
        ResetBreakInSearch();
        return;
    }
    // The cast to an unsigned type keeps the index within the list: a random value of 13 with 5
    // targets picks index 3. The division needs the empty check above.
    const zk_size_t index = zk_size_t(NetSvrQuery::GameReader().NextRandom()) % m_targets.size();
    // A copy, not a reference: the erase below removes the element while its ids are still needed
    // for the request. Erasing it keeps the same entry from being picked twice.
    const Marn2ClientLib::BreakInTargetData target = m_targets[index];
    m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(index));
    if (!IsActivityAllowed(kAskActivity)) return;
    StartJob(kBreakInJob, kAskActivity,
             NewBreakInRequest(zk_uint8(m_searchPhantomType), target.area_id, target.domain_id, target.player_id));
    m_state = kWaitAnswer;
    // Remembers whose answer counts. Permissions and rejections from other players are ignored
    // while this one is awaited.
    m_askedTarget = target.player_id;
    m_waitTime = game.GetParams().answerWaitSeconds;
}

void NetSvrBreakInManager::Update(float frameSeconds) {
    // Runs before the open and in-game checks, so the push buffer is drained even while closed.
    // The handlers test m_open themselves, and a request arriving then is treated as a refusal.
    if (NetSvrBreakInInterface* breakIn = Interface()) breakIn->DispatchPushes(*this);
    if (m_open == 0 || !Game().IsInGame()) return;
    switch (m_state) {
        case kIdle:
            // A head that cannot start yet stays unstarted and is tried again on the next Update,
            // holding back the entries behind it.
            if (m_queueCount > 0 && m_queue[0].started == 0) StartBreakInSearch(m_queue[0].phantomType);
            break;
        case kChoose:
            StepChoose();
            break;
        case kWaitAnswer:
            m_waitTime -= frameSeconds;
            // Strictly below zero: with a wait of 2.0 and frames of 0.5, four frames reach 0.0 and
            // the fifth moves on to the next target. An answer that arrives after that is dropped,
            // because the state is no longer kWaitAnswer.
            if (m_waitTime < 0.0f) m_state = kChoose;
            break;
        default:
            break;
    }
    // Ends the search when the chart no longer permits it, but not while the list job is running.
    // The whole queue goes too, not just the head.
    if (m_searching != 0 && !IsJobRunning(kListJob) && !IsActivityAllowed(kSearchActivity)) {
        EndSearchFields();
        ClearQueue();
        CancelJob(kMonitorJob);
    }
}

// ---- Results.

void NetSvrBreakInManager::OnListFinished(NetSvrJobResult result) {
    using namespace NetSvrBreakInManagerParts;
    // Stays false unless targets arrived, and decides at the end whether the queue head is
    // finished with.
    bool choosing = false;
    if (result.IsSuccess()) {
        if (m_searching != 0) {
            if (!m_received.empty()) {
                m_targets = m_received;
                m_state = kChoose;
                choosing = true;
            } else {
                ShowSearchMessage(11, kEmptyListCode);
                EndSearchFields();
                CancelJob(kMonitorJob);
                BeginAndCancel(kInvadingActivity);
            }
        }
    } else if (!result.IsCancelled()) {
        // A cancelled list shows no message; a failed one does, except for break-in type 3, which
        // fails silently.
        const zk_int32 type = BreakInTypeOf(zk_int32(m_searchPhantomType));
        EndSearchFields();
        CancelJob(kMonitorJob);
        if (type != 3) {
            if (result.IsCode7())
                ShowPlainMessage(12);
            else if (result.IsCode3())
                ShowPlainMessage(53);
            else
                ShowPlainMessage(13, Game().ErrorCodeText(result, kSourceFile, kListFailureLine));
        }
    }
    // Done for every result, so the next list job starts with an empty list.
    NetSvrBreakInInterface::ReleaseTargets(m_received);
    // While choosing goes on, the head must stay; ResetBreakInSearch removes it later. Popping
    // here as well would drop the search queued behind it.
    if (!choosing) PopQueueHead();
}

void NetSvrBreakInManager::OnMonitorFailed(NetSvrJobResult result) {
    if (m_searching != 0) {
        // Shown before the fields are cleared: subcode 0 gives message 14, any other gives 15.
        ShowMonitorMessage(result.GetSubcode() == 0 ? 14 : 15);
        EndSearchFields();
        Game().StopSummonFlow();
        NetSvrStateChartManager* chart = NetSvrBreakInManagerParts::Chart();
        if (chart != nullptr) {
            // Brings the invading activity to its cancelled end from either side: begun and
            // cancelled when it can still start, merely cancelled when it is already running.
            if (chart->CanStartActivity(kInvadingActivity))
                BeginAndCancel(kInvadingActivity);
            else if (chart->IsActivityRunning(kInvadingActivity))
                chart->CancelActivity(kInvadingActivity);
        }
        // The search is over: its entry goes so that the next queued one can start.
        if (m_queueCount > 0 && m_queue[0].started != 0) PopQueueHead();
    }
    // Outside the search check, so both requests are cancelled even when the search has already
    // ended.
    CancelJob(kListJob);
    CancelJob(kBreakInJob);
}

void NetSvrBreakInManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    if (m_open == 0) return;
    switch (kind) {
        case kListJob:
            OnListFinished(result);
            break;
        case kBreakInJob:
            // Success only means the request went through; the owner's decision comes as a push.
            // On failure there is no use waiting, so the next target is chosen at once.
            if (!result.IsSuccess() && m_state == kWaitAnswer) m_state = kChoose;
            break;
        case kMonitorJob:
            // A monitor this manager cancelled is no failure of the search.
            if (!result.IsSuccess() && !result.IsCancelled()) OnMonitorFailed(result);
            break;
        case kFirstSummonJob:
        case kFirstSummonJob + 1:
        case kFirstSummonJob + 2:
            // The job kind gives the slot: kind 3 minus kFirstSummonJob (2) is slot 1. A failed or
            // cancelled summon frees it for another invader, while a successful one keeps it until
            // a member event clears it.
            if (!result.IsSuccess()) ClearSlot(m_slots[kind - kFirstSummonJob]);
            break;
        default:
            break;
    }
}

// ---- Pushes.

void NetSvrBreakInManager::OnBreakInRejected(zk_uint8, const NetSvrBreakInRejectionRecord& rejection) {
    // A late rejection of an owner asked before does not cut the wait for the one asked now short.
    if (m_open != 0 && m_state == kWaitAnswer && rejection.targetPlayerId == m_askedTarget) m_state = kChoose;
}

void NetSvrBreakInManager::OnBreakInAllowed(zk_uint8, const NetSvrBreakInPermissionRecord& permission) {
    using namespace NetSvrBreakInManagerParts;
    // A permission counts only during the wait for an answer, so one that comes after the timeout
    // has no effect.
    if (m_open == 0 || m_state != kWaitAnswer) return;
    INetSvrBreakInGame& game = Game();
    if (!game.CanAcceptMultiplayRequest(zk_uint8(m_searchPhantomType))) return;
    // Only the owner asked may let the invader in: a permission naming any other session is dropped.
    if (permission.targetPlayerId != m_askedTarget) {
        ZKKR::TraceWithCategory("Online", "a break-in permission from a player not asked is dropped");
        return;
    }
    // Searches still queued must not start once the player is joining a session.
    ClearQueue();
    ShowSearchMessage(36, kAllowedCode);
    // Begun before joining, so that the join flow's events in OnMultiplayEvent find an activity to
    // complete or cancel.
    if (NetSvrStateChartManager* chart = Chart()) chart->BeginActivity(kInvadingActivity);
    const NetSvrQuery::NetSvrJoinRecord join = NetSvrQuery::BuildJoinRecord(m_searchPhantomType, 2, 0);
    game.JoinSession(permission.session.session, join, permission.targetPlayerId);
}

// Changes nothing and stops at the first refusal. A player who is searching for a world to invade
// cannot be invaded at the same time.
zk_uint32 NetSvrBreakInManager::CheckBreakInRequest(zk_uint8 phantomType, const NetSvrBreakInRequestRecord& request) {
    INetSvrBreakInGame& game = Game();
    if (m_open == 0 || m_searching != 0 || !IsActivityAllowed(kSummonActivity)) return kRejectCode;
    if (!game.DoPlayerTableAndAreaAccept() || !game.IsMultiplayAreaUsable(phantomType)) return kRejectCode;
    if (!PropertiesAllow(phantomType)) return kRejectCode;
    if (!game.CanAcceptRequest(request.invaderPlayerId, phantomType, kInvasionMode)) return kRejectCode;
    return kAcceptCode;
}

void NetSvrBreakInManager::OnBreakInRequested(zk_uint8 phantomType, const NetSvrBreakInRequestRecord& request) {
    if (CheckBreakInRequest(phantomType, request) == kAcceptCode) {
        if (!IsActivityAllowed(kSummonActivity)) return;
        for (zk_int32 i = 0; i < kSlotCount; ++i) {
            NetSvrBreakInOwnerSlot& slot = m_slots[i];
            if (slot.inUse != 0) continue;
            // The slot is filled completely before the job starts, because the job is given its
            // address. Slot 2, for example, runs as job kind 4.
            slot.inUse = 1;
            slot.areaId = request.areaId;
            slot.domainId = request.domainId;
            slot.invaderPlayerId = request.invaderPlayerId;
            slot.phantomType = phantomType;
            slot.joinState = NetSvrBreakInOwnerSlot::kWaiting;
            const std::string onlineId(request.invaderOnlineId.begin(), request.invaderOnlineId.end());
            StartJob(kFirstSummonJob + i, kSummonActivity, NewSummonJob(onlineId, &slot));
            return;
        }
        return;  // every slot in use: neither accepted nor rejected
    }
    // The rejection is sent only when the chart allows the timer activity; otherwise the invader
    // gets no answer from here. OnJobFinished does nothing with the result of this job.
    if (IsActivityAllowed(kTimerActivity))
        StartJob(kRejectJob, kTimerActivity,
                 NewRejectRequest(phantomType, request.areaId, request.domainId, request.invaderPlayerId));
}

// ---- Flow events.

void NetSvrBreakInManager::OnMultiplayEvent(zk_int32 phantomType, zk_int32 eventCode) {
    // Join flow events of phantom types that are not invasions are none of this manager's concern.
    if (BreakInTypeOf(phantomType) == kNoBreakIn) return;
    NetSvrStateChartManager* chart = NetSvrBreakInManagerParts::Chart();
    switch (eventCode) {
        case 0:
        case 1:
            if (chart != nullptr && chart->IsActivityRunning(kInvadingActivity)) chart->CancelActivity(kInvadingActivity);
            // A failed join ends the search fields and the monitor. The queue needs no change, as
            // it was emptied when the permission was accepted.
            EndSearchFields();
            CancelJob(kMonitorJob);
            break;
        case 2:
            if (chart != nullptr && chart->IsActivityPermitted(kInvadingActivity)) chart->CompleteActivity(kInvadingActivity);
            break;
        case 3:
            if (chart != nullptr && chart->CanStartActivity(kAwayActivity)) chart->BeginActivity(kAwayActivity);
            break;
        case 4:
            if (chart != nullptr && chart->IsActivityPermitted(kAwayActivity)) chart->CompleteActivity(kAwayActivity);
            break;
        default:
            break;
    }
}

void NetSvrBreakInManager::OnSessionMemberEvent(zk_uint32 memberPlayerId, zk_int32 eventCode) {
    for (NetSvrBreakInOwnerSlot& slot : m_slots) {
        // Free slots are skipped first, because their reset player id of 0 could otherwise match.
        // The first matching slot handles the event and the loop ends.
        if (slot.inUse == 0 || slot.invaderPlayerId != memberPlayerId) continue;
        switch (eventCode) {
            case 1:
                slot.joinState = NetSvrBreakInOwnerSlot::kJoined;
                // Only invaders of break-in type 0, phantom types 8 and 10, clear the category.
                if (BreakInTypeOf(slot.phantomType) == 0 && m_properties != nullptr) m_properties->ClearCategory(0);
                break;
            case 2:
                slot.joinState = NetSvrBreakInOwnerSlot::kGaveUp;
                break;
            case 3: {
                NetSvrStateChartManager* chart = NetSvrBreakInManagerParts::Chart();
                if (chart != nullptr && chart->CanStartActivity(kLeftActivity)) {
                    ClearSlot(slot);
                    chart->BeginActivity(kLeftActivity);
                    chart->CompleteActivity(kLeftActivity);
                }
                break;
            }
            default:
                break;
        }
        return;
    }
}

// Resetting to the defaults clears inUse, which makes the slot available to OnBreakInRequested
// again.
void NetSvrBreakInManager::ClearSlot(NetSvrBreakInOwnerSlot& slot) { slot = NetSvrBreakInOwnerSlot(); }

// ---- Messages.

void NetSvrBreakInManager::ShowSearchMessage(zk_int32 number, zk_int32 code) {
    const zk_int32 type = BreakInTypeOf(zk_int32(m_searchPhantomType));
    // For type 3 the message about missing targets is suppressed, both for an empty list and for a
    // used-up one.
    if (type == kNoBreakIn || (number == 11 && type == 3)) return;
    INetSvrBreakInGame& game = Game();
    const std::u16string text = game.DiagnosticText(code);
    // The game's own notice comes first, under the first phantom type of the break-in type, so a
    // type 10 search shows the notice of 8. The system message rows below are used only when it
    // was not shown.
    if (game.ShowNotice(FirstPhantomTypeOf(type), number, text)) return;
    const bool second = type == 2;
    zk_int32 row = 0;
    switch (number) {
        case 11:
            row = second ? 60 : 59;
            break;
        case 36:
            row = second ? 62 : 61;
            break;
        case 35:
            // The rows come in pairs by break-in type: message 35 gives row 54 for type 2 and row
            // 53 for the others.
            row = second ? 54 : 53;
            break;
        default:
            return;
    }
    game.ShowSystemMessage(row, text);
}

void NetSvrBreakInManager::ShowMonitorMessage(zk_int32 number) {
    INetSvrBreakInGame& game = Game();
    if (game.ShowNotice(zk_uint8(m_searchPhantomType), number, std::u16string())) return;
    // Fallback texts exist only for phantom types 8 and 6; for 10, 14 and 15 nothing more is
    // shown. Message 14 for type 8 gives 120101, and message 15 gives 120102.
    if (m_searchPhantomType == 8) game.ShowTextById(number == 14 ? 120101 : 120102);
    if (m_searchPhantomType == 6) game.ShowTextById(number == 14 ? 120111 : 120112);
}

void NetSvrBreakInManager::ShowPlainMessage(zk_int32 number, const std::u16string& text) {
    // No fallback here: when the game does not show the notice, the message is lost.
    Game().ShowNotice(zk_uint8(m_searchPhantomType), number, text);
}
