/*
 * Runs the peer-to-peer session and owns the stream, the batcher and the latency manager that
 * carry its traffic. Update asks for the server list and then the world list, and OnLibraryEvent
 * takes the answers until a world is chosen, which creating or joining a session requires.
 * Outgoing bodies go to the batcher; SendBatch puts a latency prefix before a batch and hands it
 * to the stream, and DeliverMessage strips that prefix and dispatches the rest. The member table
 * is filled and emptied by library events, with entry 0 kept for the local player. The shared
 * state is guarded by m_lock, which the event handlers expect to be held already.
 */
#include "Title/Source/Network/Session/NetSessionManager.h"

#include <openssl/rand.h>

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundInterface.h"
#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetP2pPacketStream.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSessionGameHooks.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"
#include "Title/Source/Network/Session/NetSyncDataManager.h"

namespace NetSessionManagerDetail {

// The library's own property for a reason of its own; the game sets it to 0.
constexpr zk_uint32 kPropertyGameReserved = 0x80000002u;
constexpr zk_uint32 kSessionMemberCapacity = 4;
constexpr zk_int32 kServerListMaximum = 10;

// An index below count from the game's generator (its next number modulo count), 0 without one.
zk_uint32 RandomIndex(zk_uint32 count) {
    zk_uint32 value = 0;
    // A list of one needs no choice, so it returns before drawing and leaves the game's generator
    // where it was. Otherwise a draw of 23 with a count of 10 gives 3. A count of 0 also gives 0,
    // so callers must check for an empty list first.
    if (count <= 1 || !NetSessionGameRandom(value)) return 0;
    return value % count;
}

}  // namespace NetSessionManagerDetail

zk_int32 NetSessionManager::ExternalVoiceListener::OnVoice(zk_int32 memberIndex, const void* data, zk_uint32 size) {
    // The member index serves directly as the channel number. Without this test, -1 would turn
    // into channel 4294967295 in the cast.
    if (memberIndex < 0) return 0;
    return ZKLY::WriteStreamChannel(static_cast<zk_uint32>(memberIndex), data, size) ? 1 : 0;
}

// The mutex is kept by reference and must outlive this object, since the destructor locks it too.
// The heap may be null here; Initialize checks it before building on it.
NetSessionManager::NetSessionManager(NetBasicManager* owner, ZKKR::ZKPlainLightMutex& lock)
    : m_owner(owner), m_lock(lock), m_heap(GetHeapAllocator(kAppHeapNetwork)) {}

NetSessionManager::~NetSessionManager() {
    ZKKR::ScopedLock hold(m_lock);
    // The layers go first, the stream last of them, while the session is still held. Only then is
    // the session left and released, and the library shut down after that.
    ZKKR::DeleteObject(m_latency, m_heap);
    m_latency = nullptr;
    ZKKR::DeleteObject(m_batcher, m_heap);
    m_batcher = nullptr;
    ZKKR::DeleteObject(m_stream, m_heap);
    m_stream = nullptr;
    if (m_session.IsValid()) m_session.LeaveSessionWithError();
    m_session.Release();
    ZKJT::JTSessionManager* library = ZKJT::JTSessionManager::GetInstance();
    // The listener is a member of this object, so the library has to forget it before the object
    // is gone, and while the library is still running.
    if (m_listenerSet && library != nullptr) library->SetVoiceChatListener(nullptr);
    m_listenerSet = false;
    if (m_libraryStarted) ZKJT::JTSessionManager::Finalize();
    m_libraryStarted = false;
    for (Member& member : m_members) {
        member.handle.Release();
        member.state = kMemberFree;
    }
    m_server = ZKJT::JTServerInfo();
    m_world = JTWorldInfo();
}

