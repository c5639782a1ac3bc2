/*
 * Runs visits between players from both ends, advancing at most one state step per update. Update
 * hands over the buffered pushes, recomputes which kinds are available and then steps the host's
 * cycle: idle starts a list job, its result fills the candidates, working picks one and starts a
 * summon job, waiting runs a timer that leads back to idle. Job results return through
 * OnJobFinished, and session events also move m_state. A visit slot is shared by the summon job,
 * the reject push and the session events until the visit fails or ends. On the visitor side,
 * OnVisitRequest joins or refuses and OnVisitStep follows the join.
 */
#include "Title/Source/Network/Server/NetSvrVisitorManager.h"

#include <cstring>

#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrMonitorJobBase.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"
#include "Title/Source/Network/Server/NetSvrVisitorGame.h"

namespace NetSvrVisitorManagerParts {

// Stands in while no game is installed, so callers of NetSvrVisitorGame() get a usable reference
// and need no null check.
INetSvrVisitorGame g_emptyVisitorGame;
INetSvrVisitorGame* g_visitorGame = nullptr;

// The shift binds tighter than the mask: bits 5 (binary 101) holds kinds 0 and 2 but not 1. The
// index must be 0-31, as a negative or larger shift is undefined.
inline bool HasKindBit(zk_uint32 bits, zk_int32 kindIndex) { return (bits >> kindIndex & 1u) != 0; }

// Two numberings run side by side: the index 0-2 selects array entries and mask bits, while the
// code goes to the game, the properties and the slots. This turns an index into its code.
inline zk_uint8 KindCode(zk_int32 kindIndex) { return NetSvrQuery::VisitorEntry(kindIndex).kind; }

}  // namespace NetSvrVisitorManagerParts

// Keeps the bare pointer without owning it, so the game must stay alive until another is set; null
// brings back the empty game.
void NetSvrSetVisitorGame(INetSvrVisitorGame* game) { NetSvrVisitorManagerParts::g_visitorGame = game; }

INetSvrVisitorGame& NetSvrVisitorGame() {
    using namespace NetSvrVisitorManagerParts;
    return g_visitorGame != nullptr ? *g_visitorGame : g_emptyVisitorGame;
}

// ---- Cooldown bounds.

NetSvrVisitorCooldownBounds::Bounds NetSvrVisitorCooldownBounds::Get(zk_int32 kindIndex, INetSvrVisitorGame& game) {
    if (!m_loaded) {
        // Reads go into a local array first, so a partly failed read never reaches m_bounds.
        Bounds read[3];
        bool all = true;
        for (zk_uint32 k = 0; k < 3; ++k) {
            // The call stands before "&& all" so that one failed read does not skip the later
            // ones. Min and max alternate as 4-byte floats: kind 2 has its min at 348 + 16 = 364
            // and its max at 368.
            all = game.GetParamFloat(kFirstOffset + 8 * k, read[k].min) && all;
            all = game.GetParamFloat(kFirstOffset + 8 * k + 4, read[k].max) && all;
        }
        if (all) {
            for (zk_int32 k = 0; k < 3; ++k) m_bounds[k] = read[k];
            m_loaded = true;
        }
    }
    // An index outside 0-2 gets zero bounds, which give a cooldown of 0.
    return kindIndex >= 0 && kindIndex < 3 ? m_bounds[kindIndex] : Bounds();
}

NetSvrVisitorCooldownBounds& NetSvrVisitorCooldownBounds::Shared() {
    static NetSvrVisitorCooldownBounds bounds;
    return bounds;
}

// ---- Lifecycle.

NetSvrVisitorManager::NetSvrVisitorManager(NetSvrManager* owner, NetSvrClientInterface* client)
    : m_owner(owner), m_client(client) {}

NetSvrVisitorManager::~NetSvrVisitorManager() {}

NetSvrVisitorInterface* NetSvrVisitorManager::Visitors() const {
    return m_client != nullptr ? m_client->GetVisitorInterface() : nullptr;
}

bool NetSvrVisitorManager::Open() {
    m_enabled = true;
    return true;
}

// Once m_enabled is false, OnJobFinished ignores results that still arrive. The masks are emptied
// too, so kinds must be enabled again after the next Open.
void NetSvrVisitorManager::Close() {
    m_enabled = false;
    m_visitorMask = 0;
    m_hostMask = 0;
    m_visitorAvailability = Availability();
    m_hostAvailability = Availability();
    CancelAllJobs();
}

