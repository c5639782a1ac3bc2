/*
 * Keeps the player's own and read messages, the signs that show them and the ids already rated in
 * step with the server, through jobs whose ends come back to OnJobFinished. Update drives the
 * cycle: a list timer ends, RequestBloodMessageList asks for the nearby cells, the answer lands in
 * m_received and ApplyReceived turns it into signs. Writing runs as a job sequence in which
 * CreateProxy places the sign and leaves its handle in m_pendingSign, and the create's end then
 * files it in the history or takes it away. The history exists only between Initialize and
 * Finalize, so methods that use it test for null first. SaveData and LoadData must agree on the
 * same record layout.
 */
#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrBloodMessagePushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

NetSvrBloodMessageManager::NetSvrBloodMessageManager(INetSvrBloodMessageGame* game) : m_game(game) {
    // EvaluateBloodMessage keeps at most 100 ids here, so reserving them up front spares it later
    // reallocations.
    m_rated.reserve(kRatedCapacity);
}

NetSvrBloodMessageManager::~NetSvrBloodMessageManager() { Finalize(); }

// True only when both bounds were read. On false, own may already have been overwritten although
// read was not, so callers must not use either value.
bool NetSvrBloodMessageManager::ReadCapacities(zk_uint32& own, zk_uint32& read) const {
    return m_game != nullptr && m_game->GetParamU32(kOwnCapacityParam, own) &&
           m_game->GetParamU32(kReadCapacityParam, read);
}

bool NetSvrBloodMessageManager::Initialize() {
    // The parameters may load after the online manager is set up: the history starts with the
    // fallback bounds then and takes the parameters' at login.
    zk_uint32 own = kFallbackCapacity, read = kFallbackCapacity;
    // Both values are set again because a failed read can have changed the first one only.
    if (!ReadCapacities(own, read)) own = read = kFallbackCapacity;
    // A repeated Initialize replaces the history and its messages. If the allocation then fails,
    // m_history is null and the method returns false.
    delete m_history;
    m_history = new (std::nothrow) NetSvrBloodMessageHistory(own, read);
    if (m_history == nullptr) return false;
    m_history->SetSignCounter(m_game);
    return true;
}

// Resetting the pointer lets this run more than once, which happens when the owner calls it before
// the destructor does.
void NetSvrBloodMessageManager::Finalize() {
    delete m_history;
    m_history = nullptr;
}

// Empties the history but keeps the object, so the manager stays usable without another
// Initialize. The fallback placement is left as it is.
void NetSvrBloodMessageManager::Close() {
    if (m_history != nullptr) m_history->Clear();
    m_rated.clear();
}

// Reads into locals first, so the last known placement survives when the sign set has none at the
// moment. CreateBloodMessage falls back on it and SaveData stores it.
void NetSvrBloodMessageManager::KeepWritePlacement() {
    NetSvrSignPlacement placement;
    zk_uint8 floor = 0;
    if (m_game != nullptr && m_game->GetWritePlacement(placement, floor)) {
        m_fallback = placement;
        m_fallbackFloor = floor;
    }
}

void NetSvrBloodMessageManager::OnLogout() {
    KeepWritePlacement();
    CancelAllJobs();
    // PlaceOwnMessages skips records with a non-zero handle, so forgetting the handles here is
    // what lets the next login place these messages again.
    if (m_history != nullptr && IsActivityAllowed(kShowOwnAfterLogin))
        for (zk_uint32 i = 0; i < m_history->GetOwnCount(); ++i) m_history->SetSignHandle(i, 0);
}

void NetSvrBloodMessageManager::OnReset() {
    // With the handle at 0, a create that reports its end after this point returns early in
    // OnJobFinished and touches neither signs nor history.
    m_pendingSign = 0;
    CancelAllJobs();
}