bool NetSessionManager::Initialize() {
    ZKKR::ScopedLock hold(m_lock);
    if (!ZKJT::JTSessionManager::Initialize(true)) return false;
    // Noted at once, so that the destructor finalizes the library even when a later step here
    // fails and returns false.
    m_libraryStarted = true;
    if (m_heap == nullptr) return false;
    if (m_stream == nullptr)
        m_stream = new (m_heap) NetP2pPacketStream(m_heap, GetHeapAllocator(kAppHeapTemp), this);
    if (m_stream == nullptr || !m_stream->Initialize()) return false;
    if (m_batcher == nullptr) m_batcher = new (m_heap) NetP2pPacketBatcher(this, m_heap);
    if (m_batcher == nullptr) return false;
    if (m_latency == nullptr) {
        m_latency = new (m_heap) NetLatencyManager(this);
        if (m_latency == nullptr || !m_latency->Initialize()) return false;
    }
    ZKJT::JTSessionManager* library = ZKJT::JTSessionManager::GetInstance();
    if (library == nullptr) return false;
    library->SetVoiceChatListener(&m_voiceListener);
    m_listenerSet = true;
    // Only asks for the list: the request itself goes out from Update, once the player is signed
    // in and no retry wait is running.
    m_serverListState = kWantServerList;
    return true;
}

// ---- Queries

bool NetSessionManager::IsOnline() const {
    return IsDummyServer() || ZKJT::JTSurveillance::IsSignedIn();
}

// Sets this object's own mark and nothing more. Update and CanStartSession ask JTSurveillance
// instead, so the mark alone neither starts the list requests nor allows a session.
bool NetSessionManager::SignIn() {
    ZKKR::ScopedLock hold(m_lock);
    m_signedIn = true;
    return true;
}

bool NetSessionManager::IsSignedIn() const {
    return m_signedIn;
}

ZKJT::JTPlayerDataHandle NetSessionManager::GetHostHandle() const {
    if (!m_session.IsValid()) return ZKJT::JTPlayerDataHandle();
    return m_session.GetHost();
}

ZKJT::JTPlayerDataHandle NetSessionManager::GetOwnHandle() const {
    return ZKJT::GetCurrentPlayer();
}

bool NetSessionManager::HasSession() const {
    return m_session.IsValid();
}

bool NetSessionManager::HasBatchSession() const {
    ZKKR::ScopedLock hold(m_lock);
    return m_session.IsValid();
}

// Returns a pointer into the table, so the caller must hold m_lock for as long as it uses the
// entry. An invalid handle finds nothing, and free entries are skipped.
NetSessionManager::Member* NetSessionManager::FindMember(const ZKJT::JTPlayerDataHandle& handle) {
    if (!handle.IsValid()) return nullptr;
    for (Member& member : m_members)
        if (member.state != kMemberFree && member.handle.IsValid() && member.handle == handle) return &member;
    return nullptr;
}

const NetSessionManager::Member* NetSessionManager::FindMember(const ZKJT::JTPlayerDataHandle& handle) const {
    return const_cast<NetSessionManager*>(this)->FindMember(handle);
}

// Replaces the contents of out and includes the local player once entry 0 is ready.
// GetOtherMembers differs in both: it appends to what is there and leaves the local player out.
void NetSessionManager::GetReadyMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) const {
    ZKKR::ScopedLock hold(m_lock);
    out.clear();
    out.reserve(kMemberCount);
    for (const Member& member : m_members)
        if (member.state == kMemberReady) out.push_back(member.handle);
}

zk_int32 NetSessionManager::GetReadyMemberCount() const {
    ZKKR::ScopedLock hold(m_lock);
    zk_int32 count = 0;
    for (const Member& member : m_members)
        if (member.state == kMemberReady) ++count;
    return count;
}

bool NetSessionManager::IsMemberReady(const ZKJT::JTPlayerDataHandle& member) const {
    ZKKR::ScopedLock hold(m_lock);
    const Member* entry = FindMember(member);
    return entry != nullptr && entry->state == kMemberReady;
}

bool NetSessionManager::IsMemberLagging(const ZKJT::JTPlayerDataHandle& member) const {
    return m_latency != nullptr && m_latency->IsLagging(member);
}

// Takes members in any occupied state, ready or not. Without a session it leaves out unchanged, so
// entries the caller had put there stay.
void NetSessionManager::GetOtherMembers(std::vector<ZKJT::JTPlayerDataHandle>& out) const {
    ZKKR::ScopedLock hold(m_lock);
    if (!m_session.IsValid()) return;
    out.reserve(out.size() + kMemberCount - 1);
    const ZKJT::JTPlayerDataHandle own = ZKJT::GetCurrentPlayer();
    for (const Member& member : m_members)
        if (member.state != kMemberFree && member.handle.IsValid() && !(own.IsValid() && member.handle == own))
            out.push_back(member.handle);
}

