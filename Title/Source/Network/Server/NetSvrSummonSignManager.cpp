/*
 * Keeps the player's own summon sign alive on the server and brings other players' signs into the
 * world so that they can be summoned from. Update drives it: it dispatches server pushes, starts
 * list requests, filters the visible signs and looks after the own sign. Requests run as numbered
 * jobs whose results come back through OnJobFinished, which writes them into the own sign record,
 * the summon slots and the rings of past ids. Several jobs are given pointers to members or slots
 * to fill in, so those must outlive the job. What may start at a given moment depends largely on
 * the activity checks, so conditions tested before a request are tested again when its answer
 * arrives.
 */
#include "Title/Source/Network/Server/NetSvrSummonSignManager.h"

#include "Title/Source/Network/Server/INetSvrSummonSignInterface.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignInterface.h"
#include "Title/Source/Network/Server/NetSvrMonitorJobBase.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrSummonSignInterface.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace NetSvrSummonSignManagerParts {

// Stands in while no game object is set, so Game() can return a reference and its callers need no
// null check.
INetSvrSummonSignManagerGame g_emptyGame;
INetSvrSummonSignManagerGame* g_game = nullptr;

// The buffer is zeroed first, so bytes the query leaves unwritten read as 0. The loop copies
// kTextBytes bytes, so that constant must not exceed the 17 bytes held here.
NetSvrPlayerIdentity OwnIdentity() {
    zk_uint8 bytes[17] = {};
    NetSvrQuery::PlayerIdentity(bytes);
    NetSvrPlayerIdentity identity;
    for (zk_size_t i = 0; i < NetSvrPlayerIdentity::kTextBytes; ++i) identity.bytes[i] = bytes[i];
    return identity;
}

// Gives 0 when the own location cannot be read.
zk_uint32 OwnMapId() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    if (!NetSvrQuery::GameReader().GetOwnLocation(&mapId, &areaId)) return 0;
    return mapId;
}

}  // namespace NetSvrSummonSignManagerParts

// The pointer is kept, not owned, and is shared by all managers. The object must stay alive until
// another one is set; passing null goes back to the empty game.
void NetSvrSummonSignManager::SetGame(INetSvrSummonSignManagerGame* game) { NetSvrSummonSignManagerParts::g_game = game; }

INetSvrSummonSignManagerGame& NetSvrSummonSignManager::Game() {
    return NetSvrSummonSignManagerParts::g_game != nullptr ? *NetSvrSummonSignManagerParts::g_game
                                                           : NetSvrSummonSignManagerParts::g_emptyGame;
}

// The client may be null. Calls made through m_client in this class therefore test it first, and
// the previews get a null player interface.
NetSvrSummonSignManager::NetSvrSummonSignManager(ZKKR::ZKAllocator* allocator, NetSvrClientInterface* client,
                                                 NetSvrPreviewChrManager* previews, INetSvrSignPreviewGame* previewGame)
    : m_allocator(allocator),
      m_client(client),
      m_previews(this, previews, client != nullptr ? client->GetPlayerInterface() : nullptr, previewGame) {}

NetSvrSummonSignManager::~NetSvrSummonSignManager() {}

bool NetSvrSummonSignManager::Open() {
    m_active = true;
    return true;
}

// Once m_active is false, Update still dispatches pushes but does nothing more. OnSummons then
// answers with code 2, while OnRejection and OnRemoval return at once.
void NetSvrSummonSignManager::Close() {
    m_active = false;
    CancelAllJobs();
}

// Sets the base that Upkeep compares against, so a value that changed between two sessions does
// not count as a change during this one.
bool NetSvrSummonSignManager::OnLogin() {
    m_lastMatchingValue = NetSvrQuery::GlobalMatchingValue();
    return true;
}

void NetSvrSummonSignManager::OnLogout() {
    m_previews.Reset();
    ClearOwnSign();
    m_listCell = 0;
    m_pendingFailureKind = 0;
    for (NetSvrSummonSlot& slot : m_slots) slot = NetSvrSummonSlot();
    // Read into locals so that a failed query leaves the remembered place untouched. That place is
    // the fallback of PlaceOwnSign and is what SaveData writes.
    NetSvrSignPlacement place;
    zk_uint32 floor = 0;
    if (Game().GetPlacePlacement(place, floor)) {
        m_lastPlacePlacement = place;
        m_lastPlaceFloor = floor;
    }
    CancelAllJobs();
}

// ---- Rings.

void NetSvrSummonSignManager::AddHistory(const SUMMON_SIGN_ID& id, zk_uint8 kind) {
    // One entry of the ring stays unused so that head equal to tail can mean empty; it holds
    // kHistorySlots - 1 ids. When full, the oldest is dropped. With 4 slots, head 0 and tail 3,
    // next is 0, so head moves to 1, the new entry goes to index 3 and tail becomes 0, leaving
    // entries 1, 2 and 3.
    const zk_int32 next = (m_historyTail + 1) % kHistorySlots;
    if (next == m_historyHead) m_historyHead = (m_historyHead + 1) % kHistorySlots;
    m_history[m_historyTail].id = id;
    m_history[m_historyTail].kind = kind;
    m_historyTail = next;
}

// Returns copies, oldest first.
std::vector<NetSvrSummonSignManager::HistoryEntry> NetSvrSummonSignManager::GetOwnSignHistory() const {
    std::vector<HistoryEntry> out;
    for (zk_int32 i = m_historyHead; i != m_historyTail; i = (i + 1) % kHistorySlots) out.push_back(m_history[i]);
    return out;
}

void NetSvrSummonSignManager::AddRejectedId(zk_uint32 signId) {
    // Id 0 means that there is no server sign, so it is not recorded. Repeated ids are not merged:
    // an id added twice takes two entries and pushes older ones out sooner.
    if (signId == 0) return;
    const zk_int32 next = (m_rejectedTail + 1) % kRejectedSlots;
    // Same ring scheme as AddHistory: on overflow the oldest id is forgotten, and from then on
    // that sign is no longer held back from new lists.
    if (next == m_rejectedHead) m_rejectedHead = (m_rejectedHead + 1) % kRejectedSlots;
    m_rejected[m_rejectedTail] = signId;
    m_rejectedTail = next;
}

std::vector<zk_uint32> NetSvrSummonSignManager::GetRejectedSigns() const {
    std::vector<zk_uint32> out;
    for (zk_int32 i = m_rejectedHead; i != m_rejectedTail; i = (i + 1) % kRejectedSlots) out.push_back(m_rejected[i]);
    return out;
}

// Compares the sign id alone, without map or cell.
bool NetSvrSummonSignManager::IsRejected(zk_uint32 signId) const {
    for (zk_int32 i = m_rejectedHead; i != m_rejectedTail; i = (i + 1) % kRejectedSlots)
        if (m_rejected[i] == signId) return true;
    return false;
}

// ---- Small helpers.

void NetSvrSummonSignManager::ClearOwnSign() { m_ownSign = OwnSign(); }