namespace NetSvrBloodMessageCreate {

// Builds the create request when the 2 s wait has passed: places the message in the world at
// once and sends it with its position local to its map area.
class CreateProxy : public NetSvrJobProxy {
public:
    // Content, placement and floor are copied at the moment of writing, so the message appears
    // where the player wrote it even if they move during the wait.
    CreateProxy(NetSvrBloodMessageManager* manager, const BloodMessageContent& content,
                const NetSvrSignPlacement& placement, zk_uint8 floorIndex)
        : m_manager(manager), m_content(content), m_placement(placement), m_floor(floorIndex) {}
    // Runs only when the sequence reaches this step. A null answer means there is no request to
    // send, because the area is not loaded, the sign could not be placed or the game refused the
    // request.
    INetSvrJob* CreateJob() override {
        INetSvrBloodMessageGame* game = m_manager->GetGame();
        // A placement's position is local to its area already (as the sign sets keep it); the
        // area must be loaded.
        zk_float32 origin[3];
        if (game == nullptr || !game->GetAreaOrigin(m_placement.mapId, origin)) return nullptr;
        NetSvrBloodMessageAppData data;
        data.position[0] = m_placement.x;
        data.position[1] = m_placement.y;
        data.position[2] = m_placement.z;
        data.yaw = m_placement.yaw;
        data.floorIndex = m_floor;
        data.content = m_content;
        const zk_uint32 handle = game->CreateOwnMessage(m_placement, m_floor, m_content);
        if (handle == 0) return nullptr;
        // The handle is handed over before the request is built, so that OnJobFinished can find
        // the sign again and remove it if the create does not succeed.
        m_manager->SetPendingSign(handle);
        return game->MakeCreateJob(NetSvrQuery::MapNumber(zk_uint32(m_placement.mapId)), m_placement.cellId, data,
                                   m_manager->GetNewIdPlace());
    }

private:
    NetSvrBloodMessageManager* m_manager;
    BloodMessageContent m_content;
    NetSvrSignPlacement m_placement;
    zk_uint8 m_floor;
};

}  // namespace NetSvrBloodMessageCreate

// Needs a game, an online area and a player character; a character whose mode has 3 in column 1 is
// refused.
bool NetSvrBloodMessageManager::MayWrite() const {
    zk_int32 column = 0;
    return m_game != nullptr && m_game->IsAreaOnline() && m_game->GetPlayerModeColumn1(column) && column != 3;
}

bool NetSvrBloodMessageManager::CanCreateBloodMessage() { return IsActivityAllowed(kCreateActivity) && MayWrite(); }

bool NetSvrBloodMessageManager::CreateBloodMessage(const BloodMessageContent& content) {
    // One create at a time: m_pendingSign and m_newId have room for a single message, and a second
    // create would overwrite the first one's values.
    if (m_history == nullptr || !CanCreateBloodMessage() || IsJobRunning(kCreateKind)) return false;
    m_game->EnterWritingState();
    NetSvrSignPlacement placement = m_fallback;
    zk_uint8 floor = m_fallbackFloor;
    NetSvrSignPlacement current;
    zk_uint8 currentFloor = 0;
    if (m_game->GetWritePlacement(current, currentFloor)) {
        placement = current;
        floor = currentFloor;
    }
    INetSvrJob* timer = NewTimerJob(NetSvrQuery::Interval(), NetSvrJobResult::Success());
    INetSvrJob* proxy = nullptr;
    if (void* block = NetSvrGetJobAllocator()->Allocate(sizeof(NetSvrBloodMessageCreate::CreateProxy)))
        proxy = ::new (block) NetSvrBloodMessageCreate::CreateProxy(this, content, placement, floor);
    // Cleared so that no id of an earlier create remains; the create request writes the new id
    // through GetNewIdPlace and OnJobFinished reads it.
    m_newId = 0;
    if (m_history->IsOwnFull() && m_history->GetOwnCount() > 0) {
        // Entry 0 is taken as the oldest. It is copied, not referenced, because RemoveOwn below
        // takes the entry out of the list.
        const BloodMessageInfo oldest = m_history->GetOwn(0);
        INetSvrJob* removal = m_game->MakeRemoveJob(NetSvrQuery::MapNumber(zk_uint32(oldest.placement.mapId)),
                                                    oldest.placement.cellId, oldest.messageId);
        // A refused removal still runs through the sequence and ends in its success step.
        if (removal == nullptr) removal = NewFailJob(NetSvrJobResult::Failure());
        // Built before the sign and the history entry are touched, so a failure here can destroy
        // the other two jobs and return with the own list unchanged.
        INetSvrJob* removeSequence = NewFailFollowTimerSequence(removal);
        if (removeSequence == nullptr) {
            DestroyJob(timer);
            DestroyJob(proxy);
            return false;
        }
        if (oldest.signHandle != 0) m_game->RemoveSign(oldest.signHandle);
        m_history->RemoveOwn(oldest.messageId);
        StartJob(kCreateKind, kCreateActivity, NewJobSequence3(timer, proxy, removeSequence));
    } else {
        StartJob(kCreateKind, kCreateActivity, NewJobSequence2(timer, proxy));
    }
    return true;
}

