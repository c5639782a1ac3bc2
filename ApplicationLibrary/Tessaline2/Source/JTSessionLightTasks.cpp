// The session's tasks: the requests that queue them and the phases the light session defines.
#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionLight.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKJTD {

// ---- requests ----

SessionLight::SessionTaskInfo* SessionLight::NewTask(TaskInfo::Phase phase, zk_int32 eventCode, zk_int32 nameIndex) {
    // Counts on a form of new that yields null when memory runs out, so each request method has to
    // test the result. The name index serves the log text alone.
    SessionTaskInfo* task = new (GetLibraryAllocator()) SessionTaskInfo(phase, eventCode);
    if (task == nullptr)
        Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のため<%s>タスクを実行できません。", GetTaskName(nameIndex));
    return task;
}

// Hands the task to the queue and tells by the pending count whether it went in: 2 before and 3
// after means queued, 2 and 2 means refused. The callers hold m_lock, so no other request can
// change the count between the two readings. After true the task belongs to the queue; after false
// it is already deleted. Either way the caller must not touch it again, so all its fields are
// filled in beforehand.
bool SessionLight::QueueTask(SessionTaskInfo* task, zk_int32 nameIndex) {
    const zk_uint32 before = GetPendingCount();
    AddTask(task);
    if (GetPendingCount() != before) return true;
    // The queue could not grow: the task is still ours.
    ZKKR::DeleteObject(task, GetLibraryAllocator());
    Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のため<%s>タスクを実行できません。", GetTaskName(nameIndex));
    return false;
}

// Fills a task with the arguments and returns; the session itself is made by the phases, starting
// with BeginCreateSession. True therefore means only that the task was queued, and the outcome is
// reported through EVENT_CREATE_SESSION.
bool SessionLight::CreateSession(const ZKJT::JTSessionPropertyList& properties, bool anyServer, zk_int32 extraValue) {
    ZKKR::ScopedLock lock(m_lock);
    Log(ZKJT::LOG_LEVEL_INFO, u"<%s>タスクを作成します。sessionID=%d bAnyServer=%d", GetTaskName(TASK_CREATE),
        static_cast<zk_int32>(m_sessionId), anyServer ? 1 : 0);
    SessionTaskInfo* task = NewTask(MakePhase(&SessionLight::BeginCreateSession), ZKJT::EVENT_CREATE_SESSION, TASK_CREATE);
    if (task == nullptr) return false;
    if (!ZKKR::TransactionPoint([&] { task->properties.assign(properties.begin(), properties.end()); })) {
        ZKKR::DeleteObject(task, GetLibraryAllocator());
        Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のため<%s>タスクを実行できません。", GetTaskName(TASK_CREATE));
        return false;
    }
    if (anyServer) task->flags |= SessionTaskInfo::kFlagAnyServer;
    task->extraValue = extraValue;
    return QueueTask(task, TASK_CREATE);
}

bool SessionLight::JoinSession(const ZKJT::JTSessionSearchResult& result) {
    ZKKR::ScopedLock lock(m_lock);
    Log(ZKJT::LOG_LEVEL_INFO, u"<%s>タスクを作成します。sessionID=%d", GetTaskName(TASK_JOIN),
        static_cast<zk_int32>(m_sessionId));
    SessionTaskInfo* task = NewTask(MakePhase(&SessionLight::BeginJoinSession), ZKJT::EVENT_JOIN_SESSION, TASK_JOIN);
    if (task == nullptr) return false;
    task->searchResult = result;
    return QueueTask(task, TASK_JOIN);
}

// The reason travels in the task's errorCode, and LeaveCompletePhase reads it back for the event.
// On a successful leave event the code is thus a reason and not a sign of failure.
bool SessionLight::LeaveSession(zk_uint32 reason) {
    ZKKR::ScopedLock lock(m_lock);
    Log(ZKJT::LOG_LEVEL_INFO, u"<%s>タスクを作成します。sessionID=%d reason=%d", GetTaskName(TASK_LEAVE),
        static_cast<zk_int32>(m_sessionId), static_cast<zk_int32>(reason));
    SessionTaskInfo* task = NewTask(MakePhase(&SessionLight::LeaveInitPhase), ZKJT::EVENT_LEAVE_SESSION, TASK_LEAVE);
    if (task == nullptr) return false;
    task->errorCode = reason;
    if (!QueueTask(task, TASK_LEAVE)) return false;
    // Set only once the task is queued, so a request that failed for lack of memory leaves the
    // migration state as it was.
    m_migrationState = MIGRATION_LEAVING;
    return true;
}

