// A light session: one session as this machine sees it. It owns its members, its properties and
// its channels' descriptors, and a queue of tasks that change its state one phase per step. The
// platform (lobbies, sockets, voice) is supplied by a derived class through the virtual
// operations; on their own they do nothing. Every field is guarded by the session lock; Update
// and the requests take it, AcceptAddress does not. A step costs one pass over the members plus
// the messages they sent; with a member capacity, member objects and list room are made ahead.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSocketManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTTaskManager.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"

class JTEvent;

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKJTD {

class SessionLight : public TaskManager, public ReferenceCountObject, public SessionMemberOwner {
public:
    enum State : zk_int32 { STATE_NONE = 0, STATE_JOINING = 1, STATE_IN_SESSION = 2, STATE_GAME = 3, STATE_LEAVING = 4 };
    enum MigrationState : zk_int32 { MIGRATION_HOST_PRESENT = 0, MIGRATION_HOST_ABSENT = 1, MIGRATION_LEAVING = 3 };

    // Reason and error codes of leaves, kick-outs and failed tasks.
    static constexpr zk_uint32 kReasonKickedByHost = 0xFF000019u;
    static constexpr zk_uint32 kReasonSyncFailed = 0xFF000020u;
    static constexpr zk_uint32 kReasonHostGone = 0xFF000021u;
    static constexpr zk_uint32 kReasonApplicationLeave = 0xFF000023u;
    static constexpr zk_uint32 kErrorTaskAborted = 0xFF000081u;
    // Reasons given to the members' own leave tasks.
    static constexpr zk_uint32 kMemberReasonSessionLeave = 0x80010001u;
    static constexpr zk_uint32 kMemberReasonErrorLeave = 0x80011020u;

    // Decides whether a player may connect on the session's sockets.
    class ConnectionFilter {
    public:
        virtual ~ConnectionFilter() {}
        virtual bool Accept(const ZKJT::JTPlayerDataHandle& player, bool host) = 0;
    };

    // Hears the socket manager for the session; the notice that a player is gone does nothing.
    class SessionSocketListener : public SocketManager::ManagerListener {
    public:
        explicit SessionSocketListener(SessionLight* session) : m_session(session) {}
        bool IdentifyAddress(Socket* socket, const SocketManager::Address& address,
                             ZKJT::JTPlayerDataHandle* player) override;
        void OnNotifyPlayer(const ZKJT::JTPlayerDataHandle& player) override;
        void OnNotifyPlayerData(const ZKJT::JTPlayerDataHandle& player, zk_uint16 port, zk_uint32 first,
                                zk_uint32 second, zk_uint32 third) override;
        bool AcceptAddress(Socket* socket, const SocketManager::Address& address) override;
        void OnPlayerGone(const ZKJT::JTPlayerDataHandle&) override {}

    private:
        SessionLight* m_session;
    };

    // One queued change of the session's state.
    class SessionTaskInfo : public TaskInfo {
    public:
        static constexpr zk_uint32 kFlagShow = 1u << 1;
        static constexpr zk_uint32 kFlagAnyServer = 1u << 5;
        static constexpr zk_uint32 kFlagErrorLeave = 1u << 6;

        SessionTaskInfo(Phase firstPhase, zk_int32 taskEventCode);

        zk_int32 eventCode;  // posted when the task ends; 0 posts nothing
        ZKJT::JTSessionPropertyList properties;
        ZKJT::JTSessionSearchResult searchResult;
        ZKJT::JTPlayerDataHandle target;
        zk_uint32 flags;
        zk_uint32 errorCode;
        zk_int32 extraValue;
    };

    // The tasks by the names their log lines give them: X(enumerator, name).
#define ZKJT_SESSION_TASK_NAMES(X)                \
    X(TASK_CREATE, u"セッション作成")             \
    X(TASK_JOIN, u"セッション参加")               \
    X(TASK_QUICK_JOIN, u"簡易セッション参加")     \
    X(TASK_LEAVE, u"セッション脱退")              \
    X(TASK_PROPERTY_CHANGE, u"プロパティ変更")    \
    X(TASK_INVITE, u"招待")                       \
    X(TASK_INVITE_JOIN, u"招待参加")              \
    X(TASK_KICK_OUT, u"キックアウト")             \
    X(TASK_HOST_TRANSFER, u"ホスト移譲")          \
    X(TASK_SHOW, u"セッション可視")               \
    X(TASK_HIDE, u"セッション不可視")             \
    X(TASK_START_GAME, u"ゲーム開始")             \
    X(TASK_END_GAME, u"ゲーム終了")
    enum TaskName : zk_int32 {
#define ZKJT_SESSION_TASK_ENUM(name, text) name,
        ZKJT_SESSION_TASK_NAMES(ZKJT_SESSION_TASK_ENUM)
#undef ZKJT_SESSION_TASK_ENUM
        TASK_NAME_COUNT
    };
    // The task's name; empty outside the list.
    static const zk_wchar* GetTaskName(zk_int32 index);

    // The initial data types (count entries), an optional filter and the member capacity (0: none
    // reserved, members come and go one by one). Takes a reference to the socket manager.
    SessionLight(const JTDataType* dataTypes, zk_uint32 dataTypeCount, ConnectionFilter* filter,
                 zk_uint32 memberCapacity);
    ~SessionLight() override;
    // Logs and deletes the session on the library allocator.
    void OnLastRelease() override;

    virtual bool ReserveBuffer();
    virtual bool Initialize();
    virtual void Finalize();
    // The session's own search result, for another player to join it by; nothing here.
    virtual void GetSearchResult(ZKJT::JTSessionSearchResult&, bool /*withProperties*/) {}
    virtual ZKIO::ZKOutputStream* GetOutputStreamForAllPlayer(zk_uint32 dataTypeId);
    virtual bool ReleaseOutputStreamForAllPlayer(zk_uint32 dataTypeId);
    virtual bool GetQoSInfo(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, void* info);
    virtual void SetDataTypes(const JTDataType* dataTypes, zk_uint32 count);
    virtual bool IsMemberTalking(const ZKJT::JTPlayerDataHandle&) { return false; }
    virtual bool IsMemberInVoiceChat(const ZKJT::JTPlayerDataHandle&) { return false; }
    virtual bool OnManagerNotice() { return true; }
    virtual bool GetSocketOption(const JTDataType& type, zk_int32 option, void* value, zk_uint32 size);
    virtual bool SetSocketOption(const JTDataType& type, zk_int32 option, const void* value, zk_uint32 size);
    virtual void OnManagerSignal() {}

    // The platform phases of the tasks. Each, when derived, calls on to the session's own phase
    // that follows it; here they leave the task where it is.
    virtual void BeginCreateSession() {}
    virtual void BeginJoinSession() {}
    virtual void BeginQuickJoin() {}
    virtual void LeaveRunningGame() {}
    virtual void LeaveBeforeVoiceEnd() {}
    virtual void RemoveSockets() {}
    virtual void BeginPropertyChange() {}
    virtual void BeginInvite() {}
    virtual void BeginInviteJoin() {}
    virtual void BeginAcceptedInviteJoin() {}
    virtual void BeginKickOut() {}
    virtual void BeginHostTransfer() {}
    virtual void BeginVisibilityChange() {}
    virtual void StartGamePhase() {}
    virtual void EndGamePhase() {}

    virtual void UpdatePlatform(zk_uint64) {}
    virtual void OnHostAbsent() {}
    virtual SessionMemberLight* FindMember(const ZKJT::JTPlayerDataHandle& player);
    virtual bool StartVoiceChat() { return false; }
    virtual bool EndVoiceChat() { return false; }
    virtual bool IsVoiceChatEnded(zk_uint64) { return true; }
    virtual void AbortTask();
    virtual void FailTask();
    virtual bool IsTaskTimedOut();
    // The entry checks of a task that needs a joined session: in session or in game, and not timed
    // out. False, with the warning logged and the task aborted, otherwise; stateWarning takes the
    // state as its one argument.
    bool EnterJoinedSessionTask(const zk_wchar* stateWarning);
    virtual bool IsMigrationEnabled();
    virtual bool IsJoinInProgressAllowed();
    virtual void OnMemberRemoved(SessionMemberLight*) {}
    virtual ZKIO::ZKInputStream* GetInputStream(const JTDataType& type, SessionMemberLight* member);
    virtual void ReleaseInputStream(ZKIO::ZKInputStream* stream);
    virtual ZKIO::ZKOutputStream* GetOutputStream(const JTDataType& type, SessionMemberLight* member);
    virtual void ReleaseOutputStream(ZKIO::ZKOutputStream* stream);

    // Handlers of received control messages whose body the library does not use.
    virtual void OnProtocolID33(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnProtocolID32(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnProtocolID43(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnProtocolID44(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnProtocolID6(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnProtocolID26And27(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnProtocolID7(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnProtocolID28(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnProtocolID47(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnSyncSessionMemberRequest(SessionMemberLight* sender, ZKIO::ZKInputStream& body);
    virtual void OnSyncSessionMemberResponce(SessionMemberLight* sender, ZKIO::ZKInputStream& body);
    virtual void OnProtocolID48(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnP2PConnectCheckRequest(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual void OnP2PConnectCheckResponce(SessionMemberLight*, ZKIO::ZKInputStream&) {}
    virtual bool IdentifyAddress(Socket* socket, const SocketManager::Address& address,
                                 ZKJT::JTPlayerDataHandle* player);
    virtual void OnNotifyPlayer(const ZKJT::JTPlayerDataHandle&) {}
    virtual void OnNotifyPlayerData(const ZKJT::JTPlayerDataHandle&, zk_uint16, zk_uint32, zk_uint32, zk_uint32) {}

    // The session's step, once per loop of the library's main thread.
    void Update();

    // Fills the vector with the handles of the joined members; empty when it cannot grow.
    void GetMemberList(LibraryVector<ZKJT::JTPlayerDataHandle>& players);
    ZKJT::JTPlayerDataHandle GetHost();
    bool AreInitialMembersConnected();
    bool IsIdle();
    void EnableVoiceChat();
    bool SetMemberMute(const ZKJT::JTPlayerDataHandle& player, bool mute);
    ZKIO::ZKInputStream* GetInputStream(zk_uint32 dataTypeId, const ZKJT::JTPlayerDataHandle& player);
    ZKIO::ZKOutputStream* GetOutputStream(zk_uint32 dataTypeId, const ZKJT::JTPlayerDataHandle& player);
    bool SetSocketOption(zk_uint32 dataTypeId, zk_int32 option, const void* value, zk_uint32 size);
    bool GetSocketOption(zk_uint32 dataTypeId, zk_int32 option, void* value, zk_uint32 size);
    // Asked by the socket manager when an unknown address reaches the session's port.
    bool AcceptAddress(Socket* socket, const SocketManager::Address& address);

    // Task requests: each queues one task; false (with a line) when it cannot be made.
    bool CreateSession(const ZKJT::JTSessionPropertyList& properties, bool anyServer,
                       zk_int32 extraValue);
    bool JoinSession(const ZKJT::JTSessionSearchResult& result);
    bool LeaveSession(zk_uint32 reason);
    bool LeaveSessionWithError(zk_uint32 reason);
    bool KickOut(const ZKJT::JTPlayerDataHandle& player, zk_uint32 reason);
    bool StartGame(bool fromPeer);
    bool SetVisible(bool show);

    // Control messages to one member: 0 sent, 1 no stream, 2 the stream did not take it all.
    zk_int32 SendControlMessage(SessionMemberLight* member, const void* data, zk_uint32 size);
    bool SendSessionPropertyRequest(SessionMemberLight* host);
    bool SendSessionProperty(SessionMemberLight* member);
    bool SendKickOut(SessionMemberLight* member, zk_uint32 reason);
    void SendSearchHostResponce(SessionMemberLight* member);
    bool SendNotifyJoinComplete(SessionMemberLight* host);
    bool SendSyncSessionMemberRequest();
    bool SendSyncSessionMemberResponce(SessionMemberLight* host, zk_uint32 missCount);
    void SendNotifyErrorLeave();

    // A member whose join completed: EVENT_JOIN_PLAYER and, for a host, the migration events.
    void PostMemberJoinEvents(SessionMemberLight* member);

    // Members, the failed initial ones and the free ones. Members are added by the platform.
    bool AddMember(SessionMemberLight* member);
    SessionMemberLight* TakePoolMember();
    void ReturnToPool(SessionMemberLight* member);
    zk_uint32 GetMemberCount() const { return static_cast<zk_uint32>(m_members.size()); }
    SessionMemberLight* GetMember(zk_uint32 index) const { return m_members[index]; }
    zk_uint32 GetFailedInitialCount() const { return static_cast<zk_uint32>(m_failedInitialMembers.size()); }
    zk_uint32 GetPoolCount() const { return static_cast<zk_uint32>(m_memberPool.size()); }
    SessionMemberLight* GetPoolMember(zk_uint32 index) const { return m_memberPool[index]; }

    zk_int32 GetState() const { return m_state; }
    void SetState(zk_int32 state) { m_state = state; }
    // What the members ask of their session.
    zk_int32 GetSessionId() const override { return static_cast<zk_int32>(m_sessionId); }
    zk_int32 GetSessionState() const override { return m_state; }
    bool IsLocalHost() const override { return m_host; }
    bool IsStartMuted() const override;
    zk_uint32 NextMemberId() override;
    void OnMemberJoinCompleted(SessionMemberLight& member) override;
    bool SendConnectCheckRequest(SessionMemberLight& member) override;

    bool IsInitialized() const { return m_initialized; }
    bool IsHost() const { return m_host; }
    void SetHost(bool host) { m_host = host; }
    bool IsJoinedOnly() const { return m_joinedOnly; }
    bool IsVoiceChatEnabled() const { return m_voiceChatEnabled; }
    zk_uint32 GetMemberCapacity() const { return m_memberCapacity; }
    const JTDataType& GetControlDataType() const { return m_controlDataType; }
    const LibraryVector<JTDataType>& GetDataTypes() const { return m_dataTypes; }
    ZKJT::JTSessionPropertyList& GetProperties() { return m_properties; }
    zk_int32 GetMigrationState() const { return m_migrationState; }
    zk_uint64 GetHostLastSeen() const { return m_hostLastSeen; }
    zk_uint64 GetHostAbsenceGrace() const { return m_hostAbsenceGrace; }
    void SetHostAbsenceGrace(zk_uint64 milliseconds) { m_hostAbsenceGrace = milliseconds; }
    zk_uint64 GetNextMemberSync() const { return m_nextMemberSync; }
    // Bit 0 of the wait word is set while a join waits for the host's properties.
    bool IsPropertyWaitOpen() const { return (m_propertyWait & 1u) != 0; }
    zk_uint32 GetPropertyWaitHost() const { return m_propertyWaitHost; }
    void OpenPropertyWait(zk_uint32 hostMemberId);
    // Ends the wait and forgets the host that was asked.
    void ClearPropertyWait() {
        m_propertyWait = 0;
        m_propertyWaitHost = 0;
    }
    SessionSocketListener* GetSocketListener() { return &m_socketListener; }
    ZKKR::ZKPlainLightMutex& GetLock() { return m_lock; }
    SessionTaskInfo* GetRunningSessionTask() const { return static_cast<SessionTaskInfo*>(GetRunningTask()); }

    // The session's own phases, reached from the platform phases (a derived session continues
    // with them).
    void CreateVoiceInitPhase();
    void CreateCompletePhase();
    void JoinVoiceInitPhase();
    void JoinNoticePhase();
    void JoinCompletePhase();
    void LeaveInitPhase();
    void LeaveVoiceEndPhase();
    void LeaveVoiceEndWaitPhase();
    void LeaveMemberDisconnectPhase();
    void LeaveMemberWaitPhase();
    void LeaveCompletePhase();
    void SuspendInitPhase();
    void KickOutCompletePhase();
    void StartGameInitPhase();
    void StartGameCompletePhase();
    void VisibilityInitPhase();

protected:
    // Where the session's events go; the event thread unless a derived class says otherwise.
    virtual void PostSessionEvent(const JTEvent& event);
    void PostTaskEvent(zk_int32 eventCode, bool succeeded, zk_uint32 errorCode);
    void PostJoinEventsOfJoinedMembers();

    template <class Owner>
    void ContinueWith(void (Owner::*phase)()) {
        SetPhaseAndRepeat(MakePhase(phase));
    }
    template <class Owner>
    void NextStepWith(void (Owner::*phase)()) {
        SetPhase(MakePhase(phase));
    }

private:
    bool QueueTask(SessionTaskInfo* task, zk_int32 nameIndex);
    SessionTaskInfo* NewTask(TaskInfo::Phase phase, zk_int32 eventCode, zk_int32 nameIndex);
    void Reset();
    void RemoveAllMembers();
    void DisposeMember(SessionMemberLight* member);
    void TrackSynchronisation(zk_uint64 now, SessionMemberLight*& candidate);
    void HandleCandidate(zk_uint64 now, SessionMemberLight* candidate);
    void HandleHostAbsence(zk_uint64 now);
    const JTDataType* FindDataType(zk_uint32 dataTypeId) const;
    void ReceiveControlMessages(SessionMemberLight* member);
    void DispatchControlMessage(SessionMemberLight* member, zk_uint8 protocolId, ZKIO::ZKInputStream& body);
    void OnSessionPropertyReceived(SessionMemberLight* sender, ZKIO::ZKInputStream& body);
    void OnSearchHostResponceReceived(ZKIO::ZKInputStream& body);
    void OnNotifyLeavePlayerReceived(SessionMemberLight* sender, ZKIO::ZKInputStream& body);
    void OnKickOutReceived(ZKIO::ZKInputStream& body);
    bool IsFromHost(SessionMemberLight* sender, zk_uint8 protocolId);
    void RetryPendingPropertySends();

    LibraryVector<SessionMemberLight*> m_members;
    LibraryVector<SessionMemberLight*> m_failedInitialMembers;
    LibraryVector<SessionMemberLight*> m_memberPool;
    ZKJT::JTSessionPropertyList m_properties;
    zk_int32 m_state;
    JTDataType m_controlDataType;
    LibraryVector<JTDataType> m_dataTypes;
    ConnectionFilter* m_connectionFilter;
    bool m_initialized;
    bool m_host;
    bool m_joinedOnly;
    bool m_voiceChatEnabled;
    SessionSocketListener m_socketListener;
    zk_uint32 m_sessionId;
    zk_uint32 m_propertyWait;
    zk_uint32 m_propertyWaitHost;
    zk_uint64 m_hostLastSeen;
    zk_uint64 m_nextMemberSync;
    zk_uint64 m_hostAbsenceGrace;
    zk_int32 m_migrationState;
    zk_uint32 m_memberCapacity;
    // Members whose property request or property message met a full send buffer; sent again
    // once in the next step.
    LibraryVector<zk_uint32> m_propertyRequestRetries;
    LibraryVector<zk_uint32> m_propertyMessageRetries;
    bool m_retryingPropertySends;
    // Made on first use; its targets are the joined members' output streams of the data type last
    // asked for, given back by the release and by every reset.
    OutputMultiStream* m_allMembersStream;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

}  // namespace ZKJTD