bool NetSvrBloodMessageManager::OnLogin() {
    m_pendingSign = 0;
    // Makes the first list timer after login wait 0 seconds, so the first request does not have to
    // sit out the interval.
    m_listFetched = false;
    zk_uint32 own = 0, read = 0;
    // The bounds change only when both parameters can be read; otherwise the history keeps those
    // it has.
    if (m_history != nullptr && ReadCapacities(own, read)) m_history->SetCapacities(own, read);
    if (IsActivityAllowed(kShowOwnAfterLogin)) PlaceOwnMessages(true);
    return true;
}

void NetSvrBloodMessageManager::OnFirstOnlineUpdate() { PlaceOwnMessages(false); }

// The flag chooses how obstacles are handled. With true (login) the area is not checked and a
// message that cannot be placed is passed over. With false (first online update) messages of
// unloaded areas are skipped and the first failed placement ends the whole pass.
void NetSvrBloodMessageManager::PlaceOwnMessages(bool onlyUnplaced) {
    if (m_history == nullptr || m_game == nullptr) return;
    for (zk_uint32 i = 0; i < m_history->GetOwnCount(); ++i) {
        BloodMessageInfo& own = m_history->GetOwn(i);
        // A message already in the world (placed at login) is not placed a second time.
        if (own.signHandle != 0) continue;
        zk_float32 origin[3];
        if (!onlyUnplaced && !m_game->GetAreaOrigin(own.placement.mapId, origin)) continue;  // block not active
        const zk_uint32 handle = m_game->CreateOwnMessage(own.placement, own.floorIndex, own.content);
        if (handle == 0) {
            if (!onlyUnplaced) return;
            continue;
        }
        own.signHandle = handle;
        // The sign shows the ratings the saved message has had so far.
        if (own.ratingCount != 0) m_game->SetSignRatingCount(handle, own.ratingCount);
    }
}

void NetSvrBloodMessageManager::Update(float) {
    // Outside the game nothing below runs, so rating pushes stay in their buffer until the next
    // in-game frame.
    if (m_game == nullptr || !m_game->IsInGame()) return;
    if (m_pushes != nullptr) {
        // The lock is held for the whole dispatch, so OnEvaluated runs inside it for the records
        // being flushed.
        m_pushes->Lock();
        m_pushes->FlushTo(*this);
        m_pushes->Unlock();
    }
    // The running timer is the guard against starting another each frame. Once it has ended, the
    // next Update starts a new one, which makes the request periodic.
    if (IsActivityAllowed(kListActivity) && m_game->IsAreaOnline() && !IsJobRunning(kListTimerKind)) {
        zk_float32 wait = 0.0f;
        if (m_listFetched && !m_game->GetParamFloat(kListIntervalParam, wait)) wait = 0.0f;
        StartJob(kListTimerKind, kListActivity, NewTimerJob(wait, NetSvrJobResult::Success()));
    }
    if (IsActivityAllowed(kClearServerMessages)) m_game->RemoveAllServerMessages();
    if (!IsActivityAllowed(kKeepOwnInWorld) && m_history != nullptr) {
        for (zk_uint32 i = 0; i < m_history->GetOwnCount(); ++i) {
            BloodMessageInfo& own = m_history->GetOwn(i);
            // Zeroing the handle afterwards means the sign is removed once, not on every frame,
            // and marks the message as one PlaceOwnMessages may place again.
            if (own.signHandle != 0) m_game->RemoveSign(own.signHandle);
            own.signHandle = 0;
        }
    }
}

