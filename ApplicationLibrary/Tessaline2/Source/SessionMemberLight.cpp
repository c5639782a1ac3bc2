/*
 * Takes one player through joining and leaving a session as queued tasks, each a chain of phases
 * that Step advances. The base class holds the state, flags and common phases, and hands the
 * platform's share to two virtual phases, JoinPlatformPhase and CloseChannelPhase, which end by
 * continuing to the completion phase. The Steam class fills these with a connection check, a wait
 * for the player's name and the closing of the peer-to-peer session. A join that fails midway is
 * turned into a leave within the same task. Initialize must precede the requests, because it sets
 * the task lifetime, and Reset returns the member to a reusable state.
 */
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"

#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTDataType.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSocketStream.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Steam/SteamFriends.h"
#include "Platform/Steam/SteamNetworking.h"

namespace ZKJTD {

namespace SessionMemberLightDetail {

constexpr zk_int32 kJoinEventCode = ZKJT::EVENT_JOIN_PLAYER;
// This code marks a requested leave: QueueTask raises m_leaveRequested on it, and
// LeaveCompletePhase removes the voice and posts the event when it finds it.
constexpr zk_int32 kLeaveEventCode = ZKJT::EVENT_LEAVE_PLAYER;

}  // namespace SessionMemberLightDetail

SessionMemberLight::SessionMemberLight(SessionMemberOwner* session)
    : m_state(STATE_NONE),
      m_session(session),
      m_memberId(0),
      m_muted(false),
      m_host(false),
      m_initial(false),
      m_leaveRequested(false),
      m_leaveAnnounced(false),
      m_joinNotified(false),
      m_missCount(0),
      m_missTimer(0),
      m_joinTime(0) {}

SessionMemberLight::~SessionMemberLight() {
    m_player.Release();
}

ZKTX::ZKWString* SessionMemberLight::GetTag(ZKTX::ZKWString* out) const {
    return m_player.GetUserTag(out);
}

bool SessionMemberLight::Initialize(const ZKJT::JTPlayerDataHandle& player) {
    // An id of 0 means unused, as session ids for members start at 1. A refusal leaves the current
    // player and id untouched.
    if (m_memberId != 0) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"SessionMemberLightは初期化済みです。ロジックエラーかもしれません。");
        return false;
    }
    m_player = player;
    m_memberId = m_session->NextMemberId();
    m_muted = m_session->IsStartMuted();
    // The setting is in seconds and the task lifetime in milliseconds: 30.0 becomes 30000. Tasks
    // queued before this point would get a deadline without it.
    SetTaskLifetime(static_cast<zk_uint64>(LibrarySettings::GetInstance()->sessionTaskTime * 1000.0f));
    Log(ZKJT::LOG_LEVEL_INFO, u"セッションメンバー作成。SessionId=%d MemberId=%d", m_session->GetSessionId(),
        static_cast<zk_int32>(m_memberId));
    return true;
}

void SessionMemberLight::Reset() {
    m_state = STATE_NONE;
    m_player.Release();
    m_memberId = 0;
    m_muted = false;
    m_host = false;
    m_initial = false;
    m_leaveRequested = false;
    m_leaveAnnounced = false;
    m_joinNotified = false;
    m_missCount = 0;
    m_missTimer = 0;
    m_joinTime = 0;
    // This clears the task lifetime as well as the queue, so the member needs Initialize again
    // before its next request.
    ClearTasks();
}

SessionMemberLight::SessionMemberTaskInfo* SessionMemberLight::GetRunningMemberTask() const {
    // The cast is unchecked; it holds as long as tasks enter this queue through QueueTask, which
    // accepts just this type.
    return static_cast<SessionMemberTaskInfo*>(GetRunningTask());
}

