// The Steam lobby session's phases of the session tasks: creating a lobby and joining one (each
// through the members' streams, the lobby call, the wait for its answer, the lobby's members and
// the wait for their connections), the join's request for the host's properties, the lobby
// leave, the kick-out, start and end of game, and the property change. Every phase runs on the
// library's main thread under the session lock, inside the session's task queue.
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/SessionMemberLight.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamSessionLight.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace ZKJTD {

namespace SteamSessionLightTasksDetail {

// Text form of a property's value for the log lines of the property change. It is returned by
// value, so the c_str() taken from it in a Log argument stays valid until that call ends.
ZKTX::ZKWString ValueText(const ZKJT::JTSessionProperty& property) {
    ZKTX::ZKWString text;
    property.GetString(&text);
    return text;
}

}  // namespace SteamSessionLightTasksDetail

// ---- shared steps ----

bool SteamSessionLight::ReserveMemberBuffers(const zk_wchar* format) {
    // Without a capacity there is no pool to prepare: CreateMember allocates such members when
    // they are needed, so there is nothing that could fail here.
    if (GetMemberCapacity() == 0) return true;
    Log(ZKJT::LOG_LEVEL_INFO, format, static_cast<zk_int32>(GetMemberCapacity()), GetSessionId());
    // The list is needed only while the streams are made, so it lives on the temporary heap. All
    // pool members get the same channels.
    LibraryVector<JTDataType> channels(ZKKR::GetTemporaryAllocator());
    if (!BuildChannelList(channels)) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    // The first failure stops the loop, and members reserved before it keep their streams. A later
    // run passes over them through the channel count and goes on with the rest.
    for (zk_uint32 i = 0; i < GetPoolCount(); ++i) {
        SteamSessionMemberLight* member = static_cast<SteamSessionMemberLight*>(GetPoolMember(i));
        // A session used again keeps the streams its members were given the first time.
        if (member->GetChannelCount() != 0) continue;
        if (!member->ReserveBuffer(channels.data(), static_cast<zk_uint32>(channels.size()))) return false;
    }
    return true;
}

// Sends the lobby creation and ties its answer to OnLobbyCreated; CreateLobbyWaitPhase picks the
// answer up in a later step. True means only that the wait may begin, not that Steam took the
// call. An open call handle refuses a second request, because one call result can follow only one
// call.
bool SteamSessionLight::RequestLobby() {
    if (m_lobbyCreateCall != k_uAPICallInvalid) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"既にロビー作成中。");
        return false;
    }
    // The lobby's member limit is the session's total slot count, so BeginCreateSession must have
    // copied the task's properties before this runs. The first property with that ID counts;
    // without one the limit passed to Steam stays 0.
    zk_int32 limit = 0;
    for (const ZKJT::JTSessionProperty& property : GetProperties())
        if (property.GetID() == ZKJT::PropertyID_TotalSlotCount) {
            limit = property.GetInt32();
            break;
        }
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　　プロパティ(合計スロット数) : %d", limit);
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    const SteamAPICall_t call =
        matchmaking != nullptr ? matchmaking->CreateLobby(k_ELobbyTypePublic, limit) : k_uAPICallInvalid;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"SteamMatchmaking()->CreateLobby(k_ELobbyTypePublic,%d)=0x%I64x", limit,
        static_cast<zk_uint64>(call));
    // Cancel comes first and in every case: an earlier call still registered can then no longer
    // deliver its answer to this session, even when the new handle is invalid and Set is not
    // reached.
    m_lobbyCreatedResult.Cancel();
    m_lobbyCreateCall = call;
    // A zero handle leaves nothing to wait for: the lobby wait times out.
    if (call != k_uAPICallInvalid) m_lobbyCreatedResult.Set(call, this, &SteamSessionLight::OnLobbyCreated);
    return true;
}

