/*
 * Drives the summon and duel flows of the local player: at most one join flow for the guest side
 * and a list of accept flows for the host side, both owned and deleted here. Packets and game
 * events are passed to the matching flow, which is found by the hexadecimal id text that serves as
 * a partner's name. Session events are queued under the basic manager's lock and handled by
 * Update, which then steps the flows, frees finished ones and derives the state code, voice muting
 * and the pending notice. Initialize must succeed before accept flows can start, since they need
 * the slot areas.
 */
#include "Title/Source/Network/Session/NetSummonManager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetMultiplayHistory.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"
#include "Title/Source/Network/Session/NetSummonManagerPacketSink.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetSummonManagerDetail {

// Serves when no game interface has been set, so NetGetSummonManagerGame can return a reference
// and its callers need no null test.
INetSummonManagerGame g_defaultGame;
INetSummonManagerGame* g_game = nullptr;

// Multiplay state of each of the 20 types.
constexpr zk_uint8 kStateOfType[NetMultiplayTypeTable::kTypeCount] = {0, 1, 1, 1, 1, 1, 5, 5, 5, 5,
                                                                      5, 5, 2, 3, 4, 5, 6, 6, 0, 0};
// Indexed by the state from kStateOfType. States 2, 3, 4 and 6 share rank 10, so among them the
// one met first wins; state 5 beats only states 0 and 1.
constexpr zk_int32 kPriorityOfState[7] = {0, 1, 10, 10, 10, 2, 10};

// Session states that count as hosting or joining a session.
bool IsHostingOrJoining(zk_int32 role) { return role >= 2 && role <= 4; }

// Takes the basic manager's light mutex for one scope (no lock without a basic manager).
class QueueLock {
public:
    // The pointer is taken once and kept, so the destructor unlocks the same mutex that was locked
    // here, or does nothing when there was none.
    explicit QueueLock(NetBasicManager* basic) : m_lock(basic != nullptr ? &basic->GetLock() : nullptr) {
        if (m_lock != nullptr) m_lock->Lock(ZKKR::kSyncInfinite);
    }
    ~QueueLock() {
        if (m_lock != nullptr) m_lock->Unlock();
    }
    // A copy would unlock the same mutex a second time when it went out of scope.
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    ZKKR::ZKPlainLightMutex* m_lock;
};

// Reads at most kNameUnits units and stops at the first zero, so a name that fills the whole field
// needs no terminator.
std::u16string EntryName(const NetPlayerEntry& entry) {
    std::u16string name;
    for (zk_uint32 i = 0; i < NetPlayerRecord::kNameUnits && entry.name[i] != 0; ++i) name.push_back(entry.name[i]);
    return name;
}

// A copy of the listeners: a listener may change the list while it is being told.
std::vector<NetEventListener*> Listeners() { return NetGetEventListeners(); }

}  // namespace NetSummonManagerDetail

// The pointer is kept but not owned: the object must outlive its use here, and passing null brings
// back the default game.
void NetSetSummonManagerGame(INetSummonManagerGame* game) { NetSummonManagerDetail::g_game = game; }
INetSummonManagerGame& NetGetSummonManagerGame() {
    return NetSummonManagerDetail::g_game != nullptr ? *NetSummonManagerDetail::g_game
                                                     : NetSummonManagerDetail::g_defaultGame;
}

// ---- Tables

zk_int32 NetSummonManager::StateOfType(zk_int32 type) {
    // Types can arrive from requests and packets, so an index outside the table gives state 0
    // instead of reading past it.
    if (type < 0 || type >= NetMultiplayTypeTable::kTypeCount) return 0;
    return NetSummonManagerDetail::kStateOfType[type];
}

zk_int32 NetSummonManager::PriorityOfState(zk_int32 state) {
    if (state < 0 || state > 6) return 0;
    return NetSummonManagerDetail::kPriorityOfState[state];
}

// Picks the state with the highest priority among the types. The list starts with the local
// player's own entry, so one entry or none means no partner and gives 0. Types {0, 1, 8} map to
// states 0, 1 and 5 with priorities 0, 1 and 2, so the code is 5.
zk_uint32 NetSummonManager::ComputeStateCode(const std::vector<zk_uint8>& types) {
    if (types.size() <= 1) return 0;
    zk_int32 state = 0;
    for (zk_uint8 type : types) {
        const zk_int32 next = StateOfType(type);
        // The strict comparison keeps the earlier state on a tie: types {0, 12, 14} give states 2
        // and 4, both of priority 10, and the result stays 2.
        if (PriorityOfState(next) > PriorityOfState(state)) state = next;
    }
    return static_cast<zk_uint32>(state);
}

// Decides for OnMemberLeft whether the departed member's value is reported to the game. The listed
// results count whatever the detail is; 0x8001101D counts only together with detail 4, and other
// results are ignored.
bool NetSummonManager::IsReportedDeparture(zk_uint32 detail, zk_uint32 result) {
    switch (result) {
        case 0x80000002u:
        case 0x80000004u:
        case 0x80002002u:
        case 0x80002005u:
        case 0x80002006u:
        case 0x80002007u:
        case 0x80002008u:
        case 0x80011020u:
            return true;
        case 0x8001101Du:
            return detail == 4;
        default:
            return false;
    }
}

// Turns a handle into the key that the flow and player lookups compare: 16 lower-case hex digits,
// padded with zeros. Id 0x110000100000001 becomes "0110000100000001". An invalid handle gives an
// empty string.
std::u16string NetSummonManager::IdText(const ZKJT::JTPlayerDataHandle& member) {
    if (!member.IsValid()) return std::u16string();
    // Sixteen digits for a 64-bit id plus the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(member.GetSteamId()));
    return Widen(text);
}

