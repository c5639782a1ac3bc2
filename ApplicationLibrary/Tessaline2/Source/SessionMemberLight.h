// Session members: one object per player in a light session, this machine included. A member
// holds the player's handle, its id, its flags and its synchronisation misses, and runs a small
// task queue of its own that joins and removes the player.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTTaskManager.h"

struct JTDataType;

namespace ZKJTD {

class SessionMemberLight;
class SteamSocketInputStream;
class SteamSocketOutputStream;

// What a member asks of the session that holds it. The light session answers; a test gives a
// small fake. Called on the library's main thread inside the session's step, under its lock.
class SessionMemberOwner {
public:
    virtual ~SessionMemberOwner() {}

    virtual zk_int32 GetSessionId() const = 0;
    // The session's state (0 none ... 4), as the light session keeps it.
    virtual zk_int32 GetSessionState() const = 0;
    // This machine hosts the session.
    virtual bool IsLocalHost() const = 0;
    // PropertyID_StartMuted is present with a non-zero value.
    virtual bool IsStartMuted() const = 0;
    // The next member id of the process: from 1, one more per initialised member, never reused.
    virtual zk_uint32 NextMemberId() = 0;
    // A member's join completed while the session is not itself joining (state 1): the session
    // posts the member's join events.
    virtual void OnMemberJoinCompleted(SessionMemberLight& member) = 0;
    // Sends ProtocolID_P2PConnectCheckRequest to the member; false when it could not be sent.
    virtual bool SendConnectCheckRequest(SessionMemberLight& member) = 0;
    // The Steam ID joins or leaves the session's voice chat; true when that worked. A session
    // without voice chat has nothing to change.
    virtual bool AddVoiceMember(zk_uint64) { return true; }
    virtual bool RemoveVoiceMember(zk_uint64) { return true; }
};

// The platform-free member. Derived from the task manager that holds its queue and task
// time-out. State: 0 none (not joined or left), 1 joining, 2 joined, 3 leaving; 0 to 1 (join
// start), 1 to 2 (join end), 1 to 3 (forced leave), 2 to 3 (leave start), 3 to 0 (leave end).
// A request that cannot allocate its task queues nothing.
class SessionMemberLight : public TaskManager {
public:
    enum State : zk_int32 {
        STATE_NONE = 0,
        STATE_JOINING = 1,
        STATE_JOINED = 2,
        STATE_LEAVING = 3,
    };

    // A join (event code 14) or leave (15) task; a leave carries what goes into EVENT_LEAVE_PLAYER.
    class SessionMemberTaskInfo : public TaskInfo {
    public:
        SessionMemberTaskInfo(Phase firstPhase, zk_int32 code)
            : TaskInfo(firstPhase), eventCode(code), join(1), parameter(0), reason(0) {}

        zk_int32 eventCode;
        zk_uint8 join;
        zk_int64 parameter;
        zk_uint32 reason;
    };

    explicit SessionMemberLight(SessionMemberOwner* session);
    // Releases the handle and every queued task.
    ~SessionMemberLight() override;

    // Keeps the handle, takes the next member id, mutes by PropertyID_StartMuted and sets the
    // task time-out from sessionTaskTime. Refused (with its line) when already initialised.
    virtual bool Initialize(const ZKJT::JTPlayerDataHandle& player);
    // Back to the unused state for the pool: no handle, id 0, every flag and time 0, no tasks.
    virtual void Reset();
    virtual bool AddVoice() { return true; }
    virtual bool RemoveVoice() { return true; }
    // The platform's part of a join: the base goes straight on to the completion.
    virtual void JoinPlatformPhase();
    void ContinueToJoinComplete();
    // The platform's part of a leave: the base goes straight on to the completion.
    virtual void CloseChannelPhase();
    void ContinueToLeaveComplete();
    // The current time is past the running task's deadline (logged).
    virtual bool IsTimedOut();
    // Timed out, or a leave has been requested meanwhile: the waits of a join give up.
    bool IsEndedOrTimedOut();

    void RequestJoin();
    // reason: why the player goes (0x80010001 a session leave, 0x80011020 an error-leave notice).
    void RequestLeave(zk_int64 parameter, zk_uint32 reason);
    // Same value: true and nothing called. Else AddVoice/RemoveVoice; a failure restores the flag.
    bool SetMute(bool mute);
    // Runs the member's task queue.
    void Step(zk_uint64 now);