// Turns the lobby's present members into session members, for creation and join alike. It must run
// after the lobby has been entered, since Steam gives the member list only to users inside. A
// player already added, for instance through a lobby notice, counts as success because AddMember
// returns true for it. The first real failure stops the walk, and the caller aborts the task.
// failureFormat receives the Steam ID first, then the session id.
bool SteamSessionLight::AddLobbyMembers(const zk_wchar* failureFormat) {
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr) return false;
    const CSteamID lobby(m_lobbyId);
    const zk_int32 count = matchmaking->GetNumLobbyMembers(lobby);
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_uint64 steamId = matchmaking->GetLobbyMemberByIndex(lobby, i).ConvertToUint64();
        if (AddMember(steamId, true)) continue;
        Log(ZKJT::LOG_LEVEL_ERROR, failureFormat, steamId, GetSessionId());
        return false;
    }
    return true;
}

// ---- creation ----

void SteamSessionLight::BeginCreateSession() {
    // First phase of the creation. All checks stand before the first change, so a refused task
    // does not touch the session's properties, state or host flag here. After them the path is
    // member streams, lobby call, wait for the answer, members, wait for their connections, then
    // the voice phases of the base class.
    const zk_int32 sessionId = GetSessionId();
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション作成タスク)初期化フェーズ実行 SessionId=%d", sessionId);
    if (GetState() != STATE_NONE) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"既に作成済みのセッションでセッション作成タスクを実行しようとしました。state=%d",
            GetState());
        AbortTask();
        return;
    }
    if (IsTaskTimedOut()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"タイムアウトしていたためタスクを中断します。SessionId=%d", sessionId);
        AbortTask();
        return;
    }
    // A valid id means a lobby is still held. Going on would overwrite the id that LobbyLeavePhase
    // needs to leave it.
    if (CSteamID(m_lobbyId).IsValid()) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"既にロビーIDがあるのでセッション作成中断します。LobbyId=0x%I64x SessionId=%d",
            m_lobbyId, sessionId);
        AbortTask();
        return;
    }
    const SessionTaskInfo* task = GetRunningSessionTask();
    // The copy can run out of memory, which TransactionPoint reports as false. It has to be done
    // before the lobby phase, which reads the slot count from the session's own list and not from
    // the task.
    if (!ZKKR::TransactionPoint(
            [&] { GetProperties().assign(task->properties.begin(), task->properties.end()); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        AbortTask();
        return;
    }
    // From here the state is no longer STATE_NONE, so another create or join task on this session
    // is turned away by its first check.
    SetState(STATE_JOINING);
    SetHost(true);
    ContinueWith(&SteamSessionLight::CreateSocketPhase);
}

void SteamSessionLight::CreateSocketPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション作成タスク)ソケット作成フェーズ実行 SessionId=%d", GetSessionId());
    // No socket is made here; the phase only reserves the pool members' streams. Doing it before
    // the lobby call means that a lack of memory ends the task before anything exists on Steam's
    // side.
    if (!ReserveMemberBuffers(u"(セッション作成タスク)%d人分の送受信ストリームを事前に確保します。SessionId=%d")) {
        AbortTask();
        return;
    }
    ContinueWith(&SteamSessionLight::CreateLobbyPhase);
}

void SteamSessionLight::CreateLobbyPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション作成タスク)セッション作成フェーズ実行 SessionId=%d", GetSessionId());
    if (RequestLobby()) ContinueWith(&SteamSessionLight::CreateLobbyWaitPhase);
    else AbortTask();
}

void SteamSessionLight::CreateLobbyWaitPhase() {
    // Runs again each step until the answer has come or the task's time is up. The answer is
    // looked at before the timeout, so one that arrives in the same step as the deadline still
    // counts.
    const zk_int32 sessionId = GetSessionId();
    bool arrived = false;
    LobbyCreated_t created = {};
    {
        // OnLobbyCreated may run on another thread, so the result and its flag are read together
        // under the callback lock. Clearing the flag here makes each answer count once. The lock
        // is released before the result is acted on.
        ZKKR::ScopedLock lock(m_callbackLock);
        arrived = m_lobbyCreatedArrived;
        if (arrived) created = m_lobbyCreated;
        m_lobbyCreatedArrived = false;
    }
    if (arrived) {
        // The call is over, whether it succeeded or not. Without this reset RequestLobby would
        // refuse the next creation as still running.
        m_lobbyCreateCall = k_uAPICallInvalid;
        if (created.m_eResult == k_EResultOK) {
            SetLobbyId(created.m_ulSteamIDLobby);
            Log(ZKJT::LOG_LEVEL_INFO, u"(セッション作成タスク)ロビー作成が成功しました。NewLobbyId=0x%I64x SessionId=%d",
                m_lobbyId, sessionId);
            ContinueWith(&SteamSessionLight::CreateMemberPhase);
        } else {
            Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション作成タスク)ロビー作成が失敗しました。result=%d SessionId=%d",
                static_cast<zk_int32>(created.m_eResult), sessionId);
            AbortTask();
        }
        return;
    }
    if (!IsTaskTimedOut()) return;
    Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション作成タスク)ロビー作成待ちでタイムアウトしました。 SessionId=%d", sessionId);
    AbortTask();
}