// Takes ownership of the task. A null task, from a failed allocation in a request, is ignored.
void SessionMemberLight::QueueTask(SessionMemberTaskInfo* task) {
    const zk_uint32 before = GetPendingCount();
    if (task == nullptr) return;
    AddTask(task);
    // The count decides, because AddTask returns false both when the append failed and when the
    // task was queued behind another one. Going from 1 to 2 is a success despite the false; an
    // unchanged count means the task is still ours to free.
    if (GetPendingCount() == before) {
        ZKKR::DeleteObject(task, GetLibraryAllocator());
        return;
    }
    // Raised at queueing, not when the leave runs, so that a join still waiting at the front can
    // see it and give up instead of holding the leave back until its deadline.
    if (task->eventCode == SessionMemberLightDetail::kLeaveEventCode) m_leaveRequested = true;
}

void SessionMemberLight::RequestJoin() {
    ZKTX::ZKWString tag;
    Log(ZKJT::LOG_LEVEL_INFO, u"メンバー<%s>を参加させます。sessionId=%d", GetTag(&tag)->c_str(),
        m_session->GetSessionId());
    QueueTask(new (GetLibraryAllocator()) SessionMemberTaskInfo(
        MakePhase(&SessionMemberLight::JoinInitializePhase), SessionMemberLightDetail::kJoinEventCode));
}

void SessionMemberLight::RequestLeave(zk_int64 parameter, zk_uint32 reason) {
    ZKTX::ZKWString tag;
    Log(ZKJT::LOG_LEVEL_INFO, u"メンバー<%s>を脱退させます。sessionId=%d", GetTag(&tag)->c_str(),
        m_session->GetSessionId());
    SessionMemberTaskInfo* task = new (GetLibraryAllocator()) SessionMemberTaskInfo(
        MakePhase(&SessionMemberLight::LeaveInitializePhase), SessionMemberLightDetail::kLeaveEventCode);
    if (task != nullptr) {
        task->parameter = parameter;
        task->reason = reason;
    }
    QueueTask(task);
}

bool SessionMemberLight::SetMute(bool mute) {
    if (m_muted == mute) return true;
    // Changed before the voice call because the Steam AddVoice reads it: with the old value,
    // unmuting a remote member would return true without adding anything. The failure path below
    // puts the old value back.
    m_muted = mute;
    if (mute ? RemoveVoice() : AddVoice()) return true;
    ZKTX::ZKWString tag;
    GetTag(&tag);
    if (mute)
        Log(ZKJT::LOG_LEVEL_ERROR, u"メンバー<%s>のミュートが失敗しました。sessionId=%d memberId=%d",
            tag.c_str(), m_session->GetSessionId(), static_cast<zk_int32>(m_memberId));
    else
        Log(ZKJT::LOG_LEVEL_ERROR, u"メンバー<%s>のミュート解除が失敗しました。sessionId=%d memberId=%d",
            tag.c_str(), m_session->GetSessionId(), static_cast<zk_int32>(m_memberId));
    m_muted = !mute;
    return false;
}

void SessionMemberLight::Step(zk_uint64 now) {
    UpdateTasks(now);
}

bool SessionMemberLight::IsTimedOut() {
    const TaskInfo* running = GetRunningTask();
    // Compares the time given to the current Step, not a fresh clock reading. A time equal to the
    // deadline is still in time, and without a running task there is no time-out.
    if (running == nullptr || GetCurrentTime() <= running->deadline) return false;
    ZKTX::ZKWString tag;
    Log(ZKJT::LOG_LEVEL_WARNING, u"メンバー<%s>の現在の処理がタイムアウトしました。sessionId=%d",
        GetTag(&tag)->c_str(), m_session->GetSessionId());
    return true;
}

bool SessionMemberLight::IsEndedOrTimedOut() {
    // The leave request is tested first, so giving up for that reason writes no time-out warning.
    return m_leaveRequested || IsTimedOut();
}

void SessionMemberLight::JoinPlatformPhase() {
    ContinueToJoinComplete();
}

void SessionMemberLight::ContinueToJoinComplete() {
    // Repeating runs the completion within the same Step, so no extra cycle passes between the
    // platform's part and the end of the join.
    SetPhaseAndRepeat(MakePhase(&SessionMemberLight::JoinCompletePhase));
}

void SessionMemberLight::CloseChannelPhase() {
    ContinueToLeaveComplete();
}

