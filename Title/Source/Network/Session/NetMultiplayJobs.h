// The steps from which the duel flows build their job sequences, on the online job framework. The
// waiting steps finish successfully in the update in which their condition first holds; only
// WaitGuestDisconnect has a time limit (it then fails with the framework's time-out result).
//
// The flows' job holder passes three notices to the running step: an end request (with its kind)
// as OnMultiplayEvent, the game manager's warp-completed notice (0) as OnMultiplaySignal, and a
// result id as OnMultiplayError. The warp steps take the warp-completed notice as their arrival.
//
// Contract: main thread only. The words and flags a step watches belong to the control that built
// the sequence and outlive it (the control destroys its sequence first).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

struct ReturnPoint;

// Built on the stack by each flow update and handed with the frame time to the job holder.
class NetJobUpdateContext {
public:
    virtual ~NetJobUpdateContext() {}
};

namespace NetIngameDuelJob {

// Immediate: writes the value into the phase word and succeeds.
class SetPhase : public NetJob::ImmediateResultJob {
public:
    SetPhase(zk_int32* phase, zk_int32 value) : m_phase(phase), m_value(value) {}
    bool Execute() override;

private:
    zk_int32* m_phase;
    zk_int32 m_value;
};

// Until the phase equals the value, or (host form, with a result id) the result id is non-zero.
class WaitPhase : public NetJob::WaitUntilJob {
public:
    WaitPhase(zk_int32 value, const zk_int32* phase, const zk_int32* resultId = nullptr)
        : m_value(value), m_phase(phase), m_resultId(resultId) {}
    bool IsConditionMet() override;
    bool IsFailed() override { return false; }

private:
    zk_int32 m_value;
    const zk_int32* m_phase;
    const zk_int32* m_resultId;
};

// Until the result id is non-zero or the guest-warped flag is set.
class WaitGuestWarpFinished : public NetJob::WaitUntilJob {
public:
    WaitGuestWarpFinished(const zk_uint8* guestWarped, const zk_int32* resultId)
        : m_guestWarped(guestWarped), m_resultId(resultId) {}
    bool IsConditionMet() override;
    bool IsFailed() override { return false; }

private:
    const zk_uint8* m_guestWarped;
    const zk_int32* m_resultId;
};

// On start fills the return point and asks for the warp to the duel field (a refused warp makes
// the start fail); then closes the front end's menus and runs until the warp-completed notice,
// which also tells the local player's special-effect owner.
class GoDuelField : public NetJob::WaitUntilJob {
public:
    GoDuelField(zk_int32 fieldId, ReturnPoint* returnPoint) : m_fieldId(fieldId), m_returnPoint(returnPoint) {}
    bool Start() override;
    void OnMultiplaySignal(zk_uint32 code) override;
    bool IsConditionMet() override { return m_arrived; }
    bool IsFailed() override { return false; }

private:
    zk_int32 m_fieldId;
    ReturnPoint* m_returnPoint;
    bool m_arrived = false;
};

// Host form (result id, wait): while the result id is non-zero the wait counts down; finishes
// once it has run out, the world's event lock is free and the result id is non-zero.
// Guest form (result word): until the result word is non-zero.
class WaitDuelEnd : public NetJob::WaitUntilJob {
public:
    static constexpr zk_float32 kHostWait = 5.0f;
    WaitDuelEnd(const zk_int32* resultId, zk_float32 wait) : m_result(resultId), m_wait(wait), m_host(true) {}
    explicit WaitDuelEnd(const zk_int32* resultWord) : m_result(resultWord) {}
    void Update(float frameSeconds) override;
    bool IsConditionMet() override;
    bool IsFailed() override { return false; }

private:
    const zk_int32* m_result;
    zk_float32 m_wait = 0.0f;
    bool m_host = false;
};

// Until the session counts fewer than two members; time limit: the network parameters' member
// wait (30 s without parameters).
class WaitGuestDisconnect : public NetJob::WaitUntilJob {
public:
    bool IsConditionMet() override;
    bool IsFailed() override { return false; }
    float GetTimeLimit() override;
};

// On start asks the session manager to leave the session; finishes when the session role is none.
class LeaveSession : public NetJob::WaitUntilJob {
public:
    bool Start() override;
    bool IsConditionMet() override;
    bool IsFailed() override { return false; }
};

// On start turns the return point into a warp request (result kind 3), closes the front end's
// menus, asks for the warp (its answer not checked) and tells the features the type and the result
// id; finishes at the warp-completed notice.
class ReturnMyWorld : public NetJob::WaitUntilJob {
public:
    ReturnMyWorld(const ReturnPoint* returnPoint, zk_int32 multiplayType, const zk_int32* resultId)
        : m_returnPoint(returnPoint), m_type(multiplayType), m_resultId(resultId) {}
    bool Start() override;
    void OnMultiplaySignal(zk_uint32 code) override;
    bool IsConditionMet() override { return m_arrived; }
    bool IsFailed() override { return false; }

private:
    const ReturnPoint* m_returnPoint;
    zk_int32 m_type;
    const zk_int32* m_resultId;
    bool m_arrived = false;
};

}  // namespace NetIngameDuelJob