void SteamSessionLight::CreateMemberPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション作成タスク)セッションメンバー追加フェーズ実行 SessionId=%d", GetSessionId());
    // Steam puts the creator into its new lobby, so this machine's own user comes in through the
    // same list as the other players.
    if (!AddLobbyMembers(u"(セッション作成タスク)セッションメンバー追加失敗。steamId=0x%I64x SessionId=%d")) {
        AbortTask();
        return;
    }
    ContinueWith(&SteamSessionLight::CreateInitialMemberWaitPhase);
}

void SteamSessionLight::CreateInitialMemberWaitPhase() {
    const zk_int32 sessionId = GetSessionId();
    if (AreInitialMembersConnected()) {
        Log(ZKJT::LOG_LEVEL_INFO, u"(セッション作成タスク)初期メンバー全員の接続を確認しました。 SessionId=%d", sessionId);
        NextStepWith(&SessionLight::CreateVoiceInitPhase);
    }
    if (!IsTaskTimedOut()) return;
    Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション作成タスク)初期メンバーの接続待ちでタイムアウトしました。 SessionId=%d",
        sessionId);
    AbortTask();
}

// ---- join ----

void SteamSessionLight::BeginJoinSession() {
    // First phase of the join, with the same checks as the creation. The session's properties are
    // not filled here: they come from the host once the members are connected, through
    // JoinPropertyRequestPhase.
    const zk_int32 sessionId = GetSessionId();
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション参加タスク)初期化フェーズ実行 SessionId=%d", sessionId);
    if (GetState() != STATE_NONE) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"既に参加済みのセッションでセッション参加タスクを実行しようとしました。state=%d",
            GetState());
        AbortTask();
        return;
    }
    if (IsTaskTimedOut()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"タイムアウトしていたためタスクを中断します。SessionId=%d", sessionId);
        AbortTask();
        return;
    }
    if (CSteamID(m_lobbyId).IsValid()) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"既にロビーIDがあるのでセッション参加中断します。LobbyId=0x%I64x SessionId=%d",
            m_lobbyId, sessionId);
        AbortTask();
        return;
    }
    // The session data of a search result is the lobby id in eight bytes, lowest byte first.
    zk_uint8 data[8];
    if (!GetRunningSessionTask()->searchResult.GetSessionData(data, sizeof(data))) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"検索結果のセッション情報が不正です。参加処理を中断します。SessionId=%d", sessionId);
        AbortTask();
        return;
    }
    zk_uint64 lobbyId = 0;
    // Builds the id from the highest byte down, so the result does not depend on the machine's
    // byte order. With data 01 02 and six zero bytes, the value stays 0 down to index 2, becomes
    // 0x02 at index 1 and 0x0201 (513) at index 0.
    for (int i = 7; i >= 0; --i) lobbyId = (lobbyId << 8) | data[i];
    // The id is stored before the lobby is entered: JoinLobbyPhase passes it to Steam, and
    // JoinLobbyWaitPhase compares the answer with it.
    SetLobbyId(lobbyId);
    SetState(STATE_JOINING);
    SetHost(false);
    ContinueWith(&SteamSessionLight::JoinSocketPhase);
}

void SteamSessionLight::JoinSocketPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション参加タスク)ソケット作成フェーズ実行 SessionId=%d", GetSessionId());
    if (!ReserveMemberBuffers(u"(セッション参加タスク)%d人分の送受信ストリームを事前に確保します。SessionId=%d")) {
        AbortTask();
        return;
    }
    ContinueWith(&SteamSessionLight::JoinLobbyPhase);
}