void NetSvrBloodMessageManager::RequestBloodMessageList() {
    if (m_game == nullptr) return;
    zk_int32 mapId = -1;
    std::vector<zk_uint32> cells;
    if (m_game->GetCellsAboutPlayer(mapId, cells)) {
        m_listMapNumber = NetSvrQuery::MapNumber(zk_uint32(mapId));
        // The values start at 0 in case a parameter cannot be read. A missing cell limit therefore
        // leaves no cell with room, and no request is sent.
        zk_uint32 first = 0, second = 0, limit = 0, total = 0;
        m_game->GetParamU32(kFirstCountParam, first);
        m_game->GetParamU32(kSecondCountParam, second);
        m_game->GetParamU32(kCellLimitParam, limit);
        m_game->GetParamU32(kListTotalParam, total);
        std::vector<NetSvrBloodMessageCellLimit> limits;
        for (zk_uint32 cell : cells) {
            const zk_uint32 held = m_game->CountServerMessages(cell);
            if (held >= limit) continue;
            // Both counts together must fit into what the cell has left; the first keeps its
            // share before the second.
            const zk_uint32 room = limit - held;
            NetSvrBloodMessageCellLimit entry;
            entry.cellId = cell;
            // With a limit of 10, 4 messages held, first 5 and second 3, the room is 6: the first
            // count stays 5 and the second is cut to 1. Since firstCount is at most room, the
            // unsigned subtraction cannot wrap.
            entry.firstCount = first < room ? first : room;
            entry.secondCount = second < room - entry.firstCount ? second : room - entry.firstCount;
            limits.push_back(entry);
        }
        // The answer is written into the member m_received, which outlives the job as its contract
        // demands.
        if (!limits.empty())
            StartJob(kListKind, kListActivity, m_game->MakeListJob(m_listMapNumber, limits, total, &m_received));
    }
    // Set even if no request went out, so the following timers use the interval parameter rather
    // than retrying at once.
    m_listFetched = true;
}

namespace NetSvrBloodMessageCreate {
// The map block id of a map number (its decimal digits in pairs are the id's bytes).
inline zk_int32 MapIdOfNumber(zk_uint32 number) {
    // For 10020300 the pairs are 10, 2, 3 and 0, giving the id 0x0A020300. Each pair is used as a
    // binary value, so decimal 10 becomes byte 0x0A.
    const zk_uint32 b3 = number / 1000000, b2 = (number / 10000) % 100, b1 = (number / 100) % 100, b0 = number % 100;
    return zk_int32((b3 << 24) | (b2 << 16) | (b1 << 8) | b0);
}
}  // namespace NetSvrBloodMessageCreate

