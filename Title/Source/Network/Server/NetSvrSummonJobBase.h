// The skeleton of the jobs that bring another player into the player's world after the server has
// matched them: wait for a host session, run one server request as a child job, then wait for the
// guest to arrive, each phase under the summon time limit (restarted as phases 2 and 3 begin). The
// feature supplies the steps through the eight operations below; the job also listens to the
// multiplayer session events while the game's network manager exists.
//
// Contract: main thread only; started, stepped and destroyed by its owner (the job runner or a
// sequence), never restarted. Each update is O(1) plus the child's step. The child is owned and
// destroyed through the online job allocator.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Session/NetEventListener.h"

class NetSvrSummonJobBase : public INetSvrJob, public NetEventListener {
public:
    enum Phase : zk_int32 { kPhaseNone = 0, kPhaseWaitHostSession = 1, kPhaseChild = 2, kPhaseWaitGuest = 3 };
    // What PollOutcome answers about the guest; any other value is still waiting.
    enum Outcome : zk_int32 { kOutcomeArrived = 1, kOutcomeGivenUp = 2, kOutcomeFailed = 3 };
    // The session manager's state once a session is ready.
    static constexpr zk_int32 kSessionReady = 2;
    // The summon time limit: a float of the current network parameter row.
    static constexpr zk_uint32 kTimeLimitOffset = 8;

    NetSvrSummonJobBase();
    ~NetSvrSummonJobBase() override;

    bool Start() override;
    void Update(float frameSeconds) override;
    bool IsFinished() override { return m_state == kNetSvrJobCancelled || m_state == kNetSvrJobFinished; }
    NetSvrJobResult GetResult() override { return m_result; }
    zk_int32 GetState() override { return m_state; }
    void Cancel() override;

    // The feature's steps.
    // The server request of the feature (owned by this job from here on), or null.
    virtual INetSvrJob* CreateChildJob() = 0;
    // True when the feature can begin (typically the multiplayer layer prepared for a guest).
    virtual bool CanStart() = 0;
    virtual void OnTimeOut() = 0;
    // Told the failing result before the job finishes with it.
    virtual void OnChildFailed(NetSvrJobResult result) = 0;
    virtual void OnAbort() = 0;
    // Ends the job; here with Failure.
    virtual void Abort();
    // False ends the job through OnAbort and Abort.
    virtual bool ShouldContinue() = 0;
    virtual zk_int32 PollOutcome() = 0;

    zk_int32 GetPhase() const { return m_phase; }
    float GetTimer() const { return m_timer; }
    INetSvrJob* GetChild() const { return m_child; }

    // Seconds of the summon time limit; 0 without network parameters, so that a job then times
    // out at its first update with a frame time above 0.
    static float TimeLimit();

protected:
    // Sets the result, phase 0 and state 4, and destroys the child.
    void Finish(NetSvrJobResult result);

private:
    void DestroyChild();
    void StepWaitHostSession();
    void StepChild(float frameSeconds);
    void StepWaitGuest();

    NetSvrJobResult m_result = NetSvrJobResult::None();
    zk_int32 m_state = kNetSvrJobReady;
    zk_int32 m_phase = kPhaseNone;
    float m_timer = 0.0f;
    INetSvrJob* m_child = nullptr;
    // Whether this job was put on the listener list, so that only then it is taken off.
    bool m_listening = false;
};