void NetSvrSummonSignManager::ClearSlot(NetSvrSummonSlot& slot) {
    // The world sign has to go first, because the reset below wipes the handle that names it.
    NetSvrSummonSignUtil::RemoveWorldSign(slot.signHandle);
    slot = NetSvrSummonSlot();
}

// Handle 0 never matches. SummonMirrorKnightSign fills slots without giving them a handle, so 0
// names no particular sign.
bool NetSvrSummonSignManager::IsInSlot(zk_uint32 handle) const {
    for (const NetSvrSummonSlot& slot : m_slots)
        if (handle != 0 && slot.signHandle == handle) return true;
    return false;
}

bool NetSvrSummonSignManager::IsMirrorKnightSummonRunning() const {
    for (const NetSvrSummonSlot& slot : m_slots)
        if (!slot.IsFree() && slot.kind == kMirrorKnightKind) return true;
    return false;
}

// Either group is enough for the ordinary list. StartList passes group 1 on as the request's first
// flag, and Update asks for group 2 before it requests the mirror knight list.
bool NetSvrSummonSignManager::IsEitherGroupAllowed() { return Game().IsGroupAllowed(1) || Game().IsGroupAllowed(2); }

// Built from the current own sign record, so it has to be called before ClearOwnSign or before
// signId is set to 0. The record holds a map id, which is turned into the map number that requests
// use.
SUMMON_SIGN_ID NetSvrSummonSignManager::OwnSignId() const {
    SUMMON_SIGN_ID id;
    id.mapNumber = zk_uint32(NetSvrQuery::MapNumber(zk_uint32(m_ownSign.placement.mapId)));
    id.cellId = m_ownSign.placement.cellId;
    id.signId = m_ownSign.signId;
    return id;
}

// The kind decides which service holds a sign, so a sign must be removed or updated through the
// kind it was created with. The result can be null, and callers have to handle that.
INetSvrSummonSignInterface* NetSvrSummonSignManager::InterfaceFor(zk_int32 kind) {
    if (m_client == nullptr) return nullptr;
    if (kind == kMirrorKnightKind) return m_client->GetMirrorKnightSignInterface();
    return m_client->GetSummonSignInterface();
}

// The two output vectors are filled while the job runs, so they must live until it ends; StartList
// passes members for that reason. Gives null without a client or its sign interface.
INetSvrJob* NetSvrSummonSignManager::NewListRequest(
    zk_uint32 mapNumber, const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo>& cells, zk_uint32 total,
    bool firstFlag, Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* validSigns,
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* newSigns) {
    NetSvrSummonSignInterface* signs = m_client != nullptr ? m_client->GetSummonSignInterface() : nullptr;
    if (signs == nullptr) return nullptr;
    return signs->GetSummonSignList(mapNumber, cells, total, NetSvrQuery::CurrentMatchingParameter(),
                                    firstFlag, true, validSigns, newSigns);
}

// The job keeps working on the slot it is given by address. Slots are reset by assigning a fresh
// value, which leaves that address valid.
INetSvrJob* NetSvrSummonSignManager::NewSummonJob(const NetSvrSummonSignInfo& sign, NetSvrSummonSlot* slot) {
    return NetSvrNewJob<NetSvrSummonSignSummonJob>(sign.owner, sign.placement, slot, m_client);
}

INetSvrJob* NetSvrSummonSignManager::NewMonitorJob(zk_int32 kind) {
    return NetSvrNewJob<NetSvrMonitorJobBase>(zk_uint8(kind), zk_uint8(0));
}

INetSvrJob* NetSvrSummonSignManager::NewMirrorKnightListRequest(
    zk_uint32 value, Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* signs) {
    NetSvrMirrorKnightSignInterface* knights = m_client != nullptr ? m_client->GetMirrorKnightSignInterface() : nullptr;
    if (knights == nullptr) return nullptr;
    return knights->CreateGetMirrorKnightSignListJob(value, NetSvrQuery::CurrentMatchingParameter(),
                                                     signs);
}

INetSvrJob* NetSvrSummonSignManager::NewMirrorKnightSummonJob(const NetSvrMirrorKnightSignRecord& sign,
                                                              const NetSvrSignPlacement& place, NetSvrSummonSlot* slot) {
    return NetSvrNewJob<NetSvrMirrorKnightSignSummonJob>(sign, place, slot, m_client);
}

// ---- Update.

void NetSvrSummonSignManager::Update(float frameSeconds) {
    // Pushes are handed out before the active test, so a summons that arrives while the manager is
    // closed still gets its refusal.
    if (m_client != nullptr) {
        if (NetSvrSummonSignInterface* signs = m_client->GetSummonSignInterface()) signs->DispatchPushes(*this);
        if (NetSvrMirrorKnightSignInterface* knights = m_client->GetMirrorKnightSignInterface())
            knights->DispatchPushes(*this);
    }
    if (!m_active) return;

    // UseSign leaves the kind here when a touch is refused. The notice is shown once, on the next
    // active update; 0 means that nothing is waiting.
    if (m_pendingFailureKind != 0) {
        NetSvrSummonSignUtil::ShowKindNotice(m_pendingFailureKind, 1, NetSvrSummonSignUtil::kRefusedText);
        m_pendingFailureKind = 0;
    }

    // Mirror knight listing replaces the ordinary list: while the flag is set, IsListDue is not
    // consulted at all.
    if (m_mirrorKnightListing) {
        // The list request itself counts as running too, so that it is not asked again while
        // its answer is on its way.
        if (IsActivityAllowed(kListActivity) && Game().IsGroupAllowed(2) && Game().IsOnlinePlayReady() &&
            !IsJobRunning(kMirrorKnightListTimerJob) && !IsJobRunning(kMirrorKnightListJob))
            StartJob(kMirrorKnightListJob, kListActivity,
                     NewMirrorKnightListRequest(Game().GetParams().mirrorKnightListValue, &m_mirrorKnightSigns));
    } else if (IsListDue()) {
        StartList();
    }

    m_previews.Update();
    // Runs on every active update and not just when a list arrives, because permissions, the area
    // and the matching value can change in between.
    FilterServerSigns();

    // A negative timer is off. If time runs out while the sign is still being created or may not
    // be created now, the timer is held at 0 and the next frame tries again. For example, 0.010
    // less a frame of 0.016 gives -0.006; with kCreateJob running it is set to 0, and the next
    // frame takes it below 0 once more.
    if (m_mirrorKnightTimer >= 0.0f) {
        m_mirrorKnightTimer -= frameSeconds;
        if (m_mirrorKnightTimer < 0.0f) {
            if (m_ownSign.placed && !IsJobRunning(kCreateJob) && !IsJobRunning(kRecreateJob) &&
                IsActivityAllowed(kCreateActivity)) {
                // Switched off before the attempt, so the change of kind is tried once per placed
                // sign. A sign of any other kind only has its timer stopped.
                m_mirrorKnightTimer = -1.0f;
                if (m_ownSign.kind == kMirrorKnightKind) RecreateWithNewKind();
            } else {
                m_mirrorKnightTimer = 0.0f;
            }
        }
    }

    Upkeep();
}