void SessionMemberLight::ContinueToLeaveComplete() {
    SetPhaseAndRepeat(MakePhase(&SessionMemberLight::LeaveCompletePhase));
}

void SessionMemberLight::JoinInitializePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(メンバー参加タスク)初期化フェーズ実行 SessionId=%d MemberId=%d Time=%I64d",
        m_session->GetSessionId(), static_cast<zk_int32>(m_memberId), GetCurrentTime());
    // A second join for a member already joining, joined or leaving ends here and leaves the state
    // as it is.
    if (m_state != STATE_NONE) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"脱退済みでなかったため、メンバー参加をキャンセルします。state=%d",
            m_state);
        FinishTask();
        return;
    }
    // The deadline dates from the request, so a join that waited too long behind another task ends
    // before it has changed the state.
    if (IsTimedOut()) {
        FinishTask();
        return;
    }
    m_state = STATE_JOINING;
    // JoinPlatformPhase is virtual, so the call through this member pointer reaches the derived
    // class's override.
    SetPhaseAndRepeat(MakePhase(&SessionMemberLight::JoinPlatformPhase));
}

void SessionMemberLight::JoinCompletePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG,
        u"(メンバー参加タスク)全工程完了フェーズ実行 SessionId=%d MemberId=%d Time=%I64d",
        m_session->GetSessionId(), static_cast<zk_int32>(m_memberId), GetCurrentTime());
    const zk_int32 sessionState = m_session->GetSessionState();
    // The result of AddVoice is not used: a voice failure does not stop the join.
    if ((sessionState == 2 || sessionState == 3) && LibrarySettings::GetInstance()->titleVoiceChatEnabled)
        AddVoice();
    m_state = STATE_JOINED;
    m_joinTime = GetCurrentTime();
    // The flag stays unset here just for a remote member on the hosting machine; in the other
    // cases it counts as notified at once.
    if (!m_session->IsLocalHost() || IsLocal()) m_joinNotified = true;
    // Inside a phase this merely requests the end; the task is freed after this method returns.
    FinishTask();
    // Called after the state is JOINED, so the session sees a member whose join is complete.
    if (sessionState != 1) m_session->OnMemberJoinCompleted(*this);
    ZKTX::ZKWString tag;
    Log(ZKJT::LOG_LEVEL_INFO, u"<%s>がセッションに参加しました。SessionId=%d", GetTag(&tag)->c_str(),
        m_session->GetSessionId());
}

void SessionMemberLight::LeaveInitializePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(メンバー脱退タスク)初期化フェーズ実行 SessionId=%d MemberId=%d Time=%I64d",
        m_session->GetSessionId(), static_cast<zk_int32>(m_memberId), GetCurrentTime());
    // A leave requested during a join can end here. If the join gave up because of it, the state
    // went from JOINING over LEAVING to NONE, and the leave task that follows finds nothing to
    // leave.
    if (m_state != STATE_JOINED) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"参加済みでなかったため、メンバー脱退をキャンセルします。state=%d",
            m_state);
        FinishTask();
        return;
    }
    if (IsTimedOut()) {
        FinishTask();
        return;
    }
    m_state = STATE_LEAVING;
    // The local player has no peer-to-peer channel to close, so it skips that phase.
    if (IsLocal())
        ContinueToLeaveComplete();
    else
        SetPhaseAndRepeat(MakePhase(&SessionMemberLight::CloseChannelPhase));
}