void NetSvrVisitorManager::OnLogout() {
    m_searching = false;
    // A waiting state is kept because its timer job is not cancelled here; the timer's success
    // then leads to idle. The other states lose the jobs they depend on and restart from idle.
    if (m_state != kWaiting) m_state = kIdle;
    CancelJob(kMonitorJob);
    CancelJob(kListJob);
    CancelJob(kFirstSummonJob);
    CancelJob(kFirstSummonJob + 1);
    // The slots are cleared after the summon jobs are cancelled, since those jobs were given
    // pointers to them.
    for (NetSvrVisitSlot& slot : m_slots) slot.Clear();
}

// ---- Requests.

INetSvrJob* NetSvrVisitorManager::NewListJob(const SvrVisitorIF::GET_VISITOR_LIST_PARAM& parameters, VisitorList* list) {
    NetSvrVisitorInterface* visitors = Visitors();
    return visitors != nullptr ? visitors->GetVisitorList(parameters, list) : nullptr;
}

// The job receives the address of an element of m_slots, so a slot must not be reused while its
// job runs.
INetSvrJob* NetSvrVisitorManager::NewSummonJob(const NetSvrPlayerIdentity& visitor, NetSvrVisitSlot* slot) {
    return NetSvrNewJob<NetSvrVisitorSummonJob>(visitor, slot, m_client);
}

INetSvrJob* NetSvrVisitorManager::NewRejectJob(const SvrVisitorIF::REJECT_VISIT_PARAM& parameters) {
    NetSvrVisitorInterface* visitors = Visitors();
    return visitors != nullptr ? visitors->RejectVisit(parameters) : nullptr;
}

INetSvrJob* NetSvrVisitorManager::NewMonitorJob(zk_uint8 code) {
    return NetSvrNewJob<NetSvrMonitorJobBase>(code, zk_uint8(1));
}

NetSvrProperties* NetSvrVisitorManager::Properties() const {
    return m_owner != nullptr ? m_owner->GetProperties() : nullptr;
}

void NetSvrVisitorManager::MarkPlayerStatus(zk_int32 item) {
    if (m_owner != nullptr) m_owner->MarkPlayerStatusChanged(item);
}

// ---- Update.

void NetSvrVisitorManager::Update(float frameSeconds) {
    if (!m_enabled) return;
    // Pushes come first, so a candidate the server has just removed is gone before StepState can
    // pick it.
    if (NetSvrVisitorInterface* visitors = Visitors()) visitors->DispatchPushes(*this);
    INetSvrVisitorGame& game = NetSvrVisitorGame();
    // Has to precede StepState, whose idle case reads the host availability computed here.
    if (game.HasLocalPlayer()) RefreshAvailability();
    if (game.IsInGame()) StepState();
    // Gives up a search once its activity is no longer allowed, but leaves a running list job to
    // finish first.
    if (m_searching && !IsJobRunning(kListJob) && !IsActivityAllowed(kKeepSearchActivity)) StopSearch();
    for (zk_float32& cooldown : m_cooldowns) {
        // Clamped at 0 because CanHostVisit blocks a kind while its cooldown is above 0. Time
        // counts down only while the manager is enabled.
        cooldown -= frameSeconds;
        if (cooldown < 0.0f) cooldown = 0.0f;
    }
}

void NetSvrVisitorManager::StopSearch() {
    m_searching = false;
    m_state = kWaiting;
    CancelJob(kMonitorJob);
}

void NetSvrVisitorManager::RefreshAvailability() {
    using namespace NetSvrVisitorManagerParts;
    INetSvrVisitorGame::AvailabilityInputs inputs;
    NetSvrVisitorGame().GetAvailabilityInputs(inputs);
    const zk_int32 ownArea = NetSvrQuery::OwnAreaId();
    // The old set must be saved before the new one is built, as the comparison below depends on
    // both.
    m_visitorAvailability.previous = m_visitorAvailability.current;
    m_visitorAvailability.current = 0;
    m_hostAvailability.previous = m_hostAvailability.current;
    m_hostAvailability.current = 0;
    for (zk_int32 k = 0; k < kKindCount; ++k) {
        if (NetSvrQuery::VisitorAllowed(k, m_visitorMask, inputs.covenant, inputs.side, inputs.locationValue, ownArea))
            m_visitorAvailability.current |= 1u << k;
        if (NetSvrQuery::VisitorAllowed2(k, m_hostMask, inputs.covenant, inputs.locationValue, ownArea))
            m_hostAvailability.current |= 1u << k;
    }
    for (zk_int32 k = 0; k < kKindCount; ++k) {
        // XOR leaves the bits that differ: previous 4 and current 5 give 1, so only kind 0
        // changed. A change on either side marks the kind's status item once.
        const bool changed = HasKindBit(m_visitorAvailability.current ^ m_visitorAvailability.previous, k) ||
                             HasKindBit(m_hostAvailability.current ^ m_hostAvailability.previous, k);
        if (changed) MarkPlayerStatus(NetSvrQuery::VisitorEntry(k).statusItem);
    }
}