// Works in two passes, first choosing the messages and then placing them, because the sign set
// must be told how many are coming before the first is created.
void NetSvrBloodMessageManager::ApplyReceived() {
    if (m_game == nullptr || !m_game->CanPlaceMessages()) return;
    const zk_uint32 self = m_game->GetOwnPlayerId();
    // Holds pointers into m_received, so that vector must not change until the last sign is made;
    // OnJobFinished clears it only after this returns.
    std::vector<const App_BloodMessageData*> marked;
    for (const App_BloodMessageData& m : m_received) {
        // Only messages of a loaded area are placed.
        zk_float32 origin[3];
        const zk_int32 mapId = NetSvrBloodMessageCreate::MapIdOfNumber(m.mapNumber);
        // The player's own messages are left out because PlaceOwnMessages and CreateProxy place
        // those, and ids already in the world would otherwise appear twice.
        if (m.playerId == self || !m_game->GetAreaOrigin(mapId, origin) || m_game->HasServerMessage(m.messageId))
            continue;
        bool repeated = false;  // the same id twice in one answer is placed once
        for (const App_BloodMessageData* other : marked) repeated = repeated || other->messageId == m.messageId;
        if (repeated) continue;
        marked.push_back(&m);
    }
    if (marked.empty()) return;
    m_game->MakeRoomForServerMessages(zk_uint32(marked.size()));
    for (size_t i = 0; i < marked.size(); ++i) {
        const App_BloodMessageData& m = *marked[i];
        NetSvrSignPlacement p;
        p.mapId = NetSvrBloodMessageCreate::MapIdOfNumber(m.mapNumber);
        // The sign set keeps positions local to the area, as the message carries it.
        p.x = m.position[0];
        p.y = m.position[1];
        p.z = m.position[2];
        p.yaw = m.yaw;
        p.cellId = m.cellId;
        m_game->CreateServerMessage(p, m.messageId, m.ratingCount, m.content, m.floorIndex);
    }
}

// The timer, list and create kinds have follow-up work here. Rating and removal change the local
// state when they are started, so their results are not used.
void NetSvrBloodMessageManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    if (kind == kListTimerKind) {
        if (result == NetSvrJobResult::Success() && IsActivityAllowed(kListActivity) && m_game != nullptr &&
            m_game->IsAreaOnline())
            RequestBloodMessageList();
        return;
    }
    if (kind == kListKind) {
        if (result == NetSvrJobResult::Success()) {
            // Ids are logged even when ApplyReceived places nothing, for instance because the area
            // has gone offline meanwhile.
            for (const App_BloodMessageData& m : m_received)
                if (m_fetchedIds.size() < kIdLogCapacity &&
                    std::find(m_fetchedIds.begin(), m_fetchedIds.end(), m.messageId) == m_fetchedIds.end())
                    m_fetchedIds.push_back(m.messageId);
        }
        if (result == NetSvrJobResult::Success() && m_game != nullptr && m_game->IsAreaOnline()) ApplyReceived();
        // Cleared on failure as well, since Convert appends and leftovers would be mixed into the
        // next answer.
        m_received.clear();
        return;
    }
    if (kind != kCreateKind) return;
    const zk_uint32 handle = m_pendingSign;
    // Released before any exit below, so the handle cannot be handled a second time by a later
    // create.
    m_pendingSign = 0;
    if (handle == 0 || m_game == nullptr) return;
    BloodMessageInfo record;
    // The record is read back from the placed sign; only the server's id and the handle are added
    // afterwards. If any of these conditions fails, the sign is taken out of the world again.
    if (result == NetSvrJobResult::Success() && m_history != nullptr && m_game->ReadMessageSign(handle, record)) {
        record.messageId = m_newId;
        record.signHandle = handle;
        m_history->AddOwn(record);
        if (m_writtenIds.size() < kIdLogCapacity) m_writtenIds.push_back(m_newId);
    } else {
        m_game->RemoveSign(handle);
    }
}

void NetSvrBloodMessageManager::RemoveBloodMessage(zk_uint32 messageId) {
    if (m_history == nullptr || m_game == nullptr || !IsActivityAllowed(kRemoveActivity)) return;
    // Points into the own list, so the sign and the request are dealt with before RemoveOwn drops
    // the entry. The local removal does not wait for the server's answer.
    BloodMessageInfo* own = m_history->FindOwn(messageId);
    if (own != nullptr) {
        if (own->signHandle != 0) m_game->RemoveSign(own->signHandle);
        StartJob(kRemoveKind, kRemoveActivity,
                 m_game->MakeRemoveJob(NetSvrQuery::MapNumber(zk_uint32(own->placement.mapId)), own->placement.cellId,
                                       messageId));
    }
    m_history->RemoveOwn(messageId);
}