std::u16string NetSummonManager::Widen(const char* text) {
    std::u16string out;
    if (text == nullptr) return out;
    // The step through unsigned char stops a byte of 0x80 or more from being sign-extended: 0xE9
    // becomes 0x00E9 and not 0xFFE9.
    for (const char* at = text; *at != 0; ++at) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*at)));
    return out;
}

// ---- Life cycle

NetSummonManager::NetSummonManager(ZKKR::ZKAllocator* allocator, NetBasicManager* basic)
    : m_allocator(allocator), m_slotAreas(allocator), m_eventLock(basic) {
    // Room for four events, so that Push rarely has to allocate while it holds the lock.
    m_events.reserve(4);
}

NetSummonManager::~NetSummonManager() {
    // The flows go first, while the packet receiver and the slot areas handed to the accept flows
    // still exist.
    EndAllFlows();
    // The receiver was built with a pointer to the sink, so it is deleted before the sink.
    delete m_packetCtrl;
    delete m_packetSink;
}

bool NetSummonManager::Initialize(NetPlayerWatcher* watcher) {
    // Setup is tried once. A later call only tells whether the receiver exists and the slot areas
    // are started, so a repeated call cannot register the packets twice.
    if (m_receiverCreated) return m_packetCtrl != nullptr && m_slotAreas.IsStarted();
    m_receiverCreated = true;
    m_watcher = watcher;
    NetGetSummonManagerGame().Attach(*this);
    m_packetSink = new (std::nothrow) NetSummonManagerPacketSink(*this);
    m_packetCtrl = m_packetSink != nullptr ? new (std::nothrow) NetSummonPacketCtrl(m_packetSink) : nullptr;
    // Covers a failed allocation of either object, as the receiver is not created without a sink.
    // Deleting a null sink does nothing.
    if (m_packetCtrl == nullptr) {
        delete m_packetSink;
        m_packetSink = nullptr;
        m_slotAreas.Stop(watcher);
        return false;
    }
    // The slot areas start only after the packet ids are registered. If either step fails,
    // Shutdown undoes whichever part was done and detaches from the game.
    if (!m_packetCtrl->Register() || !m_slotAreas.Start(watcher)) {
        Shutdown(watcher);
        return false;
    }
    return true;
}

void NetSummonManager::Shutdown(NetPlayerWatcher* watcher) {
    m_slotAreas.Stop(watcher);
    // The receiver's destructor unregisters its packet ids.
    delete m_packetCtrl;
    m_packetCtrl = nullptr;
    delete m_packetSink;
    m_packetSink = nullptr;
    // The stored watcher is dropped only when it is the one being shut down; a different one stays
    // in use by CanSummonNow and GetWatchedId.
    if (watcher == m_watcher) m_watcher = nullptr;
    NetGetSummonManagerGame().Detach(*this);
}

// Swapping with an empty temporary gives the storage back, which clear() would not do.
void NetSummonManager::ReleaseQueues() {
    NetSummonManagerDetail::QueueLock lock(m_eventLock);
    std::vector<NetSessionEventRecord>().swap(m_events);
    std::vector<NetHeldEffectPacket>().swap(m_heldEffects);
    // Flows still listed stay listed, so that the destructor still frees them.
    if (m_accepts.empty()) std::vector<NetAcceptMultiplayCtrl*>().swap(m_accepts);
}

void NetSummonManager::OnWarpCompleted() {
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnWarpCompleted();
    if (m_join != nullptr) m_join->OnWarpCompleted();
    // A stored notice waits for a warp to end before it becomes due; Update then shows it at the
    // first suitable frame.
    if (m_noticeState == kNoticeStored) m_noticeState = kNoticeDue;
}

// Deletes the flows at once, without letting them finish, and forgets the notice, the state code
// and the held effects that belonged to them. It does not leave the session.
void NetSummonManager::EndAllFlows() {
    for (NetAcceptMultiplayCtrl* accept : m_accepts) delete accept;
    m_accepts.clear();
    delete m_join;
    m_join = nullptr;
    m_noticeState = kNoticeNone;
    m_stateCode = 0;
    m_heldEffects.clear();
}

bool NetSummonManager::HoldEffectPacket(const NetHeldEffectPacket& packet) {
    // A full list refuses the packet and keeps the older ones; the caller learns from false that
    // it was not held.
    if (m_heldEffects.size() >= kHeldEffectCapacity) return false;
    m_heldEffects.push_back(packet);
    return true;
}

// ---- The per-frame step