void SessionMemberLight::LeaveCompletePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG,
        u"(メンバー脱退タスク)全工程完了フェーズ実行 SessionId=%d MemberId=%d Time=%I64d",
        m_session->GetSessionId(), static_cast<zk_int32>(m_memberId), GetCurrentTime());
    const SessionMemberTaskInfo* task = GetRunningMemberTask();
    // A failed join arrives here too, through ForcedLeavePhase, with its join code intact. It
    // resets the state like a leave, but removes no voice and posts no event.
    const bool leaveTask = task != nullptr && task->eventCode == SessionMemberLightDetail::kLeaveEventCode;
    const zk_int64 parameter = task != nullptr ? task->parameter : 0;
    const zk_uint32 reason = task != nullptr ? task->reason : 0;
    if (leaveTask) RemoveVoice();
    m_state = STATE_NONE;
    m_joinTime = 0;
    FinishTask();
    if (leaveTask) {
        // The player handle is still held at this point, because a leave does not release it;
        // Reset or the destructor does.
        JTEvent event(ZKJT::EVENT_LEAVE_PLAYER, m_session->GetSessionId(), m_player, parameter);
        event.value = static_cast<zk_int32>(reason);
        PostEvent(event);
    }
    ZKTX::ZKWString tag;
    Log(ZKJT::LOG_LEVEL_INFO, u"<%s> Leaved SessionId=%d", GetTag(&tag)->c_str(), m_session->GetSessionId());
}

// Unlike LeaveInitializePhase this tests neither state nor deadline: it is entered from a join
// that is in state JOINING and may already have timed out, and the cleanup has to run regardless.
void SessionMemberLight::ForcedLeavePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(メンバー強制脱退タスク)初期化フェーズ実行 SessionId=%d MemberId=%d",
        m_session->GetSessionId(), static_cast<zk_int32>(m_memberId));
    m_state = STATE_LEAVING;
    if (IsLocal())
        ContinueToLeaveComplete();
    else
        SetPhaseAndRepeat(MakePhase(&SessionMemberLight::CloseChannelPhase));
}

// ---- Steam member --------------------------------------------------------------------------------

SteamSessionMemberLight::SteamSessionMemberLight(SessionMemberOwner* session)
    : SessionMemberLight(session), m_steamId(0), m_connectionChecked(false), m_channels(GetLibraryAllocator()) {}

SteamSessionMemberLight::~SteamSessionMemberLight() {
    ReleaseChannels();
}

void SteamSessionMemberLight::ReleaseChannels() {
    // Drops the one reference the channel holds on each stream; a stream survives if someone else
    // still holds one.
    for (Channel& channel : m_channels) {
        ZKUT::DropRef(channel.output);
        ZKUT::DropRef(channel.input);
    }
    m_channels.clear();
}

bool SteamSessionMemberLight::Initialize(const ZKJT::JTPlayerDataHandle& player) {
    if (!SessionMemberLight::Initialize(player)) return false;
    m_steamId = player.GetSteamId();
    m_connectionChecked = false;
    return true;
}

void SteamSessionMemberLight::Reset() {
    SessionMemberLight::Reset();
    m_connectionChecked = false;
    m_steamId = 0;
    // The streams are detached and emptied but kept, so InitializeWithChannels finds m_channels
    // filled and skips ReserveBuffer.
    for (Channel& channel : m_channels) {
        channel.output->ClearDestination();
        channel.input->Reset();
    }
}

