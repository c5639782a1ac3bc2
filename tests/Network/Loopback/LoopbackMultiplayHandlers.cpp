/*
 * Plays the server side of the invasion, visit, quick match, relay, notification and ranking
 * requests against one in-memory LoopbackWorld. A table binds request ids to handlers during
 * static initialisation; a handler parses its request from the LoopbackCall, checks it, then
 * changes or reads the world and fills call.reply, with messages for other players leaving as
 * pushes. Applications and quick match entries share the list world.registrations and are told
 * apart by kind, so a reject or removal works only on what an earlier request stored there. The
 * functions at the end build pushes that answer no request and clear a player's registrations out
 * of the world.
 */
#include "Network/Loopback/LoopbackMultiplayHandlers.h"

#include <algorithm>
#include <set>

#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace NetworkTest {
namespace LoopbackMultiplay {

namespace msg = Marn2RequestMessage;
using Kind = LoopbackRegistration::Kind;

// Upper bound for one page of the ranking: a request for 500 entries gets at most 100, however
// long the list is.
constexpr uint32_t kMaxRankingPage = 100;

// Clears the body and the pushes too, so nothing prepared earlier goes out with a failure. It does
// not undo changes to the world, which is why the handlers make their checks before they store
// anything.
void Refuse(LoopbackCall& call) {
    call.reply.result = 1;
    call.reply.detail = 2;
    call.reply.body.clear();
    call.reply.pushes.clear();
}

// Copies the whole range instead of stopping at a terminator, so zero bytes inside a binary field
// survive.
Bytes ToBytes(const ZKTX::ZKString& text) {
    return Bytes(text.begin(), text.end());
}

// The data() of an empty vector may be null, so the setter is then given the address of a static
// byte with size 0 and sees a usable pointer in both cases. The pointer is borrowed from the
// vector, so the setter has to use it during the call.
template <class Setter>
void SetBytes(const Bytes& bytes, Setter set) {
    static const uint8_t kNothing = 0;
    set(bytes.empty() ? static_cast<const void*>(&kNothing) : bytes.data(), bytes.size());
}

// The pointer is borrowed from the player's record in the world; use it at once, before that
// record or its userId can change.
const char* UserId(LoopbackWorld& world, uint32_t playerId) {
    return world.Player(playerId).userId.c_str();
}

// An id the world does not know counts as not connected, so callers need no separate lookup.
bool Connected(const LoopbackWorld& world, uint32_t playerId) {
    const LoopbackPlayer* player = world.FindPlayer(playerId);
    return player != nullptr && player->connected;
}

// The player's merged status picture (empty when it never sent one or it does not read).
bool ReadStatus(const LoopbackWorld& world, uint32_t playerId, Marn2PlayerData::AllStatus& status) {
    const LoopbackPlayer* player = world.FindPlayer(playerId);
    if (player == nullptr || player->status.empty()) return false;
    // The partial parse accepts a status that lacks required fields, so a picture built from
    // pieces still reads. Callers therefore test the has_ methods before they rely on a part of
    // it.
    return status.ParsePartialFromArray(player->status.data(), static_cast<int>(player->status.size()));
}

// A player without a status, a location or an area id is in no area at all. Without the
// has_area_id check the field's default value could match a requested area.
bool InArea(const LoopbackWorld& world, uint32_t playerId, uint32_t areaId) {
    Marn2PlayerData::AllStatus status(LoopbackCall::Heap());
    return ReadStatus(world, playerId, status) && status.has_player_location() &&
           status.player_location().has_area_id() && status.player_location().area_id() == areaId;
}

// Status items 23 to 25: the visitor kinds 0 to 2 the player lets in.
bool VisitableAs(const LoopbackWorld& world, uint32_t playerId, uint32_t visitorType) {
    Marn2PlayerData::AllStatus status(LoopbackCall::Heap());
    if (!ReadStatus(world, playerId, status) || !status.has_item_using_info()) return false;
    const Marn2PlayerData::ItemUsingInfo& items = status.item_using_info();
    switch (visitorType) {
    case 0: return items.visit_kind_5_enabled();
    case 1: return items.visit_kind_11_enabled();
    case 2: return items.visit_kind_12_enabled();
    default: return false;
    }
}

// Connected players other than the asker that pass, ascending, at most maxCount.
template <class Pass>
std::vector<uint32_t> OtherPlayers(LoopbackCall& call, uint32_t maxCount, Pass pass) {
    std::vector<uint32_t> found;
    for (uint32_t id : call.world.ConnectedPlayers()) {
        // Tested before the push, so a maxCount of 0 gives an empty list and a maxCount of 2 stops
        // after the second match.
        if (found.size() >= maxCount) break;
        if (id != call.playerId && pass(id)) found.push_back(id);
    }
    return found;
}

// A reachable player for an application: connected and not the asker.
bool Reachable(LoopbackCall& call, uint32_t playerId) {
    return playerId != call.playerId && Connected(call.world, playerId);
}

// A quick match entry is identified by kind, type and player alone, so its callers pass 0 as a
// target that is ignored. The other kinds compare the target as well, which lets one player hold
// applications of the same type to several targets. The iterator is void after the next insertion
// into or erasure from registrations.
std::vector<LoopbackRegistration>::iterator FindRegistration(LoopbackWorld& world, Kind kind, uint32_t type,
                                                             uint32_t playerId, uint32_t targetPlayerId) {
    return std::find_if(world.registrations.begin(), world.registrations.end(), [&](const LoopbackRegistration& r) {
        return r.kind == kind && r.type == type && r.playerId == playerId &&
               (kind == Kind::QuickMatch || r.targetPlayerId == targetPlayerId);
    });
}

// Keeps an application of the asker to the target, once.
void KeepApplication(LoopbackCall& call, Kind kind, uint32_t type, uint32_t target, uint32_t areaId,
                     uint32_t domainId) {
    // An earlier application with the same kind, type and target is replaced, not kept beside the
    // new one. Applying to one player first from area 10 and then from area 20 leaves a single
    // entry, with area 20 and the later order number.
    auto found = FindRegistration(call.world, kind, type, call.playerId, target);
    if (found != call.world.registrations.end()) call.world.registrations.erase(found);
    LoopbackRegistration application;
    application.kind = kind;
    application.type = type;
    application.playerId = call.playerId;
    application.targetPlayerId = target;
    application.areaId = areaId;
    application.domainId = domainId;
    application.order = call.world.NextOrder();
    call.world.registrations.push_back(application);
}

// Ends the applicant's application to the asker; false when there is none.
bool EndApplication(LoopbackCall& call, Kind kind, uint32_t type, uint32_t applicant) {
    // The roles are the reverse of KeepApplication: the applicant is the stored playerId and the
    // asker is the stored target. A player can thus end only applications addressed to itself, and
    // a second attempt on the same one returns false.
    auto found = FindRegistration(call.world, kind, type, applicant, call.playerId);
    if (found == call.world.registrations.end()) return false;
    call.world.registrations.erase(found);
    return true;
}

// ---- invasions ----

void BreakInTargetList(LoopbackCall& call) {
    msg::RequestGetBreakInTargetList request(call.Heap());
    if (!call.Parse(request)) return;
    msg::RequestGetBreakInTargetListResponse response(call.Heap());
    // Area and domain are both echoed, but only the area selects the targets below.
    response.set_area_id(request.area_id());
    response.set_domain_id(request.domain_id());
    const uint32_t area = request.area_id();
    for (uint32_t id : OtherPlayers(call, request.max_count(), [&](uint32_t p) { return InArea(call.world, p, area); })) {
        msg::BreakInTargetData* target = response.add_break_in_targets();
        // A null entry is skipped, so the answer may hold fewer targets than were found.
        if (target == nullptr) continue;
        target->set_player_id(id);
        target->set_user_id(UserId(call.world, id));
    }
    call.Answer(response);
}

void BreakIn(LoopbackCall& call) {
    msg::RequestBreakInTarget request(call.Heap());
    if (!call.Parse(request)) return;
    const uint32_t type = request.break_in_type();
    const uint32_t target = request.target_player_id();
    // The type comes from the client and indexes kBreakInPushIds below, so it is bounded first. An
    // application to oneself or to a player who is not connected is refused before anything is
    // stored.
    if (type >= uint32_t(msg::kBreakInTypeCount) || !Reachable(call, target)) return Refuse(call);
    KeepApplication(call, Kind::BreakIn, type, target, request.area_id(), request.domain_id());
    msg::PushRequestBreakInTarget push(call.Heap());
    push.set_request_id(msg::kBreakInPushIds[type].target);
    push.set_player_id(call.playerId);
    push.set_user_id(UserId(call.world, call.playerId));
    push.set_break_in_type(type);
    push.set_area_id(request.area_id());
    push.set_domain_id(request.domain_id());
    // The id is read back from the message, so the id given to Push and the one inside the body
    // cannot drift apart.
    call.Push(target, push.request_id(), push);
    call.reply.body.clear();
}

void RejectBreakIn(LoopbackCall& call) {
    msg::RequestRejectBreakInTarget request(call.Heap());
    if (!call.Parse(request)) return;
    const uint32_t type = request.break_in_type();
    const uint32_t applicant = request.applicant_player_id();
    // The order matters: EndApplication erases the entry, and it runs only once the type is known
    // to be in range. Since the entry is gone afterwards, one application yields at most one
    // reject push.
    if (type >= uint32_t(msg::kBreakInTypeCount) || !EndApplication(call, Kind::BreakIn, type, applicant))
        return Refuse(call);
    msg::PushRequestRejectBreakInTarget push(call.Heap());
    push.set_request_id(msg::kBreakInPushIds[type].reject);
    // The asker was the target of the application, so it fills the target fields, while the push
    // itself goes to the applicant.
    push.set_target_player_id(call.playerId);
    push.set_reject_code(request.reject_code());
    push.set_target_user_id(UserId(call.world, call.playerId));
    push.set_break_in_type(type);
    call.Push(applicant, push.request_id(), push);
    call.reply.body.clear();
}

// ---- visits ----

void VisitorList(LoopbackCall& call) {
    msg::RequestGetVisitorList request(call.Heap());
    if (!call.Parse(request)) return;
    msg::RequestGetVisitorListResponse response(call.Heap());
    response.set_area_id(request.area_id());
    response.set_domain_id(request.domain_id());
    // This type indexes no table and needs no range check: VisitableAs is false for a kind it does
    // not know, so the answer is an empty list and not a refusal.
    const uint32_t type = request.visitor_type();
    for (uint32_t id :
         OtherPlayers(call, request.max_count(), [&](uint32_t p) { return VisitableAs(call.world, p, type); })) {
        msg::VisitorData* visitor = response.add_visitors();
        if (visitor == nullptr) continue;
        visitor->set_player_id(id);
        visitor->set_user_id(UserId(call.world, id));
    }
    call.Answer(response);
}

void Visit(LoopbackCall& call) {
    msg::RequestVisit request(call.Heap());
    if (!call.Parse(request)) return;
    const uint32_t type = request.visitor_type();
    const uint32_t target = request.visitor_player_id();
    if (type >= uint32_t(msg::kVisitorTypeCount) || !Reachable(call, target)) return Refuse(call);
    // The entry stays until the target rejects it, a repeated application replaces it, or Withdraw
    // clears it. Withdraw tells the target only when it is called for the applicant.
    KeepApplication(call, Kind::Visit, type, target, request.area_id(), request.domain_id());
    msg::PushRequestVisit push(call.Heap());
    push.set_request_id(msg::kVisitorPushIds[type].visit);
    push.set_applicant_player_id(call.playerId);
    push.set_applicant_user_id(UserId(call.world, call.playerId));
    // Only the sender's own session bytes travel.
    SetBytes(ToBytes(request.session_info()), [&](const void* p, size_t n) { push.set_session_info(p, n); });
    push.set_visitor_type(type);
    push.set_area_id(request.area_id());
    push.set_domain_id(request.domain_id());
    call.Push(target, push.request_id(), push);
    call.reply.body.clear();
}

void RejectVisit(LoopbackCall& call) {
    msg::RequestRejectVisit request(call.Heap());
    if (!call.Parse(request)) return;
    const uint32_t type = request.visitor_type();
    const uint32_t applicant = request.applicant_player_id();
    if (type >= uint32_t(msg::kVisitorTypeCount) || !EndApplication(call, Kind::Visit, type, applicant))
        return Refuse(call);
    msg::PushRequestRejectVisit push(call.Heap());
    push.set_request_id(msg::kVisitorPushIds[type].reject);
    // The visitor fields name the player who was applied to, as visitor_player_id does in the
    // request handled by Visit; here that is the asker who rejects.
    push.set_visitor_player_id(call.playerId);
    push.set_reject_code(request.reject_code());
    push.set_visitor_user_id(UserId(call.world, call.playerId));
    push.set_visitor_type(type);
    call.Push(applicant, push.request_id(), push);
    call.reply.body.clear();
}

// ---- quick match ----

msg::PushRequestRemoveQuickMatch* RemovalOf(LoopbackWorld& world, const LoopbackRegistration& r,
                                            msg::PushRequestRemoveQuickMatch& push) {
    // The type is used as an index without a check here. That holds because RegisterQuickMatch
    // refuses types outside the table before it stores an entry; another place that stores entries
    // of this kind must do the same.
    push.set_request_id(msg::kQuickMatchPushIds[r.type].remove);
    push.set_player_id(r.playerId);
    push.set_area_id(r.areaId);
    push.set_domain_id(r.domainId);
    push.set_user_id(UserId(world, r.playerId));
    push.set_type(r.type);
    return &push;
}

// Removes the host's registration of the type and the joins it holds; the removal pushes go to
// the joined players.
std::vector<LoopbackPush> RemoveQuickMatch(LoopbackWorld& world, uint32_t host, uint32_t type) {
    std::vector<LoopbackPush> pushes;
    auto found = FindRegistration(world, Kind::QuickMatch, type, host, 0);
    if (found == world.registrations.end()) return pushes;
    // Copied before the erase, which invalidates the iterator, because the push is still to be
    // built from the entry.
    const LoopbackRegistration registration = *found;
    world.registrations.erase(found);
    msg::PushRequestRemoveQuickMatch push(LoopbackCall::Heap());
    RemovalOf(world, registration, push);
    // The iterator advances only when nothing was erased, since erase already returns the next
    // element. With joins from players 5 and 6 the same message is queued twice, once for each of
    // them, and both joins are gone.
    for (auto it = world.registrations.begin(); it != world.registrations.end();) {
        if (it->kind == Kind::QuickMatchJoin && it->type == type && it->targetPlayerId == host) {
            pushes.push_back(LoopbackHandlers::MakePush(it->playerId, push));
            it = world.registrations.erase(it);
        } else {
            ++it;
        }
    }
    return pushes;
}

void RegisterQuickMatch(LoopbackCall& call) {
    msg::RequestRegisterQuickMatch request(call.Heap());
    if (!call.Parse(request)) return;
    const uint32_t type = request.type();
    if (type >= uint32_t(msg::kQuickMatchTypeCount)) return Refuse(call);
    auto found = FindRegistration(call.world, Kind::QuickMatch, type, call.playerId, 0);
    // The old entry is erased directly and not through RemoveQuickMatch, so players who joined
    // keep their joins and get no removal push when the host registers again.
    if (found != call.world.registrations.end()) call.world.registrations.erase(found);
    LoopbackRegistration registration;
    registration.kind = Kind::QuickMatch;
    registration.type = type;
    registration.playerId = call.playerId;
    registration.areaId = request.area_id();
    registration.domainId = request.domain_id();
    // Kept as serialised bytes because the request message ends with this call; SearchQuickMatch
    // parses them back for its answer.
    registration.matchingParameter = LoopbackCall::Serialise(request.matching_parameter());
    registration.order = call.world.NextOrder();
    call.world.registrations.push_back(registration);
    call.reply.body.clear();
}

void UnregisterQuickMatch(LoopbackCall& call) {
    msg::RequestUnregisterQuickMatch request(call.Heap());
    if (!call.Parse(request)) return;
    const uint32_t type = request.type();
    // The entry is looked up first because RemoveQuickMatch returns an empty list in two cases:
    // when there was no registration, and when there was one that nobody had joined. Only the
    // first is refused.
    if (type >= uint32_t(msg::kQuickMatchTypeCount) ||
        FindRegistration(call.world, Kind::QuickMatch, type, call.playerId, 0) == call.world.registrations.end())
        return Refuse(call);
    call.reply.pushes = RemoveQuickMatch(call.world, call.playerId, type);
    call.reply.body.clear();
}

void UpdateQuickMatch(LoopbackCall& call) {
    msg::RequestUpdateQuickMatch request(call.Heap());
    if (!call.Parse(request)) return;
    auto found = FindRegistration(call.world, Kind::QuickMatch, request.type(), call.playerId, 0);
    if (found == call.world.registrations.end()) return Refuse(call);
    // An update changes nothing but the order number, which puts the entry ahead of the older ones
    // in SearchQuickMatch.
    found->order = call.world.NextOrder();
    call.reply.body.clear();
}

void SearchQuickMatch(LoopbackCall& call) {
    msg::RequestSearchQuickMatch request(call.Heap());
    if (!call.Parse(request)) return;
    // These point into world.registrations, so nothing may be added to or erased from it until the
    // answer is built.
    std::vector<const LoopbackRegistration*> entries;
    for (const LoopbackRegistration& r : call.world.registrations) {
        if (r.kind == Kind::QuickMatch && r.type == request.type() && r.playerId != call.playerId) entries.push_back(&r);
    }
    // Newest first, and sorted before the cut so that the cut drops the oldest. Entries with
    // orders 4, 9 and 7 and a max_count of 2 give 9 and 7.
    std::sort(entries.begin(), entries.end(),
              [](const LoopbackRegistration* a, const LoopbackRegistration* b) { return a->order > b->order; });
    if (entries.size() > request.max_count()) entries.resize(request.max_count());
    msg::RequestSearchQuickMatchResponse response(call.Heap());
    for (const LoopbackRegistration* r : entries) {
        msg::QuickMatchData* data = response.add_quick_matches();
        if (data == nullptr) continue;
        data->set_player_id(r->playerId);
        data->set_area_id(r->areaId);
        data->set_domain_id(r->domainId);
        msg::MatchingParameter* parameter = data->mutable_matching_parameter();
        if (parameter != nullptr && !r->matchingParameter.empty())
            parameter->ParsePartialFromArray(r->matchingParameter.data(), static_cast<int>(r->matchingParameter.size()));
        data->set_user_id(UserId(call.world, r->playerId));
    }
    call.Answer(response);
}

void JoinQuickMatch(LoopbackCall& call) {
    msg::RequestJoinQuickMatch request(call.Heap());
    if (!call.Parse(request)) return;
    const uint32_t type = request.type();
    const uint32_t target = request.target_player_id();
    // The target must be connected and also host an entry of this very type; a registration under
    // another type does not count.
    if (type >= uint32_t(msg::kQuickMatchTypeCount) || !Reachable(call, target) ||
        FindRegistration(call.world, Kind::QuickMatch, type, target, 0) == call.world.registrations.end())
        return Refuse(call);
    // The join is stored under its own kind with the host as its target, which is how
    // RemoveQuickMatch finds the players to tell and RejectQuickMatch finds the one to drop.
    KeepApplication(call, Kind::QuickMatchJoin, type, target, request.area_id(), request.domain_id());
    msg::PushRequestJoinQuickMatch push(call.Heap());
    push.set_request_id(msg::kQuickMatchPushIds[type].join);
    push.set_applicant_player_id(call.playerId);
    push.set_applicant_user_id(UserId(call.world, call.playerId));
    push.set_area_id(request.area_id());
    push.set_domain_id(request.domain_id());
    push.set_type(type);
    call.Push(target, push.request_id(), push);
    call.reply.body.clear();
}

void RejectQuickMatch(LoopbackCall& call) {
    msg::RequestRejectQuickMatch request(call.Heap());
    if (!call.Parse(request)) return;
    const uint32_t type = request.type();
    const uint32_t applicant = request.applicant_player_id();
    if (type >= uint32_t(msg::kQuickMatchTypeCount) || !EndApplication(call, Kind::QuickMatchJoin, type, applicant))
        return Refuse(call);
    msg::PushRequestRejectQuickMatch push(call.Heap());
    push.set_request_id(msg::kQuickMatchPushIds[type].reject);
    push.set_target_player_id(call.playerId);
    push.set_target_user_id(UserId(call.world, call.playerId));
    // Area and domain come from the host's own request; the stored join has already been erased at
    // this point.
    push.set_area_id(request.area_id());
    push.set_domain_id(request.domain_id());
    push.set_reject_code(request.reject_code());
    push.set_type(type);
    call.Push(applicant, push.request_id(), push);
    call.reply.body.clear();
}

// ---- the relay ----

// The allowance message with its sender stamped; false when the body is not that message whole.
template <class Allowance>
bool Restamp(const Bytes& body, uint32_t sender, Bytes* stamped) {
    Allowance allowance(LoopbackCall::Heap());
    // This is the full parse, not the partial one: a message that lacks a required field is not
    // passed on.
    if (body.empty() || !allowance.ParseFromArray(body.data(), static_cast<int>(body.size()))) return false;
    // Whatever id the sender wrote is overwritten, so the receiver sees the player who really sent
    // the allowance. That player is the target from the applicant's point of view, hence the
    // field.
    allowance.set_target_player_id(sender);
    *stamped = LoopbackCall::Serialise(allowance);
    return !stamped->empty();
}

void Relay(LoopbackCall& call) {
    msg::RequestSendMessageToPlayers request(call.Heap());
    if (!call.Parse(request)) return;
    // The reply is the same whether the message is passed on or dropped, so the sender cannot
    // tell; a test finds the dropped ones in droppedRelays.
    call.reply.body.clear();
    const Bytes body = ToBytes(request.push_message());
    msg::PushRequestHeader header(call.Heap());
    uint32_t pushId = 0;
    // Only the id is needed to choose the message type, so the body is first read partially as a
    // bare header. An empty or unreadable body leaves pushId at 0, which matches no case and ends
    // up among the dropped relays.
    if (!body.empty() && header.ParsePartialFromArray(body.data(), static_cast<int>(body.size())))
        pushId = header.request_id();
    Bytes stamped;
    bool relayed = false;
    switch (pushId) {
    // The id decides which allowance type the body must parse as. An id not listed here is not
    // relayed, so a new kind of relayed message needs its own case.
    case 955:
    case 959:
    case 963:
    case 967: relayed = Restamp<msg::PushRequestAllowBreakInTarget>(body, call.playerId, &stamped); break;
    case 996:
    case 997: relayed = Restamp<msg::PushRequestAllowQuickMatch>(body, call.playerId, &stamped); break;
    default: break;
    }
    if (!relayed) {
        call.world.droppedRelays.push_back(LoopbackRecord{call.playerId, pushId, body});
        return;
    }
    std::set<uint32_t> sent;
    for (int i = 0; i < request.player_id_size(); ++i) {
        const uint32_t target = request.player_id(i);
        // A repeated id is sent to once: the list 3, 5, 3 gives two pushes, to 3 and then to 5.
        if (!sent.insert(target).second) continue;
        call.reply.pushes.push_back(LoopbackPush{target, pushId, stamped});
    }
}

// ---- notifications ----

template <class Notification>
void Record(LoopbackCall& call) {
    Notification request(call.Heap());
    if (!call.Parse(request)) return;
    // The parse above only shows that the payload reads as a Notification. The raw bytes are kept
    // with the sender and the request id, so a test can read every field again; a payload that
    // does not parse leaves no record.
    call.world.notifications.push_back(LoopbackRecord{call.playerId, call.requestId, call.payload});
    call.reply.body.clear();
}

void RingBell(LoopbackCall& call) {
    msg::RequestNotifyRingBell request(call.Heap());
    if (!call.Parse(request)) return;
    msg::PushRequestNotifyRingBell push(call.Heap());
    push.set_request_id(1007);
    push.set_player_id(call.playerId);
    push.set_area_id(request.area_id());
    SetBytes(ToBytes(request.ring_bell_data()), [&](const void* p, size_t n) { push.set_ring_bell_data(p, n); });
    const uint32_t area = request.area_id();
    // UINT32_MAX lifts the limit, so every other connected player in the area hears the bell. The
    // one who rang is left out by OtherPlayers.
    for (uint32_t id : OtherPlayers(call, UINT32_MAX, [&](uint32_t p) { return InArea(call.world, p, area); }))
        call.Push(id, 1007, push);
    call.reply.body.clear();
}

void TotalDeathCount(LoopbackCall& call) {
    msg::RequestGetTotalDeathCount request(call.Heap());
    if (!call.Parse(request)) return;
    uint64_t deaths = 0;
    // The total is counted from the stored notifications on each request, so there is no counter
    // to keep in step. Only id 1009 counts: records 1009, 1005, 1009 give 2, and an offline count
    // sent under 1010 adds nothing.
    for (const LoopbackRecord& record : call.world.notifications) deaths += record.requestId == 1009 ? 1 : 0;
    msg::RequestGetTotalDeathCountResponse response(call.Heap());
    response.set_total_death_count(deaths);
    call.Answer(response);
}

// ---- the power-stone ranking ----

std::vector<const LoopbackRankingEntry*> Ranked(const LoopbackWorld& world) {
    // The pointers refer to entries of world.ranking and are void once an entry is added.
    std::vector<const LoopbackRankingEntry*> entries;
    for (const LoopbackRankingEntry& e : world.ranking) entries.push_back(&e);
    std::stable_sort(entries.begin(), entries.end(), [](const LoopbackRankingEntry* a, const LoopbackRankingEntry* b) {
        // More stones come first, and on a tie the entry created earlier. Counts of 50, 80 and 50
        // with orders 1, 2 and 3 rank as orders 2, 1, 3.
        return a->powerStoneCount != b->powerStoneCount ? a->powerStoneCount > b->powerStoneCount : a->order < b->order;
    });
    return entries;
}

void FillRanking(const LoopbackRankingEntry& entry, uint32_t rank, msg::PowerStoneRankingData* data) {
    if (data == nullptr) return;
    data->set_player_id(entry.playerId);
    data->set_character_id(entry.characterId);
    // The rank is the position in Ranked counted from 1. It is worked out for each answer and not
    // stored, so it follows later registrations by other players.
    data->set_ranking_value_3(rank);
    data->set_ranking_value_4(entry.powerStoneCount);
    data->set_ranking_value_5(0);
    SetBytes(entry.playerInfo, [&](const void* p, size_t n) { data->set_player_info(p, n); });
}

void RegisterPowerStones(LoopbackCall& call) {
    msg::RequestRegisterPowerStoneData request(call.Heap());
    if (!call.Parse(request)) return;
    LoopbackRankingEntry* entry = nullptr;
    // An entry belongs to a player and a character together, so two characters of one player are
    // ranked apart.
    for (LoopbackRankingEntry& e : call.world.ranking) {
        if (e.playerId == call.playerId && e.characterId == request.character_id()) entry = &e;
    }
    if (entry == nullptr) {
        call.world.ranking.push_back(LoopbackRankingEntry());
        // Taken after the push_back, since growing the vector can move the entries.
        entry = &call.world.ranking.back();
        entry->playerId = call.playerId;
        entry->characterId = request.character_id();
        // Set only on creation, so later additions do not cost the entry its place in a tie.
        entry->order = call.world.NextOrder();
    }
    // The count adds up while the player info is replaced: reports of 30 and then 20 raise the
    // count by 50 and leave the info of the second.
    entry->powerStoneCount += request.power_stone_count();
    entry->playerInfo = ToBytes(request.player_info());
    call.reply.body.clear();
}

void RankingPage(LoopbackCall& call) {
    msg::RequestGetPowerStoneRanking request(call.Heap());
    if (!call.Parse(request)) return;
    const std::vector<const LoopbackRankingEntry*> ranked = Ranked(call.world);
    // Ranks start at 1 and a start of 0 is read as 1, which keeps the index rank - 1 below in
    // range. The 64-bit type keeps first + count from wrapping when the start is near the 32-bit
    // limit.
    const uint64_t first = request.start_rank() == 0 ? 1 : request.start_rank();
    const uint64_t count = std::min<uint64_t>(request.count(), kMaxRankingPage);
    msg::RequestGetPowerStoneRankingResponse response(call.Heap());
    // Stops at whichever ends first, the page or the list: with 5 entries, a start of 4 and a
    // count of 10 give ranks 4 and 5. A start past the end gives an empty page, not a refusal.
    for (uint64_t rank = first; rank < first + count && rank <= ranked.size(); ++rank)
        FillRanking(*ranked[rank - 1], uint32_t(rank), response.add_ranking_data());
    call.Answer(response);
}

void OwnRanking(LoopbackCall& call) {
    msg::RequestGetPowerStoneMyRanking request(call.Heap());
    if (!call.Parse(request)) return;
    const std::vector<const LoopbackRankingEntry*> ranked = Ranked(call.world);
    for (size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i]->playerId != call.playerId || ranked[i]->characterId != request.character_id()) continue;
        msg::RequestGetPowerStoneMyRankingResponse response(call.Heap());
        FillRanking(*ranked[i], uint32_t(i + 1), response.mutable_ranking_data());
        call.Answer(response);
        return;
    }
    // A character that was never registered has no rank, so the request fails instead of returning
    // an empty entry.
    Refuse(call);
}

