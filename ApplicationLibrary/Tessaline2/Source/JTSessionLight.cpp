/*
 * Keeps one session's members, data types and timers, and moves them forward one step per Update.
 * A step retries pending property sends, runs the task queue, steps each member and reads its
 * control messages, then removes finished members and checks for members out of sync and for a
 * missing host. Initialize draws the session id and must succeed before it can be refused as a
 * repeat; Reset, run by the constructor, Finalize and the destructor, brings the state back to the
 * start. Removed members are deleted when the capacity is 0 and otherwise go back to a pool that
 * TakePoolMember draws from. Methods that hold the session lock call others that take it again, so
 * the code relies on a lock its holder can re-enter.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"

#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/SettingsTable.h"

namespace ZKJTD {

namespace SessionLightDetail {

// The array and the TaskName enum expand the same X list, so an enumerator is the index of its own
// text. A task added to the list in the header appears in both at the same position.
const zk_wchar* const kTaskNames[SessionLight::TASK_NAME_COUNT] = {
#define ZKJT_SESSION_TASK_TEXT(name, text) text,
    ZKJT_SESSION_TASK_NAMES(ZKJT_SESSION_TASK_TEXT)
#undef ZKJT_SESSION_TASK_TEXT
};

// Answers false when there is no settings table as well as when the entry is absent. Reset reads
// it again each time, so a changed setting takes effect at the next reset and not during a running
// session.
bool ReadJoinedOnlySetting() {
    if (const ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties())
        return properties->GetBool(u"Tessaline2.Matching.MemberSyncJoinedOnly", false);
    return false;
}

// Whether a property of the id is present with a non-zero 32-bit value.
bool HasNonZeroProperty(const ZKJT::JTSessionPropertyList& properties, zk_uint32 id) {
    // The first property with the id decides. If the list holds the id twice, first with 0 and
    // then with 1, the answer is false.
    for (const ZKJT::JTSessionProperty& property : properties)
        if (property.GetID() == id) return property.GetInt32() != 0;
    return false;
}

}  // namespace SessionLightDetail

// ---- task records ----

SessionLight::SessionTaskInfo::SessionTaskInfo(Phase firstPhase, zk_int32 taskEventCode)
    : TaskInfo(firstPhase),
      eventCode(taskEventCode),
      flags(0),
      errorCode(0),
      extraValue(0) {}

// Valid indexes are 0 to 12: 3 gives the text of TASK_LEAVE, while -1 and 13 give the empty text,
// so a log line can pass the result on without a null check.
const zk_wchar* SessionLight::GetTaskName(zk_int32 index) {
    if (index < 0 || index >= TASK_NAME_COUNT) return u"";
    return SessionLightDetail::kTaskNames[index];
}

// ---- socket listener ----

bool SessionLight::SessionSocketListener::IdentifyAddress(Socket* socket, const SocketManager::Address& address,
                                                          ZKJT::JTPlayerDataHandle* player) {
    // The listener only forwards. IdentifyAddress, OnNotifyPlayer and OnNotifyPlayerData are
    // virtual in the session, so a derived class changes the behaviour there and not in the
    // listener, which is a field of the session it points to.
    return m_session->IdentifyAddress(socket, address, player);
}

void SessionLight::SessionSocketListener::OnNotifyPlayer(const ZKJT::JTPlayerDataHandle& player) {
    m_session->OnNotifyPlayer(player);
}

void SessionLight::SessionSocketListener::OnNotifyPlayerData(const ZKJT::JTPlayerDataHandle& player, zk_uint16 port,
                                                             zk_uint32 first, zk_uint32 second, zk_uint32 third) {
    m_session->OnNotifyPlayerData(player, port, first, second, third);
}

bool SessionLight::SessionSocketListener::AcceptAddress(Socket* socket, const SocketManager::Address& address) {
    return m_session->AcceptAddress(socket, address);
}

// ---- life ----

SessionLight::SessionLight(const JTDataType* dataTypes, zk_uint32 dataTypeCount, ConnectionFilter* filter,
                           zk_uint32 memberCapacity)
    : m_members(GetLibraryAllocator()),
      m_failedInitialMembers(GetLibraryAllocator()),
      m_memberPool(GetLibraryAllocator()),
      m_state(STATE_NONE),
      m_dataTypes(GetLibraryAllocator()),
      m_connectionFilter(filter),
      m_initialized(false),
      m_host(false),
      m_joinedOnly(false),
      m_voiceChatEnabled(false),
      m_socketListener(this),
      m_sessionId(0),
      m_propertyWait(0),
      m_propertyWaitHost(0),
      m_hostLastSeen(0),
      m_nextMemberSync(0),
      m_hostAbsenceGrace(0),
      m_migrationState(MIGRATION_HOST_PRESENT),
      m_memberCapacity(memberCapacity),
      m_propertyRequestRetries(GetLibraryAllocator()),
      m_propertyMessageRetries(GetLibraryAllocator()),
      m_retryingPropertySends(false),
      m_allMembersStream(nullptr) {
    // Startup comes first because Reset, at the end of this constructor, already asks for the
    // socket manager instance. The destructor balances it with Shutdown.
    SocketManager::Startup();
    if (dataTypes != nullptr && dataTypeCount != 0) SetDataTypes(dataTypes, dataTypeCount);
    Reset();
}

// The inner block gives the lock back before Shutdown runs. Reset must come before Shutdown too,
// since it removes the listeners through the socket manager.
SessionLight::~SessionLight() {
    {
        ZKKR::ScopedLock lock(m_lock);
        Reset();
        // With a member capacity, the Reset above has just moved the session's members into the
        // pool, so this loop is what finally deletes them. With capacity 0, Reset has already
        // deleted them itself.
        for (SessionMemberLight* member : m_memberPool) ZKKR::DeleteObject(member, GetLibraryAllocator());
        m_memberPool.clear();
        ClearTasks();
        if (m_allMembersStream != nullptr) m_allMembersStream->Unref();
        m_allMembersStream = nullptr;
    }
    SocketManager::Shutdown();
}

// Deletes the object itself, so nothing may touch the session after this returns; the log line
// reads m_host first for that reason.
void SessionLight::OnLastRelease() {
    Log(ZKJT::LOG_LEVEL_INFO, u"参照者がなくなったので軽量セッションを削除します。Host=%d", m_host ? 1 : 0);
    ZKKR::DeleteObject(this, GetLibraryAllocator());
}

bool SessionLight::Initialize() {
    ZKKR::ScopedLock lock(m_lock);
    // A second call is refused until Reset clears the flag, which keeps a live session from
    // drawing a new id. Before the first success the id is 0, and log lines show it so.
    if (m_initialized) return false;
    m_sessionId = SessionManagerRepository::GetInstance()->NextSessionId();
    m_controlDataType = JTDataType::Control();
    // The setting is in seconds and the task lifetime in milliseconds: 2.5 becomes 2500.
    SetTaskLifetime(static_cast<zk_uint64>(LibrarySettings::GetInstance()->sessionTaskTime * 1000.0f));
    m_initialized = true;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"INITS=%d", static_cast<zk_int32>(m_sessionId));
    return true;
}

// Makes the room for a fixed member capacity ahead of time, and does nothing but succeed when the
// capacity is 0. It must run before any member is added or pooled; otherwise it logs and answers
// false. It reserves list room only and creates no member objects.
bool SessionLight::ReserveBuffer() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_memberCapacity == 0) return true;
    if (!m_members.empty() || !m_failedInitialMembers.empty() || !m_memberPool.empty()) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"既にバッファ確保済みのセッションで再確保を行おうとしました。ロジックエラーかもしれません。");
        return false;
    }
    const bool reserved = ZKKR::TransactionPoint([&] {
        m_members.reserve(m_memberCapacity);
        m_failedInitialMembers.reserve(m_memberCapacity);
        m_memberPool.reserve(m_memberCapacity);
        m_propertyRequestRetries.reserve(m_memberCapacity);
        m_propertyMessageRetries.reserve(m_memberCapacity);
    });
    if (!reserved) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    return true;
}

void SessionLight::Finalize() {
    ZKKR::ScopedLock lock(m_lock);
    Reset();
}

void SessionLight::SetDataTypes(const JTDataType* dataTypes, zk_uint32 count) {
    ZKKR::ScopedLock lock(m_lock);
    m_dataTypes.clear();
    for (zk_uint32 i = 0; i < count; ++i) {
        const JTDataType& type = dataTypes[i];
        // An entry with the control id is never stored in m_dataTypes. It only replaces the port
        // of the control type, so three entries of which one is the control id leave two data
        // types.
        if (type.id == JTDataType::kControlId) {
            Log(ZKJT::LOG_LEVEL_INFO, u"制御用ポートを%dから%dへ置き換えます。sessionId=%d",
                static_cast<zk_int32>(m_controlDataType.port), static_cast<zk_int32>(type.port),
                static_cast<zk_int32>(m_sessionId));
            m_controlDataType.port = type.port;
            continue;
        }
        if (!ZKKR::TransactionPoint([&] { m_dataTypes.push_back(type); }))
            Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためデータタイプが設定できませんでした。");
    }
}

// Gives back everything tied to the current session but keeps the data types, the voice chat flag,
// the filter and the capacity. Queued tasks are not touched either; the destructor clears those
// separately.
void SessionLight::Reset() {
    ZKKR::ScopedLock lock(m_lock);
    // The multi-stream's targets belong to members' streams, so they are given back before the
    // members themselves are disposed of. The stream object stays for later use.
    if (m_allMembersStream != nullptr) m_allMembersStream->ReleaseTargets();
    RemoveAllMembers();
    SocketManager* sockets = SocketManager::GetInstance();
    if (m_controlDataType.IsValid()) sockets->RemoveListener(m_controlDataType, &m_socketListener);
    for (const JTDataType& type : m_dataTypes) sockets->RemoveListener(type, &m_socketListener);
    m_properties.clear();
    m_state = STATE_NONE;
    m_initialized = false;
    m_host = false;
    // Unlike the other fields here, this one goes back to the configured value and not to a fixed
    // one.
    m_joinedOnly = SessionLightDetail::ReadJoinedOnlySetting();
    m_sessionId = 0;
    m_propertyWait = 0;
    m_propertyWaitHost = 0;
    m_hostLastSeen = 0;
    m_nextMemberSync = 0;
    m_hostAbsenceGrace = 0;
    m_migrationState = MIGRATION_HOST_PRESENT;
    m_propertyRequestRetries.clear();
    m_propertyMessageRetries.clear();
}

// ---- members ----

void SessionLight::DisposeMember(SessionMemberLight* member) {
    if (member == nullptr) return;
    // The capacity chooses who keeps the object: 0 means members are made and deleted one by one,
    // while any other value means the object is wiped and kept for reuse.
    if (m_memberCapacity == 0) {
        ZKKR::DeleteObject(member, GetLibraryAllocator());
        return;
    }
    member->Reset();
    ReturnToPool(member);
}

// Looks for the member first, because a pointer pooled twice would let TakePoolMember hand the
// same object out as two different members.
void SessionLight::ReturnToPool(SessionMemberLight* member) {
    for (SessionMemberLight* pooled : m_memberPool)
        if (pooled == member) return;
    // The pool's room was reserved with the capacity, so this does not allocate.
    if (!ZKKR::TransactionPoint([&] { m_memberPool.push_back(member); })) LogOutOfMemory(__FILE__, __LINE__);
}

// Covers both lists. Update moves a failed initial member from the first list to the second, so
// each object is disposed of through the list that holds it.
void SessionLight::RemoveAllMembers() {
    for (SessionMemberLight* member : m_members) DisposeMember(member);
    m_members.clear();
    for (SessionMemberLight* member : m_failedInitialMembers) DisposeMember(member);
    m_failedInitialMembers.clear();
}

// On success the session takes over the member and disposes of it when it leaves. On false, for
// null or lack of memory, the session has not kept the pointer. Duplicates are not looked for.
bool SessionLight::AddMember(SessionMemberLight* member) {
    ZKKR::ScopedLock lock(m_lock);
    if (member == nullptr) return false;
    if (!ZKKR::TransactionPoint([&] { m_members.push_back(member); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    return true;
}

// Takes the last member pooled, and gives null when the pool is empty. The caller then holds an
// object that is in none of the session's lists until it is added or returned.
SessionMemberLight* SessionLight::TakePoolMember() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_memberPool.empty()) return nullptr;
    SessionMemberLight* member = m_memberPool.back();
    m_memberPool.pop_back();
    return member;
}

// Takes no lock itself, so callers hold it, as SetMemberMute and the stream getters do. It finds
// members in any state, not just joined ones, but does not search the failed initial members.
SessionMemberLight* SessionLight::FindMember(const ZKJT::JTPlayerDataHandle& player) {
    if (!player.IsValid()) return nullptr;
    for (SessionMemberLight* member : m_members)
        if (member->GetPlayer() == player) return member;
    return nullptr;
}

void SessionLight::GetMemberList(LibraryVector<ZKJT::JTPlayerDataHandle>& players) {
    // The vector belongs to the caller, so it can be emptied before the lock is taken.
    players.clear();
    ZKKR::ScopedLock lock(m_lock);
    const bool filled = ZKKR::TransactionPoint([&] {
        for (SessionMemberLight* member : m_members)
            if (member->GetState() == SessionMemberLight::STATE_JOINED) players.push_back(member->GetPlayer());
    });
    if (!filled) {
        // Drops what was gathered, so the caller gets either the whole list or an empty one, not a
        // part that looks complete.
        players.clear();
        Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためセッションメンバー一覧が取得できませんでした。");
    }
}

// The host is found by the members' own flag, whatever their state. Without one, as while the host
// is absent, the result is an empty handle.
ZKJT::JTPlayerDataHandle SessionLight::GetHost() {
    ZKKR::ScopedLock lock(m_lock);
    for (SessionMemberLight* member : m_members)
        if (member->IsHost()) return member->GetPlayer();
    return ZKJT::JTPlayerDataHandle();
}

bool SessionLight::AreInitialMembersConnected() {
    ZKKR::ScopedLock lock(m_lock);
    // An initial member whose connection failed has left m_members, so the loop below would not
    // notice it. This test keeps the answer false for as long as it stays in the failed list. With
    // no initial members at all the answer is true.
    if (!m_failedInitialMembers.empty()) return false;
    for (SessionMemberLight* member : m_members)
        if (member->IsInitial() && member->GetState() != SessionMemberLight::STATE_JOINED) return false;
    return true;
}

// Idle means no pending task in the session's own queue nor in that of any current member; one
// busy member is enough for false.
bool SessionLight::IsIdle() {
    ZKKR::ScopedLock lock(m_lock);
    if (GetPendingCount() != 0) return false;
    for (SessionMemberLight* member : m_members)
        if (member->GetPendingCount() != 0) return false;
    return true;
}

void SessionLight::EnableVoiceChat() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_voiceChatEnabled) {
        Log(ZKJT::LOG_LEVEL_INFO, u"既にボイスチャットが有効だったので無視します。 SessionId=%d",
            static_cast<zk_int32>(m_sessionId));
        return;
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"ボイスチャットを有効にします。 SessionId=%d", static_cast<zk_int32>(m_sessionId));
    m_voiceChatEnabled = true;
    // Before the session is entered only the flag is recorded. Voice starts at once only if the
    // session is already running, and the result of the start does not change the flag.
    if (m_state == STATE_IN_SESSION || m_state == STATE_GAME) StartVoiceChat();
}

bool SessionLight::SetMemberMute(const ZKJT::JTPlayerDataHandle& player, bool mute) {
    ZKKR::ScopedLock lock(m_lock);
    SessionMemberLight* member = FindMember(player);
    if (member == nullptr) return false;
    return member->SetMute(mute);
}

bool SessionLight::IsMigrationEnabled() {
    return SessionLightDetail::HasNonZeroProperty(m_properties, ZKJT::PropertyID_MigrationEnabled);
}

bool SessionLight::IsJoinInProgressAllowed() {
    return SessionLightDetail::HasNonZeroProperty(m_properties, ZKJT::PropertyID_JoinInProgress);
}

bool SessionLight::IsStartMuted() const {
    return SessionLightDetail::HasNonZeroProperty(m_properties, ZKJT::PropertyID_StartMuted);
}

zk_uint32 SessionLight::NextMemberId() { return SessionManagerRepository::GetInstance()->NextMemberId(); }

void SessionLight::OnMemberJoinCompleted(SessionMemberLight& member) {
    // While the session is still joining, nothing is posted for single members.
    // PostJoinEventsOfJoinedMembers can announce all joined members together, and posting here as
    // well would announce them twice.
    if (m_state != STATE_JOINING) PostMemberJoinEvents(&member);
}

void SessionLight::OpenPropertyWait(zk_uint32 hostMemberId) {
    // Sets bit 0 and leaves the other bits alone, whereas ClearPropertyWait zeroes the whole word
    // together with the host id.
    m_propertyWait |= 1u;
    m_propertyWaitHost = hostMemberId;
}

// ---- streams ----

const JTDataType* SessionLight::FindDataType(zk_uint32 dataTypeId) const {
    // The result points into m_dataTypes and is valid only until SetDataTypes changes the list, so
    // it is used under the session lock. The control type is not found here, since it is kept
    // apart.
    for (const JTDataType& type : m_dataTypes)
        if (type.id == dataTypeId) return &type;
    return nullptr;
}

// One stream serves every data type, so asking for a second type redirects the stream returned for
// the first. It goes back without a reference added for the caller; the session's own reference
// lasts until the destructor. Members who join later are not included until the next call.
ZKIO::ZKOutputStream* SessionLight::GetOutputStreamForAllPlayer(zk_uint32 dataTypeId) {
    ZKKR::ScopedLock lock(m_lock);
    const JTDataType* type = FindDataType(dataTypeId);
    if (type == nullptr) return nullptr;
    if (m_allMembersStream == nullptr) {
        m_allMembersStream = new (GetLibraryAllocator()) OutputMultiStream();
        if (m_allMembersStream == nullptr) {
            LogOutOfMemory(__FILE__, __LINE__);
            return nullptr;
        }
        m_allMembersStream->AddRef();
    }
    // The targets follow the members of this moment.
    m_allMembersStream->ReleaseTargets();
    LibraryVector<ZKJT::JTPlayerDataHandle> players(GetLibraryAllocator());
    const bool listed = ZKKR::TransactionPoint([&] {
        // The local member is left out, so data written to this stream does not come back to this
        // machine's own player.
        for (SessionMemberLight* member : m_members)
            if (!member->IsLocal() && member->GetState() == SessionMemberLight::STATE_JOINED)
                players.push_back(member->GetPlayer());
    });
    if (!listed) LogOutOfMemory(__FILE__, __LINE__);
    m_allMembersStream->AddStreamsOf(*type, players, true);
    return m_allMembersStream;
}

bool SessionLight::ReleaseOutputStreamForAllPlayer(zk_uint32 dataTypeId) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_allMembersStream == nullptr || FindDataType(dataTypeId) == nullptr) return false;
    m_allMembersStream->ReleaseTargets();
    return true;
}

bool SessionLight::GetQoSInfo(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, void* info) {
    return SocketManager::GetInstance()->GetQoSInfo(type, player, info);
}

bool SessionLight::GetSocketOption(const JTDataType& type, zk_int32 option, void* value, zk_uint32 size) {
    return SocketManager::GetInstance()->GetSocketOption(type, option, value, size);
}

bool SessionLight::SetSocketOption(const JTDataType& type, zk_int32 option, const void* value, zk_uint32 size) {
    return SocketManager::GetInstance()->SetSocketOption(type, option, value, size);
}

ZKIO::ZKInputStream* SessionLight::GetInputStream(const JTDataType& type, SessionMemberLight* member) {
    if (member == nullptr) return nullptr;
    return SocketManager::GetInstance()->GetInputStream(type, member->GetPlayer(), true, false);
}

void SessionLight::ReleaseInputStream(ZKIO::ZKInputStream* stream) {
    SocketManager::GetInstance()->ReleaseInputStream(stream);
}

ZKIO::ZKOutputStream* SessionLight::GetOutputStream(const JTDataType& type, SessionMemberLight* member) {
    if (member == nullptr) return nullptr;
    return SocketManager::GetInstance()->GetOutputStream(type, member->GetPlayer(), true, false);
}

void SessionLight::ReleaseOutputStream(ZKIO::ZKOutputStream* stream) {
    SocketManager::GetInstance()->ReleaseOutputStream(stream);
}

ZKIO::ZKInputStream* SessionLight::GetInputStream(zk_uint32 dataTypeId, const ZKJT::JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_lock);
    const JTDataType* type = FindDataType(dataTypeId);
    if (type == nullptr) return nullptr;
    // FindMember gives null for an unknown player and the overload turns that into a null stream,
    // so an unknown data type and an unknown player look alike to the caller.
    return GetInputStream(*type, FindMember(player));
}

ZKIO::ZKOutputStream* SessionLight::GetOutputStream(zk_uint32 dataTypeId, const ZKJT::JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_lock);
    const JTDataType* type = FindDataType(dataTypeId);
    if (type == nullptr) return nullptr;
    return GetOutputStream(*type, FindMember(player));
}

bool SessionLight::SetSocketOption(zk_uint32 dataTypeId, zk_int32 option, const void* value, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_lock);
    const JTDataType* type = FindDataType(dataTypeId);
    return type != nullptr && SetSocketOption(*type, option, value, size);
}

bool SessionLight::GetSocketOption(zk_uint32 dataTypeId, zk_int32 option, void* value, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_lock);
    const JTDataType* type = FindDataType(dataTypeId);
    return type != nullptr && GetSocketOption(*type, option, value, size);
}

// The base session recognises no address, so AcceptAddress refuses every unknown one until a
// derived class overrides this.
bool SessionLight::IdentifyAddress(Socket*, const SocketManager::Address&, ZKJT::JTPlayerDataHandle*) {
    return false;
}

bool SessionLight::AcceptAddress(Socket* socket, const SocketManager::Address& address) {
    if (m_state == STATE_NONE || m_state == STATE_LEAVING) {
        Log(ZKJT::LOG_LEVEL_INFO, u"セッション状態が無効だったので不明パケットを無視します。sessionId=%d",
            static_cast<zk_int32>(m_sessionId));
        return false;
    }
    // The player has to be both identified and valid before the filter is asked. Without a filter,
    // identification alone is enough to be accepted.
    ZKJT::JTPlayerDataHandle player;
    if (!IdentifyAddress(socket, address, &player) || !player.IsValid()) {
        Log(ZKJT::LOG_LEVEL_INFO, u"自分のセッションでなかったので不明パケットを無視します。sessionId=%d",
            static_cast<zk_int32>(m_sessionId));
        return false;
    }
    if (m_connectionFilter == nullptr) return true;
    return m_connectionFilter->Accept(player, m_host);
}

// ---- events ----

void SessionLight::PostSessionEvent(const JTEvent& event) { PostEvent(event); }

void SessionLight::PostTaskEvent(zk_int32 eventCode, bool succeeded, zk_uint32 errorCode) {
    if (eventCode == 0) return;
    // The casts keep the 32 bits, so an error such as 0xFF000081 travels as the negative number
    // -16777087 and must be compared as unsigned.
    PostSessionEvent(JTEvent::ForSession(eventCode, succeeded, static_cast<zk_int32>(m_sessionId),
                                         static_cast<zk_int32>(errorCode)));
}

// The order is fixed: the join, then the migration, then becoming host. An ordinary member yields
// one event, a remote host two, and the local player as host all three.
void SessionLight::PostMemberJoinEvents(SessionMemberLight* member) {
    const ZKJT::JTPlayerDataHandle& player = member->GetPlayer();
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    PostSessionEvent(JTEvent(ZKJT::EVENT_JOIN_PLAYER, sessionId, player));
    if (!member->IsHost()) return;
    PostSessionEvent(JTEvent(ZKJT::EVENT_MIGRATION, sessionId, player));
    const bool becameHost = player.IsLocalPlayer();
    if (becameHost) PostSessionEvent(JTEvent(ZKJT::EVENT_BECAME_HOST, sessionId, player));
    Log(ZKJT::LOG_LEVEL_DEBUG, u"IsHost=%d&SID=%u", becameHost ? 1 : 0, m_sessionId);
}

void SessionLight::PostJoinEventsOfJoinedMembers() {
    for (SessionMemberLight* member : m_members)
        if (member->GetState() == SessionMemberLight::STATE_JOINED) PostMemberJoinEvents(member);
}

// ---- the step ----

void SessionLight::Update() {
    ZKKR::ScopedLock lock(m_lock);
    // One time value serves the whole step. HandleHostAbsence tests m_hostLastSeen for equality
    // with it, so reading the clock again later could make a present host look absent.
    const zk_uint64 now = LibrarySettings::GetInstance()->NowMilliseconds();
    RetryPendingPropertySends();
    UpdateTasks(now);

    SessionMemberLight* candidate = nullptr;
    zk_uint32 i = 0;
    // The index moves on only when the member stays. A removal puts the last member into slot i,
    // and that one must still be stepped.
    while (i < m_members.size()) {
        SessionMemberLight* member = m_members[i];
        member->Step(now);
        const bool wasHost = member->IsHost();
        if (wasHost) m_hostLastSeen = now;
        if (member->GetState() != SessionMemberLight::STATE_NONE) {
            ReceiveControlMessages(member);
            ++i;
            continue;
        }
        // Without migration nobody can take over from the host, so its removal ends the session
        // for this machine as well. While joining or leaving, the removal does not trigger this.
        if (wasHost && (m_state == STATE_IN_SESSION || m_state == STATE_GAME) && !IsMigrationEnabled()) {
            Log(ZKJT::LOG_LEVEL_INFO, u"ホストが削除されたのでセッション脱退します。SessionId=%d",
                static_cast<zk_int32>(m_sessionId));
            LeaveSession(kReasonHostGone);
        }
        if (m_host) OnMemberRemoved(member);
        // Fills the gap with the last member instead of shifting the rest. With A, B, C and A
        // leaving, the list becomes C, B and C is stepped next; the order of members is therefore
        // not stable.
        m_members[i] = m_members.back();
        m_members.pop_back();
        if (m_state == STATE_JOINING && member->IsInitial() && !member->IsLeaveAnnounced()) {
            ZKTX::ZKWString tag;
            member->GetPlayer().GetUserTag(&tag);
            Log(ZKJT::LOG_LEVEL_INFO,
                u"初期メンバー<%s>が接続失敗したので脱退通知があるまで参加完了を待ちます。SessionId=%d", tag.c_str(),
                static_cast<zk_int32>(m_sessionId));
            // The list's room was reserved with the capacity (or grows by one here).
            if (ZKKR::TransactionPoint([&] { m_failedInitialMembers.push_back(member); })) continue;
            // The failed list could not take the member, so control falls through to
            // DisposeMember. On success the continue above skips that, because the failed list now
            // holds the object.
            LogOutOfMemory(__FILE__, __LINE__);
        }
        DisposeMember(member);
    }
    TrackSynchronisation(now, candidate);
    if (candidate != nullptr) HandleCandidate(now, candidate);
    // The state is read afresh here, since the tasks and members stepped above may have changed
    // it.
    if (m_state == STATE_IN_SESSION || m_state == STATE_GAME) HandleHostAbsence(now);
    UpdatePlatform(now);
}

// Picks the member with the highest miss count and, on a tie, the one with the later join time.
// Counts of 2, 3 and 3 with join times 100, 200 and 300 choose the third. Only the host judges; on
// other machines counts and timers are cleared each step.
void SessionLight::TrackSynchronisation(zk_uint64, SessionMemberLight*& candidate) {
    candidate = nullptr;
    for (SessionMemberLight* member : m_members) {
        if (!m_host) {
            member->SetMissCount(0);
            member->SetMissTimer(0);
            continue;
        }
        if (member->GetMissCount() == 0) {
            member->SetMissTimer(0);
            continue;
        }
        if (candidate == nullptr || member->GetMissCount() > candidate->GetMissCount() ||
            (member->GetMissCount() == candidate->GetMissCount() && member->GetJoinTime() > candidate->GetJoinTime()))
            candidate = member;
    }
}

void SessionLight::HandleCandidate(zk_uint64 now, SessionMemberLight* candidate) {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    ZKTX::ZKWString tag;
    candidate->GetPlayer().GetUserTag(&tag);
    // A timer of 0 means not running. Only the current candidate's timer runs: when another member
    // overtakes it, the old timer is cleared, and regaining the lead later starts the wait from
    // the beginning.
    if (candidate->GetMissTimer() == 0) {
        Log(ZKJT::LOG_LEVEL_INFO, u"プレイヤー<%s>が食い違い人数<%d>で最も多いのでタイマーを動かします。SessionId=%d",
            tag.c_str(), static_cast<zk_int32>(candidate->GetMissCount()), sessionId);
        candidate->SetMissTimer(now);
        for (SessionMemberLight* member : m_members) {
            if (member == candidate || member->GetMissTimer() == 0) continue;
            ZKTX::ZKWString otherTag;
            member->GetPlayer().GetUserTag(&otherTag);
            Log(ZKJT::LOG_LEVEL_INFO,
                u"プレイヤー<%s>が食い違い人数<%d>で最多でないのでタイマーを一旦止めます。SessionId=%d",
                otherTag.c_str(), static_cast<zk_int32>(member->GetMissCount()), sessionId);
            member->SetMissTimer(0);
        }
    }
    const zk_uint64 limit =
        static_cast<zk_uint64>(LibrarySettings::GetInstance()->memberMismatchTime * 1000.0f);
    const zk_uint64 started = candidate->GetMissTimer();
    // With a mismatch time of 5 seconds and a timer started at 10000, nothing happens up to and
    // including 15000; the kick-out comes at 15001 or later. A timer started in this step ends
    // here too.
    if (now <= started + limit) return;
    Log(ZKJT::LOG_LEVEL_INFO, u"プレイヤー<%s>が食い違い人数<%d>で%dms経過したので脱退させます。SessionId=%d",
        tag.c_str(), static_cast<zk_int32>(candidate->GetMissCount()), static_cast<zk_int32>(now - started),
        sessionId);
    KickOut(candidate->GetPlayer(), kReasonSyncFailed);
    // Stops every timer, the candidate's included. One departure can cure the mismatch of the
    // others, so whoever leads next gets the full waiting time again.
    for (SessionMemberLight* member : m_members) {
        if (member->GetMissTimer() == 0) continue;
        ZKTX::ZKWString otherTag;
        member->GetPlayer().GetUserTag(&otherTag);
        Log(ZKJT::LOG_LEVEL_INFO,
            u"他のプレイヤーが同期失敗で脱退したのでプレイヤー<%s>のタイマーを一旦止めます。SessionId=%d",
            otherTag.c_str(), sessionId);
        member->SetMissTimer(0);
    }
}

void SessionLight::HandleHostAbsence(zk_uint64 now) {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    // Checked first, so a host seen in this step cancels an absence before the grace period is
    // tested. It also ends any other migration state.
    if (m_hostLastSeen == now && m_migrationState != MIGRATION_HOST_PRESENT) {
        Log(ZKJT::LOG_LEVEL_INFO, u"ホストを見つけたのでマイグレーション状態を初期状態に戻します。old:%d",
            m_migrationState);
        m_migrationState = MIGRATION_HOST_PRESENT;
    }
    if (m_migrationState == MIGRATION_HOST_ABSENT) {
        // The grace period counts from the last sighting, not from the step that noticed the
        // absence. With a sighting at 10000 and a grace of 3000, this first holds at 13001.
        if (now > m_hostLastSeen + m_hostAbsenceGrace) {
            if (m_members.empty()) {
                Log(ZKJT::LOG_LEVEL_WARNING, u"何故かセッションが有効なのにメンバーが誰もいません。SessionId=%d",
                    sessionId);
            } else if (IsMigrationEnabled()) {
                OnHostAbsent();
            } else {
                Log(ZKJT::LOG_LEVEL_WARNING,
                    u"何故かマイグレーションが無効なのにホストがいない期間がありました。とりあえず脱退します。SessionId=%d",
                    sessionId);
                LeaveSession(kReasonHostGone);
            }
            // Starts another grace period, so OnHostAbsent is not called on every step; after
            // acting at 13001 with a grace of 3000, the next time is 16001. The minus one matters:
            // storing now itself would pass for a sighting if the next step fell in the same
            // millisecond.
            m_hostLastSeen = now - 1;
        }
    } else if (m_migrationState == MIGRATION_HOST_PRESENT && m_hostLastSeen != now) {
        Log(ZKJT::LOG_LEVEL_INFO, u"ホスト不在です。一定時間不在なら処理が行われます。SessionId=%d Time=%I64d",
            sessionId, static_cast<zk_int64>(now));
        // The first step without a host only marks the absence. Acting on it is left to a later
        // step.
        m_migrationState = MIGRATION_HOST_ABSENT;
    }
    if (m_host && now > m_nextMemberSync) {
        if (!SendSyncSessionMemberRequest())
            Log(ZKJT::LOG_LEVEL_WARNING, u"セッションメンバー同期要求の送信に失敗しました。SessionId=%d", sessionId);
        // The next time is set even when sending failed, so a failure waits out a whole interval:
        // 10 seconds gives now plus 10000. Reset leaves the time at 0, so a host sends its first
        // request in its first step here.
        m_nextMemberSync =
            now + static_cast<zk_uint64>(LibrarySettings::GetInstance()->memberSyncInterval * 1000.0f);
    }
}

}  // namespace ZKJTD