// Both timers start when a list request ends. With intervals of 10 and 60 seconds, nothing is due
// after 5 seconds, after 30 seconds a list is due only if the player has changed cell, and after
// 60 seconds it is due in any cell.
bool NetSvrSummonSignManager::IsListDue() {
    if (!IsActivityAllowed(kListActivity) || !IsEitherGroupAllowed() || !Game().IsOnlinePlayReady()) return false;
    if (!IsJobRunning(kListRefreshTimerJob)) return true;
    if (IsJobRunning(kListMinTimerJob)) return false;
    const zk_uint32 cell = NetSvrQuery::OwnCell();
    // m_listCell is the cell of the last request, so staying in it waits for the refresh timer.
    if (cell == m_listCell) return false;
    // An enabled server sign in the new cell means the cell is already served.
    std::vector<zk_uint32> handles;
    NetSvrSummonSignUtil::Game().CollectServerSigns(NetSvrSummonSignManagerParts::OwnMapId(), handles);
    for (zk_uint32 handle : handles) {
        const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(handle);
        if (info.valid && info.placement.cellId == cell && !Game().IsDisabled(handle)) return false;
    }
    return true;
}

// Asks for the signs around the player and states for each cell which signs are already held. The
// answer comes back in two lists, the signs still valid and the new ones, which OnListFinished
// applies.
void NetSvrSummonSignManager::StartList() {
    const INetSvrSummonSignManagerGame::Params params = Game().GetParams();
    // Kept in a member because the player may be on another map when the answer arrives;
    // OnListFinished applies it to the map that was asked about.
    m_listMapNumber = zk_uint32(NetSvrQuery::OwnMapNumber());
    m_listCell = NetSvrQuery::OwnCell();

    std::vector<zk_uint32> cellIds;
    NetSvrQuery::NeighbourCells(zk_int32(params.cellRadius), zk_int32(params.cellsAbove), zk_int32(params.cellsBelow),
                                cellIds);
    std::vector<zk_uint32> collected;
    NetSvrSummonSignUtil::Game().CollectServerSigns(NetSvrQuery::MapIdFromNumber(zk_int32(m_listMapNumber)), collected);
    // Marks the signs already reported, so each is sent under one cell at most. What stays
    // unmarked is the set to be removed after the loop.
    std::vector<bool> taken(collected.size(), false);

    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo> cells;
    for (zk_uint32 cellId : cellIds) {
        Marn2ClientLib::SignCellGetInfo cell;
        cell.cell_id = cellId;
        cell.max_count = params.signsPerCell;
        for (zk_size_t i = 0; i < collected.size(); ++i) {
            if (taken[i]) continue;
            const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(collected[i]);
            // A sign whose info is not valid is never marked, so it is removed below as well,
            // unless it sits in a slot.
            if (!info.valid || info.placement.cellId != cellId) continue;
            Marn2Sv::SignInfo held;
            // In the sign info, firstValue is the server's sign id and secondValue the owner's
            // player id; SummonSign reads them the same way.
            held.player_id = info.secondValue;
            held.sign_id = info.firstValue;
            cell.held_signs.push_back(held);
            taken[i] = true;
        }
        // A cell without held signs is requested too, with an empty list; otherwise nothing new
        // would ever be listed there.
        cells.push_back(cell);
    }
    // Signs outside every requested cell leave the world, unless they are being summoned.
    for (zk_size_t i = 0; i < collected.size(); ++i)
        if (!taken[i] && !IsInSlot(collected[i])) NetSvrSummonSignUtil::RemoveWorldSign(collected[i]);

    StartJob(kListJob, kListActivity,
             NewListRequest(m_listMapNumber, cells, params.listTotal, Game().IsGroupAllowed(1), &m_validSigns, &m_newSigns));
    // The intervals count from the end of a request, so timers left from the previous one are
    // dropped here and OnListFinished starts new ones.
    CancelJob(kListMinTimerJob);
    CancelJob(kListRefreshTimerJob);
}

void NetSvrSummonSignManager::OnListFinished(NetSvrJobResult result) {
    // Online play or the group permissions may have ended while the request was running, so they
    // are checked again before the world is changed.
    if (result.IsSuccess() && !result.IsCancelled() && Game().IsOnlinePlayReady() && IsEitherGroupAllowed()) {
        const zk_uint32 mapId = NetSvrQuery::MapIdFromNumber(zk_int32(m_listMapNumber));
        if (NetSvrQuery::GameReader().IsLoadedMapId(mapId)) {
            // Rejected ids leave both lists first. A rejected sign then counts as unlisted in the
            // next call and is not among those created by the one after it.
            NetSvrSummonSignUtil::DropRejectedSigns(GetRejectedSigns(), m_validSigns, m_newSigns);
            NetSvrSummonSignUtil::RemoveUnlistedServerSigns(mapId, m_validSigns);
            m_listedCount += zk_uint32(
                NetSvrSummonSignUtil::CreateListedSigns(m_newSigns, m_client != nullptr ? m_client->GetPlayerId() : 0));
        }
    }
    // Emptied after a failure as well, so the next request starts with clean vectors.
    m_validSigns.clear();
    m_newSigns.clear();
    const INetSvrSummonSignManagerGame::Params params = Game().GetParams();
    // Started whatever the result was, so a failed request waits for its interval like a
    // successful one and is not repeated on the next frame.
    StartJob(kListMinTimerJob, kTimerActivity, NewTimerJob(params.listMinInterval, NetSvrJobResult::Success()));
    StartJob(kListRefreshTimerJob, kTimerActivity, NewTimerJob(params.listRefreshInterval, NetSvrJobResult::Success()));
}

void NetSvrSummonSignManager::Upkeep() {
    // When this timer ends, OnJobFinished sends the update of the own sign, and the next pass
    // through here starts the timer again.
    if (IsActivityAllowed(kUpdateActivity) && !IsJobRunning(kUpdateTimerJob))
        StartJob(kUpdateTimerJob, kUpdateActivity,
                 NewTimerJob(Game().GetParams().ownSignUpdateInterval, NetSvrJobResult::Success()));
    // While the sign is being created its server id is still unknown and a withdrawal would have
    // no id to send, so it waits for the creation to end.
    if (m_ownSign.placed && !IsJobRunning(kCreateJob) && !IsActivityAllowed(kKeepSignActivity)) WithdrawOwnSign();
    if (m_ownSign.placed && !IsJobRunning(kCreateJob) && !IsJobRunning(kRecreateJob) &&
        IsActivityAllowed(kCreateActivity)) {
        // The values the sign was created with are fixed on the server, so a change means creating
        // it again. A change of the global value is noted first and gives one attempt. A differing
        // property value asks again on each update until Recreate gets far enough to store it.
        const zk_uint32 global = NetSvrQuery::GlobalMatchingValue();
        const bool globalChanged = global != m_lastMatchingValue;
        if (globalChanged) m_lastMatchingValue = global;
        if (globalChanged || Game().PropertiesMatchingValue() != m_ownSign.propertyValue) Recreate();
    }
}