void NetSummonManager::Update(zk_float32 frameSeconds) {
    std::vector<NetSessionEventRecord> records;
    {
        NetSummonManagerDetail::QueueLock lock(m_eventLock);
        // The records are taken out under the lock and handled after it is released. An event
        // pushed by a handler or listener therefore lands in the new list and waits for the next
        // frame.
        records.swap(m_events);
        // The swap left m_events with the empty vector's storage, so the room for four is reserved
        // again.
        m_events.reserve(4);
    }
    for (const NetSessionEventRecord& record : records) {
        // The manager reacts to three kinds here. The others, such as member joined and member
        // removed, fall through to the default and reach only the listeners below.
        switch (record.kind) {
            case NetSessionEventRecord::kMemberLeft:
                OnMemberLeft(record);
                break;
            case NetSessionEventRecord::kSessionLeft:
                // The flow is told with reason 15 but not deleted here; it is freed below once it
                // reports itself finished.
                if (m_join != nullptr) m_join->Fail(15);
                if (NetEnemyManager* enemies = NetGetEnemyManager()) enemies->Reset();
                TellMembersChanged();
                break;
            case NetSessionEventRecord::kServerLogout:
                for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->Abort();
                if (m_join != nullptr) m_join->Abort();
                break;
            default:
                break;
        }
        for (NetEventListener* listener : NetSummonManagerDetail::Listeners()) listener->OnSessionEvent(record);
        // The registry can be gone after the listeners have run. The step then ends at once,
        // leaving the remaining records and the flows untouched.
        if (GetNetManagerRegistry() == nullptr) return;
    }

    if (m_join != nullptr) {
        m_join->Update(frameSeconds);
        // The phase is noted before the finished test, so the last phase of a flow still reaches
        // the history.
        NetMultiplayHistory::NotePhase(NetMultiplayHistory::Side::Guest, m_join->GetPhase());
        if (m_join->IsFinished()) {
            delete m_join;
            // Cleared before the session is left, so code that runs from there finds no join flow
            // instead of a deleted one.
            m_join = nullptr;
            LeaveSessionAndResetEnemies(false);
        }
    }

    // Taken before the accept flows step, so that a change in the number of guests who can be
    // expelled is seen and told to the listeners.
    const zk_int32 expellableBefore = CountExpellableGuests();
    StepAccepts(frameSeconds);
    if (CountExpellableGuests() != expellableBefore) TellMembersChanged();

    // m_stateCode still holds the previous result here, because UpdateStateCode runs just below.
    // The listeners are therefore told when the guest is in group 3 with code 0, and again each
    // frame until a code other than 0 is stored.
    if (m_join != nullptr && m_stateCode == 0 && m_join->GetPhaseGroup() == 3) TellMembersChanged();

    UpdateStateCode();
    m_slotAreas.Update();

    INetSummonManagerGame& game = NetGetSummonManagerGame();
    const bool voiceAllowed = !game.IsCutScenePlaying() && !game.IsVoiceChatOff();
    // RunMutePass stores the new value, so the pass runs only on frames where the permission
    // changes.
    if (voiceAllowed != m_voiceAllowed) RunMutePass(voiceAllowed);

    // A due notice stays due through a fade, a missing local character or a hold by the game, and
    // is shown once when all three have passed.
    if (m_noticeState == kNoticeDue && !game.IsFading() && game.HasLocalCharacter() && !game.IsNoticeHeld()) {
        game.ShowNotice(m_notice, m_noticeMessage);
        m_noticeState = kNoticeNone;
    }
}