void SteamSessionLight::JoinLobbyPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション参加タスク)セッション参加フェーズ実行 SessionId=%d", GetSessionId());
    // An open handle means that an entry is still waiting for its answer. JoinLobbyWaitPhase
    // resets it when the answer arrives.
    if (m_lobbyEnterCall != k_uAPICallInvalid) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"既にロビー参加中。");
        AbortTask();
        return;
    }
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    const SteamAPICall_t call =
        matchmaking != nullptr ? matchmaking->JoinLobby(CSteamID(m_lobbyId)) : k_uAPICallInvalid;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"SteamMatchmaking()->JoinLobby(0x%I64x)=0x%I64x", m_lobbyId,
        static_cast<zk_uint64>(call));
    m_lobbyEnteredResult.Cancel();
    // As with the creation, an invalid handle does not abort at once: the wait phase finds no
    // answer and ends the task when its time is up.
    m_lobbyEnterCall = call;
    if (call != k_uAPICallInvalid) m_lobbyEnteredResult.Set(call, this, &SteamSessionLight::OnLobbyEntered);
    ContinueWith(&SteamSessionLight::JoinLobbyWaitPhase);
}

void SteamSessionLight::JoinLobbyWaitPhase() {
    const zk_int32 sessionId = GetSessionId();
    bool arrived = false;
    LobbyEnter_t entered = {};
    {
        // Same hand-over as in the creation: result and flag are taken together under the lock,
        // and the flag is cleared so that the answer is used once.
        ZKKR::ScopedLock lock(m_callbackLock);
        arrived = m_lobbyEnteredArrived;
        if (arrived) entered = m_lobbyEntered;
        m_lobbyEnteredArrived = false;
    }
    if (!arrived) {
        if (!IsTaskTimedOut()) return;
        Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション参加タスク)ロビー参加待ちでタイムアウトしました。 SessionId=%d", sessionId);
        AbortTask();
        return;
    }
    m_lobbyEnterCall = k_uAPICallInvalid;
    // Success alone is not enough. The lobby in the answer must also be the one asked for, or the
    // members added next would belong to another session.
    if (entered.m_EChatRoomEnterResponse == k_EChatRoomEnterResponseSuccess) {
        if (entered.m_ulSteamIDLobby == m_lobbyId) {
            Log(ZKJT::LOG_LEVEL_INFO, u"(セッション参加タスク)ロビー参加が成功しました。LobbyId=0x%I64x SessionId=%d",
                m_lobbyId, sessionId);
            ContinueWith(&SteamSessionLight::JoinMemberPhase);
            return;
        }
        Log(ZKJT::LOG_LEVEL_ERROR,
            u"(セッション参加タスク)ロビー参加しましたが何故か違うロビーIDです。LobbyId=0x%I64x JoinedLobbyId=0x%I64x SessionId=%d",
            m_lobbyId, entered.m_ulSteamIDLobby, sessionId);
        // The lobby actually entered is the one the suspension leaves.
        SetLobbyId(entered.m_ulSteamIDLobby);
        AbortTask();
        return;
    }
    Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション参加タスク)ロビー参加が失敗しました。result=%d SessionId=%d",
        static_cast<zk_int32>(entered.m_EChatRoomEnterResponse), sessionId);
    // A full lobby is the only refusal given its own error code here; other responses leave the
    // task's errorCode as it was.
    if (entered.m_EChatRoomEnterResponse == k_EChatRoomEnterResponseFull)
        GetRunningSessionTask()->errorCode = kErrorLobbyFull;
    AbortTask();
}

void SteamSessionLight::JoinMemberPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション参加タスク)セッションメンバー追加フェーズ実行 SessionId=%d", GetSessionId());
    if (!AddLobbyMembers(u"(セッション参加タスク)セッションメンバー追加失敗。steamId=0x%I64x")) {
        AbortTask();
        return;
    }
    ContinueWith(&SteamSessionLight::JoinInitialMemberWaitPhase);
}

