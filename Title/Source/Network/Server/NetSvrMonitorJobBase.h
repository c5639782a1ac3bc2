// Watches the conditions of a multiplayer request made through the game server (an invasion
// search, a summon-sign request, a visit) while its answer is awaited: it succeeds once the
// multiplay flow has started and fails as soon as the player walks into another map block, the
// player's role or the online properties no longer allow the request, another flow is under way,
// or the summon manager aborts its flows. The owning manager runs it beside the request.
//
// Contract: main thread only; every step is O(1). While it lives it is one of the registry's
// event listeners (when the game has its network basic manager).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Session/NetEventListener.h"

class NetSvrMonitorJobBase : public INetSvrJob, public NetEventListener {
public:
    // The eighth listener operation's value that does not end the wait.
    static constexpr zk_int32 kIgnoredMapChange = 4;

    // kind: the request kind; value: what the online properties check with it (1 for break-ins).
    NetSvrMonitorJobBase(zk_uint8 kind, zk_uint8 value);
    ~NetSvrMonitorJobBase() override;

    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override { return m_state == kNetSvrJobCancelled || m_state == kNetSvrJobFinished; }
    NetSvrJobResult GetResult() override { return m_result; }
    zk_int32 GetState() override { return m_state; }
    // Keeps a success; anything else becomes Cancelled.
    void Cancel() override;

    // The summon manager's abort notices: failure details 3, 4 and 5, and 6 for a map change of
    // any kind but kIgnoredMapChange.
    void OnLocalPlayerDied() override { FailWithDetail(3); }
    void OnWhiteDoorKind5() override { FailWithDetail(4); }
    void OnWhiteDoorKind2() override { FailWithDetail(5); }
    void OnMapChange(zk_int32 warpKind) override;

    zk_uint8 GetKind() const { return m_kind; }
    zk_int32 GetMapNumber() const { return m_mapNumber; }

private:
    void Finish(NetSvrJobResult result);
    void FailWithDetail(zk_uint32 detail);
    bool IsRequestStillAllowed() const;

    zk_uint8 m_kind;
    zk_uint8 m_value;
    NetSvrJobResult m_result = NetSvrJobResult::None();
    zk_int32 m_state = kNetSvrJobReady;
    zk_int32 m_mapNumber;
    bool m_listening = false;
};