void NetSummonManager::StepAccepts(zk_float32 frameSeconds) {
    // Leaving here keeps the session leave below for the frame in which the last accept flow ends.
    // Without it, the session would be left on each frame that has no accept flow, even while
    // joined as a guest.
    if (m_accepts.empty()) return;
    // Each flow sees the whole list while the gates advance, so finished flows are deleted only
    // after this pass.
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->AdvanceGates(m_accepts);
    for (std::size_t i = 0; i < m_accepts.size();) {
        if (m_accepts[i]->IsFinished()) {
            delete m_accepts[i];
            // The index stays where it is after an erase, because the next flow has moved into
            // this position.
            m_accepts.erase(m_accepts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (m_accepts.empty()) {
        LeaveSessionAndResetEnemies(true);
        return;
    }
    NetAcceptMultiplayCtrl* candidate = nullptr;
    for (NetAcceptMultiplayCtrl* accept : m_accepts) {
        accept->Update(frameSeconds);
        NetMultiplayHistory::NotePhase(NetMultiplayHistory::Side::Host, accept->GetPhase());
        // Only the first flow still without a guest is offered the session's members, so at most
        // one guest is matched per frame.
        if (candidate == nullptr && !accept->HasGuestJoined()) candidate = accept;
    }
    INetSessionManager* session = NetGetSessionManager();
    if (candidate == nullptr || session == nullptr || session->GetSessionRole() == 0) return;
    // The guest counts from its join: it becomes ready only later in its own flow.
    std::vector<ZKJT::JTPlayerDataHandle> members;
    session->GetOtherMembers(members);
    const std::u16string name = candidate->GetPartnerName();
    for (const ZKJT::JTPlayerDataHandle& member : members) {
        // The partner's name is the id text given when the flow was started, so this comparison
        // finds the member that the flow was opened for.
        if (IdText(member) != name) continue;
        // Handles of the guests in the other active flows, which the candidate receives along with
        // its own guest. With flows A and B active and C being joined, C gets the handles of A and
        // B.
        std::vector<ZKJT::JTPlayerDataHandle> others;
        for (NetAcceptMultiplayCtrl* accept : m_accepts)
            if (accept != candidate && accept->IsActive()) others.push_back(accept->GetGuestHandle());
        candidate->OnGuestJoined(member, others);
        return;
    }
}

void NetSummonManager::UpdateStateCode() {
    INetSummonManagerGame& game = NetGetSummonManagerGame();
    // The leading 0 stands for the local player. ComputeStateCode relies on it: one partner makes
    // two entries and is counted, while the lone 0 means nobody.
    std::vector<zk_uint8> types(1, 0);
    if (m_join != nullptr && m_join->GetPhaseGroup() != 0) {
        // Without a local character the old code is kept, so a guest between worlds does not drop
        // to 0 and set off the save below.
        if (!game.HasLocalCharacter()) return;
        game.GetGuestSideTypes(types);
    } else {
        for (NetAcceptMultiplayCtrl* accept : m_accepts) types.push_back(accept->GetPartner().multiplayType);
        game.GetHostSideTypes(types);
    }
    const zk_uint32 code = ComputeStateCode(types);
    if (code == m_stateCode) return;
    // Reached only when the code changes, so a 0 here means multiplay has just ended. The status
    // word is cleared and a save requested once, unless a join flow is still in a phase group.
    if (code == 0 && !AnyJoinInPhaseGroup()) {
        game.ClearPlayerStatusWord();
        game.RequestSave(5);
    }
    m_stateCode = code;
}

// Applies the mute rule to each ready member that also has an entry in the player table. The
// argument is only remembered for Update's comparison; SetMemberMute asks the game for the current
// state itself.
void NetSummonManager::RunMutePass(bool voiceAllowed) {
    INetSessionManager* session = NetGetSessionManager();
    const NetPlayerManager* players = NetGetPlayerManager();
    if (session != nullptr && players != nullptr) {
        std::vector<ZKJT::JTPlayerDataHandle> members;
        session->GetReadyMembers(members);
        for (const ZKJT::JTPlayerDataHandle& member : members) {
            const std::u16string id = IdText(member);
            for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
                const NetPlayerEntry* entry = players->GetEntry(i);
                if (entry == nullptr || entry->state == NetPlayerEntry::kFree || IdText(entry->handle) != id) continue;
                SetMemberMute(member, entry->GetType());
            }
        }
    }
    // Stored even when a manager was missing, so Update does not try the same change again on each
    // frame.
    m_voiceAllowed = voiceAllowed;
}

void NetSummonManager::SetMemberMute(const ZKJT::JTPlayerDataHandle& member, zk_int32 memberType) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    INetSummonManagerGame& game = NetGetSummonManagerGame();
    // The own type comes from the running flow and is 0 when there is none, so muting depends on
    // the pair of types and not on the member alone.
    const zk_int32 own = GetActiveType();
    const bool friendly = NetMultiplayTypeTable::IsFriendlyPair(own, memberType);
    const bool mute = !friendly || game.IsCutScenePlaying() || game.IsVoiceChatOff();
    session->SetMemberMuted(member, mute);
}

void NetSummonManager::OnMemberLeft(const NetSessionEventRecord& record) {
    INetSummonManagerGame& game = NetGetSummonManagerGame();
    if (IsReportedDeparture(record.detail, record.result)) {
        // The value is looked up before the flows hear of the departure, because the lookup may
        // need the accept flow's partner record.
        const zk_int32 value = GetMemberValue(record.text);
        if (value != 0) game.ReportMemberValue(value);
    }
    NetAcceptMultiplayCtrl* leaving = FindAcceptByName(record.text);
    // Read before the loop so that each flow is given the same type; 0 means the departed member
    // had no accept flow.
    const zk_int32 leavingType = leaving != nullptr ? leaving->GetPartnerType() : 0;
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnMemberLeft(record.text, leavingType);
    // A guest whose flow already has a result does not report the departure as one more result.
    if (m_join == nullptr || m_join->GetResultKind() == 0) {
        if (const NetPlayerManager* players = NetGetPlayerManager()) {
            for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
                const NetPlayerEntry* entry = players->GetEntry(i);
                if (entry == nullptr || entry->character == nullptr || IdText(entry->handle) != record.text) continue;
                // Only a member whose character is still alive is reported here, with flag 0;
                // defeats are reported by OnMemberDefeated.
                if (NetGetPlayerTableGame().IsAlive(entry->character))
                    game.ReportMultiplayResult(game.GetCharacterType(entry->character), 0, record.text,
                                               NetSummonManagerDetail::EntryName(*entry));
                break;
            }
        }
    }
    TellMembersChanged();
}

void NetSummonManager::TellMembersChanged() {
    for (NetEventListener* listener : NetSummonManagerDetail::Listeners()) listener->OnSessionMembersChanged();
}

void NetSummonManager::LeaveSessionAndResetEnemies(bool resetEnemies) {
    if (resetEnemies)
        if (NetEnemyManager* enemies = NetGetEnemyManager()) enemies->Reset();
    if (INetSessionManager* session = NetGetSessionManager()) session->LeaveSession();
}

// ---- Starting flows

bool NetSummonManager::StartDuelJoin(const void* searchResult, zk_int32 multiplayType, zk_uint8 fieldId,
                                     zk_int32 value) {
    // A join needs a manager with no flow at all, neither a join nor an accept.
    if (m_join != nullptr || !m_accepts.empty()) return false;
    INetSummonManagerGame& game = NetGetSummonManagerGame();
    NetPartnerRecord request = game.BuildRequestRecord(multiplayType);
    request.duelFieldA = fieldId;
    m_join = game.CreateDuelJoin(request, searchResult, value);
    // A null from the factory leaves m_join empty, so the caller gets false and may try again.
    return m_join != nullptr;
}

bool NetSummonManager::StartSummonJoin(const void* searchResult, const NetPartnerRecord& request, zk_int32 value) {
    if (m_join != nullptr || !m_accepts.empty()) return false;
    m_join = NetGetSummonManagerGame().CreateSummonJoin(request, searchResult, value);
    return m_join != nullptr;
}

bool NetSummonManager::StartSummonAccept(const char* guestId, const NetPartnerRecord& request,
                                         const NetSummonGuestPlace* place) {
    // Several summon accepts may stand side by side, but none is added during a join, while an
    // accept is ending, or before Initialize has set up the slot areas.
    if (m_join != nullptr || AnyAcceptEnding() || m_slotAreas.GetSlotCtrl() == nullptr) return false;
    // A fresh record takes only the type, the partner id and the guest's name; other fields of the
    // request are left at their defaults.
    NetPartnerRecord partner;
    partner.multiplayType = request.multiplayType;
    partner.partnerId = request.partnerId;
    partner.name = Widen(guestId);
    if (place != nullptr) {
        for (zk_int32 i = 0; i < 3; ++i) partner.position[i] = place->position[i];
        // The fourth component of the place is the angle; the first three are the position.
        // Without a place, placeValid is not set here.
        partner.angle = place->position[3];
        partner.placeExtra = place->extra;
        partner.placeValid = true;
    }
    NetAcceptMultiplayCtrl* accept = NetGetSummonManagerGame().CreateSummonAccept(m_slotAreas, partner);
    if (accept == nullptr) return false;
    m_accepts.push_back(accept);
    // Told after the flow is listed, so listeners that ask the manager already find it.
    TellMembersChanged();
    return true;
}