void RankingCount(LoopbackCall& call) {
    msg::RequestGetPowerStoneRankingRecordCount request(call.Heap());
    if (!call.Parse(request)) return;
    msg::RequestGetPowerStoneRankingRecordCountResponse response(call.Heap());
    // Counts entries, not players: someone registered with two characters adds two.
    response.set_record_count(uint32_t(call.world.ranking.size()));
    call.Answer(response);
}

// ---- registration ----

struct Entry {
    uint32_t id;
    void (*handler)(LoopbackCall&);
};

// A request id reaches its handler only through a line here. Notifications that merely have to be
// kept need no function of their own, just Record with their message type.
const Entry kEntries[] = {
    {800, &Relay},
    {978, &BreakInTargetList},
    {979, &BreakIn},
    {980, &RejectBreakIn},
    {981, &VisitorList},
    {982, &Visit},
    {983, &RejectVisit},
    {985, &RegisterQuickMatch},
    {986, &UnregisterQuickMatch},
    {987, &UpdateQuickMatch},
    {988, &SearchQuickMatch},
    {989, &JoinQuickMatch},
    {990, &RejectQuickMatch},
    {984, &Record<msg::RequestNotifyMirrorKnight>},
    {1000, &Record<msg::RequestNotifyJoinGuestPlayer>},
    {1001, &Record<msg::RequestNotifyLeaveGuestPlayer>},
    {1002, &Record<msg::RequestNotifyJoinSession>},
    {1003, &Record<msg::RequestNotifyLeaveSession>},
    {1005, &Record<msg::RequestNotifyKillPlayer>},
    {1009, &Record<msg::RequestNotifyDeath>},
    {1010, &Record<msg::RequestNotifyOfflineDeathCount>},
    {1014, &Record<msg::RequestNotifyKillEnemy>},
    {1015, &Record<msg::RequestNotifyBuyItem>},
    {1017, &Record<msg::RequestNotifyDisconnectSession>},
    {1006, &RingBell},
    {1008, &TotalDeathCount},
    {1011, &RegisterPowerStones},
    {1012, &RankingPage},
    {1013, &OwnRanking},
    {1016, &RankingCount},
};