zk_int32 NetSessionManager::GetMemberRole(const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    if (!m_session.IsValid() || !member.IsValid()) return 0;
    // Membership is read from the library's list and not from m_members, so a player whose join
    // event has not been handled yet can already count. The answer is 0 for a stranger, 1 for a
    // member and 2 for the host.
    ZKJTD::LibraryVector<ZKJT::JTPlayerDataHandle> list(ZKJTD::GetLibraryAllocator());
    m_session.GetMemberList(list);
    bool found = false;
    for (const ZKJT::JTPlayerDataHandle& handle : list)
        if (handle.IsValid() && handle == member) found = true;
    if (!found) return 0;
    const ZKJT::JTPlayerDataHandle host = m_session.GetHost();
    return host.IsValid() && host == member ? 2 : 1;
}

bool NetSessionManager::IsOwnStateAtLeast(zk_int32 level) const {
    ZKKR::ScopedLock hold(m_lock);
    // States are compared as numbers, so the order of the kMember values matters here.
    return m_members[0].state >= level;
}

void NetSessionManager::SetOwnArriving() {
    ZKKR::ScopedLock hold(m_lock);
    // A free entry stays free: marking it before a session has started would make it look occupied
    // without a player's handle. An own state that is already ready goes back to arriving.
    if (m_members[0].state != kMemberFree) m_members[0].state = kMemberArriving;
}

void NetSessionManager::SetOwnReady() {
    ZKKR::ScopedLock hold(m_lock);
    if (m_members[0].state != kMemberFree) m_members[0].state = kMemberReady;
}

void NetSessionManager::SetMemberReady(const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    if (Member* entry = FindMember(member)) entry->state = kMemberReady;
}

// ---- Receivers and sends

bool NetSessionManager::RegisterPacketReceiver(zk_uint8 type, zk_int32 minimumState, NetPacketReceiver* receiver) {
    return m_batcher != nullptr && m_batcher->RegisterReceiver(type, minimumState, receiver);
}

bool NetSessionManager::UnregisterPacketReceiver(zk_uint8 type) {
    return m_batcher != nullptr && m_batcher->UnregisterReceiver(type);
}

// The plain sends differ from their Unchecked twins only in the last argument, true here and false
// there. They all return false until Initialize has created the batcher.
bool NetSessionManager::SendToMember(zk_uint8 type, const void* body, zk_uint16 length,
                                     const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->SendToMember(type, body, length, member, true);
}

bool NetSessionManager::SendToAll(zk_uint8 type, const void* body, zk_uint16 length) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->SendToAll(type, body, length, true);
}

bool NetSessionManager::SendToHost(zk_uint8 type, const void* body, zk_uint16 length) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->SendToHost(type, body, length, true);
}

bool NetSessionManager::SendToAllExcept(zk_uint8 type, const void* body, zk_uint16 length,
                                        const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->SendToAllExcept(type, body, length, member, true);
}

bool NetSessionManager::SendToMemberUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                                              const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->SendToMember(type, body, length, member, false);
}

bool NetSessionManager::SendToAllUnchecked(zk_uint8 type, const void* body, zk_uint16 length) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->SendToAll(type, body, length, false);
}

bool NetSessionManager::SendToHostUnchecked(zk_uint8 type, const void* body, zk_uint16 length) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->SendToHost(type, body, length, false);
}

bool NetSessionManager::SendToAllExceptUnchecked(zk_uint8 type, const void* body, zk_uint16 length,
                                                 const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->SendToAllExcept(type, body, length, member, false);
}

bool NetSessionManager::FlushMember(const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    return m_batcher != nullptr && m_batcher->FlushMember(member);
}