bool SessionLight::LeaveSessionWithError(zk_uint32 reason) {
    ZKKR::ScopedLock lock(m_lock);
    Log(ZKJT::LOG_LEVEL_INFO, u"<%s>タスクを作成します。sessionID=%d reason=%d error=1", GetTaskName(TASK_LEAVE),
        static_cast<zk_int32>(m_sessionId), static_cast<zk_int32>(reason));
    SessionTaskInfo* task = NewTask(MakePhase(&SessionLight::LeaveInitPhase), ZKJT::EVENT_LEAVE_SESSION, TASK_LEAVE);
    if (task == nullptr) return false;
    task->errorCode = reason;
    // The one difference from LeaveSession: this flag makes LeaveVoiceEndWaitPhase send the error
    // notice before the members are asked to leave.
    task->flags |= SessionTaskInfo::kFlagErrorLeave;
    if (!QueueTask(task, TASK_LEAVE)) return false;
    m_migrationState = MIGRATION_LEAVING;
    return true;
}

bool SessionLight::KickOut(const ZKJT::JTPlayerDataHandle& player, zk_uint32 reason) {
    ZKKR::ScopedLock lock(m_lock);
    if (player.IsLocalPlayer()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"自分に対してはキックアウトできません。");
        return false;
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"<%s>タスクを作成します。sessionID=%d", GetTaskName(TASK_KICK_OUT),
        static_cast<zk_int32>(m_sessionId));
    SessionTaskInfo* task = NewTask(MakePhase(&SessionLight::BeginKickOut), ZKJT::EVENT_KICK_PLAYER, TASK_KICK_OUT);
    if (task == nullptr) return false;
    task->target = player;
    task->errorCode = reason;
    return QueueTask(task, TASK_KICK_OUT);
}

bool SessionLight::StartGame(bool fromPeer) {
    ZKKR::ScopedLock lock(m_lock);
    Log(ZKJT::LOG_LEVEL_INFO, u"<%s>タスクを作成します。sessionID=%d", GetTaskName(TASK_START_GAME),
        static_cast<zk_int32>(m_sessionId));
    // The event code decides whether a successful start is reported. With fromPeer it is 0, and
    // StartGameCompletePhase then changes the state without posting EVENT_START_GAME.
    SessionTaskInfo* task = NewTask(MakePhase(&SessionLight::StartGameInitPhase),
                                    fromPeer ? 0 : static_cast<zk_int32>(ZKJT::EVENT_START_GAME), TASK_START_GAME);
    if (task == nullptr) return false;
    return QueueTask(task, TASK_START_GAME);
}

bool SessionLight::SetVisible(bool show) {
    ZKKR::ScopedLock lock(m_lock);
    Log(ZKJT::LOG_LEVEL_INFO, u"<セッション%s可視化>タスクを作成します。sessionID=%d", show ? u"" : u"不",
        static_cast<zk_int32>(m_sessionId));
    const zk_int32 name = show ? TASK_SHOW : TASK_HIDE;
    SessionTaskInfo* task = NewTask(MakePhase(&SessionLight::VisibilityInitPhase),
                                    show ? ZKJT::EVENT_SHOW_SESSION : ZKJT::EVENT_HIDE_SESSION, name);
    if (task == nullptr) return false;
    if (show) task->flags |= SessionTaskInfo::kFlagShow;
    return QueueTask(task, name);
}

// ---- common phase operations ----

bool SessionLight::IsTaskTimedOut() {
    // Without a running task nothing can time out. The deadline itself still counts as in time:
    // with a deadline of 5000, time 5000 gives false and 5001 gives true.
    TaskInfo* task = GetRunningTask();
    return task != nullptr && GetCurrentTime() > task->deadline;
}

// Ends the running task as a failure, in one of two ways. A creation or join may be half set up,
// so it is sent through the suspension and leave phases, and its event comes at their end. Any
// other task is finished at once with kErrorTaskAborted. With no running task, only the property
// waits are cleared.
void SessionLight::AbortTask() {
    m_propertyWait = 0;
    m_propertyWaitHost = 0;
    SessionTaskInfo* task = GetRunningSessionTask();
    if (task == nullptr) return;
    switch (task->eventCode) {
        case ZKJT::EVENT_CREATE_SESSION:
        case ZKJT::EVENT_JOIN_SESSION:
        case ZKJT::EVENT_QUICK_JOIN_SESSION:
        case ZKJT::EVENT_JOIN_INVITATION:
            // No FinishTask here: the same task goes on under its own event code, and
            // LeaveCompletePhase finishes it.
            ContinueWith(&SessionLight::SuspendInitPhase);
            return;
        default:
            break;
    }
    const zk_int32 eventCode = task->eventCode;
    FinishTask();
    PostTaskEvent(eventCode, false, kErrorTaskAborted);
}