bool SteamSessionMemberLight::ReserveBuffer(const JTDataType* types, zk_uint32 count) {
    if (!m_channels.empty()) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"SteamSessionMemberLight::ReserveBuffer > 既にバッファ確保済み。ロジックエラー？");
        return false;
    }
    // Reserving up front also keeps the elements in place while the loop appends.
    if (!ZKKR::TransactionPoint([&] { m_channels.reserve(count); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    for (zk_uint32 i = 0; i < count; ++i) {
        const JTDataType& type = types[i];
        Channel channel = {type.port, nullptr, nullptr};
        SteamSocketOutputStream* output = new (allocator) SteamSocketOutputStream();
        SteamSocketInputStream* input = new (allocator) SteamSocketInputStream();
        ZKUT::HoldRef(channel.output, output);
        ZKUT::HoldRef(channel.input, input);
        bool made = output != nullptr && input != nullptr;
        if (!made) LogOutOfMemory(__FILE__, __LINE__);
        // Runs just when both streams exist, so neither pointer is null in these calls.
        made = made && output->Configure(type) && input->Initialize(type.receiveSize);
        // The room was reserved above, so the append does not allocate.
        if (made) made = ZKKR::TransactionPoint([&] { m_channels.push_back(channel); });
        // The current channel is not in m_channels yet, so its references are dropped separately.
        // If the second of three channels fails, these two lines release the second and
        // ReleaseChannels the first.
        if (!made) {
            ZKUT::DropRef(channel.output);
            ZKUT::DropRef(channel.input);
            ReleaseChannels();
            return false;
        }
    }
    return true;
}

bool SteamSessionMemberLight::InitializeWithChannels(const ZKJT::JTPlayerDataHandle& player, const JTDataType* types,
                                                     zk_uint32 count) {
    bool ready = Initialize(player);
    // A reused member keeps the channels it has, and types and count are then not read.
    if (ready && m_channels.empty()) ready = ReserveBuffer(types, count);
    // The ready test in the loop condition stops at the first channel that fails to bind or open.
    for (zk_uint32 i = 0; ready && i < m_channels.size(); ++i)
        ready = m_channels[i].output->SetDestination(m_steamId) && m_channels[i].input->Open();
    m_connectionChecked = false;
    if (!ready) Reset();
    return ready;
}

// Linear search; with equal ports the first channel wins. The pointer refers into m_channels and
// is valid until the channels are released.
const SteamSessionMemberLight::Channel* SteamSessionMemberLight::FindChannel(zk_uint16 port) const {
    for (const Channel& channel : m_channels)
        if (channel.port == port) return &channel;
    return nullptr;
}

void SteamSessionMemberLight::JoinPlatformPhase() {
    if (IsLocal())
        ContinueToJoinComplete();
    else
        SetPhaseAndRepeat(MakePhase(&SteamSessionMemberLight::ConnectCheckPhase));
}

void SteamSessionMemberLight::ConnectCheckPhase() {
    const zk_int32 sessionId = GetSession()->GetSessionId();
    const zk_int32 memberId = static_cast<zk_int32>(GetMemberId());
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(メンバー参加タスク)P2P接続確認送信。SessionId=%d MemberId=%d Time=%I64d",
        sessionId, memberId, GetCurrentTime());
    // The request is sent once per join; the answer arrives separately through
    // SetConnectionChecked, for which the next phase waits.
    if (GetSession()->SendConnectCheckRequest(*this)) {
        SetPhaseAndRepeat(MakePhase(&SteamSessionMemberLight::ConnectWaitPhase));
        return;
    }
    Log(ZKJT::LOG_LEVEL_ERROR,
        u"(メンバー参加タスク)P2P接続確認送信失敗。SessionId=%d MemberId=%d Time=%I64d", sessionId, memberId,
        GetCurrentTime());
    SetPhaseAndRepeat(MakePhase(&SteamSessionMemberLight::ForcedLeavePhase));
}

void SteamSessionMemberLight::ConnectWaitPhase() {
    const zk_int32 sessionId = GetSession()->GetSessionId();
    const zk_int32 memberId = static_cast<zk_int32>(GetMemberId());
    // Without a phase change this method runs again at the next Step, so it polls once per Step.
    // The answer is tested before the time-out, so one that has arrived counts even when the
    // deadline has passed.
    if (m_connectionChecked) {
        Log(ZKJT::LOG_LEVEL_DEBUG,
            u"(メンバー参加タスク)P2P接続確認受信待ち完了。SessionId=%d MemberId=%d Time=%I64d", sessionId,
            memberId, GetCurrentTime());
        SetPhaseAndRepeat(MakePhase(&SteamSessionMemberLight::NameWaitPhase));
    } else if (IsEndedOrTimedOut()) {
        Log(ZKJT::LOG_LEVEL_WARNING,
            u"(メンバー参加タスク)P2P接続確認受信待ちで中断。SessionId=%d MemberId=%d Time=%I64d", sessionId,
            memberId, GetCurrentTime());
        SetPhaseAndRepeat(MakePhase(&SteamSessionMemberLight::ForcedLeavePhase));
    }
}

void SteamSessionMemberLight::NameWaitPhase() {
    const zk_int32 sessionId = GetSession()->GetSessionId();
    const zk_int32 memberId = static_cast<zk_int32>(GetMemberId());
    ZKTX::ZKWString name;
    GetPlayer().GetName(&name);
    // A name already in the player data is used as it is; Steam is asked just when it is empty,
    // again at each Step until a name appears or the wait is given up.
    if (name.empty()) {
        const char* personaName = GetFriendPersonaName(m_steamId);
        if (personaName != nullptr && personaName[0] != 0) {
            SteamPlayerDataHelper(GetPlayer()).SetName(personaName);
            // Read back from the player data, so the test below sees what was stored.
            GetPlayer().GetName(&name);
        }
    }
    if (!name.empty()) {
        Log(ZKJT::LOG_LEVEL_DEBUG,
            u"(メンバー参加タスク)名前の取得待ち完了。Name=%s SessionId=%d MemberId=%d Time=%I64d",
            name.c_str(), sessionId, memberId, GetCurrentTime());
        ContinueToJoinComplete();
    } else if (IsEndedOrTimedOut()) {
        Log(ZKJT::LOG_LEVEL_WARNING,
            u"(メンバー参加タスク)名前の取得待ちで中断。SessionId=%d MemberId=%d Time=%I64d", sessionId,
            memberId, GetCurrentTime());
        SetPhaseAndRepeat(MakePhase(&SteamSessionMemberLight::ForcedLeavePhase));
    }
}

void SteamSessionMemberLight::CloseChannelPhase() {
    const zk_int32 sessionId = GetSession()->GetSessionId();
    const zk_int32 memberId = static_cast<zk_int32>(GetMemberId());
    Log(ZKJT::LOG_LEVEL_DEBUG,
        u"(メンバー脱退タスク)チャンネルクローズ実行 SessionId=%d MemberId=%d Time=%I64d", sessionId,
        memberId, GetCurrentTime());
    // A failure is logged and the leave goes on; stopping here would keep the member in state
    // LEAVING.
    if (!CloseP2PSessionWithUser(m_steamId))
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"CloseP2PSessionWithUser(0x%I64x)が失敗。SessionId=%d MemberId=%d Time=%I64d", m_steamId,
            sessionId, memberId, GetCurrentTime());
    ContinueToLeaveComplete();
}