// ---- The own sign.

bool NetSvrSummonSignManager::CanPlaceOwnSign(zk_int32 kind) {
    if (!NetSvrSummonSignUtil::IsUsableKind(kind)) return false;
    if (!IsActivityAllowed(kCreateActivity)) return false;
    if (!NetSvrQuery::IsStandingOnUsableBlock()) return false;
    // Kind 13 depends on the covenant byte alone and skips the grade test. Other kinds with
    // KindFlag set need grade zero, and kinds without it pass here.
    if (kind == 13) {
        if (Game().CovenantByte() != 7) return false;
    } else if (NetSvrSummonSignUtil::KindFlag(kind) && !NetSvrQuery::IsGradeZero()) {
        return false;
    }
    if (NetSvrQuery::OwnAreaId() <= 0) return false;
    // The mirror knight kind is not put to AcceptsPlacing, but the two tests that follow apply to
    // it too.
    if (kind != kMirrorKnightKind && !Game().AcceptsPlacing(zk_uint32(kind))) return false;
    if (!Game().IsAreaSignFlagSet()) return false;
    return Game().IsKindEnabled(zk_uint32(kind), false);
}

// Only locationValue is used from the character query; it starts at 0 in case the query leaves it
// unwritten. Both ByCovenant methods pass through here, and placing checks the substituted kind
// again inside PlaceOwnSign.
zk_int32 NetSvrSummonSignManager::CovenantKind(zk_int32 kind) {
    zk_int32 type = 0, locationType = 0, locationValue = 0;
    NetSvrQuery::GameReader().GetPlayerCharacter(&type, &locationType, &locationValue);
    return NetSvrSummonSignUtil::SubstituteKind(kind, Game().CovenantByte(), locationValue, Game().SubstitutionPercent());
}

bool NetSvrSummonSignManager::CanPlaceOwnSignByCovenant(zk_int32 kind) { return CanPlaceOwnSign(CovenantKind(kind)); }

bool NetSvrSummonSignManager::PlaceOwnSignByCovenant(zk_int32 kind) { return PlaceOwnSign(CovenantKind(kind)); }

// Everything that can fail is prepared before the current sign is touched, so each return of false
// leaves the record, the world sign and running jobs as they were. From the moment the removal job
// exists, such a return must also destroy it.
bool NetSvrSummonSignManager::PlaceOwnSign(zk_int32 kind) {
    if (!CanPlaceOwnSign(kind)) return false;

    INetSvrJob* removal = nullptr;
    if (m_ownSign.placed) {
        // An id of 0 means the server has not confirmed the sign, so there is nothing to remove.
        // The removal needs the old kind and id and is therefore built before the record is
        // cleared.
        if (m_ownSign.signId != 0) {
            INetSvrSummonSignInterface* old = InterfaceFor(m_ownSign.kind);
            removal = NewFailFollowTimerSequence(old != nullptr ? old->RemoveSummonSign(OwnSignId()) : nullptr);
            if (removal == nullptr) return false;
        }
    }

    // The remembered place serves when the game has none at the moment. It is assigned again after
    // a failed query, which may have changed the two variables partway.
    NetSvrSignPlacement placement = m_lastPlacePlacement;
    zk_uint32 floor = m_lastPlaceFloor;
    if (!Game().GetPlacePlacement(placement, floor)) {
        placement = m_lastPlacePlacement;
        floor = m_lastPlaceFloor;
    }
    // The floor value carries its index above the low 10 bits: 3077 >> 10 is 3. The sign data
    // takes it as a byte, while the world sign below gets the full index.
    const zk_uint8 floorByte = zk_uint8(floor >> 10);
    const zk_uint32 propertyValue = Game().PropertiesMatchingValue();
    NetSvrSummonSignAppData data;
    INetSvrSummonSignInterface* signs = InterfaceFor(kind);
    // A sign whose data cannot be written (its area not loaded) or that has no interface is not
    // placed at all, and a sign already placed stays as it is: a world sign without its server
    // sign would offer a summons nobody receives.
    if (signs == nullptr ||
        !NetSvrSummonSignUtil::BuildSignData(placement, zk_uint8(kind), zk_uint8(propertyValue), floorByte, data)) {
        DestroyJob(removal);
        return false;
    }
    // The server's id for the new sign goes into m_createResultSignId, and OnJobFinished copies it
    // to the record on success.
    INetSvrJob* creation = signs->CreateSummonSign(zk_uint32(NetSvrQuery::MapNumber(zk_uint32(placement.mapId))),
                                                   placement.cellId, NetSvrQuery::CurrentMatchingParameter(),
                                                   Game().SignType(zk_uint32(kind)), data, &m_createResultSignId);
    if (creation == nullptr) {
        DestroyJob(removal);
        return false;
    }

    // With the creation job in hand, nothing below returns early, so the old sign can leave the
    // world now.
    if (m_ownSign.placed) {
        NetSvrSummonSignUtil::RemoveWorldSign(m_ownSign.signHandle);
        ClearOwnSign();
    }
    m_ownSign.placed = true;
    m_ownSign.signHandle = NetSvrSummonSignUtil::CreateOwnWorldSign(zk_uint32(kind), placement,
                                                                    NetSvrSummonSignManagerParts::OwnIdentity(), floor >> 10);
    m_ownSign.placement = placement;
    m_ownSign.ownerPlayerId = m_client != nullptr ? m_client->GetPlayerId() : 0;
    // Stays 0 until the creation succeeds. Until then a summons does not match the own sign, and
    // the update timer sends nothing.
    m_ownSign.signId = 0;
    m_ownSign.kind = zk_uint8(kind);
    m_ownSign.propertyValue = propertyValue;
    m_ownSign.floorByte = floorByte;
    // Only the mirror knight kind has a lifetime. The -1 also stops a countdown left from the sign
    // just replaced.
    m_mirrorKnightTimer = kind == kMirrorKnightKind ? Game().GetParams().mirrorKnightSignLifetime : -1.0f;

    // The old server sign is removed before the new one is created. Both steps run under one job
    // number, so OnJobFinished handles them as one creation.
    StartJob(kCreateJob, kCreateActivity, removal != nullptr ? NewJobSequence2(removal, creation) : creation);
    // A monitor still running from the replaced sign is kept, so there is one at a time.
    if (!IsJobRunning(kMonitorJob)) StartJob(kMonitorJob, kTimerActivity, NewMonitorJob(kind));
    // A recreation belongs to the old sign and writes to the same m_createResultSignId, so it must
    // not finish after this point.
    CancelJob(kRecreateJob);
    return true;
}