// Unlike AbortTask, this finishes the task at once whatever its event code, and reports the error
// code stored in the task.
void SessionLight::FailTask() {
    m_propertyWait = 0;
    m_propertyWaitHost = 0;
    SessionTaskInfo* task = GetRunningSessionTask();
    if (task == nullptr) return;
    const zk_int32 eventCode = task->eventCode;
    const zk_uint32 errorCode = task->errorCode;
    FinishTask();
    PostTaskEvent(eventCode, false, errorCode);
}

// ---- create ----

void SessionLight::CreateVoiceInitPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション作成タスク)ボイスチャット初期化フェーズ実行 SessionId=%d",
        static_cast<zk_int32>(m_sessionId));
    if (StartVoiceChat()) {
        ContinueWith(&SessionLight::CreateCompletePhase);
        return;
    }
    Log(ZKJT::LOG_LEVEL_WARNING, u"ボイスチャット初期化フェーズ失敗");
    AbortTask();
}

void SessionLight::CreateCompletePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション作成タスク)全工程完了フェーズ実行 SessionId=%d",
        static_cast<zk_int32>(m_sessionId));
    // The state is set before the events go out, so the session already counts as joined when they
    // are posted. The creation event comes before the members' join events, so the session is
    // announced ahead of its members.
    m_state = STATE_IN_SESSION;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"m_bSessionState=JOIN&SID=%u", m_sessionId);
    FinishTask();
    PostTaskEvent(ZKJT::EVENT_CREATE_SESSION, true, 0);
    PostJoinEventsOfJoinedMembers();
    Log(ZKJT::LOG_LEVEL_INFO, u"一連のセッション作成処理が完了しました");
}

// ---- join ----

void SessionLight::JoinVoiceInitPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション参加タスク)ボイスチャット初期化フェーズ実行 SessionId=%d Time=%I64d",
        static_cast<zk_int32>(m_sessionId), static_cast<zk_int64>(GetCurrentTime()));
    if (!StartVoiceChat()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"ボイスチャット初期化フェーズ失敗");
        AbortTask();
        return;
    }
    if (m_joinedOnly) ContinueWith(&SessionLight::JoinNoticePhase);
    else ContinueWith(&SessionLight::JoinCompletePhase);
}

void SessionLight::JoinNoticePhase() {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    const zk_int64 now = static_cast<zk_int64>(GetCurrentTime());
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション参加タスク)参加完了通知フェーズ実行 SessionId=%d Time=%I64d", sessionId, now);
    // Notifies the first member that is host and stops there. If no member is host, nothing is
    // sent and the join still completes; only a failed send aborts it.
    for (SessionMemberLight* member : m_members) {
        if (!member->IsHost()) continue;
        if (!SendNotifyJoinComplete(member)) {
            Log(ZKJT::LOG_LEVEL_WARNING, u"参加完了通知フェーズ失敗 SessionId=%d Time=%I64d", sessionId, now);
            AbortTask();
            return;
        }
        break;
    }
    ContinueWith(&SessionLight::JoinCompletePhase);
}

void SessionLight::JoinCompletePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション参加タスク)全工程完了フェーズ実行 SessionId=%d Time=%I64d",
        static_cast<zk_int32>(m_sessionId), static_cast<zk_int64>(GetCurrentTime()));
    m_state = STATE_IN_SESSION;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"m_bSessionState=JOIN&SID=%u", m_sessionId);
    // A join can run under several event codes, as the cases in AbortTask show, and the result
    // must go out under the one that was requested. It is read before FinishTask ends the task.
    const zk_int32 eventCode = GetRunningSessionTask()->eventCode;
    FinishTask();
    PostTaskEvent(eventCode, true, 0);
    PostJoinEventsOfJoinedMembers();
    Log(ZKJT::LOG_LEVEL_INFO, u"一連のセッション参加処理が完了しました");
}

// ---- leave ----

bool SessionLight::EnterJoinedSessionTask(const zk_wchar* stateWarning) {
    // Gate for tasks that need a joined session. On false the task has already been aborted, so
    // the caller must return at once without ContinueWith. The warning text needs one integer
    // placeholder, which receives m_state. A task that comes up while the state is STATE_LEAVING
    // is refused here as well.
    if (m_state != STATE_IN_SESSION && m_state != STATE_GAME) {
        Log(ZKJT::LOG_LEVEL_WARNING, stateWarning, m_state);
        AbortTask();
        return false;
    }
    if (IsTaskTimedOut()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"タイムアウトしていたためタスクを中断します。SessionId=%d",
            static_cast<zk_int32>(m_sessionId));
        AbortTask();
        return false;
    }
    return true;
}