bool NetSessionManager::SendBatch(const void* data, zk_uint32 size, const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    // The count includes the local player, so 1 means that nobody else is there. Update alone
    // refreshes it, so a batch for a player who has just joined is refused until the next Update
    // has run.
    if (!m_session.IsValid() || m_memberCount <= 1 || m_stream == nullptr) return false;
    zk_uint32 elapsed = 0;
    zk_uint32 latest = 0;
    if (m_latency != nullptr) m_latency->GetPrefixValues(member, elapsed, latest);
    // Both values travel in hundreds as 16-bit words, low byte first, so the remainder is lost:
    // 2350 is sent as 23, in the bytes 0x17 0x00, and DeliverMessage turns it back into 2300. The
    // words can hold values below 6553600. Any change to this layout has to be made on both sides.
    const zk_uint16 elapsedWord = static_cast<zk_uint16>(elapsed / 100);
    const zk_uint16 latestWord = static_cast<zk_uint16>(latest / 100);
    const zk_uint8 prefix[4] = {static_cast<zk_uint8>(elapsedWord & 0xFF), static_cast<zk_uint8>(elapsedWord >> 8),
                                static_cast<zk_uint8>(latestWord & 0xFF), static_cast<zk_uint8>(latestWord >> 8)};
    const NetP2pPacketStream::Piece pieces[2] = {{prefix, 4}, {data, size}};
    return m_stream->SendTo(member, pieces, 2);
}

void NetSessionManager::DeliverMessage(const ZKJT::JTPlayerDataHandle& member, const void* data, zk_uint32 size) {
    ZKKR::ScopedLock hold(m_lock);
    // Every message this game sends carries the prefix; anything shorter is not one of them.
    if (data == nullptr || size < 4) return;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    const zk_uint32 elapsed = static_cast<zk_uint32>(bytes[0] | (bytes[1] << 8)) * 100;
    const zk_uint32 latest = static_cast<zk_uint32>(bytes[2] | (bytes[3] << 8)) * 100;
    // The prefix is recorded before the batch is dispatched, so receivers run with the sender's
    // newest figures in place. A message of exactly four bytes still updates them and dispatches
    // an empty batch.
    if (m_latency != nullptr) m_latency->RecordPrefix(member, elapsed, latest);
    if (m_batcher != nullptr) m_batcher->Dispatch(bytes + 4, size - 4, member);
}

// ---- The frame

void NetSessionManager::Update(zk_float32 frameSeconds) {
    ZKKR::ScopedLock hold(m_lock);
    if (!ZKJT::JTSurveillance::IsSignedIn()) {
        // Signed out, the rest of the frame is skipped: no list request, no flush, no receiving,
        // and the retry timer stands still. The zero count also makes SendBatch refuse.
        m_memberCount = 0;
        return;
    }
    if (m_session.IsValid()) {
        ZKJTD::LibraryVector<ZKJT::JTPlayerDataHandle> list(ZKJTD::GetLibraryAllocator());
        m_session.GetMemberList(list);
        // Has to be read before the flush further down, because SendBatch tests this count.
        m_memberCount = static_cast<zk_int32>(list.size());
    } else {
        m_memberCount = 0;
    }
    if (m_retryTimer > 0.0f) m_retryTimer -= frameSeconds;

    ZKJT::JTSessionManager* library = ZKJT::JTSessionManager::GetInstance();
    // A request the library refuses leaves the state as it was and is tried again on the next
    // Update. An accepted one moves to a Requested state that matches neither branch, so no second
    // request goes out before the answer event.
    if (m_retryTimer <= 0.0f && library != nullptr) {
        if (m_serverListState == kWantServerList) {
            if (library->RequestServerInfoList(NetSessionManagerDetail::kServerListMaximum, 0))
                m_serverListState = kServerListRequested;
        } else if (m_serverListState == kWantWorldList) {
            if (library->RequestWorldInfoList(static_cast<std::intptr_t>(m_server.id), 0))
                m_serverListState = kWorldListRequested;
        }
    }

    if (m_session.IsValid()) {
        // The batcher is emptied into the stream before the stream itself is flushed, so that
        // bodies queued during the frame leave in this same Update.
        if (m_batcher != nullptr) m_batcher->FlushAll();
        if (m_stream != nullptr) {
            m_stream->Flush();
            m_stream->ReceiveAll();
        }
    }
    if (m_latency != nullptr) m_latency->Update();
}

// ---- Sessions

bool NetSessionManager::CanStartSession() const {
    // A pending create or join blocks another start until its event has come. A running session
    // does not block: CreateSession and JoinSession drop it through ResetLayers first.
    return ZKJT::JTSurveillance::IsSignedIn() && m_serverListState == kWorldChosen &&
           m_sessionRole != kRoleCreating && m_sessionRole != kRoleJoining;
}