bool NetSummonManager::StartDuelAccept(const char* guestId, zk_int32 multiplayType, zk_int32 value, bool flag,
                                       zk_int32 ownField) {
    // A duel accept must be the only accept flow, whereas StartSummonAccept allows others beside
    // it.
    if (!m_accepts.empty() || m_slotAreas.GetSlotCtrl() == nullptr) return false;
    NetPartnerRecord partner;
    partner.multiplayType = static_cast<zk_uint8>(multiplayType);
    // A negative value wraps here and GetMemberValue casts it back: -1 is stored as 0xFFFFFFFF and
    // returned as -1.
    partner.partnerId = static_cast<zk_uint32>(value);
    partner.duelFieldB = ownField;
    partner.name = Widen(guestId);
    NetAcceptMultiplayCtrl* accept = NetGetSummonManagerGame().CreateDuelAccept(m_slotAreas, partner, flag);
    if (accept == nullptr) return false;
    m_accepts.push_back(accept);
    TellMembersChanged();
    return true;
}

void NetSummonManager::PrepareHosting() {
    if (INetSessionManager* session = NetGetSessionManager()) session->CreateSession();
}

// ---- The join flow

void NetSummonManager::OnWorldLoaded() {
    if (m_join != nullptr) m_join->OnWorldLoaded();
}
void NetSummonManager::OnGameAbort() {
    if (m_join != nullptr) m_join->OnGameAbort();
}
zk_int32 NetSummonManager::GetResultKind() { return m_join != nullptr ? m_join->GetResultKind() : 0; }
bool NetSummonManager::GetReturnTag(zk_int32& word) { return m_join != nullptr && m_join->GetReturnTag(word); }
zk_int32 NetSummonManager::GetHostRound() {
    if (m_join == nullptr) return 0;
    const zk_int32 group = m_join->GetPhaseGroup();
    // The round is given only in phase groups 2 and 3; outside them the answer is 0, even if the
    // flow already holds a round.
    return group == 2 || group == 3 ? m_join->GetRound() : 0;
}
// During a join the flow's own map id replaces the watcher's, and it can be -1 before the flow has
// set one. Without a join or a watcher the result is also -1.
void NetSummonManager::GetWatchedId(zk_int32& mapId) {
    if (m_join != nullptr) {
        mapId = m_join->GetWatchedId();
        return;
    }
    mapId = m_watcher != nullptr ? m_watcher->GetMapId() : -1;
}
bool NetSummonManager::IsJoinPartnerType(zk_int32 type) {
    return m_join != nullptr && m_join->GetPartner().multiplayType == type;
}
void NetSummonManager::CancelJoin() {
    if (m_join != nullptr) m_join->Cancel();
}
bool NetSummonManager::IsJoinWaitingWarp() { return m_join != nullptr && m_join->IsWaitingWarp(); }
zk_int32 NetSummonManager::GetJoinPhaseGroup() { return m_join != nullptr ? m_join->GetPhaseGroup() : 0; }
bool NetSummonManager::IsJoinPastJoin() { return m_join != nullptr && m_join->IsPastJoin(); }
bool NetSummonManager::IsJoinHostPlaceDue() { return m_join != nullptr && m_join->IsHostPlaceDue(); }
void NetSummonManager::FailJoin(zk_int32 reason) {
    if (m_join != nullptr) m_join->Fail(reason);
}
void NetSummonManager::OnHostReply(const NetHostReplyRecord& record) {
    if (m_join != nullptr) m_join->OnHostReply(record);
}
void NetSummonManager::OnWorldData(const NetWorldDataRecord& record) {
    if (m_join != nullptr) m_join->OnWorldData(record);
}
void NetSummonManager::OnHostPlace(const NetHostPlaceRecord& record) {
    if (m_join != nullptr) m_join->OnHostPlace(record);
}
void NetSummonManager::OnIdListChange(zk_int32 id, zk_int32 change) {
    if (m_join != nullptr) m_join->OnIdListChange(id, change);
}

// ---- The accept flows

NetAcceptMultiplayCtrl* NetSummonManager::FindAcceptByName(const std::u16string& name) {
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->GetPartnerName() == name) return accept;
    return nullptr;
}

bool NetSummonManager::AnyJoinInPhaseGroup() { return m_join != nullptr && m_join->GetPhaseGroup() != 0; }
bool NetSummonManager::AnyAcceptInPhaseGroup() { return GetAcceptPhaseGroup() != 0; }

// The highest group among the flows speaks for the host: flows in groups 1 and 3 give 3, and an
// empty list gives 0.
zk_int32 NetSummonManager::GetAcceptPhaseGroup() {
    zk_int32 group = 0;
    for (NetAcceptMultiplayCtrl* accept : m_accepts) {
        const zk_int32 own = accept->GetPhaseGroup();
        if (own > group) group = own;
    }
    return group;
}

// Appends to the caller's list without clearing it, and skips flows outside groups 2 and 3.
void NetSummonManager::GetPresentPartnerTypes(std::vector<zk_uint8>& out) {
    for (NetAcceptMultiplayCtrl* accept : m_accepts) {
        const zk_int32 group = accept->GetPhaseGroup();
        if (group == 2 || group == 3) out.push_back(static_cast<zk_uint8>(accept->GetPartnerType()));
    }
}