void SessionLight::LeaveInitPhase() {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション脱退タスク)初期化フェーズ実行 SessionId=%d Time=%I64d", sessionId,
        static_cast<zk_int64>(GetCurrentTime()));
    if (!EnterJoinedSessionTask(u"脱退タスクを始めようとしましたが、予期せぬ状態だったのでキャンセルしました。state=%d")) return;
    // The old state picks the path, so it has to be tested before STATE_LEAVING overwrites it
    // below. Only a started game needs the detour through LeaveRunningGame.
    if (m_state == STATE_GAME) {
        ContinueWith(&SessionLight::LeaveRunningGame);
    } else {
        Log(ZKJT::LOG_LEVEL_INFO, u"StartGameが実行されていなかったのでEndGameをスキップ。SessionId=%d", sessionId);
        ContinueWith(&SessionLight::LeaveBeforeVoiceEnd);
    }
    m_state = STATE_LEAVING;
}

void SessionLight::LeaveVoiceEndPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション脱退タスク)ボイスチャット終了フェーズ実行 SessionId=%d Time=%I64d",
        static_cast<zk_int32>(m_sessionId), static_cast<zk_int64>(GetCurrentTime()));
    if (EndVoiceChat()) ContinueWith(&SessionLight::LeaveVoiceEndWaitPhase);
    else FailTask();
}

void SessionLight::LeaveVoiceEndWaitPhase() {
    SessionTaskInfo* task = GetRunningSessionTask();
    // Returning without ContinueWith keeps the task in this phase, so the check is repeated until
    // voice chat has ended.
    if (!IsVoiceChatEnded(task->deadline)) return;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション脱退タスク)ボイスチャット終了待ち完了 SessionId=%d",
        static_cast<zk_int32>(m_sessionId));
    const zk_uint64 lifetime = static_cast<zk_uint64>(LibrarySettings::GetInstance()->sessionTaskTime * 1000.0f);
    // If the wait used up the deadline, a fresh one is set, or LeaveMemberWaitPhase would find it
    // expired on its first check and remove the members by force. With sessionTaskTime at 30 the
    // lifetime is 30000, and the new deadline lies 15000 past the current time.
    if (IsTaskTimedOut()) task->deadline = GetCurrentTime() + lifetime / 2;
    if ((task->flags & SessionTaskInfo::kFlagErrorLeave) != 0) SendNotifyErrorLeave();
    ContinueWith(&SessionLight::LeaveMemberDisconnectPhase);
}

void SessionLight::LeaveMemberDisconnectPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション脱退タスク)メンバー切断フェーズ実行 SessionId=%d Time=%I64d",
        static_cast<zk_int32>(m_sessionId), static_cast<zk_int64>(GetCurrentTime()));
    for (SessionMemberLight* member : m_members) member->RequestLeave(0, kMemberReasonSessionLeave);
    Log(ZKJT::LOG_LEVEL_INFO, u"メンバー脱退完了を待ちます。");
    ContinueWith(&SessionLight::LeaveMemberWaitPhase);
}

void SessionLight::LeaveMemberWaitPhase() {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    if (m_members.empty()) {
        Log(ZKJT::LOG_LEVEL_INFO, u"メンバー脱退が完了しました。 SessionId=%d", sessionId);
        ContinueWith(&SessionLight::RemoveSockets);
        return;
    }
    if (!IsTaskTimedOut()) return;
    Log(ZKJT::LOG_LEVEL_WARNING, u"メンバー脱退待ちがタイムアウトしました。そのままメンバーを削除します。 SessionId=%d",
        sessionId);
    RemoveAllMembers();
    const zk_uint64 lifetime = static_cast<zk_uint64>(LibrarySettings::GetInstance()->sessionTaskTime * 1000.0f);
    GetRunningTask()->deadline = GetCurrentTime() + lifetime / 2;
    ContinueWith(&SessionLight::RemoveSockets);
}

