// The controller interface through which objects, gimmicks, events and the network run a map
// object's states. Every registered object holds a StateActCtrl; objects whose registration failed
// hold the manager's NullStateActCtrl, so callers never test for null.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/StateAct/StateActTypes.h"

class StateActGraph;

class IStateActCtrl {
public:
    virtual ~IStateActCtrl() {}
    virtual StateActGraph* GetGraph() const = 0;
    virtual zk_uint8 GetState() const = 0;
    // Moves to the state at once and tells the other players (marks the controller initial).
    virtual void ChangeState(zk_uint8 state) = 0;
    // Moves to the state; a guest entering a decided state only asks the host.
    virtual void RequestState(zk_uint8 state) = 0;
    virtual zk_uint8 GetSignal() const = 0;
    // A different value makes the judge run.
    virtual void SetSignal(zk_uint8 value) = 0;
    // The current state carries the marked flag.
    virtual bool IsStateMarked() const = 0;
    virtual bool IsInitial() const = 0;
    // The running action's animation handle (0x3FFFFFFF: none).
    virtual zk_int32 GetCurrentAnimation() const = 0;
    virtual void Resync() = 0;
    virtual void RestartAction() = 0;
    virtual bool BeginOperation(const ChrHandle& character) = 0;
    virtual bool EndOperation(const ChrHandle& character) = 0;
    virtual bool Operate(const ChrHandle& character) = 0;
    virtual void ApplyDecidedState(const StateActDecisionRecord& record) = 0;
    virtual void ApplyStateRequest(const StateActDecisionRecord& record) = 0;
    virtual void ApplySharedState(const StateActSharedRecord& record) = 0;
    virtual void ResumeAction() = 0;
    virtual void AbortAction() = 0;
    virtual bool IsRemoteLocked() const = 0;
    virtual void SetRemoteLocked(bool locked) = 0;
    virtual bool GetUserFlag() const = 0;
    virtual void SetUserFlag(bool on) = 0;
};