bool SteamSessionMemberLight::AddVoice() {
    // Having nothing to add counts as success, so no failure is reported for a muted remote
    // member. The local player is added even when muted.
    if (IsMuted() && !IsLocal()) return true;
    if (AddToVoiceChat(m_steamId)) return true;
    ZKTX::ZKWString name;
    ZKTX::ZKWString tag;
    GetPlayer().GetName(&name);
    Log(ZKJT::LOG_LEVEL_ERROR, u"メンバー<%s:%s>のボイスチャット追加が失敗しました。sessionId=%d memberId=%d",
        name.c_str(), GetTag(&tag)->c_str(), GetSession()->GetSessionId(),
        static_cast<zk_int32>(GetMemberId()));
    return false;
}

bool SteamSessionMemberLight::RemoveVoice() {
    return RemoveFromVoiceChat(m_steamId);
}

const char* SteamSessionMemberLight::GetFriendPersonaName(zk_uint64 steamId) {
    ISteamFriends* friends = SteamFriends();
    // Without the friends interface the result is null, which NameWaitPhase treats as a name not
    // yet known.
    return friends != nullptr ? friends->GetFriendPersonaName(CSteamID(steamId)) : nullptr;
}

bool SteamSessionMemberLight::CloseP2PSessionWithUser(zk_uint64 steamId) {
    ISteamNetworking* networking = SteamNetworking();
    // A missing networking interface counts as a failed close.
    return networking != nullptr && networking->CloseP2PSessionWithUser(CSteamID(steamId));
}

bool SteamSessionMemberLight::AddToVoiceChat(zk_uint64 steamId) {
    return GetSession()->AddVoiceMember(steamId);
}

bool SteamSessionMemberLight::RemoveFromVoiceChat(zk_uint64 steamId) {
    return GetSession()->RemoveVoiceMember(steamId);
}

}  // namespace ZKJTD