void SessionLight::LeaveCompletePhase() {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション脱退タスク)全工程完了フェーズ実行 SessionId=%d Time=%I64d", sessionId,
        static_cast<zk_int64>(GetCurrentTime()));
    // Back at STATE_NONE, the session can be dropped by SessionManager::Update once nobody else
    // refers to it.
    m_state = STATE_NONE;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"m_bSessionState=LEAVE&SID=%u", m_sessionId);
    SessionTaskInfo* task = GetRunningSessionTask();
    // For a suspended creation or join this is still the original event code, so the comparison
    // with EVENT_LEAVE_SESSION yields false and the request is reported as failed.
    const zk_int32 eventCode = task->eventCode;
    const zk_uint32 errorCode = task->errorCode;
    // A suspended creation or join ends here too, as the failure it is.
    PostTaskEvent(eventCode, eventCode == ZKJT::EVENT_LEAVE_SESSION, errorCode);
    FinishTask();
    Log(ZKJT::LOG_LEVEL_INFO, u"一連のセッション脱退処理が完了しました SessionId=%d", sessionId);
}

// ---- suspension ----

void SessionLight::SuspendInitPhase() {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    SessionTaskInfo* task = GetRunningSessionTask();
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション中断タスク)初期化フェーズ実行 SessionId=%d eventCode=%d", sessionId,
        task->eventCode);
    // The leave phases need time of their own. A task that arrives here already timed out gets
    // half a lifetime more, while one with time left keeps its deadline.
    if (IsTaskTimedOut()) {
        const zk_uint64 lifetime = static_cast<zk_uint64>(LibrarySettings::GetInstance()->sessionTaskTime * 1000.0f);
        task->deadline = GetCurrentTime() + lifetime / 2;
    }
    if (m_state == STATE_GAME) {
        ContinueWith(&SessionLight::LeaveRunningGame);
    } else {
        Log(ZKJT::LOG_LEVEL_INFO, u"StartGameが実行されていなかったのでEndGameをスキップ。SessionId=%d", sessionId);
        ContinueWith(&SessionLight::LeaveBeforeVoiceEnd);
    }
    // An error recorded earlier is kept, as it says more than the general abort code. Zero is
    // replaced because LeaveCompletePhase reports this value as the reason for the failure.
    if (task->errorCode == 0) task->errorCode = kErrorTaskAborted;
    m_state = STATE_LEAVING;
}

// ---- kick-out ----

void SessionLight::KickOutCompletePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(キックアウトタスク)完了フェーズ実行 SessionId=%d", static_cast<zk_int32>(m_sessionId));
    const zk_uint32 reason = GetRunningSessionTask()->errorCode;
    FinishTask();
    // A kick for kReasonSyncFailed ends without an event. Any other reason is passed on in the
    // event's error code, although the task succeeded.
    if (reason != kReasonSyncFailed) PostTaskEvent(ZKJT::EVENT_KICK_PLAYER, true, reason);
    Log(ZKJT::LOG_LEVEL_INFO, u"(キックアウトタスク)処理が全て完了しました");
}

// ---- start of game ----

void SessionLight::StartGameInitPhase() {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(ゲーム開始タスク)初期化フェーズ実行 SessionId=%d", sessionId);
    if (!EnterJoinedSessionTask(u"ゲーム開始処理を始めようとしましたが、予期せぬ状態だったのでキャンセルしました。state=%d")) return;
    ContinueWith(&SessionLight::StartGamePhase);
}

void SessionLight::StartGameCompletePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(ゲーム開始タスク)処理完了フェーズ実行 SessionId=%d", static_cast<zk_int32>(m_sessionId));
    const zk_int32 eventCode = GetRunningSessionTask()->eventCode;
    FinishTask();
    // From here on LeaveInitPhase and SuspendInitPhase take the path through LeaveRunningGame. The
    // state changes before the event is posted, so it is already in force when the start is
    // announced.
    m_state = STATE_GAME;
    if (eventCode == ZKJT::EVENT_START_GAME) PostTaskEvent(ZKJT::EVENT_START_GAME, true, 0);
    Log(ZKJT::LOG_LEVEL_INFO, u"(ゲーム開始タスク)処理が全て完了しました");
}

// ---- visibility ----

void SessionLight::VisibilityInitPhase() {
    const zk_int32 sessionId = static_cast<zk_int32>(m_sessionId);
    SessionTaskInfo* task = GetRunningSessionTask();
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション可視化変更タスク)初期化フェーズ実行 SessionId=%d bShow=%d", sessionId,
        (task->flags & SessionTaskInfo::kFlagShow) != 0 ? 1 : 0);
    // Checked in the phase and not in SetVisible, because the session's state can change while the
    // task waits in the queue.
    if (!EnterJoinedSessionTask(u"セッション可視化を始めようとしましたが、予期せぬ状態だったのでキャンセルしました。state=%d")) return;
    ContinueWith(&SessionLight::BeginVisibilityChange);
}

}  // namespace ZKJTD
