// The feature half of the loopback game server: measurements and announcements, the per-cell
// stores (bloodstains, ghosts, blood messages), summon and mirror-knight signs, characters and the
// player status picture.
//
// The choices these handlers make are listed in LoopbackHandlers.h.

#include <algorithm>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Network/Loopback/LoopbackHandlers.h"

namespace NetworkTest {
namespace LoopbackFeature {

namespace msg = Marn2RequestMessage;
using google_custom_ns::protobuf::MessageLite;

// Largest answer the two measuring handlers will build. MeasureBytes accepts exactly this size
// (1,048,576 bytes) and refuses one byte more before it allocates anything.
constexpr uint32_t kMaxMeasureBytes = 1u << 20;

// Copies the whole range between begin and end, so zero bytes inside the text survive; protobuf
// bytes fields arrive here as strings but hold binary data.
Bytes ToBytes(const ZKTX::ZKString& text) {
    return Bytes(text.begin(), text.end());
}

// Hands bytes to a protobuf setter through the callback. The data pointer of an empty vector may
// be null, so an empty value goes out as a valid pointer with length zero. The setter still runs,
// so the field counts as set, only empty.
template <class Setter>
void SetBytes(const Bytes& bytes, Setter set) {
    // Never read, since it is passed only with length zero; static so that the address stays valid
    // for as long as the setter might keep it.
    static const uint8_t kNothing = 0;
    set(bytes.empty() ? static_cast<const void*>(&kNothing) : bytes.data(), bytes.size());
}

// Turns the reply into a failure. Body and pushes are both cleared, so nothing that was prepared
// before the lookup failed can leave with the error. Handlers return straight after it, often as
// "return NotFound(call)", which is allowed because both are void.
void NotFound(LoopbackCall& call) {
    call.reply.result = 1;
    call.reply.detail = 2;
    call.reply.body.clear();
    call.reply.pushes.clear();
}

// The reference points into the world's player record, not at a copy, so callers use it at once to
// fill a message.
const std::string& UserId(LoopbackCall& call, uint32_t playerId) {
    return call.world.Player(playerId).userId;
}

// The answer of a request whose response has no fields (or no response at all).
void Empty(LoopbackCall& call) {
    // Clears only the body. Result, detail and any pushes already in the reply stay as they are,
    // which is why RemoveSign can call it after pushing and others before.
    call.reply.body.clear();
}

// Cell limits once per cell, in the request's order.
struct CellLimit {
    // The limits match the slots that a keep function returns in ListPerCell: slot 0 is held to
    // first, slot 1 to second. Lists with one kind of entry put 0 in second and never return slot
    // 1.
    uint32_t cellId;
    uint32_t first;
    uint32_t second;
};

// The first limit given for a cell wins. With {7, 3, 0} followed by {7, 10, 0}, cell 7 stays at 3.
// Without this, ListPerCell would walk the cell twice and list its entries twice.
void AddCell(std::vector<CellLimit>& cells, const CellLimit& limit) {
    for (const CellLimit& c : cells)
        if (c.cellId == limit.cellId) return;
    // Appending keeps the order of the request.
    cells.push_back(limit);
}

// Entries newest first.
template <class T>
std::vector<const T*> NewestFirst(const std::vector<T>& store) {
    // Pointers into the store, not copies: they hold only while the store neither grows nor
    // shrinks, so callers finish with them before changing it.
    std::vector<const T*> entries;
    for (const T& e : store) entries.push_back(&e);
    // Sorts by the order number and not by position in the store, because Refresh and
    // ReenterBloodMessage give an old entry a new order without moving it.
    std::sort(entries.begin(), entries.end(), [](const T* a, const T* b) { return a->order > b->order; });
    return entries;
}

// Per cell the newest up to its count (keep decides), then newest first over all cut at total.
template <class T, class Keep>
std::vector<const T*> ListPerCell(const std::vector<T>& store, uint32_t areaId, const std::vector<CellLimit>& cells,
                                  uint32_t total, Keep keep) {
    // Shared by the bloodstain, ghost and blood message lists. For example, cell A with limit 2
    // holds orders 5, 4 and 3, cell B with limit 1 holds 6, and total is 2: the cells yield 5, 4
    // and 6, sorting gives 6, 5, 4, and the cut leaves 6 and 5.
    std::vector<const T*> chosen;
    const std::vector<const T*> newest = NewestFirst(store);
    for (const CellLimit& cell : cells) {
        // Reset for each cell, one count per slot, so entries of one kind do not use up the other
        // kind's limit.
        uint32_t counts[2] = {0, 0};
        for (const T* e : newest) {
            if (e->areaId != areaId || e->cellId != cell.cellId) continue;
            // keep returns -1 to leave an entry out, or 0 or 1 to choose the limit it counts
            // against. A larger value would index past counts.
            const int slot = keep(*e);
            if (slot < 0) continue;
            const uint32_t limit = slot == 0 ? cell.first : cell.second;
            // Moves on instead of stopping, because a later entry may belong to the other slot,
            // which can still have room.
            if (counts[slot] >= limit) continue;
            ++counts[slot];
            chosen.push_back(e);
        }
    }
    // The entries were collected cell by cell, so they need sorting again before the cut;
    // otherwise the total would favour the cells named first over the newest entries.
    std::sort(chosen.begin(), chosen.end(), [](const T* a, const T* b) { return a->order > b->order; });
    // The cut only ever shortens: resizing to a larger total would pad the list with null pointers
    // that callers dereference. A total of 0 gives an empty list.
    if (chosen.size() > total) chosen.resize(total);
    return chosen;
}

// ---- measurements and announcements ----

void Ping(LoopbackCall& call) {
    msg::ServerPing request(call.Heap());
    if (!call.Parse(request)) return;
    msg::ServerPing response(call.Heap());
    // Echoes the sender's time unchanged, so the caller can work out the round trip from its own
    // clock alone.
    response.set_time(request.time());
    call.Answer(response);
}

// Returns only the time. The uploaded data has served its purpose by arriving, so it is neither
// stored nor sent back.
void UploadBandwidth(LoopbackCall& call) {
    msg::RequestMeasureUploadBandwidth request(call.Heap());
    if (!call.Parse(request)) return;
    msg::RequestMeasureUploadBandwidthResponse response(call.Heap());
    response.set_time(request.time());
    call.Answer(response);
}

// Fills out with size bytes from the world's random source. Returns false with the error already
// in the reply, so a caller just returns. A size of 0 succeeds with an empty buffer and draws no
// random number.
bool MeasureBytes(LoopbackCall& call, uint32_t size, Bytes* out) {
    if (size > kMaxMeasureBytes) {
        call.reply.result = 1;
        call.reply.detail = 3;
        return false;
    }
    out->resize(size);
    // One random word serves four bytes, lowest byte first. For size 6 the first word fills bytes
    // 0 to 3 and the second fills 4 and 5; the check on i + b drops its upper half. The cap above
    // also keeps i far from wrapping around.
    for (uint32_t i = 0; i < size; i += 4) {
        const uint32_t word = call.world.NextRandom();
        for (uint32_t b = 0; b < 4 && i + b < size; ++b) (*out)[i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    return true;
}

void DownloadBandwidth(LoopbackCall& call) {
    msg::RequestMeasureDownloadBandwidth request(call.Heap());
    if (!call.Parse(request)) return;
    Bytes data;
    if (!MeasureBytes(call, request.data_size(), &data)) return;
    msg::RequestMeasureDownloadBandwidthResponse response(call.Heap());
    response.set_time(request.time());
    // Sets the field even for a requested size of 0, so the response carries empty data and not a
    // missing field. Throughput differs here.
    SetBytes(data, [&](const void* p, size_t n) { response.set_data(p, n); });
    call.Answer(response);
}

void Throughput(LoopbackCall& call) {
    msg::RequestBenchmarkThroughput request(call.Heap());
    if (!call.Parse(request)) return;
    Bytes data;
    if (!MeasureBytes(call, request.data_size(), &data)) return;
    msg::RequestBenchmarkThroughputResponse response(call.Heap());
    response.set_time(request.time());
    // Leaves the data field unset when nothing was asked for, unlike DownloadBandwidth, which sets
    // it empty.
    if (!data.empty()) SetBytes(data, [&](const void* p, size_t n) { response.set_data(p, n); });
    call.Answer(response);
}

// Appends one message for each announcement, in the world's order. A null from a protobuf accessor
// ends the filling early, so the list keeps what was added up to then.
void FillAnnouncements(msg::AnnounceMessageDataList* list, const std::vector<LoopbackAnnouncement>& from) {
    if (list == nullptr) return;
    for (const LoopbackAnnouncement& a : from) {
        msg::AnnounceMessageData* m = list->add_announce_messages();
        if (m == nullptr) return;
        m->set_announce_value_1(a.values[0]);
        m->set_announce_value_2(a.values[1]);
        m->set_announce_value_3(a.values[2]);
        m->set_first_text(a.firstText.data(), a.firstText.size());
        m->set_second_text(a.secondText.data(), a.secondText.size());
        // An announcement without a date leaves the time field unset, so the receiver can tell "no
        // date" from a date of zeros.
        if (!a.hasDate) continue;
        msg::DateTime* t = m->mutable_time();
        if (t == nullptr) continue;
        // The date array runs from the largest unit to the smallest, year at index 0 to
        // millisecond at index 6.
        t->set_year(a.date[0]);
        t->set_month(a.date[1]);
        t->set_day(a.date[2]);
        t->set_hour(a.date[3]);
        t->set_minute(a.date[4]);
        t->set_second(a.date[5]);
        t->set_millisecond(a.date[6]);
    }
}

void AnnounceList(LoopbackCall& call) {
    msg::RequestGetAnnounceMessageList request(call.Heap());
    if (!call.Parse(request)) return;
    msg::RequestGetAnnounceMessageListResponse response(call.Heap());
    // The wire's first list is the caller's second.
    FillAnnouncements(response.mutable_announce_list_1(), call.world.secondAnnouncements);
    // The two lists cross over here on purpose; pairing them by matching numbers would swap what
    // the caller sees.
    FillAnnouncements(response.mutable_announce_list_2(), call.world.firstAnnouncements);
    call.Answer(response);
}

// ---- bloodstains and ghosts ----

void CreateBloodstain(LoopbackCall& call) {
    msg::RequestCreateBloodstain request(call.Heap());
    if (!call.Parse(request)) return;
    LoopbackBloodstain stain;
    // The id names the stain to clients, while order, taken below, only ranks it by age. They come
    // from separate counters and must not be used for each other.
    stain.id = call.world.NextId("bloodstain");
    stain.playerId = call.playerId;
    stain.areaId = request.area_id();
    stain.cellId = request.cell_id();
    // The stain's own data goes out with BloodstainList; the replay is stored beside it and is
    // sent only when DeadingGhost asks for this one stain.
    stain.data = ToBytes(request.bloodstain_data());
    stain.replay = ToBytes(request.ghost_data());
    stain.order = call.world.NextOrder();
    call.world.bloodstains.push_back(stain);
    Empty(call);
}

void BloodstainList(LoopbackCall& call) {
    msg::RequestGetBloodstainList request(call.Heap());
    if (!call.Parse(request)) return;
    // Gathers the limits first, so that a cell repeated in the request counts once.
    std::vector<CellLimit> cells;
    for (int i = 0; i < request.cell_limits_size(); ++i)
        AddCell(cells, {request.cell_limits(i).cell_id(), request.cell_limits(i).max_count(), 0});
    msg::RequestGetBloodstainListResponse response(call.Heap());
    // Every stain falls in slot 0, the asker's own included, so only max_count applies and the
    // second limit stays unused.
    for (const LoopbackBloodstain* s :
         ListPerCell(call.world.bloodstains, request.area_id(), cells, request.list_limit(),
                     [](const LoopbackBloodstain&) { return 0; })) {
        msg::BloodstainInfo* info = response.add_bloodstains();
        if (info == nullptr) break;
        info->set_area_id(s->areaId);
        info->set_cell_id(s->cellId);
        info->set_bloodstain_id(s->id);
        SetBytes(s->data, [&](const void* p, size_t n) { info->set_bloodstain_data(p, n); });
    }
    call.Answer(response);
}

// Fetches the replay of one stain. Id, area and cell must all match, so a known id with the wrong
// place is answered as not found.
void DeadingGhost(LoopbackCall& call) {
    msg::RequestGetDeadingGhost request(call.Heap());
    if (!call.Parse(request)) return;
    for (const LoopbackBloodstain& s : call.world.bloodstains) {
        if (s.id != request.bloodstain_id() || s.areaId != request.area_id() || s.cellId != request.cell_id()) continue;
        msg::RequestGetDeadingGhostResponse response(call.Heap());
        response.set_area_id(s.areaId);
        response.set_cell_id(s.cellId);
        response.set_bloodstain_id(s.id);
        // This is the ghost data given to CreateBloodstain, not an entry of the ghosts store that
        // CreateGhost fills.
        SetBytes(s.replay, [&](const void* p, size_t n) { response.set_ghost_data(p, n); });
        call.Answer(response);
        return;
    }
    NotFound(call);
}

// Stores a ghost that belongs to no bloodstain. Only GhostList reads this store, and the answer
// does not tell the sender the new id.
void CreateGhost(LoopbackCall& call) {
    msg::RequestCreateGhostData request(call.Heap());
    if (!call.Parse(request)) return;
    LoopbackGhost ghost;
    ghost.id = call.world.NextId("ghost");
    ghost.playerId = call.playerId;
    ghost.areaId = request.area_id();
    ghost.cellId = request.cell_id();
    ghost.data = ToBytes(request.ghost_data());
    ghost.order = call.world.NextOrder();
    call.world.ghosts.push_back(ghost);
    Empty(call);
}

void GhostList(LoopbackCall& call) {
    msg::RequestGetGhostDataList request(call.Heap());
    if (!call.Parse(request)) return;
    std::vector<CellLimit> cells;
    for (int i = 0; i < request.cell_limits_size(); ++i)
        AddCell(cells, {request.cell_limits(i).cell_id(), request.cell_limits(i).max_count(), 0});
    msg::RequestGetGhostDataListResponse response(call.Heap());
    // The area is set once for the whole answer, because ListPerCell lets through only ghosts of
    // that area.
    response.set_area_id(request.area_id());
    for (const LoopbackGhost* g : ListPerCell(call.world.ghosts, request.area_id(), cells, request.list_limit(),
                                              [](const LoopbackGhost&) { return 0; })) {
        msg::GhostData* data = response.add_ghosts();
        if (data == nullptr) break;
        // The cell id travels in this field; it is the only place where the receiver learns which
        // of the requested cells a ghost lies in.
        data->set_ghost_value_1(g->cellId);
        data->set_ghost_id(g->id);
        SetBytes(g->data, [&](const void* p, size_t n) { data->set_ghost_data(p, n); });
    }
    call.Answer(response);
}

// ---- blood messages ----

void CreateBloodMessage(LoopbackCall& call) {
    msg::RequestCreateBloodMessage request(call.Heap());
    if (!call.Parse(request)) return;
    LoopbackBloodMessage m;
    m.id = call.world.NextId("blood message");
    m.playerId = call.playerId;
    // The character id is kept as sent and not checked against the stored characters;
    // BloodMessageList returns it with the message.
    m.characterId = request.character_id();
    m.areaId = request.area_id();
    m.cellId = request.cell_id();
    m.data = ToBytes(request.message_data());
    m.order = call.world.NextOrder();
    call.world.bloodMessages.push_back(m);
    msg::RequestCreateBloodMessageResponse response(call.Heap());
    // The sender needs this id to remove, re-enter or look up the message later. m is a local
    // copy, so it can still be read after the push_back.
    response.set_blood_message_id(m.id);
    call.Answer(response);
}

// The sender's own message at that place, else null.
template <class Request>
LoopbackBloodMessage* OwnMessage(LoopbackCall& call, const Request& request) {
    // Does not look at the removed flag, since ReenterBloodMessage must be able to find a removed
    // message. Callers that need a message still on display check the flag themselves.
    LoopbackBloodMessage* m = call.world.FindBloodMessage(request.blood_message_id());
    if (m == nullptr || m->playerId != call.playerId || m->areaId != request.area_id() || m->cellId != request.cell_id())
        return nullptr;
    return m;
}

void RemoveBloodMessage(LoopbackCall& call) {
    msg::RequestRemoveBloodMessage request(call.Heap());
    if (!call.Parse(request)) return;
    LoopbackBloodMessage* m = OwnMessage(call, request);
    // Removing twice fails: the second request finds the flag set and is answered as not found.
    if (m == nullptr || m->removed) return NotFound(call);
    // Only marks the message. The entry keeps its id, data and rating count, which is what lets
    // ReenterBloodMessage bring it back under the same id.
    m->removed = true;
    Empty(call);
}

// Puts the sender's message back on display. It also accepts a message that was never removed,
// which then just moves to the front.
void ReenterBloodMessage(LoopbackCall& call) {
    msg::RequestReentryBloodMessage request(call.Heap());
    if (!call.Parse(request)) return;
    LoopbackBloodMessage* m = OwnMessage(call, request);
    if (m == nullptr) return NotFound(call);
    m->removed = false;
    // A fresh order makes the message count as newest, so the per-cell limits in BloodMessageList
    // drop others before it.
    m->order = call.world.NextOrder();
    Empty(call);
}

void BloodMessageList(LoopbackCall& call) {
    msg::RequestGetBloodMessageList request(call.Heap());
    if (!call.Parse(request)) return;
    std::vector<CellLimit> cells;
    for (int i = 0; i < request.cell_limits_size(); ++i) {
        const msg::BloodMessageCellLimitData& c = request.cell_limits(i);
        // Blood messages use both limits: max_count for messages of other players,
        // second_max_count for those of the asker.
        AddCell(cells, {c.cell_id(), c.max_count(), c.second_max_count()});
    }
    // Copied out because the keep function sees only an entry, not the call.
    const uint32_t asker = call.playerId;
    msg::RequestGetBloodMessageListResponse response(call.Heap());
    response.set_area_id(request.area_id());
    // The keep function leaves out removed messages with -1 and puts the asker's own in slot 1.
    // With limits 5 and 1, a cell gives up to five messages of others and one of the asker's,
    // however many of their own are newer.
    for (const LoopbackBloodMessage* m :
         ListPerCell(call.world.bloodMessages, request.area_id(), cells, request.list_limit(),
                     [asker](const LoopbackBloodMessage& e) { return e.removed ? -1 : e.playerId == asker ? 1 : 0; })) {
        msg::BloodMessageData* data = response.add_blood_messages();
        if (data == nullptr) break;
        data->set_player_id(m->playerId);
        data->set_character_id(m->characterId);
        data->set_blood_message_id(m->id);
        data->set_evaluation_count(m->ratingCount);
        SetBytes(m->data, [&](const void* p, size_t n) { data->set_message_data(p, n); });
        // The user id is looked up for each message, as the store keeps only the player id of the
        // author.
        const std::string& user = UserId(call, m->playerId);
        data->set_user_id(user.data(), user.size());
        data->set_cell_id(m->cellId);
    }
    call.Answer(response);
}

// Finds a message that is on display at the stated place, whoever wrote it. Compared with
// OwnMessage it drops the owner check and adds the removed check.
template <class Request>
LoopbackBloodMessage* PlacedMessage(LoopbackCall& call, const Request& request) {
    LoopbackBloodMessage* m = call.world.FindBloodMessage(request.blood_message_id());
    if (m == nullptr || m->removed || m->areaId != request.area_id() || m->cellId != request.cell_id()) return nullptr;
    return m;
}

void RateBloodMessage(LoopbackCall& call) {
    msg::RequestEvaluateBloodMessage request(call.Heap());
    if (!call.Parse(request)) return;
    LoopbackBloodMessage* m = PlacedMessage(call, request);
    if (m == nullptr) return NotFound(call);
    // Counted before the push is built, so a rating request that the author sends on receiving the
    // push already sees the new count.
    ++m->ratingCount;
    Empty(call);
    msg::PushRequestEvaluateBloodMessage push(call.Heap());
    // The id stands both inside the push and in the Push call below; the two have to agree.
    push.set_request_id(938);
    push.set_player_id(call.playerId);
    push.set_blood_message_id(m->id);
    const std::string& user = UserId(call, call.playerId);
    push.set_user_id(user.data(), user.size());
    // Goes to the author of the message, while the player and user id inside name the one who
    // rated it.
    call.Push(m->playerId, 938, push);
}

// Reads the count for any message on display, not only the sender's own, and changes nothing.
void BloodMessageRating(LoopbackCall& call) {
    msg::RequestGetBloodMessageEvaluation request(call.Heap());
    if (!call.Parse(request)) return;
    LoopbackBloodMessage* m = PlacedMessage(call, request);
    if (m == nullptr) return NotFound(call);
    msg::RequestGetBloodMessageEvaluationResponse response(call.Heap());
    response.set_blood_message_id(m->id);
    response.set_evaluation_count(m->ratingCount);
    call.Answer(response);
}

// ---- signs ----

void FillSignData(LoopbackCall& call, msg::SignData* data, const LoopbackSign& sign) {
    msg::SignInfo* info = data->mutable_sign_info();
    if (info != nullptr) {
        info->set_player_id(sign.ownerPlayerId);
        info->set_sign_id(sign.id);
    }
    data->set_area_id(sign.areaId);
    // Turns the bytes that MakeSign serialised back into a message. The partial parse accepts
    // bytes in which required fields are missing, and empty bytes are not parsed at all.
    msg::MatchingParameter* parameter = data->mutable_matching_parameter();
    if (parameter != nullptr && !sign.matchingParameter.empty())
        parameter->ParsePartialFromArray(sign.matchingParameter.data(), static_cast<int>(sign.matchingParameter.size()));
    SetBytes(sign.data, [&](const void* p, size_t n) { data->set_sign_data(p, n); });
    const std::string& user = UserId(call, sign.ownerPlayerId);
    data->set_user_id(user.data(), user.size());
    data->set_cell_id(sign.cellId);
    data->set_sign_type(sign.signType);
}

// Builds the part that both kinds of sign share. Area, cell and type are left for the caller:
// CreateSign sets them, CreateMirrorKnightSign does not. store names the id sequence, so each kind
// of sign draws from its own.
LoopbackSign MakeSign(LoopbackCall& call, const char* store, const MessageLite& parameter, const ZKTX::ZKString& data) {
    LoopbackSign sign;
    sign.id = call.world.NextId(store);
    sign.ownerPlayerId = call.playerId;
    sign.matchingParameter = LoopbackCall::Serialise(parameter);
    sign.data = ToBytes(data);
    // An absolute time on the world's clock, compared later when the handlers call ExpireSigns.
    sign.expiresAt = call.world.Now() + LoopbackWorld::kSignLifetimeSeconds;
    sign.order = call.world.NextOrder();
    return sign;
}

// Passes null through, as PlacedSign does, so lookup, owner check and place check can be nested
// and the caller tests one pointer at the end. A foreign sign looks the same as a missing one.
LoopbackSign* OwnSign(LoopbackCall& call, LoopbackSign* sign) {
    return sign != nullptr && sign->ownerPlayerId == call.playerId ? sign : nullptr;
}

LoopbackSign* PlacedSign(LoopbackSign* sign, uint32_t areaId, uint32_t cellId) {
    return sign != nullptr && sign->areaId == areaId && sign->cellId == cellId ? sign : nullptr;
}

// Starts the lifetime afresh from now, without adding what was left, and makes the sign the newest
// in its list.
void Refresh(LoopbackCall& call, LoopbackSign& sign) {
    sign.expiresAt = call.world.Now() + LoopbackWorld::kSignLifetimeSeconds;
    sign.order = call.world.NextOrder();
}

// Pushes the removal to every summoner and drops the sign from its store.
template <class Push>
void RemoveSign(LoopbackCall& call, std::vector<LoopbackSign>& store, const LoopbackSign* sign, uint32_t pushId) {
    // sign must point into store and be non-null. All pushes are built before the erase below,
    // because they read the owner, the id and the summoners through that pointer.
    for (uint32_t summoner : sign->summoners) {
        Push push(call.Heap());
        push.set_request_id(pushId);
        push.set_player_id(sign->ownerPlayerId);
        push.set_sign_id(sign->id);
        const std::string& user = UserId(call, sign->ownerPlayerId);
        push.set_user_id(user.data(), user.size());
        call.Push(summoner, pushId, push);
    }
    // Copied because remove_if moves later signs down over the removed one; comparing with
    // sign->id during the erase would read whatever had moved there.
    const uint32_t id = sign->id;
    store.erase(std::remove_if(store.begin(), store.end(), [id](const LoopbackSign& s) { return s.id == id; }),
                store.end());
    Empty(call);
}

template <class Push>
void SummonPush(LoopbackCall& call, LoopbackSign& sign, const ZKTX::ZKString& session, uint32_t pushId) {
    // Remembers the summoner in the sign. RejectPush accepts only applicants found here, and
    // RemoveSign notifies each of them.
    sign.summoners.insert(call.playerId);
    Push push(call.Heap());
    push.set_request_id(pushId);
    push.set_player_id(call.playerId);
    push.set_sign_id(sign.id);
    push.set_session_info(session.data(), session.size());
    const std::string& user = UserId(call, call.playerId);
    push.set_user_id(user.data(), user.size());
    Empty(call);
    // Sent to the owner of the sign. The player, user id and session info inside belong to the
    // summoner, so the owner knows whom to join.
    call.Push(sign.ownerPlayerId, pushId, push);
}

template <class Push>
void RejectPush(LoopbackCall& call, LoopbackSign* sign, uint32_t applicant, uint32_t code, uint32_t pushId) {
    // The erase both checks and uses up the application: an applicant who never summoned, or was
    // already rejected, gets not found and no push goes out. The null test must come first.
    if (sign == nullptr || sign->summoners.erase(applicant) == 0) return NotFound(call);
    Push push(call.Heap());
    push.set_request_id(pushId);
    msg::SignInfo* info = push.mutable_sign_info();
    if (info != nullptr) {
        info->set_player_id(sign->ownerPlayerId);
        info->set_sign_id(sign->id);
    }
    push.set_reject_code(code);
    // Names the caller, who is also the owner of the sign, since both reject handlers pass the
    // sign through OwnSign first.
    const std::string& user = UserId(call, call.playerId);
    push.set_user_id(user.data(), user.size());
    Empty(call);
    call.Push(applicant, pushId, push);
}

void CreateSign(LoopbackCall& call) {
    msg::RequestCreateSign request(call.Heap());
    if (!call.Parse(request)) return;
    // Expired signs are dropped before the store is used. Every sign handler does this first, also
    // because removing signs later could invalidate pointers already taken from the store.
    call.world.ExpireSigns();
    LoopbackSign sign = MakeSign(call, "sign", request.matching_parameter(), request.sign_data());
    sign.areaId = request.area_id();
    sign.cellId = request.cell_id();
    sign.signType = request.sign_type();
    call.world.signs.push_back(sign);
    msg::RequestCreateSignResponse response(call.Heap());
    response.set_sign_id(sign.id);
    call.Answer(response);
}

// Keeps a sign alive. Only its lifetime and order change; the stored data and matching parameter
// stay as they were created.
void UpdateSign(LoopbackCall& call) {
    msg::RequestUpdateSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    LoopbackSign* sign =
        PlacedSign(OwnSign(call, call.world.FindSign(request.sign_id())), request.area_id(), request.cell_id());
    if (sign == nullptr) return NotFound(call);
    Refresh(call, *sign);
    Empty(call);
}

void RemoveSummonSign(LoopbackCall& call) {
    msg::RequestRemoveSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    LoopbackSign* sign =
        PlacedSign(OwnSign(call, call.world.FindSign(request.sign_id())), request.area_id(), request.cell_id());
    if (sign == nullptr) return NotFound(call);
    // The template argument and the number belong together: the push type is built with this same
    // id. The sign must come from the store passed beside it.
    RemoveSign<msg::PushRequestRemoveSign>(call, call.world.signs, sign, 925);
}

void SignList(LoopbackCall& call) {
    msg::RequestGetSignList request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    msg::RequestGetSignListResponse response(call.Heap());
    // Collected over all cells before any sign is listed, so a sign the asker holds under one cell
    // is not sent again as new under another.
    std::vector<uint32_t> held;
    std::vector<uint32_t> seenCells;
    for (int i = 0; i < request.sign_cells_size(); ++i) {
        const msg::SignCellInfo& cell = request.sign_cells(i);
        for (int h = 0; h < cell.held_signs_size(); ++h) held.push_back(cell.held_signs(h).sign_id());
    }
    // Runs across all cells, unlike inCell. With a request maximum of 3 and two cells of maximum
    // 2, the first cell can give two signs and the second then only one, so cells named first are
    // served first.
    uint32_t total = 0;
    const std::vector<const LoopbackSign*> newest = NewestFirst(call.world.signs);
    for (int i = 0; i < request.sign_cells_size(); ++i) {
        const msg::SignCellInfo& cell = request.sign_cells(i);
        // A cell named twice is handled once, with the limits and held signs of its first mention;
        // signs held under the later mention still count in held.
        if (std::find(seenCells.begin(), seenCells.end(), cell.cell_id()) != seenCells.end()) continue;
        seenCells.push_back(cell.cell_id());
        for (int h = 0; h < cell.held_signs_size(); ++h) {
            const msg::SignInfo& info = cell.held_signs(h);
            const LoopbackSign* sign = call.world.FindSign(info.sign_id());
            // Confirms a held sign only if it still exists and has the owner the asker expects.
            // The asker learns that a sign is gone by its absence from the valid list.
            if (sign == nullptr || sign->ownerPlayerId != info.player_id()) continue;
            msg::SignInfo* valid = response.add_valid_signs();
            if (valid == nullptr) break;
            valid->set_player_id(sign->ownerPlayerId);
            valid->set_sign_id(sign->id);
        }
        uint32_t inCell = 0;
        for (const LoopbackSign* sign : newest) {
            // Tested before a sign is added, so a maximum of 0 for the cell or the request yields
            // no signs.
            if (inCell >= cell.max_count() || total >= request.max_count()) break;
            if (sign->areaId != request.area_id() || sign->cellId != cell.cell_id()) continue;
            // Players do not see their own signs here, which fits SummonSign, where summoning your
            // own sign is refused.
            if (sign->ownerPlayerId == call.playerId) continue;
            if (std::find(held.begin(), held.end(), sign->id) != held.end()) continue;
            msg::SignData* data = response.add_signs();
            if (data == nullptr) break;
            FillSignData(call, data, *sign);
            ++inCell;
            ++total;
        }
    }
    call.Answer(response);
}

void SummonSign(LoopbackCall& call) {
    msg::RequestSummonSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    LoopbackSign* sign = PlacedSign(call.world.FindSign(request.sign_info().sign_id()), request.area_id(), request.cell_id());
    // The sign must exist at that place, have the owner named in the request and belong to someone
    // else. Each failure gives the same not-found answer.
    if (sign == nullptr || sign->ownerPlayerId != request.sign_info().player_id() || sign->ownerPlayerId == call.playerId)
        return NotFound(call);
    SummonPush<msg::PushRequestSummonSign>(call, *sign, request.session_info(), 923);
}

// Sent by the owner of the sign to turn down one summoner; the sign itself stays and can be
// summoned again.
void RejectSign(LoopbackCall& call) {
    msg::RequestRejectSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    LoopbackSign* sign =
        PlacedSign(OwnSign(call, call.world.FindSign(request.sign_id())), request.area_id(), request.cell_id());
    RejectPush<msg::PushRequestRejectSign>(call, sign, request.applicant_player_id(), request.reject_code(), 924);
}

// Uses a store and id sequence separate from CreateSign, so the same number can name one sign of
// each kind.
void CreateMirrorKnightSign(LoopbackCall& call) {
    msg::RequestCreateMirrorKnightSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    LoopbackSign sign = MakeSign(call, "mirror knight sign", request.matching_parameter(), request.sign_data());
    call.world.mirrorKnightSigns.push_back(sign);
    msg::RequestCreateMirrorKnightSignResponse response(call.Heap());
    response.set_sign_id(sign.id);
    call.Answer(response);
}

void UpdateMirrorKnightSign(LoopbackCall& call) {
    msg::RequestUpdateMirrorKnightSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    // Mirror-knight signs have no place to compare, so ownership is the only check.
    LoopbackSign* sign = OwnSign(call, call.world.FindMirrorKnightSign(request.sign_id()));
    if (sign == nullptr) return NotFound(call);
    Refresh(call, *sign);
    Empty(call);
}

void RemoveMirrorKnightSign(LoopbackCall& call) {
    msg::RequestRemoveMirrorKnightSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    LoopbackSign* sign = OwnSign(call, call.world.FindMirrorKnightSign(request.sign_id()));
    if (sign == nullptr) return NotFound(call);
    RemoveSign<msg::PushRequestRemoveMirrorKnightSign>(call, call.world.mirrorKnightSigns, sign, 935);
}

void MirrorKnightSignList(LoopbackCall& call) {
    msg::RequestGetMirrorKnightSignList request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    msg::RequestGetMirrorKnightSignListResponse response(call.Heap());
    uint32_t count = 0;
    // No area, cell or held signs come into it: the newest signs of other players are listed until
    // max_count is reached.
    for (const LoopbackSign* sign : NewestFirst(call.world.mirrorKnightSigns)) {
        if (count >= request.max_count()) break;
        // Skipped before counting, so the asker's own signs do not use up the maximum.
        if (sign->ownerPlayerId == call.playerId) continue;
        msg::SignData* data = response.add_signs();
        if (data == nullptr) break;
        FillSignData(call, data, *sign);
        ++count;
    }
    call.Answer(response);
}

void SummonMirrorKnightSign(LoopbackCall& call) {
    msg::RequestSummonMirrorKnightSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    // Looked up by id alone, then held to the same owner conditions as SummonSign.
    LoopbackSign* sign = call.world.FindMirrorKnightSign(request.sign_info().sign_id());
    if (sign == nullptr || sign->ownerPlayerId != request.sign_info().player_id() || sign->ownerPlayerId == call.playerId)
        return NotFound(call);
    SummonPush<msg::PushRequestSummonMirrorKnightSign>(call, *sign, request.session_info(), 933);
}

void RejectMirrorKnightSign(LoopbackCall& call) {
    msg::RequestRejectMirrorKnightSign request(call.Heap());
    if (!call.Parse(request)) return;
    call.world.ExpireSigns();
    LoopbackSign* sign = OwnSign(call, call.world.FindMirrorKnightSign(request.sign_id()));
    RejectPush<msg::PushRequestRejectMirrorKnightSign>(call, sign, request.applicant_player_id(), request.reject_code(),
                                                       934);
}

// ---- characters and status ----

LoopbackCharacter& StoreCharacter(LoopbackCall& call, uint32_t characterId) {
    LoopbackCharacter* found = call.world.FindCharacter(call.playerId, characterId);
    if (found != nullptr) return *found;
    call.world.characters.push_back(LoopbackCharacter{call.playerId, characterId, Bytes()});
    return call.world.characters.back();
}

void UpdateCharacter(LoopbackCall& call) {
    msg::RequestUpdatePlayerCharacter request(call.Heap());
    if (!call.Parse(request)) return;
    // Replaces the data as a whole; an upload for an unknown character id creates that character.
    StoreCharacter(call, request.character_id()).data = ToBytes(request.character_data());
    Empty(call);
}

// Common ending of the two single-character requests, whose response types differ but share these
// fields. A null character becomes the not-found answer.
template <class Response>
void AnswerCharacter(LoopbackCall& call, const LoopbackCharacter* character) {
    if (character == nullptr) return NotFound(call);
    Response response(call.Heap());
    response.set_player_id(character->playerId);
    response.set_character_id(character->characterId);
    SetBytes(character->data, [&](const void* p, size_t n) { response.set_character_data(p, n); });
    call.Answer(response);
}

void GetCharacter(LoopbackCall& call) {
    msg::RequestGetPlayerCharacter request(call.Heap());
    if (!call.Parse(request)) return;
    // The player id comes from the request, not from the call, so a player can look up the
    // character of another.
    AnswerCharacter<msg::RequestGetPlayerCharacterResponse>(
        call, call.world.FindCharacter(request.player_id(), request.character_id()));
}

void GetLoginCharacter(LoopbackCall& call) {
    msg::RequestGetLoginPlayerCharacter request(call.Heap());
    if (!call.Parse(request)) return;
    const LoopbackPlayer* player = call.world.FindPlayer(request.player_id());
    // A login character id of 0 means none was chosen, so it is never looked up. Unknown player,
    // no choice and missing character all end as null and get one answer.
    const LoopbackCharacter* character =
        player == nullptr || player->loginCharacterId == 0
            ? nullptr
            : call.world.FindCharacter(player->playerId, player->loginCharacterId);
    AnswerCharacter<msg::RequestGetLoginPlayerCharacterResponse>(call, character);
}

void CharacterList(LoopbackCall& call) {
    msg::RequestGetPlayerCharacterList request(call.Heap());
    if (!call.Parse(request)) return;
    msg::RequestGetPlayerCharacterListResponse response(call.Heap());
    for (int i = 0; i < request.player_character_ids_size(); ++i) {
        const msg::PlayerCharacterID& id = request.player_character_ids(i);
        const LoopbackCharacter* c = call.world.FindCharacter(id.player_id(), id.character_id());
        // Unknown characters are left out without an error, so the answer can be shorter than the
        // request and must be matched by ids, not by position.
        if (c == nullptr) continue;
        msg::PlayerCharacterData* data = response.add_player_characters();
        if (data == nullptr) break;
        data->set_player_id(c->playerId);
        data->set_character_id(c->characterId);
        SetBytes(c->data, [&](const void* p, size_t n) { data->set_character_data(p, n); });
    }
    call.Answer(response);
}

void UpdateLoginCharacter(LoopbackCall& call) {
    msg::RequestUpdateLoginPlayerCharacter request(call.Heap());
    if (!call.Parse(request)) return;
    // An id of 0 asks for a new character and takes the next number; any other id is used as given
    // and returned unchanged.
    const uint32_t id = request.character_id() != 0 ? request.character_id() : call.world.NextId("character");
    // Creates an empty record if there is none, so GetLoginCharacter finds the character even
    // before its first data upload. Existing data is kept.
    StoreCharacter(call, id);
    call.world.Player(call.playerId).loginCharacterId = id;
    msg::RequestUpdateLoginPlayerCharacterResponse response(call.Heap());
    response.set_character_id(id);
    call.Answer(response);
}

void UpdateStatus(LoopbackCall& call) {
    // Parsed only to reject a malformed request; the values are then taken from the raw payload.
    msg::RequestUpdatePlayerStatus request(call.Heap());
    if (!call.Parse(request)) return;
    // Merged from the bytes as sent, so that no field the server's schema lacks is lost.
    std::vector<LoopbackWireField> fields;
    // Only fields with number 1 and wire type 2, protobuf's length-delimited form, hold a status
    // to merge. If field 1 occurs more than once, each is merged in the order sent, as protobuf
    // does for a repeated occurrence of a single message field.
    LoopbackWorld::SplitFields(call.payload, &fields);
    for (const LoopbackWireField& f : fields)
        if (f.number == 1 && f.wireType == 2) call.world.MergeStatus(call.playerId, f.payload);
    Empty(call);
}

// ---- registration ----

struct Entry {
    // The request id as it stands in the message header, which LoopbackGameServer::OnRequest reads
    // and uses to pick the handler.
    uint32_t id;
    void (*handler)(LoopbackCall&);
};

// A handler is reachable only through its row here. The table holds just constants and function
// addresses, so it is ready before RegisterAll runs during static initialisation.
const Entry kEntries[] = {
    {909, &Ping},
    {910, &UploadBandwidth},
    {911, &DownloadBandwidth},
    {951, &Throughput},
    {1004, &AnnounceList},
    {913, &CreateBloodstain},
    {914, &BloodstainList},
    {915, &DeadingGhost},
    {945, &CreateGhost},
    {946, &GhostList},
    {939, &CreateBloodMessage},
    {940, &RemoveBloodMessage},
    {941, &ReenterBloodMessage},
    {942, &BloodMessageList},
    {943, &RateBloodMessage},
    {944, &BloodMessageRating},
    {916, &CreateSign},
    {917, &UpdateSign},
    {918, &RemoveSummonSign},
    {919, &SignList},
    {920, &SummonSign},
    {922, &RejectSign},
    {926, &CreateMirrorKnightSign},
    {927, &UpdateMirrorKnightSign},
    {928, &RemoveMirrorKnightSign},
    {929, &MirrorKnightSignList},
    {930, &SummonMirrorKnightSign},
    {932, &RejectMirrorKnightSign},
    {936, &UpdateCharacter},
    {937, &GetCharacter},
    {947, &GetLoginCharacter},
    {949, &CharacterList},
    {950, &UpdateLoginCharacter},
    {952, &UpdateStatus},
};

bool RegisterAll() {
    bool all = true;
    // Register stands left of the && so that it runs for every entry; the other way round, the
    // first failure would stop all later registrations.
    for (const Entry& e : kEntries) all = LoopbackHandlers::Register(e.id, e.handler) && all;
    return all;
}

// Its initialiser is what performs the registration when the program starts; nothing else here
// calls RegisterAll.
const bool kRegistered = RegisterAll();

}  // namespace LoopbackFeature
}  // namespace NetworkTest