void NetSvrVisitorManager::StepState() {
    using namespace NetSvrVisitorManagerParts;
    switch (m_state) {
        case kIdle:
            // StartSearch leaves m_state at idle until the list arrives, so this test prevents a
            // second search from starting in the meantime.
            if (IsJobRunning(kListJob)) break;
            for (zk_int32 k = 0; k < kKindCount; ++k) {
                if (HasKindBit(m_hostAvailability.current, k) && CanHostVisit(k, 0)) {
                    StartSearch(k);
                    // Leaves the loop after the first kind that qualifies, so lower indexes take
                    // precedence and one search runs at a time.
                    break;
                }
            }
            break;
        case kWorking: {
            if (m_candidates.empty()) {
                m_searching = false;
                m_state = kWaiting;
                CancelJob(kMonitorJob);
                break;
            }
            // The empty case was handled above, so the modulo never divides by zero. A random word
            // of 17 with 5 candidates picks index 2.
            const zk_size_t index = zk_size_t(NetSvrQuery::GameReader().NextRandom()) % m_candidates.size();
            // A copy, because the erase below would invalidate a reference into the vector.
            const Marn2ClientLib::VisitorData candidate = m_candidates[index];
            // Removed before the checks, so a candidate that is turned down is not picked again;
            // the next update tries another until the list is empty.
            m_candidates.erase(m_candidates.begin() + std::ptrdiff_t(index));
            const NetSvrPlayerIdentity identity =
                NetSvrPlayerIdentity::FromText(candidate.user_id.data(), candidate.user_id.size());
            if (!NetSvrVisitorGame().KnowsPlayer(identity) && CanHostVisit(m_currentKind, candidate.player_id))
                SendVisit(candidate);
            break;
        }
        case kWaiting:
            // Starts the timer once and lets it run. If it ends without success the state stays
            // waiting, and a new timer starts here on a later update.
            if (!IsJobRunning(kWaitJob)) {
                zk_float32 seconds = 0.0f;
                NetSvrVisitorGame().GetParamFloat(kWaitSecondsOffset, seconds);
                StartJob(kWaitJob, kBackgroundActivity, NewTimerJob(seconds, NetSvrJobResult::Success()));
            }
            break;
        default:
            break;
    }
}

// ---- Host side.

void NetSvrVisitorManager::StartSearch(zk_int32 kindIndex) {
    using namespace NetSvrVisitorManagerParts;
    m_searching = false;
    m_searchAreaId = 0;
    m_searchDomainId = 0;
    m_searchOwnAreaId = 0;
    m_candidates.clear();
    m_currentKind = 0;

    m_searching = true;
    m_currentKind = kindIndex;
    INetSvrVisitorGame& game = NetSvrVisitorGame();
    zk_uint8 first = 0, second = 0;
    game.GetParamU8(kFirstChanceOffset, first);
    game.GetParamU8(kSecondChanceOffset, second);
    // Packs the two chance bytes into one word, the first in the low byte: 30 and 70 become 30 +
    // 70 * 256 = 17950.
    const NetSvrQuery::NetSvrVisitorTarget target = NetSvrQuery::VisitorTarget(kindIndex, zk_uint32(first) | zk_uint32(second) << 8);
    m_searchAreaId = zk_uint32(target.mapNumber);
    m_searchDomainId = zk_uint32(target.locationId);
    // Remembered so that OnJobFinished can discard a list that arrives after the player has moved
    // to another area.
    m_searchOwnAreaId = NetSvrQuery::OwnAreaId();

    SvrVisitorIF::GET_VISITOR_LIST_PARAM parameters;
    parameters.areaId = m_searchAreaId;
    parameters.domainId = m_searchDomainId;
    game.GetParamU32(kMaxCountOffset, parameters.maxCount);
    parameters.parameter = NetSvrQuery::CurrentMatchingParameter();
    parameters.flag = game.IsAnySummonAreaInUse() ? 1 : 0;
    parameters.kindIndex = kindIndex;
    // The job fills m_visitorList rather than m_candidates; OnJobFinished copies it over on
    // success.
    StartJob(kListJob, kSearchActivity, NewListJob(parameters, &m_visitorList));
}