bool RegisterAll() {
    bool all = true;
    // Register stands to the left of && so that it runs for each entry. The other way round, one
    // failure would skip all the entries after it.
    for (const Entry& e : kEntries) all = LoopbackHandlers::Register(e.id, e.handler) && all;
    return all;
}

// Initialising this constant is what runs the registration, so no call from a test is needed. It
// also means that LoopbackHandlers::Register has to work during static initialisation.
const bool kRegistered = RegisterAll();

// ---- what the server sends of its own accord ----

void SetDate(msg::DateTime* out, const DateTime& date) {
    // Accepting null lets callers pass the result of a mutable_ method straight in.
    if (out == nullptr) return;
    out->set_year(date.year);
    out->set_month(date.month);
    out->set_day(date.day);
    out->set_hour(date.hour);
    out->set_minute(date.minute);
    out->set_second(date.second);
    out->set_millisecond(date.millisecond);
}

}  // namespace LoopbackMultiplay

// Hosted quick matches go first, through RemoveQuickMatch, because the plain loop below would
// erase them without telling the joined players. For a host joined by 5 and 6 who also applied to
// visit 7, the pushes go to 5, 6 and then 7.
std::vector<LoopbackPush> LoopbackMultiplay::Withdraw(LoopbackWorld& world, uint32_t playerId) {
    std::vector<LoopbackPush> pushes;
    for (uint32_t type = 0; type < uint32_t(msg::kQuickMatchTypeCount); ++type) {
        std::vector<LoopbackPush> removed = RemoveQuickMatch(world, playerId, type);
        pushes.insert(pushes.end(), removed.begin(), removed.end());
    }
    for (auto it = world.registrations.begin(); it != world.registrations.end();) {
        const bool own = it->playerId == playerId;
        // Entries go when the player is on either side, as applicant or as target, so no
        // application is left pointing at someone who has withdrawn.
        if (!own && it->targetPlayerId != playerId) {
            ++it;
            continue;
        }
        // Of the entries erased in this loop, only the player's own visit applications are
        // announced, to the player applied to. The type check guards the index into
        // kVisitorPushIds; an entry that fails it is still erased.
        if (own && it->kind == Kind::Visit && it->type < uint32_t(msg::kVisitorTypeCount)) {
            msg::PushRequestRemoveVisitor push(LoopbackCall::Heap());
            push.set_request_id(msg::kVisitorPushIds[it->type].remove);
            push.set_visitor_player_id(playerId);
            push.set_visitor_user_id(UserId(world, playerId));
            push.set_visitor_type(it->type);
            pushes.push_back(LoopbackHandlers::MakePush(it->targetPlayerId, push));
        }
        it = world.registrations.erase(it);
    }
    return pushes;
}