void SteamSessionLight::JoinInitialMemberWaitPhase() {
    const zk_int32 sessionId = GetSessionId();
    // The host is asked for the properties only after this check, because the request travels over
    // the connection to the host member.
    if (AreInitialMembersConnected()) {
        Log(ZKJT::LOG_LEVEL_INFO, u"(セッション参加タスク)初期メンバー全員の接続を確認しました。 SessionId=%d", sessionId);
        ContinueWith(&SteamSessionLight::JoinPropertyRequestPhase);
        return;
    }
    if (!IsTaskTimedOut()) return;
    Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション参加タスク)初期メンバーの接続待ちでタイムアウトしました。 SessionId=%d",
        sessionId);
    AbortTask();
}

void SteamSessionLight::JoinPropertyRequestPhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション参加タスク)セッションプロパティ要求送信フェーズ実行 SessionId=%d",
        GetSessionId());
    // Takes the first member marked as host. The search is made anew each time the phase runs,
    // since JoinPropertyWaitPhase comes back here when the host asked before has gone.
    SessionMemberLight* host = nullptr;
    for (zk_uint32 i = 0; i < GetMemberCount() && host == nullptr; ++i)
        if (GetMember(i)->IsHost()) host = GetMember(i);
    if (host == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション参加タスク)セッションプロパティ要求送信対象のホストが見つかりません。");
        AbortTask();
        return;
    }
    // The host role can pass to this machine while the join is under way. No other member would
    // then be the one to ask, and a joining session has not filled its own list, so the task is
    // aborted.
    if (host->IsLocal()) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション参加タスク)いつの間にか自分がホストになっていました。一度脱退します。");
        AbortTask();
        return;
    }
    // A request that goes out opens the property wait on this host's member id.
    if (!SendSessionPropertyRequest(host)) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション参加タスク)セッションプロパティ要求送信失敗しました。");
        AbortTask();
        return;
    }
    ContinueWith(&SteamSessionLight::JoinPropertyWaitPhase);
}

void SteamSessionLight::JoinPropertyWaitPhase() {
    const zk_int32 sessionId = GetSessionId();
    // SendSessionPropertyRequest opened the wait; a closed wait means that the properties have
    // arrived.
    if (!IsPropertyWaitOpen()) {
        Log(ZKJT::LOG_LEVEL_INFO, u"(セッション参加タスク)セッションプロパティ受信完了しました。 SessionId=%d", sessionId);
        NextStepWith(&SessionLight::JoinVoiceInitPhase);
    }
    // Checked before the search for the host, so that a host changing again and again cannot keep
    // the join going past its time limit.
    if (IsTaskTimedOut()) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"(セッション参加タスク)セッションプロパティ受信待ちでタイムアウトしました。 SessionId=%d",
            sessionId);
        AbortTask();
        return;
    }
    // Waiting goes on only while the member that was asked is present and still host. If member 3
    // was asked and member 5 is host now, no entry meets both conditions, and the request is sent
    // again, this time to member 5.
    for (zk_uint32 i = 0; i < GetMemberCount(); ++i) {
        const SessionMemberLight* member = GetMember(i);
        if (member->IsHost() && member->GetMemberId() == GetPropertyWaitHost()) return;
    }
    Log(ZKJT::LOG_LEVEL_WARNING, u"(セッション参加タスク)セッションプロパティ受信待ちの間にホストが脱退しました。SessionId=%d",
        sessionId);
    // The wait still names the old host. It is closed before the request phase runs again, which
    // opens a new one on the present host.
    ClearPropertyWait();
    NextStepWith(&SteamSessionLight::JoinPropertyRequestPhase);
}

// ---- other initial phases no request of this system starts ----

void SteamSessionLight::BeginQuickJoin() {
    // Logs and ends its task at once, without touching the session's lobby or members. The invite,
    // invite join, accepted invite join, host transfer and visibility phases below do the same.
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション簡易参加タスク)検索フェーズ実行 SessionId=%d", GetSessionId());
    AbortTask();
}

void SteamSessionLight::BeginInvite() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(招待タスク)初期化フェーズ実行 SessionId=%d", GetSessionId());
    AbortTask();
}

void SteamSessionLight::BeginInviteJoin() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(招待参加タスク)初期化フェーズ実行 SessionId=%d", GetSessionId());
    AbortTask();
}