bool NetSvrBloodMessageManager::CanEvaluateBloodMessage(zk_uint32 messageId) {
    if (!IsActivityAllowed(kRateActivity)) return false;
    return std::find(m_rated.begin(), m_rated.end(), messageId) == m_rated.end();
}

bool NetSvrBloodMessageManager::EvaluateBloodMessage(zk_uint32 messageId) {
    if (!CanEvaluateBloodMessage(messageId) || m_history == nullptr || m_game == nullptr) return false;
    // A message the player has not read cannot be rated: nothing is sent, so say so.
    BloodMessageInfo* read = m_history->FindRead(messageId);
    if (read == nullptr) return false;
    // Map number and cell are taken from the read record, since the caller passes only an id.
    const zk_int32 mapNumber = NetSvrQuery::MapNumber(zk_uint32(read->placement.mapId));
    const zk_uint32 cellId = read->placement.cellId;
    m_history->CountRating(messageId);
    // The oldest id makes way: with 100 ids stored, the next rating drops the first, and that
    // message can then be rated again.
    if (m_rated.size() >= kRatedCapacity) m_rated.erase(m_rated.begin());
    m_rated.push_back(messageId);
    StartJob(kRateKind, kRateActivity, m_game->MakeEvaluateJob(mapNumber, cellId, messageId));
    return true;
}

// Filing the used sign as read is what later lets EvaluateBloodMessage find the message; other
// kinds of sign are ignored.
void NetSvrBloodMessageManager::OnSignUsed(zk_uint32 handle) {
    if (m_history == nullptr || m_game == nullptr) return;
    BloodMessageInfo record;
    if (m_game->ReadServerMessageSign(handle, record)) m_history->AddRead(record);
}

void NetSvrBloodMessageManager::OnEvaluated(const NetSvrBloodMessageEvaluation& record) {
    if (m_history == nullptr || m_game == nullptr) return;
    // A refused activity blocks the answer only while in game.
    if (!IsActivityAllowed(kAnswerRatings) && m_game->IsInGame()) return;
    if (m_history->FindOwn(record.messageId) == nullptr) return;
    zk_int32 column = 0;
    // The heal, the notice and the count all depend on this test: without a character, or with a
    // column other than 0, the rating is dropped entirely.
    if (!m_game->GetPlayerModeColumn1(column) || column != 0) return;
    m_game->ShowNetMessage(kRatedNotice);
    m_history->CountRating(record.messageId);
    zk_uint8 percent = 0;
    // Without the parameter the share is 1, a full heal.
    const zk_float32 share = m_game->GetParamByte(kHealPercentParam, percent) ? zk_float32(percent) / 100.0f : 1.0f;
    const zk_int32 maxHp = m_game->GetMaxHp();
    // Added in 64 bits so the sum cannot overflow before it is capped. With 700 of 1000 hit points
    // and 50 percent, 700 + 500 gives 1200, which is cut to 1000.
    const zk_int64 wanted = zk_int64(m_game->GetHp()) + zk_int64(share * zk_float32(maxHp));
    m_game->SetHp(zk_int32(std::min<zk_int64>(maxHp, wanted)));
    m_game->RestartEffect(kHealEffectSlot, kHealEffect, kHealDummyPolygon);
}

