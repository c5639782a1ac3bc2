// The jobs of duel matching: the server requests of the waiting side (register, keep fresh,
// withdraw, reject or allow a join) and of the joining side (search, ask to join a random room),
// the waits for the pushes the message container receives, the join of the host's session, and
// the sequence that the multiplayer layer's session events abort. Each factory builds one job of
// a class local to it on the online job allocator (null when that fails); server requests are
// bound to the client of the installed client interface and fail to start without one.
//
// Contract: main thread only. The records a job is given by pointer belong to its owner and must
// outlive the job. Each step is O(1) except the search answer (O(results)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Network/Server/NetSvrDuelData.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Session/NetEventListener.h"

class NetSvrClientInterface;
class NetSvrDuelMessageContainer;
namespace Marn2ClientLib {
class Marn2QuickMatch;
}

// The client interface the duel jobs reach the client and the message container through (not
// owned; null: none, so server requests fail to start and the waits keep waiting).
namespace NetSvrDuelClient {
void Set(NetSvrClientInterface* client);
NetSvrClientInterface* Get();
NetSvrDuelMessageContainer* Container();
}  // namespace NetSvrDuelClient

// The quick-match client every duel request uses: the blue one for covenant 2, else the red one.
// Null (logged) without a client interface or client.
Marn2ClientLib::Marn2QuickMatch* GetDuelQuickMatch();

// The joining side's own generator of room choices, made at the first draw and seeded with the
// low 32 bits of the performance counter.
class NetSvrDuelRoomPicker {
public:
    // An index below count (count above 0).
    zk_uint32 Draw(zk_uint32 count);
    bool IsSeeded() const { return m_seeded; }

private:
    bool m_seeded = false;
    XorShiftRandom m_random;
};

// What the jobs of one join sequence share: the rooms still to try, the host of the room asked
// last (only its permission is taken), the permission and the room generator.
struct NetSvrDuelJoinContext {
    NetSvrDuelRoomInfoList rooms;
    zk_uint32 chosenHost = 0;
    NetSvrDuelAllowJoinMsg allow;
    NetSvrDuelRoomPicker* picker = nullptr;
    // Empties the rooms, the chosen host and the permission; the generator stays.
    void Reset();
};

class NetSvrDuelJob {
public:
    static INetSvrJob* RegisterWait(const NetSvrDuelWaitParam& param);
    static INetSvrJob* UnRegisterWait(const NetSvrDuelWaitParam& param);
    static INetSvrJob* UpdateRegisterWait(const NetSvrDuelWaitParam& param);
    // Waits without a limit for a join request with a player id, copied into request.
    static INetSvrJob* WaitJoinRequest(NetSvrDuelJoinRequestMsg* request);
    // Succeeds when the summon manager may take a guest of the player's kind and registers the
    // joining player for the arena.
    static INetSvrJob* CheckJoiningPlayer(const NetSvrDuelJoinRequestMsg* request, DuelBattleMap battleMap);
    // Drops the summon manager's flow of the user id, then rejects on the server with code 1.
    static INetSvrJob* RejectJoinRequest(const NetSvrDuelJoinRequestMsg* request);
    // Sends the own session's data to the joining player (notice 36); fails to start without a
    // session, with data that cannot be written or that is longer than a permission carries.
    static INetSvrJob* AllowJoinRequest(const NetSvrDuelJoinRequestMsg* request);
    // Waits, under the summon time limit, for a multiplayer flow to run.
    static INetSvrJob* WaitEnemyJoin(const NetSvrDuelJoinRequestMsg* request);

    static constexpr zk_uint32 kRejectCode = 1;
    static constexpr zk_int32 kAllowNotice = 36;
};

class NetSvrDuelJoinJob {
public:
    static constexpr zk_int32 kSearchNotice = 35;
    static constexpr zk_int32 kJoinNotice = 36;
    static constexpr float kAllowWaitSeconds = 10.0f;
    // The detail of every join attempt that found no room to join.
    static constexpr zk_uint32 kNoRoomDetail = 8;
    static constexpr zk_int32 kJoinActivity = 13;
    // The session manager's state once joined, and the flow's once running.
    static constexpr zk_int32 kSessionJoined = 4;
    static constexpr zk_int32 kFlowRunning = 2;

    // Clears the container, notice 35, then the search; on success the rooms are the results in
    // the server's order, at most ten.
    static INetSvrJob* _Search(const NetSvrDuelSearchParam& param, NetSvrDuelRoomInfoList* rooms);
    // Retries [ask a random room, wait for its permission] until the rooms run out; then fails
    // with detail 8.
    static INetSvrJob* _RequestJoin(NetSvrDuelJoinContext* context, NetSvrDuelAllowJoinMsg* allow);
    // Takes one random room out and asks its host to let the player join.
    static INetSvrJob* _RequestJoin(NetSvrDuelJoinContext* context);
    // Waits up to 10 seconds for the chosen host's permission (copied into allow; a permission of
    // any other player is dropped); fails on a rejection.
    static INetSvrJob* _WaitJoinAlllow(NetSvrDuelAllowJoinMsg* allow, const zk_uint32* chosenHost);
    // Joins the permission's session for the arena; see the source for its ends.
    static INetSvrJob* _JoinSession(const NetSvrDuelAllowJoinMsg* allow, DuelBattleMap battleMap);
};

// A job sequence that three of the summon manager's session events abort with Failure, detail 3
// (the local player died), 4 and 5 (the two flow events); listens while the game's network
// manager exists.
class NetJobSequenceAbortOnDead : public NetSvrJobSequence, public NetEventListener {
public:
    NetJobSequenceAbortOnDead();
    ~NetJobSequenceAbortOnDead() override;
    void OnLocalPlayerDied() override { Abort(3); }
    void OnWhiteDoorKind5() override { Abort(4); }
    void OnWhiteDoorKind2() override { Abort(5); }

private:
    void Abort(zk_uint32 detail);
    bool m_listening = false;
};