void SteamSessionLight::BeginAcceptedInviteJoin() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(受諾済み招待参加タスク)初期化フェーズ実行 SessionId=%d", GetSessionId());
    AbortTask();
}

void SteamSessionLight::BeginHostTransfer() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(ホスト移譲タスク)初期化フェーズ実行 SessionId=%d", GetSessionId());
    AbortTask();
}

void SteamSessionLight::BeginVisibilityChange() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション可視化タスク)初期化フェーズ実行 SessionId=%d", GetSessionId());
    AbortTask();
}

// ---- leave ----

void SteamSessionLight::LeaveRunningGame() {
    // Steam needs no work at this point, nor in LeaveBeforeVoiceEnd, so both only pass the leave
    // on to the voice end of the base class. The platform's part of the leave starts at
    // RemoveSockets.
    ContinueWith(&SteamSessionLight::LeaveBeforeVoiceEnd);
}

void SteamSessionLight::LeaveBeforeVoiceEnd() {
    ContinueWith(&SessionLight::LeaveVoiceEndPhase);
}

void SteamSessionLight::RemoveSockets() {
    // The members' traffic runs over Steam's peer-to-peer interface, so there is no socket to
    // close; the phase only leads on to leaving the lobby.
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション脱退タスク)ソケット削除フェーズ実行 SessionId=%d", GetSessionId());
    ContinueWith(&SteamSessionLight::LobbyLeavePhase);
}

void SteamSessionLight::LobbyLeavePhase() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(セッション脱退タスク)セッション脱退フェーズ実行 SessionId=%d", GetSessionId());
    // Left whatever the lobby id is: a suspended join may never have had one.
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking()) matchmaking->LeaveLobby(CSteamID(m_lobbyId));
    Log(ZKJT::LOG_LEVEL_DEBUG, u"SteamMatchmaking()->LeaveLobby(0x%I64x)", m_lobbyId);
    // Cleared only after LeaveLobby and the log have used it. It must be cleared, because
    // BeginCreateSession and BeginJoinSession refuse to run while the session holds a valid lobby
    // id.
    SetLobbyId(0);
    // These packets wait for members that will not be made once the lobby is left. Kept, they
    // would also take up places in the bounded queue during the session's next use.
    ClearHeldPackets();
    ContinueWith(&SessionLight::LeaveCompletePhase);
}

// ---- kick-out ----

void SteamSessionLight::BeginKickOut() {
    const zk_int32 sessionId = GetSessionId();
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(キックアウトタスク)初期化フェーズ実行 SessionId=%d", sessionId);
    if (!EnterJoinedSessionTask(u"キックアウトを始めようとしましたが、予期せぬ状態だったのでキャンセルしました。state=%d")) return;
    // Only the host may remove a player; on other machines the task ends without sending anything.
    if (!IsHost()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"ホストではないのでキックアウトをスキップします。");
        AbortTask();
        return;
    }
    ContinueWith(&SteamSessionLight::KickOutNoticePhase);
}

void SteamSessionLight::KickOutNoticePhase() {
    const zk_int32 sessionId = GetSessionId();
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(キックアウトタスク)キックアウト通知送信フェーズ SessionId=%d", sessionId);
    // Steam's lobby interface has no call that removes another user, so a kick-out is a notice
    // sent to the target's member. The target is looked up in this step from the player stored in
    // the task, and the notice carries the task's error code.
    const SessionTaskInfo* task = GetRunningSessionTask();
    if (SendKickOut(FindMember(task->target), task->errorCode)) {
        ContinueWith(&SessionLight::KickOutCompletePhase);
        return;
    }
    Log(ZKJT::LOG_LEVEL_ERROR, u"キックアウト通知の送信に失敗しました。 SessionId=%d", sessionId);
    AbortTask();
}

// ---- start and end of game ----

void SteamSessionLight::StartGamePhase() {
    // Nothing in this phase closes the lobby to new players, so a session that forbids joining in
    // progress cannot be honoured and its task is aborted.
    if (!IsJoinInProgressAllowed()) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"Steamでは途中参加の無効に対応していません。必要なら担当者に連絡してください。");
        AbortTask();
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"SteamではStartGameで何もしません。");
    // After an abort the task ends when this phase returns, whatever comes next.
    NextStepWith(&SessionLight::StartGameCompletePhase);
}