// Asked twice per visit: before the search, and again with the candidate's id before sending,
// since location, cooldown or permissions may have changed in between.
bool NetSvrVisitorManager::CanHostVisit(zk_int32 kindIndex, zk_uint32 playerId) {
    using namespace NetSvrVisitorManagerParts;
    if (!IsActivityAllowed(kSearchActivity) || GetCooldown(kindIndex) > 0.0f) return false;
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    // Only the success of the location query matters here; the map and area it returns are not
    // used.
    if (!NetSvrQuery::GameReader().GetOwnLocation(&mapId, &areaId) || !NetSvrQuery::IsStandingOnUsableBlock())
        return false;
    const zk_uint8 code = KindCode(kindIndex);
    NetSvrProperties* properties = Properties();
    if (properties == nullptr || !properties->AcceptsMultiplay(code, 0, false) || NetSvrQuery::OwnAreaId() <= 0)
        return false;
    INetSvrVisitorGame& game = NetSvrVisitorGame();
    if (!game.IsMultiplayAreaUsable(code)) return false;
    return game.CanAcceptRequest(playerId, code, NetSvrVisitorSummonJob::kHostMode);
}

void NetSvrVisitorManager::SendVisit(const Marn2ClientLib::VisitorData& candidate) {
    using namespace NetSvrVisitorManagerParts;
    if (!IsActivityAllowed(kSummonActivity)) return;
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        NetSvrVisitSlot& slot = m_slots[i];
        if (slot.inUse) continue;
        // Wipes what an earlier visit left behind before the new candidate's data goes in.
        slot.Clear();
        slot.inUse = true;
        slot.areaId = candidate.area_id;
        slot.domainId = candidate.domain_id;
        slot.playerId = candidate.player_id;
        slot.kindCode = KindCode(m_currentKind);
        const NetSvrPlayerIdentity visitor = NetSvrPlayerIdentity::FromText(candidate.user_id.data(), candidate.user_id.size());
        // The job kind encodes the slot: slot 0 runs as kind 2 and slot 1 as kind 3. OnJobFinished
        // subtracts kFirstSummonJob to find the slot again.
        StartJob(kFirstSummonJob + i, kSummonActivity, NewSummonJob(visitor, &slot));
        m_state = kSummoning;
        return;
    }
}

zk_float32 NetSvrVisitorManager::CooldownOf(zk_float32 min, zk_float32 max, zk_uint32 w) {
    // Builds a float in [1, 2] from the word's top 23 bits as mantissa, rounded by the next bit.
    // For w = 0x80000000 the bits are 0x3FC00000, which is 1.5, so r = 0.5 and bounds 10 and 30
    // give 20. With all bits set, the rounding carries into the exponent and r is exactly 1.
    const zk_uint32 bits = 0x3F800000u + (w >> 9) + ((w >> 8) & 1u);
    zk_float32 one = 0.0f;
    std::memcpy(&one, &bits, sizeof one);
    const zk_float32 r = one - 1.0f;
    return min + (max - min) * r;
}

void NetSvrVisitorManager::StartCooldown(zk_int32 kindIndex) {
    if (kindIndex < 0 || kindIndex >= kKindCount) return;
    const NetSvrVisitorCooldownBounds::Bounds bounds =
        NetSvrVisitorCooldownBounds::Shared().Get(kindIndex, NetSvrVisitorGame());
    m_cooldowns[kindIndex] = CooldownOf(bounds.min, bounds.max, NetSvrQuery::GameReader().NextRandom());
}

void NetSvrVisitorManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    // Results of the stop and reject jobs (kinds 5 and 6) end here; this also guarantees that the
    // default case sees only kinds 2 and 3, which keeps its slot index in range.
    if (!m_enabled || kind < 0 || kind > kMonitorJob) return;
    switch (kind) {
        case kListJob:
            if (NetSvrQuery::OwnAreaId() == m_searchOwnAreaId && result.IsSuccess()) {
                if (m_visitorList.empty()) {
                    m_searching = false;
                    m_state = kWaiting;
                } else {
                    m_candidates = m_visitorList;
                    m_state = kWorking;
                }
            } else {
                m_state = kWaiting;
                m_searching = false;
            }
            // Emptied on success and failure alike, so the next list job starts with an empty
            // output.
            m_visitorList.clear();
            break;
        case kWaitJob:
            if (result.IsSuccess()) m_state = kIdle;
            break;
        case kMonitorJob:
            // A cancelled monitor is a normal end, as OnVisitStep and StopSearch cancel it
            // themselves; only a real failure starts the stop sequence.
            if (!result.IsSuccess() && !result.IsCancelled())
                StartJob(kStopJob, kBackgroundActivity, NewMultiplayStopSequence(result));
            break;
        default: {
            // After a success the slot stays in use, so session events can still find the guest by
            // player id.
            if (result.IsSuccess()) break;
            // Goes on to the next candidate only if still summoning; a session event may already
            // have moved the state, and that must stand.
            if (m_state == kSummoning) m_state = kWorking;
            NetSvrVisitSlot& slot = m_slots[kind - kFirstSummonJob];
            // Reads the reason, which OnVisitRejected may have stored, before the slot is cleared.
            NetSvrSummonSignUtil::ShowRejection(slot.kindCode, slot.reason);
            slot.Clear();
            break;
        }
    }
}

// ---- Pushes.

void NetSvrVisitorManager::OnVisitRequest(const NetSvrVisitRequestRecord& record) {
    using namespace NetSvrVisitorManagerParts;
    const zk_int32 kindIndex = NetSvrQuery::VisitorRow(record.kindCode);
    INetSvrVisitorGame& game = NetSvrVisitorGame();
    // 3 means join; any other value is sent to the host as the reject reason: 0 while the summon
    // manager is busy, 1 when the activity is not allowed, 2 when the kind is refused.
    zk_uint32 decision;
    // The kind code comes from the host's bytes: one that names no visitor kind is refused like a
    // kind that is not open, rather than joined under another kind's row.
    if (!m_enabled || !NetSvrQuery::IsVisitorKind(record.kindCode) || !HasKindBit(m_visitorAvailability.current, kindIndex))
        decision = 2;
    else if (!IsActivityAllowed(kBeingVisitedActivity))
        decision = 1;
    else if (!game.CanAcceptMultiplayRequest(record.kindCode))
        decision = 2;
    else
        decision = game.IsSummonManagerBusy() ? 0 : 3;

    if (decision != 3) {
        if (!IsActivityAllowed(kAnswerActivity)) return;
        SvrVisitorIF::REJECT_VISIT_PARAM parameters;
        parameters.areaId = record.areaId;
        parameters.domainId = record.domainId;
        parameters.applicantPlayerId = record.applicantPlayerId;
        parameters.reason = decision;
        parameters.kindIndex = zk_uint32(kindIndex);
        StartJob(kRejectJob, kAnswerActivity, NewRejectJob(parameters));
        return;
    }
    const std::string text = game.MessageText(kAcceptTextNumber, kAcceptTextCode);
    NetSvrQuery::ShowVisitorNotice(kindIndex, text.c_str());
    if (NetSvrStateChartManager* chart = GetStateChart()) chart->BeginActivity(kBeingVisitedActivity);
    // The monitor job runs only for a join that got under way; OnVisitStep cancels it at step 0 or
    // 1.
    if (game.JoinHost(record.session, record.kindCode)) StartJob(kMonitorJob, kAnswerActivity, NewMonitorJob(record.kindCode));
}

void NetSvrVisitorManager::OnVisitRejected(const NetSvrVisitRejectRecord& record) {
    if (!m_enabled || m_state != kSummoning) return;
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        NetSvrVisitSlot& slot = m_slots[i];
        if (!slot.inUse || slot.playerId != record.visitorPlayerId) continue;
        // Just records the code while the summon job runs. The state change and the release of the
        // slot follow when that job's failure reaches OnJobFinished.
        if (IsJobRunning(kFirstSummonJob + i)) slot.reason = record.rejectCode;
        return;
    }
}

void NetSvrVisitorManager::OnVisitorRemoved(const NetSvrVisitorRemoveRecord& record) {
    if (!m_enabled || !m_searching) return;
    for (auto it = m_candidates.begin(); it != m_candidates.end(); ++it) {
        // Affects only candidates not yet picked, because a picked one has already left the list.
        if (it->player_id == record.visitorPlayerId) {
            m_candidates.erase(it);
            return;
        }
    }
}