LoopbackPush LoopbackMultiplay::TextMessagePush(uint32_t targetPlayerId, const std::string& text, const DateTime& date,
                                                uint32_t language, uint32_t textAttribute) {
    msg::ManagementTextMessage push(LoopbackCall::Heap());
    push.set_request_id(msg::kPushManagementText);
    // Passed as a C string, so the text ends at its first zero byte.
    push.set_text(text.c_str());
    SetDate(push.mutable_time(), date);
    push.set_language(language);
    push.set_value_5(textAttribute);
    return LoopbackHandlers::MakePush(targetPlayerId, push);
}

LoopbackPush LoopbackMultiplay::RegulationUpdatePush(uint32_t targetPlayerId, const std::vector<RegulationDiff>& diffs) {
    msg::RegulationFileUpdatePushMessage push(LoopbackCall::Heap());
    push.set_request_id(msg::kPushRegulationFileUpdate);
    msg::RegulationFileUpdateMessage* update = push.mutable_update();
    for (const RegulationDiff& diff : diffs) {
        // Without the nested update message every diff is skipped, and the push still goes out
        // with its id alone.
        msg::RegulationFileDiffData* data = update != nullptr ? update->add_diffs() : nullptr;
        if (data == nullptr) continue;
        data->set_regulation_version(diff.version);
        data->set_base_regulation_version(diff.baseVersion);
        data->set_path(diff.path.c_str());
        // Unlike the path, the diff data travels with its size, so it may contain zero bytes or be
        // empty.
        SetBytes(diff.data, [&](const void* p, size_t n) { data->set_diff_data(p, n); });
        SetDate(data->mutable_first_time(), diff.start);
        SetDate(data->mutable_second_time(), diff.end);
    }
    return LoopbackHandlers::MakePush(targetPlayerId, push);
}

LoopbackPush LoopbackMultiplay::UploadConfigPush(uint32_t targetPlayerId, const std::vector<uint32_t>& statusItemIds,
                                                 uint32_t statusInterval, uint32_t characterInterval,
                                                 uint32_t killCountInterval) {
    msg::PlayerInfoUploadConfigPushMessage push(LoopbackCall::Heap());
    push.set_request_id(msg::kPushPlayerInfoUploadConfig);
    msg::PlayerStatusUploadConfig* config = push.mutable_upload_config();
    // The status interval and the item ids sit in the nested config, the other two intervals on
    // the push itself, so those two are set even when the config is null.
    if (config != nullptr) {
        for (uint32_t id : statusItemIds) config->add_status_item_ids(id);
        config->set_status_interval(statusInterval);
    }
    push.set_character_interval(characterInterval);
    push.set_third_interval(killCountInterval);
    return LoopbackHandlers::MakePush(targetPlayerId, push);
}

}  // namespace NetworkTest