void SteamSessionLight::EndGamePhase() {
    if (!IsJoinInProgressAllowed()) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"Steamでは途中参加の無効に対応していません。必要なら担当者に連絡してください。");
        AbortTask();
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"SteamではEndGameで何もしません。");
    // No request of the system starts an end of game, so it has no completion of its own.
    FinishTask();
}

// ---- property change ----

void SteamSessionLight::BeginPropertyChange() {
    using namespace SteamSessionLightTasksDetail;
    // Merges the requested changes into a copy of the session's list and puts the result back into
    // the task; the session's own list stays as it is until PropertySendPhase. With properties 1=A
    // and 2=B, the changes 2=C and 3=D give 1=A, 2=C, 3=D. Properties that are not named keep
    // their values, and none is removed.
    const zk_int32 sessionId = GetSessionId();
    Log(ZKJT::LOG_LEVEL_DEBUG, u"(プロパティ変更タスク)初期化フェーズ実行 SessionId=%d", sessionId);
    if (!EnterJoinedSessionTask(u"プロパティ変更を始めようとしましたが、予期せぬ状態だったのでキャンセルしました。state=%d")) return;
    if (!IsHost()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"ホストでないのにプロパティ変更を始めようとしました。state=%d", GetState());
        AbortTask();
        return;
    }
    SessionTaskInfo* task = GetRunningSessionTask();
    ZKJT::JTSessionPropertyList merged;
    if (!ZKKR::TransactionPoint([&] { merged.assign(GetProperties().begin(), GetProperties().end()); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        AbortTask();
        return;
    }
    for (const ZKJT::JTSessionProperty& change : task->properties) {
        bool replaced = false;
        for (ZKJT::JTSessionProperty& entry : merged) {
            // The loop does not stop at the first match, so every entry with the same ID takes the
            // new value.
            if (entry.GetID() != change.GetID()) continue;
            // Logged before the assignment, while entry still holds the old value.
            Log(ZKJT::LOG_LEVEL_DEBUG, u"プロパティを更新しました：TYPE=%d, VALUE=%s, OLDVALUE=%s",
                static_cast<zk_int32>(change.GetID()), ValueText(change).c_str(), ValueText(entry).c_str());
            if (!ZKKR::TransactionPoint([&] { entry = change; })) LogOutOfMemory(__FILE__, __LINE__);
            replaced = true;
        }
        if (replaced) continue;
        Log(ZKJT::LOG_LEVEL_DEBUG, u"プロパティを追加しました：TYPE=%d, VALUE=%s", static_cast<zk_int32>(change.GetID()),
            ValueText(change).c_str());
        if (!ZKKR::TransactionPoint([&] { merged.push_back(change); }))
            Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためプロパティを追加できませんでした。");
    }
    // Written back only after the loop, which walks this same list; changing it earlier would
    // invalidate the iteration.
    if (!ZKKR::TransactionPoint([&] { task->properties.assign(merged.begin(), merged.end()); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        AbortTask();
        return;
    }
    ContinueWith(&SteamSessionLight::PropertySendPhase);
}

void SteamSessionLight::PropertySendPhase() {
    // The task now holds the complete merged list, so replacing the session's list loses nothing.
    // This comes before the sends, because SendSessionProperty is given only the member and no
    // list.
    const SessionTaskInfo* task = GetRunningSessionTask();
    if (!ZKKR::TransactionPoint(
            [&] { GetProperties().assign(task->properties.begin(), task->properties.end()); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        AbortTask();
        return;
    }
    // The local member is left out, since this machine already holds the new list. The result of a
    // send does not change the outcome of the task.
    for (zk_uint32 i = 0; i < GetMemberCount(); ++i)
        if (!GetMember(i)->IsLocal()) SendSessionProperty(GetMember(i));
    // Copied before FinishTask, which ends the task that the pointer refers to. The success event
    // is posted after that, when the change is complete.
    const zk_int32 eventCode = task->eventCode;
    FinishTask();
    PostTaskEvent(eventCode, true, 0);
}

}  // namespace ZKJTD