bool NetSummonManager::AnyAcceptEnding() {
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->IsEnding()) return true;
    return false;
}

NetAcceptMultiplayCtrl* NetSummonManager::FindAcceptByType(zk_int32 type) {
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->GetPartner().multiplayType == type) return accept;
    return nullptr;
}

NetAcceptMultiplayCtrl* NetSummonManager::FindAcceptByPartnerId(zk_uint32 id) {
    // Id 0 means no id, so records without one are not taken for the same partner.
    if (id == 0) return nullptr;
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->GetPartner().partnerId == id) return accept;
    return nullptr;
}

// A flow of type 8 is preferred; type 10 is considered only when there is none. CanAcceptRequest
// uses the result for requests of category 7.
NetAcceptMultiplayCtrl* NetSummonManager::FindGateAccept() {
    if (NetAcceptMultiplayCtrl* accept = FindAcceptByType(8)) return accept;
    return FindAcceptByType(10);
}

zk_int32 NetSummonManager::CountExpellableGuests() {
    zk_int32 count = 0;
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->CanExpel()) ++count;
    return count;
}

void NetSummonManager::GetExpellableNetworkIds(std::vector<zk_int16>& out) {
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->CanExpel()) out.push_back(accept->GetGuestNetworkId());
}

bool NetSummonManager::HasAcceptOfType(zk_int32 type) { return FindAcceptByType(type) != nullptr; }

bool NetSummonManager::HasActiveType14() {
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->GetPartnerType() == 14 && accept->IsAtLastStep()) return true;
    return false;
}

// The answers to the two member lists come while their flow waits in the gate that sent them: the
// first list goes out and is answered in the second gate, the second list in the third.
void NetSummonManager::OnMemberReadyA(const ZKJT::JTPlayerDataHandle& member, bool ok) {
    // Only the first flow holding the gate receives the answer. If no flow holds it, the answer is
    // dropped.
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->HoldsGate2()) {
            accept->OnMemberReady(member, ok);
            return;
        }
}

void NetSummonManager::OnMemberReadyB(const ZKJT::JTPlayerDataHandle& member, bool ok) {
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->HoldsGate3()) {
            accept->OnMemberReady(member, ok);
            return;
        }
}

void NetSummonManager::OnGuestInfo(const ZKJT::JTPlayerDataHandle& member, const NetGuestIdentityRecord& record) {
    if (NetAcceptMultiplayCtrl* accept = FindAcceptByName(IdText(member))) accept->OnGuestInfo(record);
}

void NetSummonManager::OnGuestWarpFinished(const ZKJT::JTPlayerDataHandle& member) {
    if (NetAcceptMultiplayCtrl* accept = FindAcceptByName(IdText(member))) accept->OnGuestWarpFinished();
}

void NetSummonManager::OnGuestData(const ZKJT::JTPlayerDataHandle& member, const NetGuestCharacterRecord& record,
                                   zk_int32 multiplayType) {
    if (!AnyAcceptInPhaseGroup() && !AnyJoinInPhaseGroup()) return;
    if (NetGetPlayerManager() == nullptr) return;
    NetAcceptMultiplayCtrl* accept = FindAcceptByName(IdText(member));
    if (accept == nullptr) return;
    // The flow receives the data even if the player table then refuses the guest. Only a guest
    // that was added goes on to be registered, announced and given its mute state.
    accept->OnGuestData(record);
    INetSummonManagerGame& game = NetGetSummonManagerGame();
    if (!game.AddGuestToPlayerTable(member, record)) return;
    game.RegisterPlayedWithPlaceholder(member);
    TellMembersChanged();
    SetMemberMute(member, multiplayType);
}

void NetSummonManager::SetGuestPlace(const NetGuestPlaceRecord& place, const zk_float32 (&position)[4],
                                     const zk_float32 (&rotation)[4]) {
    // Only an accept of type 14 takes the place record, but the position and rotation are stored
    // with the game either way.
    if (NetAcceptMultiplayCtrl* accept = FindAcceptByType(14)) accept->SetGuestPlace(place);
    NetGetSummonManagerGame().StoreGuestPlace(position, rotation);
}

void NetSummonManager::OnLocalDefeat() {
    if (m_join != nullptr) m_join->OnLocalDefeat();
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnLocalDefeat();
}

void NetSummonManager::ExpelGuestByIndex(zk_int32 playerIndex) {
    const NetPlayerManager* players = NetGetPlayerManager();
    const NetPlayerEntry* entry = players != nullptr ? players->GetEntry(playerIndex) : nullptr;
    // An index with no player in it opens a selection and changes no flow. This also covers a
    // missing player table.
    if (entry == nullptr || entry->state == NetPlayerEntry::kFree) {
        NetGetSummonManagerGame().OpenSelection(0, 1006, 0, 204, 1, 0);
        return;
    }
    if (NetAcceptMultiplayCtrl* accept = FindAcceptByName(IdText(entry->handle))) accept->ExpelGuest();
    TellMembersChanged();
}

bool NetSummonManager::IsAcceptKnown(const char* id) { return FindAcceptById(id) != nullptr; }

void NetSummonManager::CancelAcceptById(const char* id) {
    if (NetAcceptMultiplayCtrl* accept = FindAcceptById(id)) accept->Cancel();
    TellMembersChanged();
}

NetAcceptMultiplayCtrl* NetSummonManager::FindAcceptById(const char* id) {
    if (id == nullptr) return nullptr;
    return FindAcceptByName(Widen(id));
}