// Replaces only the server's copy; the world sign, its handle and its place stay. It serves
// changed matching values, failed updates or replies, and a join that did not come about. If a job
// cannot be built, it returns with the record unchanged.
void NetSvrSummonSignManager::Recreate() {
    if (!m_ownSign.placed || !IsActivityAllowed(kCreateActivity)) return;
    INetSvrSummonSignInterface* signs = InterfaceFor(m_ownSign.kind);
    if (signs == nullptr) return;
    INetSvrJob* removal = nullptr;
    if (m_ownSign.signId != 0) {
        removal = NewFailFollowTimerSequence(signs->RemoveSummonSign(OwnSignId()));
        if (removal == nullptr) return;
    }
    const zk_uint32 propertyValue = Game().PropertiesMatchingValue();
    NetSvrSummonSignAppData data;
    INetSvrJob* creation = nullptr;
    if (NetSvrSummonSignUtil::BuildSignData(m_ownSign.placement, m_ownSign.kind, zk_uint8(propertyValue),
                                            m_ownSign.floorByte, data))
        creation = signs->CreateSummonSign(zk_uint32(NetSvrQuery::MapNumber(zk_uint32(m_ownSign.placement.mapId))),
                                           m_ownSign.placement.cellId,
                                           NetSvrQuery::CurrentMatchingParameter(),
                                           Game().SignType(m_ownSign.kind), data, &m_createResultSignId);
    // Null when the creation could not be built or the sequence could not be made. The jobs have
    // not been handed over in that case, so both are destroyed here, and either pointer may be
    // null.
    INetSvrJob* sequence = creation == nullptr ? nullptr : removal != nullptr ? NewJobSequence2(removal, creation) : creation;
    if (sequence == nullptr) {
        DestroyJob(removal);
        DestroyJob(creation);
        return;
    }
    // The old id is given up as its removal starts, so a late summons for it no longer matches the
    // own sign and gets code 2.
    m_ownSign.propertyValue = propertyValue;
    m_ownSign.signId = 0;
    StartJob(kRecreateJob, kCreateActivity, sequence);
}

// Called when a mirror knight sign's lifetime ends. It turns the sign into an ordinary substitute
// at the same place, which can mean removing it through one interface and creating it through
// another.
void NetSvrSummonSignManager::RecreateWithNewKind() {
    INetSvrSummonSignInterface* oldSigns = InterfaceFor(m_ownSign.kind);
    zk_int32 type = 0, locationType = 0, locationValue = 0;
    NetSvrQuery::GameReader().GetPlayerCharacter(&type, &locationType, &locationValue);
    const zk_int32 newKind = NetSvrSummonSignUtil::SubstituteKindByTableOne(7, Game().CovenantByte(), locationValue);
    INetSvrSummonSignInterface* newSigns = InterfaceFor(newKind);
    if (oldSigns == nullptr || newSigns == nullptr) return;
    INetSvrJob* removal = nullptr;
    if (m_ownSign.signId != 0) {
        removal = NewFailFollowTimerSequence(oldSigns->RemoveSummonSign(OwnSignId()));
        if (removal == nullptr) return;
    }
    NetSvrSummonSignAppData data;
    INetSvrJob* creation = nullptr;
    // Uses the property value already in the record, so a value that has changed since is left for
    // Upkeep to notice.
    if (NetSvrSummonSignUtil::BuildSignData(m_ownSign.placement, zk_uint8(newKind), zk_uint8(m_ownSign.propertyValue),
                                            m_ownSign.floorByte, data))
        creation = newSigns->CreateSummonSign(zk_uint32(NetSvrQuery::MapNumber(zk_uint32(m_ownSign.placement.mapId))),
                                              m_ownSign.placement.cellId,
                                              NetSvrQuery::CurrentMatchingParameter(),
                                              Game().SignType(zk_uint32(newKind)), data, &m_createResultSignId);
    INetSvrJob* sequence = creation == nullptr ? nullptr : removal != nullptr ? NewJobSequence2(removal, creation) : creation;
    if (sequence == nullptr) {
        DestroyJob(removal);
        DestroyJob(creation);
        return;
    }
    // The kind changes only once the jobs exist, so a failed attempt keeps record and world sign
    // in step. The world sign keeps its handle and just shows the new kind.
    m_ownSign.kind = zk_uint8(newKind);
    Game().SetKind(m_ownSign.signHandle, zk_uint32(newKind));
    StartJob(kRecreateJob, kCreateActivity, sequence);
}

void NetSvrSummonSignManager::WithdrawOwnSign() {
    // When removal is not allowed, the sign only disappears locally and no request is sent.
    if (!IsActivityAllowed(kRemoveActivity) || !m_ownSign.placed) {
        if (m_ownSign.signHandle != 0) {
            NetSvrSummonSignUtil::RemoveWorldSign(m_ownSign.signHandle);
            ClearOwnSign();
        }
        return;
    }
    NetSvrSummonSignUtil::RemoveWorldSign(m_ownSign.signHandle);
    // The removal request takes its id and interface from the record, so it has to be started
    // before ClearOwnSign.
    if (m_ownSign.signId != 0) {
        INetSvrSummonSignInterface* signs = InterfaceFor(m_ownSign.kind);
        if (signs != nullptr) StartJob(kRemoveJob, kRemoveActivity, signs->RemoveSummonSign(OwnSignId()));
    }
    ClearOwnSign();
    CancelJob(kMonitorJob);
    CancelJob(kRecreateJob);
}

// ---- Job results.

void NetSvrSummonSignManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    // A cancelled job counts as neither success nor failure, so cancelling shows no notice and
    // takes no sign away.
    const bool failed = !result.IsSuccess() && !result.IsCancelled();
    switch (kind) {
    case kCreateJob:
    case kRecreateJob:
        if (result.IsSuccess() && !result.IsCancelled()) {
            // A sign withdrawn while it was being created is not remembered as the own sign.
            if (!m_ownSign.placed) break;
            m_ownSign.signId = m_createResultSignId;
            // The history lets OnSummons find the kind of a sign that has since been replaced.
            AddHistory(OwnSignId(), m_ownSign.kind);
            // Recreations are left out, so a sign refreshed five times still counts as placed
            // once.
            if (kind == kCreateJob) ++m_ownPlacedCount;
        } else if (failed) {
            // The notice needs the kind, so it comes before the record is cleared.
            if (kind == kCreateJob)
                NetSvrSummonSignUtil::ShowCreateFailure(m_ownSign.kind, result);
            else
                NetSvrSummonSignUtil::ShowUpdateFailure(m_ownSign.kind, result);
            // Without a server sign nobody could answer the world sign, so it goes as well, and
            // the monitor with it.
            if (m_ownSign.signHandle != 0) {
                NetSvrSummonSignUtil::RemoveWorldSign(m_ownSign.signHandle);
                ClearOwnSign();
                CancelJob(kMonitorJob);
            }
        }
        break;
    case kListJob:
        OnListFinished(result);
        break;
    case kMirrorKnightListJob:
        OnMirrorKnightListFinished(result);
        break;
    case kUpdateTimerJob:
        // The sign may have been withdrawn or be under recreation when the timer ends. Nothing is
        // sent then, and the next timer tries again.
        if (result.IsSuccess() && !result.IsCancelled() && IsActivityAllowed(kUpdateActivity) && m_ownSign.placed &&
            m_ownSign.signId != 0) {
            INetSvrSummonSignInterface* signs = InterfaceFor(m_ownSign.kind);
            if (signs != nullptr) StartJob(kUpdateJob, kUpdateActivity, signs->UpdateSummonSign(OwnSignId()));
        }
        break;
    case kUpdateJob:
    case kReplyJob:
        // If the server did not take an update or reply, the own sign is put there anew instead of
        // sending the same request again.
        if (failed) Recreate();
        break;
    case kMonitorJob:
        // Losing the monitor ends the own sign altogether. Its creation and update jobs are
        // stopped first so that they do not act on a sign being withdrawn, and the notice reads
        // the kind before WithdrawOwnSign clears it.
        if (failed) {
            CancelJob(kCreateJob);
            CancelJob(kUpdateJob);
            CancelJob(kUpdateTimerJob);
            if (m_ownSign.signHandle != 0) {
                NetSvrSummonSignUtil::ShowMonitorFailure(m_ownSign.kind, result.GetDetail());
                WithdrawOwnSign();
            }
            StartJob(kMonitorFollowJob, 0, NewMultiplayStopSequence(result));
        }
        break;
    // The previews run their jobs under this manager, so their results arrive here and are passed
    // on.
    case SignPreviewCache::kFetchJob:
    case SignPreviewCache::kCharacterSignJob:
    case SignPreviewCache::kDisplayJob:
        m_previews.OnJobFinished(kind, result);
        break;
    default:
        // Summon jobs are numbered by slot: job kFirstSummonJob + 2 belongs to m_slots[2]. Only a
        // failure frees the slot here; after a success it stays taken until OnSummonEvent reports
        // that the player left.
        if (kind >= kFirstSummonJob && kind < kFirstSummonJob + kSlotCount && failed)
            ClearSlot(m_slots[kind - kFirstSummonJob]);
        break;
    }
}

// ---- Pushes.

void NetSvrSummonSignManager::Reply(INetSvrSummonSignInterface* signs, const SUMMON_SIGN_ID& id, zk_uint32 summoner,
                                    zk_uint32 code) {
    // Without an interface the summons goes unanswered. All replies share one job number, and a
    // failed reply leads to Recreate.
    if (signs == nullptr) return;
    StartJob(kReplyJob, kTimerActivity, signs->RejectSummonSign(id, summoner, code));
}

// Answers a summons aimed at one of the player's signs. Either the player joins the summoner or a
// reply with a code goes back; a summons for an older sign is answered too.
void NetSvrSummonSignManager::OnSummons(const NetSvrSummonSignSummonsRecord& record) {
    SUMMON_SIGN_ID id;
    id.mapNumber = record.session.mapNumber;
    id.cellId = record.session.cellId;
    id.signId = record.signId;
    zk_int32 kind = 0;
    // The reply has to go through the interface of the kind the summoned sign had, which may
    // differ from the current one. An id no longer in the ring leaves kind at 0.
    for (const HistoryEntry& entry : GetOwnSignHistory()) {
        if (entry.id.mapNumber == id.mapNumber && entry.id.cellId == id.cellId && entry.id.signId == id.signId) {
            kind = entry.kind;
            break;
        }
    }
    INetSvrSummonSignInterface* signs = InterfaceFor(kind);

    if (m_active && m_ownSign.placed && m_ownSign.signId != 0 && record.signId == m_ownSign.signId) {
        // The order of the tests decides the code: if the activity is not allowed and the summon
        // manager is busy too, the answer is 1 and not 0.
        if (!IsActivityAllowed(kBeingSummonedActivity)) {
            Reply(signs, id, record.summonerPlayerId, 1);
        } else if (!Game().CanAcceptMultiplayRequest(m_ownSign.kind)) {
            Reply(signs, id, record.summonerPlayerId, 2);
        } else if (Game().IsSummonManagerBusy()) {
            Reply(signs, id, record.summonerPlayerId, 0);
        } else {
            NetSvrSummonSignUtil::ShowKindNotice(m_ownSign.kind, 2, NetSvrSummonSignUtil::kBeingSummonedText);
            // Begun before joining; OnJoinEvent later completes it on event 2 or cancels it on
            // event 0 or 1.
            if (NetSvrStateChartManager* chart = GetStateChart()) chart->BeginActivity(kBeingSummonedActivity);
            Game().JoinSummoner(record, m_ownSign.kind, 1, m_ownSign.propertyValue != 0 ? 1 : 0);
        }
        return;
    }
    Reply(signs, id, record.summonerPlayerId, 2);
}

void NetSvrSummonSignManager::OnRejection(const NetSvrSummonSignRejectionRecord& record) {
    // Id 0 is turned away because it could match a slot that holds no sign.
    if (!m_active || record.signId == 0) return;
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        NetSvrSummonSlot& slot = m_slots[i];
        if (slot.signId != record.signId || !IsJobRunning(kFirstSummonJob + i)) continue;
        // The slot is only marked, not cleared, because the running summon job still holds its
        // address.
        slot.ended = 1;
        NetSvrSummonSignUtil::ShowRejection(slot.kind, record.rejectCode);
        // Keeps the sign out of the lists that arrive later, so the player is not offered it again
        // while the id stays in the ring.
        AddRejectedId(slot.signId);
        return;
    }
}

void NetSvrSummonSignManager::OnRemoval(const NetSvrSummonSignRemovalRecord& record) {
    if (!m_active || record.signId == 0) return;
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        NetSvrSummonSlot& slot = m_slots[i];
        if (slot.signId != record.signId) continue;
        // Unlike a rejection, a removal also concerns a slot whose job has already ended. The mark
        // is set only while there is a job to read it, and the id is not added to the rejected
        // ring.
        if (IsJobRunning(kFirstSummonJob + i)) slot.ended = 1;
        if (Game().CanAcceptRequest(0, slot.kind)) NetSvrSummonSignUtil::ShowRejection(slot.kind, 2);
        return;
    }
}

// ---- Touching signs.