// The layers let go of their members and connections before the session handle is released. The
// role and the member table are not touched; OnSessionLeft clears those itself.
void NetSessionManager::ResetLayers() {
    if (m_latency != nullptr) m_latency->ClearAll();
    if (m_batcher != nullptr) m_batcher->ClearAll();
    if (m_stream != nullptr) m_stream->CloseAll();
    m_session.Release();
}

// A null host creates a session, a record joins the one it describes. The caller holds m_lock and
// has already filled m_streamKey, which OnSessionStarted later gives to the stream. True means
// only that the request was accepted; the outcome arrives as a library event.
bool NetSessionManager::OpenSession(zk_int32 nextRole, const NetSessionRecord* host) {
    ZKJT::JTSessionManager* library = ZKJT::JTSessionManager::GetInstance();
    if (library == nullptr) return false;
    m_session = library->CreateSession(NetSessionManagerDetail::kSessionMemberCapacity);
    if (!m_session.IsValid()) return false;

    const JTDataType types[] = {JTDataType::GameData()};
    m_session.SetDataTypes(types, 1);
    m_sessionRole = nextRole;
    bool started = false;
    if (host != nullptr) {
        started = m_session.JoinSession(host->searchResult);
    } else {
        ZKJT::JTSessionPropertyList properties;
        properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount,
                                                     static_cast<zk_int32>(NetSessionManagerDetail::kSessionMemberCapacity), 0));
        properties.push_back(ZKJT::JTSessionProperty(NetSessionManagerDetail::kPropertyGameReserved, zk_int32(0), 0));
        properties.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_MigrationEnabled, zk_int32(0), 0));
        started = m_session.CreateSession(properties);
    }
    if (!started) {
        // Without this step back the role would stay at creating or joining, and CanStartSession
        // would refuse every later attempt.
        m_sessionRole = kRoleNone;
        m_session.Release();
        return false;
    }
    JTVoiceChatSetting voice;
    voice.values[0] = 2;
    voice.values[1] = 0;
    voice.values[2] = 1;
    voice.values[3] = 150;
    library->SetVoiceChatSettings(voice);
    return true;
}

bool NetSessionManager::CreateSession() {
    ZKKR::ScopedLock hold(m_lock);
    if (!CanStartSession()) return false;
    if (m_session.IsValid()) ResetLayers();
    // The game's generator gives its four draws as it always did, so its later numbers stay the
    // same; the key itself comes from the system's generator, as a predictable key would let
    // anyone who saw the draws read and forge the session's packets.
    for (int i = 0; i < 4; ++i) {
        zk_uint32 unused = 0;
        NetSessionGameRandom(unused);
    }
    // RAND_bytes reports success with 1 only. On any other result no session is opened, so none
    // runs on an old or partly filled key.
    if (RAND_bytes(m_streamKey, static_cast<int>(kStreamKeySize)) != 1) return false;
    return OpenSession(kRoleCreating, nullptr);
}

bool NetSessionManager::JoinSession(const NetSessionRecord& host) {
    ZKKR::ScopedLock hold(m_lock);
    if (!CanStartSession()) return false;
    if (m_session.IsValid()) ResetLayers();
    // Members must share the host's key, which GetSessionInfo copied into the record on the host's
    // side. It has to be in place before the join, as the stream is attached with it when the join
    // event comes.
    std::memcpy(m_streamKey, host.streamKey, kStreamKeySize);
    return OpenSession(kRoleJoining, &host);
}

// Only asks the library to leave. The handle, the layers and the member table stay until the leave
// event reaches OnSessionLeft.
bool NetSessionManager::LeaveSession() {
    ZKKR::ScopedLock hold(m_lock);
    return m_session.IsValid() && m_session.LeaveSession();
}

bool NetSessionManager::LeaveSessionOnError() {
    ZKKR::ScopedLock hold(m_lock);
    return m_session.IsValid() && m_session.LeaveSessionWithError();
}

bool NetSessionManager::KickMember(const ZKJT::JTPlayerDataHandle& member) {
    ZKKR::ScopedLock hold(m_lock);
    return m_session.IsValid() && m_session.KickOut(member);
}