void NetSummonManager::SendEndNoticeFor(const ZKJT::JTPlayerDataHandle& member, zk_int32 endKind) {
    if (NetAcceptMultiplayCtrl* accept = FindAcceptByName(IdText(member))) accept->SendEndNotice(endKind);
}

// ---- Both sides

void NetSummonManager::SetResult(zk_int32 resultId) {
    if (m_join != nullptr) m_join->SetResult(resultId);
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->SetResult(resultId);
}

bool NetSummonManager::AreEventsFree() {
    // A join flow decides alone and leaves events free only while it is playing. On the host side
    // one blocking accept is enough to refuse.
    if (m_join != nullptr) return m_join->IsPlaying();
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->IsBlockingEvents()) return false;
    return true;
}

bool NetSummonManager::GetResultInfo(zk_uint8& type, zk_int32& value) {
    if (m_join != nullptr) return m_join->GetResultInfo(type, value);
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (accept->GetResultInfo(type, value)) return true;
    return false;
}

zk_int32 NetSummonManager::GetActiveType() {
    if (m_join != nullptr) return m_join->GetActiveType();
    // The first accept with a type other than 0 wins, in the order in which the flows were
    // started.
    for (NetAcceptMultiplayCtrl* accept : m_accepts)
        if (const zk_int32 type = accept->GetActiveType()) return type;
    return 0;
}

bool NetSummonManager::IsHostSessionEnding() {
    if (m_join != nullptr) return false;
    const INetSessionManager* session = NetGetSessionManager();
    return AnyAcceptEnding() && session != nullptr && session->GetSessionRole() != 0;
}

bool NetSummonManager::FindMemberRecord(const ZKJT::JTPlayerDataHandle& member, NetPartnerRecord& out) {
    const INetSessionManager* session = NetGetSessionManager();
    // The validity test keeps an invalid handle from matching an own handle that is invalid too.
    // The own record is built on request, as no flow stores it.
    if (session != nullptr && member.IsValid() && member == session->GetOwnHandle()) {
        out = NetGetSummonManagerGame().BuildRequestRecord(0);
        return true;
    }
    if (NetAcceptMultiplayCtrl* accept = FindAcceptByName(IdText(member))) {
        out = accept->GetPartner();
        return true;
    }
    return false;
}

// Searches the player table, then the accept flows, then the join flow's host. A table match ends
// the search even if its value is 0, and 0 is also the answer for an unknown id.
zk_int32 NetSummonManager::GetMemberValue(const std::u16string& id) {
    // An invalid handle gives an empty id, which would otherwise match a table entry whose own
    // handle is invalid.
    if (id.empty()) return 0;
    if (const NetPlayerManager* players = NetGetPlayerManager()) {
        for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
            const NetPlayerEntry* entry = players->GetEntry(i);
            if (entry != nullptr && entry->state != NetPlayerEntry::kFree && IdText(entry->handle) == id)
                return entry->serverValue;
        }
    }
    if (NetAcceptMultiplayCtrl* accept = FindAcceptByName(id)) return static_cast<zk_int32>(accept->GetPartner().partnerId);
    if (m_join != nullptr && m_join->GetHostName() == id) return m_join->GetRequestWord();
    return 0;
}

// ---- Milestones

void NetSummonManager::NotifyMultiplayEnd() {
    // The flows are told before the listeners, so a listener that queries the manager sees them
    // after the change. The milestones below keep the same order.
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnEnd(1);
    for (NetEventListener* listener : NetSummonManagerDetail::Listeners()) listener->OnMultiplayEnd();
}

void NetSummonManager::NotifyWhiteDoorKind2() {
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnEnd(2);
    for (NetEventListener* listener : NetSummonManagerDetail::Listeners()) listener->OnWhiteDoorKind2();
}

void NetSummonManager::NotifyWhiteDoorKind5() {
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnEnd(3);
    for (NetEventListener* listener : NetSummonManagerDetail::Listeners()) listener->OnWhiteDoorKind5();
}

void NetSummonManager::NotifyMapChange(zk_int32 kind) {
    for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnEnd(4);
    for (NetEventListener* listener : NetSummonManagerDetail::Listeners()) listener->OnMapChange(kind);
}

void NetSummonManager::NotifyLocalDeath() {
    // A host passes the death to its flows as end 0. With neither side in a phase group, a session
    // still being hosted or joined is left directly. A guest in a phase group gets nothing here
    // beyond the listeners' call.
    if (AnyAcceptInPhaseGroup()) {
        for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnEnd(0);
    } else if (!AnyJoinInPhaseGroup()) {
        INetSessionManager* session = NetGetSessionManager();
        if (session != nullptr && NetSummonManagerDetail::IsHostingOrJoining(session->GetSessionRole()))
            session->LeaveSession();
    }
    for (NetEventListener* listener : NetSummonManagerDetail::Listeners()) listener->OnLocalPlayerDied();
}

// Holds one notice. A second one replaces it and starts again from the stored state, so it waits
// for the next warp even if the first was already due.
void NetSummonManager::StoreNotice(const MultiplayNoticeKey& key, zk_int32 messageKind) {
    m_noticeState = kNoticeStored;
    m_notice = key;
    m_noticeMessage = messageKind;
}

// ---- Checks

bool NetSummonManager::CanSummonNow() {
    INetSummonManagerGame& game = NetGetSummonManagerGame();
    // The null test comes first, so a manager without a watcher answers false. The local player
    // must also be alive and in game, with no warp pending and no event lock held.
    return m_watcher != nullptr && m_watcher->IsLocalAlive() && !game.IsWarpPending() && game.IsInGame() &&
           game.GetEventLockCount() == 0;
}