bool NetSvrSummonSignManager::SummonSign(zk_uint32 handle) {
    if (!IsActivityAllowed(kSummonActivity) || Game().IsSummonTimerRunning()) return false;
    const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(handle);
    // A sign already in a slot is refused, so touching it twice does not start two summons.
    if (!info.valid || IsInSlot(handle)) return false;
    zk_int32 free = -1;
    for (zk_int32 i = 0; i < kSlotCount && free < 0; ++i)
        if (m_slots[i].IsFree()) free = i;
    // Without a free slot the sign stays as it is in the world.
    if (free < 0) return false;
    // FilterServerSigns skips signs held in a slot, so the sign stays disabled for as long as it
    // is being summoned.
    Game().Disable(handle);
    Game().AdoptSign(handle);
    NetSvrSummonSlot& slot = m_slots[free];
    // The slot is reset and filled before the job starts, since the job is given its address and
    // the push handlers find it by signId.
    slot = NetSvrSummonSlot();
    slot.signHandle = handle;
    slot.signId = info.firstValue;
    slot.ownerPlayerId = info.secondValue;
    slot.kind = zk_uint8(info.kind);
    slot.value = Game().FloorValue(info.placement, info.floorIndex);
    NetSvrSummonSignUtil::ShowKindNotice(zk_int32(info.kind), 0, NetSvrSummonSignUtil::kSummoningText);
    StartJob(kFirstSummonJob + free, kSummonActivity, NewSummonJob(info, &slot));
    return true;
}

// Handles the player touching a sign. True means the touch had an effect, either a started summon
// or a refusal notice that Update will show.
bool NetSvrSummonSignManager::UseSign(zk_uint32 handle) {
    const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(handle);
    NetSvrCharacterSignInfo character;
    if (!info.valid) {
        // The handle is tried as a server sign first and as a character sign second; if it is
        // neither, nothing happens.
        character = NetSvrSummonSignUtil::GetCharacterSignInfo(handle);
        if (!character.valid) return false;
    }
    const bool isCharacter = !info.valid;
    const zk_uint32 kind = isCharacter ? character.kind : info.kind;
    // A character sign has no owning player, so 0 is passed as the owner.
    const zk_uint32 owner = isCharacter ? 0 : info.secondValue;
    if (!Game().IsKindEnabled(kind, isCharacter)) return false;
    if (Game().IsMultiplayAreaUsable(kind) && Game().CanAcceptRequest(owner, kind)) {
        if (!isCharacter) return SummonSign(handle);
        // The character data is a copy taken above, so generatorEntry can still be used after the
        // sign has left the world.
        NetSvrSummonSignUtil::RemoveWorldSign(handle);
        Game().SummonCharacterPhantom(character.generatorEntry);
        return true;
    }
    const bool refused = Game().SummonSlotCheck(kind);
    if (refused) m_pendingFailureKind = zk_uint8(kind);
    return refused;
}

void NetSvrSummonSignManager::OnSummonEvent(zk_uint32 kind, zk_uint32 playerId, zk_int32 event) {
    if (NetSvrSummonSignUtil::SummonClass(zk_int32(kind)) == NetSvrSummonSignUtil::kUnusableClass) return;
    // Only the first taken slot of that player is changed. Events 1 and 2 set the state, and 2
    // also bars the sign from later lists. Event 3 frees the slot, but only if kLeftActivity is
    // allowed.
    for (NetSvrSummonSlot& slot : m_slots) {
        if (slot.IsFree() || slot.ownerPlayerId != playerId) continue;
        if (event == 1) {
            slot.state = 1;
        } else if (event == 2) {
            slot.state = 2;
            AddRejectedId(slot.signId);
        } else if (event == 3 && IsActivityAllowed(kLeftActivity)) {
            ClearSlot(slot);
            if (NetSvrStateChartManager* chart = GetStateChart()) {
                // Begun and completed in one go, since the departure is already over when it is
                // reported.
                chart->BeginActivity(kLeftActivity);
                chart->CompleteActivity(kLeftActivity);
            }
        }
        return;
    }
}

// ---- Mirror knights.

void NetSvrSummonSignManager::OnMirrorKnightListFinished(NetSvrJobResult result) {
    if (result.IsSuccess() && !result.IsCancelled() && Game().IsOnlinePlayReady() && IsEitherGroupAllowed()) {
        // A successful answer replaces the earlier signs. If listing was switched off in the
        // meantime, the pending list just ends up empty. After a failure the earlier signs remain
        // usable.
        m_pendingMirrorKnightSigns.clear();
        if (m_mirrorKnightListing) {
            for (const Marn2ClientLib::SignData& sign : m_mirrorKnightSigns) {
                NetSvrMirrorKnightSignRecord record;
                record.ownerPlayerId = sign.sign_info.player_id;
                record.signId = sign.sign_info.sign_id;
                record.identityText.assign(sign.user_id.data(), sign.user_id.size());
                // A sign whose data does not read keeps an empty record; the summon needs only
                // its ids and owner.
                NetSvrSummonSignUtil::ReadSignData(sign.sign_data.data(), sign.sign_data.size(), record.data);
                m_pendingMirrorKnightSigns.push_back(record);
            }
        }
        m_mirrorKnightSigns.clear();
    }
    // Restarted after failures too, which spaces out the retries in Update.
    StartJob(kMirrorKnightListTimerJob, kTimerActivity,
             NewTimerJob(Game().GetParams().mirrorKnightListInterval, NetSvrJobResult::Success()));
}

bool NetSvrSummonSignManager::SummonMirrorKnightSign(const NetSvrSignPlacement& place) {
    if (!IsActivityAllowed(kSummonActivity) || !Game().IsKindEnabled(kMirrorKnightKind, false) ||
        m_pendingMirrorKnightSigns.empty())
        return false;
    // Copied because pop_back destroys the element. The sign is used up at this point: if a test
    // below refuses it, the next call takes the one before it in the list.
    const NetSvrMirrorKnightSignRecord sign = m_pendingMirrorKnightSigns.back();
    m_pendingMirrorKnightSigns.pop_back();
    if (!Game().IsMultiplayAreaUsable(kMirrorKnightKind) || !Game().CanAcceptRequest(sign.ownerPlayerId, kMirrorKnightKind))
        return false;
    zk_int32 free = -1;
    for (zk_int32 i = 0; i < kSlotCount && free < 0; ++i)
        if (m_slots[i].IsFree()) free = i;
    if (free < 0) return false;
    NetSvrSummonSlot& slot = m_slots[free];
    slot = NetSvrSummonSlot();
    // No world sign belongs to this summon, so signHandle keeps its default value.
    slot.signId = sign.signId;
    slot.ownerPlayerId = sign.ownerPlayerId;
    slot.kind = zk_uint8(kMirrorKnightKind);
    NetSvrSummonSignUtil::ShowKindNotice(kMirrorKnightKind, 0, NetSvrSummonSignUtil::kSummoningMirrorKnightText);
    StartJob(kFirstSummonJob + free, kSummonActivity, NewMirrorKnightSummonJob(sign, place, &slot));
    return true;
}

// ---- Joining another world through the own sign.