bool NetSessionManager::SetMemberMuted(const ZKJT::JTPlayerDataHandle& member, bool muted) {
    ZKKR::ScopedLock hold(m_lock);
    return m_session.IsValid() && m_session.SetMemberMute(member, muted);
}

bool NetSessionManager::GetSessionInfo(NetSessionRecord& record) {
    ZKKR::ScopedLock hold(m_lock);
    if (!m_session.IsValid()) return false;
    const bool valid = m_session.GetSearchResult(record.searchResult, 0);
    // The key is copied even when the search result could not be read, so a caller must test the
    // return value and not look for a filled record.
    std::memcpy(record.streamKey, m_streamKey, kStreamKeySize);
    return valid;
}

// Unlike LeaveSession, this does not wait for the leave event: the handle and all entries, the
// local player's included, are given up at once.
void NetSessionManager::ClearMembers() {
    ZKKR::ScopedLock hold(m_lock);
    if (m_session.IsValid()) m_session.LeaveSession();
    m_session.Release();
    for (Member& member : m_members) {
        member.handle.Release();
        member.state = kMemberFree;
    }
}

// ---- Library events

void NetSessionManager::OnSessionStarted(const JTEvent& event, zk_int32 role, zk_int32 ownState) {
    if (!event.succeeded) {
        m_sessionRole = kRoleNone;
        m_session.Release();
        return;
    }
    // The stream gets the session and its key here, before any role or state shows the session as
    // started. The host enters as ready, while a guest enters as joined and is raised later by
    // SetOwnArriving and SetOwnReady.
    if (m_stream != nullptr) m_stream->AttachSession(m_session, m_streamKey);
    m_sessionRole = role;
    m_members[0].handle = ZKJT::GetCurrentPlayer();
    m_members[0].state = ownState;
    if (NetEnemyManager* enemies = NetGetEnemyManager()) enemies->MarkSessionStarted();
}

void NetSessionManager::OnPlayerJoined(const JTEvent& event) {
    const ZKJT::JTPlayerDataHandle& player = event.player;
    if (!player.IsValid()) return;
    // The library reports the local player too, as its session's first member: it has entry 0.
    const ZKJT::JTPlayerDataHandle own = ZKJT::GetCurrentPlayer();
    if (player.IsLocalPlayer() || (own.IsValid() && player == own)) return;

    // The batcher is told once, when the member is added, whether it is the host. Without a valid
    // session the empty handle makes that false.
    const ZKJT::JTPlayerDataHandle host = m_session.IsValid() ? m_session.GetHost() : ZKJT::JTPlayerDataHandle();
    if (m_stream != nullptr) m_stream->AddMember(player);
    if (m_batcher != nullptr) m_batcher->AddMember(player, host.IsValid() && host == player);
    if (NetSyncDataManager* sync = NetGetSyncDataManager()) sync->AddMember(player);
    if (m_latency != nullptr) m_latency->AddMember(player);
    // Entry 0 is the local player's once a session exists, even before its own event arrives.
    for (zk_int32 i = 1; i < kMemberCount; ++i) {
        if (m_members[i].state != kMemberFree) continue;
        m_members[i].handle = player;
        // Joined is not ready yet: GetReadyMembers leaves the player out until SetMemberReady is
        // called for it.
        m_members[i].state = kMemberJoined;
        break;
    }
    // New members start muted until SetMemberMuted is called with false. That method takes m_lock
    // again while OnLibraryEvent holds it, so the mutex must let the same thread enter twice.
    SetMemberMuted(player, true);
    // Told last, so that whatever the summon manager does with the news finds the player known to
    // every layer.
    if (NetSummonManager* summons = NetGetSummonManager()) summons->PushMemberJoined(player);
}