bool NetSummonManager::CanStartType(zk_int32 type) {
    return NetGetSummonManagerGame().IsTypeAllowed(type) && CanSummonNow();
}

bool NetSummonManager::CanAcceptRequest(const NetPartnerRecord& request, zk_int32 value) {
    if (!CanSummonNow()) return false;
    INetSummonManagerGame& game = NetGetSummonManagerGame();
    const NetMultiplayTypeRow* row = NetMultiplayTypeTable::Find(request.multiplayType);
    // Bit 0x02 of the type's request flags lets a request through while an event is running. A
    // type without a table row does not have this right.
    const bool passesEvents = row != nullptr && (row->columns[NetMultiplayTypeRow::kRequestFlags] & 0x02) != 0;
    if (!passesEvents && game.GetCurrentEventId() > 0) return false;
    if (AnyAcceptEnding()) return false;
    if (row != nullptr && row->Category() == 7) {
        // A request of category 7 needs an accept of type 8 or 10 that is already playing.
        NetAcceptMultiplayCtrl* gate = FindGateAccept();
        if (gate == nullptr || !gate->IsPlaying()) return false;
    }
    // Refuses a second flow for the same partner. Partner id 0 matches nothing, so this test does
    // not stop it.
    if (FindAcceptByPartnerId(request.partnerId) != nullptr) return false;
    // The game has the last word, and is asked only after the manager's own conditions have
    // passed.
    return game.DecideRequest(request.multiplayType, value);
}

void NetSummonManager::OnEventResult(zk_int32 event, bool report) {
    INetSummonManagerGame& game = NetGetSummonManagerGame();
    zk_int32 eventType = 0;
    zk_int32 eventValue = 0;
    const bool decoded = game.DecodeEvent(event, eventType, eventValue);
    if (AnyAcceptInPhaseGroup() && decoded) {
        const NetMultiplayTypeRow* row = NetMultiplayTypeTable::Find(eventType);
        // The accept flows get end 5 only for a decoded event whose type has a table row with a
        // side other than 2.
        if (row != nullptr && row->columns[NetMultiplayTypeRow::kSide] != 2)
            for (NetAcceptMultiplayCtrl* accept : m_accepts) accept->OnEnd(5);
    }
    // The report is sent from either side, but only when the caller wants it and a flow is in a
    // phase group. If decoding failed, the event's type and value keep whatever DecodeEvent left
    // in them, starting from 0.
    if (!report || (!AnyAcceptInPhaseGroup() && !AnyJoinInPhaseGroup())) return;
    const zk_int32 own = GetActiveType();
    game.ReportEventResult(game.GetResultClass(own), own == 8 || own == 10, eventValue, game.GetResultClass(eventType),
                           eventType == 8 || eventType == 10);
}

// ---- Packets

void NetSummonManager::OnGuestArrived(const NetMemberTextPacket& packet, const ZKJT::JTPlayerDataHandle& guest) {
    if (m_join != nullptr) m_join->OnMemberPacket(packet);
    if (NetGetPlayerManager() != nullptr) NetGetSummonManagerGame().MarkGuestArrived(guest);
    // Passing the stored permission changes nothing in it; the call only makes the pass run now,
    // so that the new guest gets its mute state without waiting for a change.
    RunMutePass(m_voiceAllowed);
}

void NetSummonManager::OnGuestExpelled(zk_int32 type, const std::u16string& id, const std::u16string& name) {
    if (m_join == nullptr) return;
    const INetSessionManager* session = NetGetSessionManager();
    // If the expelled id is the player's own, the join ends with reason 16. Other expulsions are
    // reported as that member's result with flag 0.
    if (session != nullptr && id == IdText(session->GetOwnHandle())) {
        m_join->Fail(16);
        return;
    }
    NetGetSummonManagerGame().ReportMultiplayResult(type, 0, id, name);
}

void NetSummonManager::OnMemberDefeated(zk_int32 type, zk_int32 flag, const ZKJT::JTPlayerDataHandle& sender,
                                        const std::u16string& name) {
    const std::u16string id = IdText(sender);
    NetGetSummonManagerGame().ReportMultiplayResult(type, flag, id, name);
    NetSessionEventRecord record;
    // Update has no case for this kind, so it reaches only the listeners, on the next step.
    record.kind = NetSessionEventRecord::kMemberRemoved;
    record.text = id;
    Push(record);
}

// ---- Session events

void NetSummonManager::Push(const NetSessionEventRecord& record) {
    NetSummonManagerDetail::QueueLock lock(m_eventLock);
    m_events.push_back(record);
}

void NetSummonManager::PushMemberLeft(const ZKJT::JTPlayerDataHandle& member, zk_uint32 detail, zk_uint32 result) {
    NetSessionEventRecord record;
    record.kind = NetSessionEventRecord::kMemberLeft;
    // The id is stored as text, so the event can still be matched after the member's handle is
    // gone from the session.
    record.text = IdText(member);
    record.detail = detail;
    record.result = result;
    Push(record);
}

void NetSummonManager::PushSessionLeft() {
    NetSessionEventRecord record;
    record.kind = NetSessionEventRecord::kSessionLeft;
    Push(record);
}

void NetSummonManager::PushMemberJoined(const ZKJT::JTPlayerDataHandle& member) {
    NetSessionEventRecord record;
    // As with a removed member, only the listeners act on this kind; StepAccepts finds joined
    // guests by asking the session itself.
    record.kind = NetSessionEventRecord::kMemberJoined;
    record.text = IdText(member);
    Push(record);
}

void NetSummonManager::PushServerLogout() {
    NetSessionEventRecord record;
    record.kind = NetSessionEventRecord::kServerLogout;
    Push(record);
}