namespace NetSvrBloodMessageSave {

// Takes 24 bytes: the map id at 0, the four floats at 4, 8, 12 and 16, and the cell id at 20.
// Written at 76 it ends just before the floor byte at 100. GetPlacement must mirror any change.
inline void PutPlacement(NetSvrOnlineSaveRecord& r, zk_uint32 at, const NetSvrSignPlacement& p) {
    r.WriteU32(at, zk_uint32(p.mapId));
    const zk_float32 f[4] = {p.x, p.y, p.z, p.yaw};
    for (int i = 0; i < 4; ++i) {
        zk_uint32 u;
        // Copies the float's bit pattern; a cast would convert the number and lose its fraction.
        std::memcpy(&u, &f[i], 4);
        r.WriteU32(at + 4 + 4 * i, u);
    }
    r.WriteU32(at + 20, p.cellId);
}

inline NetSvrSignPlacement GetPlacement(const NetSvrOnlineSaveRecord& r, zk_uint32 at) {
    NetSvrSignPlacement p;
    p.mapId = zk_int32(r.ReadU32(at));
    zk_float32* f[4] = {&p.x, &p.y, &p.z, &p.yaw};
    for (int i = 0; i < 4; ++i) {
        const zk_uint32 u = r.ReadU32(at + 4 + 4 * i);
        std::memcpy(f[i], &u, 4);
    }
    p.cellId = r.ReadU32(at + 20);
    return p;
}

}  // namespace NetSvrBloodMessageSave

// The result speaks for the history alone: the placement and the rated list are written even when
// it is false.
bool NetSvrBloodMessageManager::SaveData(NetSvrOnlineSaveRecord& record) {
    using R = NetSvrOnlineSaveRecord;
    bool fits = false;
    if (m_history != nullptr) {
        // Clears what an earlier save left in the area, so a shorter list is not followed by old
        // bytes.
        std::memset(record.bytes + R::kHistoryStream, 0, R::kHistoryStreamSize);
        fits = m_history->Save(record.bytes + R::kHistoryStream, R::kHistoryStreamSize);
    }
    // Refreshes the fallback first, so the record gets the current writing placement when there is
    // one.
    KeepWritePlacement();
    NetSvrBloodMessageSave::PutPlacement(record, R::kMessageFallbackPlacement, m_fallback);
    record.bytes[R::kMessageFallbackByte] = m_fallbackFloor;
    // Unused entries are written as 0, which LoadData takes as the end of the list: ids 5 and 9
    // are stored as 5, 9, 0 and so on, and loading stops at the third entry.
    for (zk_uint32 i = 0; i < R::kRatedListEntries; ++i)
        record.WriteU32(R::kRatedList + 4 * i, i < m_rated.size() ? m_rated[i] : 0);
    return fits;
}

bool NetSvrBloodMessageManager::LoadData(const NetSvrOnlineSaveRecord& record) {
    using R = NetSvrOnlineSaveRecord;
    // The placement and the rated ids are taken over before the history is looked at, so they stay
    // loaded even when this returns false.
    m_fallback = NetSvrBloodMessageSave::GetPlacement(record, R::kMessageFallbackPlacement);
    m_fallbackFloor = record.bytes[R::kMessageFallbackByte];
    m_rated.clear();
    for (zk_uint32 i = 0; i < R::kRatedListEntries; ++i) {
        const zk_uint32 id = record.ReadU32(R::kRatedList + 4 * i);
        if (id == 0) break;
        m_rated.push_back(id);
    }
    if (m_history == nullptr) return false;
    // An area of zeros was never written by a history (saves of builds that kept none): it holds
    // no message, and refusing it would refuse the whole save.
    const zk_uint8* area = record.bytes + R::kHistoryStream;
    // The own list is emptied entry by entry here, so messages held before the load do not remain
    // beside a save that has none.
    if (std::all_of(area, area + R::kHistoryStreamSize, [](zk_uint8 b) { return b == 0; })) {
        while (m_history->GetOwnCount() > 0) m_history->RemoveOwn(m_history->GetOwn(0).messageId);
        return true;
    }
    return m_history->Load(area, R::kHistoryStreamSize);
}