void NetSessionManager::OnPlayerLeft(const JTEvent& event) {
    const ZKJT::JTPlayerDataHandle& player = event.player;
    if (!player.IsValid()) return;
    // The local player's own leave comes as the session's end (event 12).
    const ZKJT::JTPlayerDataHandle own = ZKJT::GetCurrentPlayer();
    if (player.IsLocalPlayer() || (own.IsValid() && player == own)) return;
    // The 64-bit leave reason: the detail word low, the result code high.
    if (NetSummonManager* summons = NetGetSummonManager()) {
        // For example, 0x0000000200000005 gives the detail 5 and the result code 2.
        const zk_uint64 reason = static_cast<zk_uint64>(event.value64);
        summons->PushMemberLeft(player, static_cast<zk_uint32>(reason), static_cast<zk_uint32>(reason >> 32));
    }
    // The layers drop the player only after the summon manager has been told, the reverse of the
    // order used on joining.
    if (m_stream != nullptr) m_stream->RemoveMember(player);
    if (m_latency != nullptr) m_latency->RemoveMember(player);
    if (m_batcher != nullptr) m_batcher->RemoveMember(player);
    if (NetSyncDataManager* sync = NetGetSyncDataManager()) sync->RemoveMember(player);
    for (zk_int32 i = 1; i < kMemberCount; ++i) {
        if (m_members[i].state == kMemberFree || !(m_members[i].handle == player)) continue;
        m_members[i].handle.Release();
        m_members[i].state = kMemberFree;
    }
}

// Frees every entry, the local player's too. The server-list state stays at the chosen world, so
// the next session can start without asking for the lists again.
void NetSessionManager::OnSessionLeft() {
    m_sessionRole = kRoleNone;
    if (NetSummonManager* summons = NetGetSummonManager()) summons->PushSessionLeft();
    ResetLayers();
    for (Member& member : m_members) {
        member.handle.Release();
        member.state = kMemberFree;
    }
}

void NetSessionManager::OnLibraryEvent(const JTEvent& event) {
    // Held for the whole event, so other threads that take the lock never see a session started
    // but its table half filled. The On handlers called from here rely on it.
    ZKKR::ScopedLock hold(m_lock);
    switch (event.kind) {
        case ZKJT::EVENT_END_SIGN:
        // The library posts the sign-out, never the end of sign-in: the mark clears on both.
        case ZKJT::EVENT_SIGN_OUT:
            m_signedIn = false;
            break;
        case ZKJT::EVENT_CREATE_SESSION:
            OnSessionStarted(event, kRoleHost, kMemberReady);
            break;
        case ZKJT::EVENT_JOIN_SESSION:
            OnSessionStarted(event, kRoleGuest, kMemberJoined);
            break;
        case ZKJT::EVENT_LEAVE_SESSION:
            OnSessionLeft();
            break;
        case ZKJT::EVENT_JOIN_PLAYER:
            OnPlayerJoined(event);
            break;
        case ZKJT::EVENT_LEAVE_PLAYER:
            OnPlayerLeft(event);
            break;
        case ZKJT::EVENT_GET_SERVERINFOLIST:
            // A successful but empty list counts as a failure, since there would be no element to
            // pick. A failure waits kListRetrySeconds before the next request, while a success
            // clears the timer so that the world list is asked for on the next Update.
            if (event.succeeded && !event.serverInfos.empty()) {
                const zk_uint32 count = static_cast<zk_uint32>(event.serverInfos.size());
                m_server = event.serverInfos[NetSessionManagerDetail::RandomIndex(count)];
                m_serverListState = kWantWorldList;
                m_retryTimer = 0.0f;
            } else {
                m_serverListState = kWantServerList;
                m_retryTimer = kListRetrySeconds;
            }
            break;
        case ZKJT::EVENT_GET_WORLDINFOLIST:
            if (event.succeeded && !event.worldInfos.empty()) {
                const zk_uint32 count = static_cast<zk_uint32>(event.worldInfos.size());
                m_world = event.worldInfos[NetSessionManagerDetail::RandomIndex(count)];
                // The library is given the world before the state allows sessions, so
                // CreateSession and JoinSession start with it set.
                if (ZKJT::JTSessionManager* library = ZKJT::JTSessionManager::GetInstance())
                    library->SetWorldInfo(m_world);
                m_serverListState = kWorldChosen;
                m_retryTimer = 0.0f;
            } else {
                // Goes back only to the world list, so the retry asks the same chosen server again
                // and draws no new one.
                m_serverListState = kWantWorldList;
                m_retryTimer = kListRetrySeconds;
            }
            break;
        default:
            break;
    }
}