// ---- What the online manager passes on.

void NetSvrVisitorManager::SetVisitKindEnabled(zk_uint8 code, bool on) {
    // The change reaches the availability sets, and through them the search and the answers to
    // requests, at the next RefreshAvailability.
    NetSvrQuery::SetVisitorBit(m_visitorMask, code, on);
    NetSvrQuery::SetVisitorBit2(m_hostMask, code, on);
}

bool NetSvrVisitorManager::IsVisitKindEnabled(zk_uint8 code) const {
    // A flag of 0 marks a kind this player hosts, looked up in the host mask; other kinds are
    // looked up in the visitor mask.
    return NetSvrQuery::VisitorFlag(code) == 0 ? NetSvrQuery::TestVisitorBit2(m_hostMask, code)
                                                : NetSvrQuery::TestVisitorBit(m_visitorMask, code);
}

bool NetSvrVisitorManager::IsVisitKindFree(zk_uint8 code) const {
    return NetSvrVisitorGame().IsVisitorCodeFree(code, NetSvrQuery::VisitorFlag(code) != 0);
}

void NetSvrVisitorManager::HasAvailableVisitKind(bool* flag) const {
    using namespace NetSvrVisitorManagerParts;
    if (flag == nullptr) return;
    if (!NetSvrVisitorGame().HasOnlineBootstrap()) {
        *flag = false;
        return;
    }
    NetSvrProperties* properties = Properties();
    // The flag also stays untouched when no kind qualifies, so the caller must initialise it.
    if (properties == nullptr) return;
    for (zk_int32 k = 0; k < kKindCount; ++k) {
        const zk_uint8 code = KindCode(k);
        const bool host = NetSvrQuery::VisitorFlag(code) == 0;
        // Hosted kinds are checked as multiplay the player opens, the others as requests the
        // player answers, each against its own availability set.
        const bool accepted = host ? properties->AcceptsMultiplay(code, 1, false) : properties->AcceptsMultiplayRequest(code, 1);
        const zk_uint32 bits = host ? m_hostAvailability.current : m_visitorAvailability.current;
        if (accepted && HasKindBit(bits, k)) {
            *flag = true;
            return;
        }
    }
}

void NetSvrVisitorManager::OnVisitStep(zk_uint8 code, zk_int32 step) {
    if (!NetSvrQuery::IsVisitorKind(code)) return;
    NetSvrStateChartManager* chart = GetStateChart();
    switch (step) {
        case 0:
        case 1:
            if (chart != nullptr && chart->IsActivityRunning(kBeingVisitedActivity)) chart->CancelActivity(kBeingVisitedActivity);
            // Runs even without a state chart, so the monitor job does not outlive the join.
            CancelJob(kMonitorJob);
            break;
        case 2:
            if (chart != nullptr && chart->IsActivityPermitted(kBeingVisitedActivity))
                chart->CompleteActivity(kBeingVisitedActivity);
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

void NetSvrVisitorManager::OnVisitorSessionEvent(zk_uint8 code, zk_uint32 playerId, zk_int32 type) {
    if (!NetSvrQuery::IsVisitorKind(code)) return;
    for (NetSvrVisitSlot& slot : m_slots) {
        if (!slot.inUse || slot.playerId != playerId) continue;
        if (type == 1) {
            // The guest has arrived, so the host goes through the wait timer before searching
            // again, while the slot stays in use for the end event.
            m_state = kWaiting;
            slot.outcome = 1;
        } else if (type == 2) {
            // Back to working, so the next update tries another candidate from the same list.
            m_state = kWorking;
            slot.outcome = 2;
        } else if (type == 3 && IsActivityAllowed(kVisitEndActivity)) {
            // The cooldown starts when the visit ends, not when it begins, and keeps CanHostVisit
            // false for this kind until it runs out.
            StartCooldown(NetSvrQuery::VisitorRow(code));
            slot.Clear();
            if (NetSvrStateChartManager* chart = GetStateChart()) {
                chart->BeginActivity(kVisitEndActivity);
                // Completed right after it begins: the end of a visit is a momentary event in the
                // chart, not a lasting activity.
                chart->CompleteActivity(kVisitEndActivity);
            }
        }
        return;
    }
}