    SessionMemberOwner* GetSession() const { return m_session; }
    zk_int32 GetState() const { return m_state; }
    const ZKJT::JTPlayerDataHandle& GetPlayer() const { return m_player; }
    zk_uint32 GetMemberId() const { return m_memberId; }
    bool IsLocal() const { return m_player.IsLocalPlayer(); }
    bool IsMuted() const { return m_muted; }
    bool IsHost() const { return m_host; }
    void SetHost(bool host) { m_host = host; }
    bool IsInitial() const { return m_initial; }
    void SetInitial(bool initial) { m_initial = initial; }
    bool IsLeaveRequested() const { return m_leaveRequested; }
    bool IsLeaveAnnounced() const { return m_leaveAnnounced; }
    void SetLeaveAnnounced(bool announced) { m_leaveAnnounced = announced; }
    bool IsJoinNotified() const { return m_joinNotified; }
    void SetJoinNotified(bool notified) { m_joinNotified = notified; }
    zk_uint32 GetMissCount() const { return m_missCount; }
    void SetMissCount(zk_uint32 count) { m_missCount = count; }
    zk_uint64 GetMissTimer() const { return m_missTimer; }
    void SetMissTimer(zk_uint64 start) { m_missTimer = start; }
    zk_uint64 GetJoinTime() const { return m_joinTime; }

protected:
    SessionMemberTaskInfo* GetRunningMemberTask() const;
    // The member's user tag and name, for log lines.
    ZKTX::ZKWString* GetTag(ZKTX::ZKWString* out) const;

    void JoinInitializePhase();
    void JoinCompletePhase();
    void LeaveInitializePhase();
    void LeaveCompletePhase();
    // A failed join: state 3 and the leave steps; the task keeps its join code, so the completion
    // removes no voice and posts no event.
    void ForcedLeavePhase();

private:
    void QueueTask(SessionMemberTaskInfo* task);

    zk_int32 m_state;
    SessionMemberOwner* m_session;
    ZKJT::JTPlayerDataHandle m_player;
    zk_uint32 m_memberId;
    bool m_muted;
    bool m_host;
    bool m_initial;
    bool m_leaveRequested;
    bool m_leaveAnnounced;
    bool m_joinNotified;
    zk_uint32 m_missCount;
    zk_uint64 m_missTimer;
    zk_uint64 m_joinTime;
};

// The Steam member: the Steam ID, one output and one input stream per channel of the session,
// the peer-to-peer connection check and its wait, and the wait for the player's name. What talks
// to Steam itself (the persona name, the closing of the peer-to-peer session, the voice chat)
// goes through the hooks below. The streams are made once (ReserveBuffer) and kept across Reset,
// so a pooled member allocates nothing when it is used again.
class SteamSessionMemberLight : public SessionMemberLight {
public:
    // One channel: the data type's port and its two streams, each holding one counted reference.
    struct Channel {
        zk_uint16 port;
        SteamSocketOutputStream* output;
        SteamSocketInputStream* input;
    };

    explicit SteamSessionMemberLight(SessionMemberOwner* session);
    // Releases the streams of every channel.
    ~SteamSessionMemberLight() override;

    bool Initialize(const ZKJT::JTPlayerDataHandle& player) override;
    // Also unbinds and empties every channel's streams; the streams stay for the next use.
    void Reset() override;
    // Makes one channel per data type, in order (output configured from the descriptor, input
    // ring of its receive size). Refused (logged) when channels exist; a failure releases every
    // channel it made, so a later set-up starts afresh.
    bool ReserveBuffer(const JTDataType* types, zk_uint32 count);
    // Initialize, the channels when there are none yet, then each output stream pointed at the
    // player's Steam ID and each input stream opened. Any failure resets the member: false.
    bool InitializeWithChannels(const ZKJT::JTPlayerDataHandle& player, const JTDataType* types, zk_uint32 count);
    // The channel of the port, or null.
    const Channel* FindChannel(zk_uint16 port) const;
    zk_uint32 GetChannelCount() const { return static_cast<zk_uint32>(m_channels.size()); }
    // This machine completes at once; another member goes through the connection check.
    void JoinPlatformPhase() override;
    // Closes the peer-to-peer session with the member (failure logged) and completes.
    void CloseChannelPhase() override;

    // The member's ProtocolID_P2PConnectCheckResponce arrived.
    void SetConnectionChecked() { m_connectionChecked = true; }
    bool IsConnectionChecked() const { return m_connectionChecked; }
    zk_uint64 GetSteamId() const { return m_steamId; }

    // Muted members other than this machine stay out of voice chat; failures are logged.
    bool AddVoice() override;
    bool RemoveVoice() override;

protected:
    // What talks to Steam itself; a test may script it. The defaults ask Steam's friends and
    // networking interfaces (no name and a failed close while Steam is not running) and the
    // session's voice chat.
    // The UTF-8 persona name Steam knows for the Steam ID; null or empty while it is not known.
    virtual const char* GetFriendPersonaName(zk_uint64 steamId);
    // Closes the peer-to-peer session with the Steam ID; false when that failed.
    virtual bool CloseP2PSessionWithUser(zk_uint64 steamId);
    virtual bool AddToVoiceChat(zk_uint64 steamId);
    virtual bool RemoveFromVoiceChat(zk_uint64 steamId);

    void ConnectCheckPhase();
    void ConnectWaitPhase();
    void NameWaitPhase();

private:
    void ReleaseChannels();

    zk_uint64 m_steamId;
    bool m_connectionChecked;
    LibraryVector<Channel> m_channels;
};

}  // namespace ZKJTD