void NetSvrSummonSignManager::OnJoinEvent(zk_uint32 kind, zk_int32 event) {
    // Follows the player's way into another world. Event 2 completes being summoned and withdraws
    // the own sign, 3 and 4 begin and end the time away, and 0 and 1 share the default branch,
    // which gives up the join and puts the sign back on the server.
    if (NetSvrSummonSignUtil::SummonClass(zk_int32(kind)) == NetSvrSummonSignUtil::kUnusableClass || event < 0 ||
        event > 4)
        return;
    NetSvrStateChartManager* chart = GetStateChart();
    if (chart == nullptr) return;
    switch (event) {
    case 2:
        if (chart->IsActivityPermitted(kBeingSummonedActivity)) {
            chart->CompleteActivity(kBeingSummonedActivity);
            if (m_ownSign.placed) WithdrawOwnSign();
        }
        break;
    case 3:
        if (chart->CanStartActivity(kAwayActivity)) chart->BeginActivity(kAwayActivity);
        break;
    case 4:
        if (chart->IsActivityPermitted(kAwayActivity)) chart->CompleteActivity(kAwayActivity);
        break;
    default:
        if (chart->IsActivityRunning(kBeingSummonedActivity)) chart->CancelActivity(kBeingSummonedActivity);
        CancelJob(kMonitorJob);
        if (m_ownSign.placed) Recreate();
        break;
    }
}

// ---- The own sign's place.

bool NetSvrSummonSignManager::GetOwnSignPlace(NetSvrSignPlacement& out, zk_uint32& floor) {
    zk_uint32 handle = 0;
    // The game hands out a floor handle, and the index sits above its low 10 bits: 2048 gives
    // floor 2.
    if (Game().GetPlacePlacement(out, handle)) {
        floor = handle >> 10;
    } else {
        // Without a place the outputs are set to an empty placement and floor 0, and the result is
        // true all the same, so callers cannot tell the two cases apart by it.
        out = NetSvrSignPlacement();
        floor = 0;
    }
    return true;
}

void NetSvrSummonSignManager::SetOwnSignPlace(const NetSvrSignPlacement& placement) {
    m_lastPlacePlacement = placement;
    // The handle is stored unshifted, because PlaceOwnSign does the shift by 10 itself. Storing an
    // index here would turn every small floor into 0.
    m_lastPlaceFloor = zk_uint32(Game().FloorHandle(placement));
}

// LoadData reads the same two fields back, so both methods must change together.
void NetSvrSummonSignManager::SaveData(NetSvrOnlineSaveRecord& record) const {
    typedef NetSvrOnlineSaveRecord R;
    record.WriteU32(R::kOwnSignFloor, m_lastPlaceFloor);
    NetSvrOnlineSaveRecordLayout::WritePlacement(record, R::kOwnSignPlacement, m_lastPlacePlacement);
}

bool NetSvrSummonSignManager::LoadData(const NetSvrOnlineSaveRecord& record) {
    typedef NetSvrOnlineSaveRecord R;
    m_lastPlaceFloor = record.ReadU32(R::kOwnSignFloor);
    NetSvrOnlineSaveRecordLayout::ReadPlacement(record, R::kOwnSignPlacement, m_lastPlacePlacement);
    return true;
}

// ---- Which signs of the map are shown.

bool NetSvrSummonSignManager::AcceptsSign(zk_uint32 kind, zk_uint32 value,
                                          const INetSvrSummonSignManagerGame::FilterInputs& filter,
                                          zk_uint32 matchingValue, zk_int32 mode) {
    // Decides whether one sign may be shown. Mode 3 marks character signs and affects only the
    // IsKindEnabled test.
    INetSvrSummonSignManagerGame& game = Game();
    if (!game.IsOnlinePlayReady() || !game.IsKindEnabled(kind, mode == 3)) return false;
    // A sign that cannot be used now still passes if SummonSlotCheck is true, because touching it
    // then gives the refusal notice in UseSign.
    if (!game.IsMultiplayAreaUsable(kind) && !game.SummonSlotCheck(kind)) return false;
    const zk_int32 k = zk_int32(kind);
    if (NetSvrSummonSignUtil::IsGroupOneKind(k) && (!NetSvrQuery::IsGradeZero() || game.CovenantByte() == 8))
        return false;
    const zk_float32 scale1 = value != 0 ? filter.filterFactor[2] : 1.0f;
    const zk_float32 scale2 = value != 0 ? filter.filterFactor[3] : 1.0f;
    // With filterFactor[0] at 2, rowFactor at 10 and value 0, the threshold is 20, so an areaValue
    // of 15 hides the sign and 20 shows it. With a non-zero value and filterFactor[2] at 0.5 the
    // threshold drops to 10, and 15 passes.
    if (k == 1 || k == 3) {
        if (filter.filterFactor[0] * filter.rowFactor[k] * scale1 > filter.areaValue) return false;
        if (filter.areaFlag && filter.areaByte == 0) return false;
    }
    // The same threshold test with its own pair of factors, and without the area flag condition.
    // An areaValue equal to the threshold passes.
    if ((k == 2 || k == 4) && filter.areaValue < filter.filterFactor[1] * filter.rowFactor[k] * scale2) return false;
    // The match must be exact. Character signs come with value 0, so they pass only while the
    // player's own value is 0.
    return value == matchingValue;
}

void NetSvrSummonSignManager::FilterServerSigns() {
    INetSvrSummonSignManagerGame& game = Game();
    INetSvrSummonSignManagerGame::FilterInputs filter;
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    // Without a location or filter inputs there is nothing to judge by, so the signs keep the
    // state they have.
    if (!NetSvrQuery::GameReader().GetOwnLocation(&mapId, &areaId) || !game.GetFilterInputs(filter)) return;
    const zk_uint32 matchingValue = game.PropertiesMatchingValue();
    const bool mayShow = IsActivityAllowed(kShowSignsActivity);

    std::vector<zk_uint32> handles;
    NetSvrSummonSignUtil::Game().CollectServerSigns(mapId, handles);
    for (zk_uint32 handle : handles) {
        // SummonSign has disabled this one on purpose, and the filter must not enable it again.
        if (IsInSlot(handle)) continue;
        const NetSvrSummonSignInfo info = NetSvrSummonSignUtil::GetSignInfo(handle);
        if (!info.valid) continue;
        const bool passes = mayShow && AcceptsSign(info.kind, info.thirdValue, filter, matchingValue, 2);
        // The current state is read first so that Enable and Disable are called only on a change,
        // not on every frame.
        const bool disabled = game.IsDisabled(handle);
        if (passes && disabled) game.Enable(handle);
        if (!passes && !disabled) game.Disable(handle);
    }
    game.CollectCharacterSigns(mapId, handles);
    for (zk_uint32 handle : handles) {
        const NetSvrCharacterSignInfo info = NetSvrSummonSignUtil::GetCharacterSignInfo(handle);
        if (!info.valid) continue;
        // The activity counts against character signs only while the online flag is set; the tests
        // in AcceptsSign apply either way.
        const bool fails = (game.IsOnlineFlagSet() && !mayShow) || !AcceptsSign(info.kind, 0, filter, matchingValue, 3);
        const bool disabled = game.IsDisabled(handle);
        if (!fails && disabled) game.Enable(handle);
        if (fails && !disabled) game.Disable(handle);
    }
}
