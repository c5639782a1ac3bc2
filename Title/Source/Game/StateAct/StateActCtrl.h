// The controller of one registered object, its null stand-in for objects without one, and the
// per-block owner of controllers.
//
// A controller holds the object's current and requested state, its signal and status word, and
// runs the current state's action; each update it refreshes the state's event flags, steps the
// action, and asks the object's judge for the next state, at most five transitions a frame.
// Changes of decided and shared states are told to the manager's listeners, which carry them to
// the other players.
//
// Contract: main thread only. Listener and object calls happen synchronously inside Update or
// inside the call that changed the state.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"

class IStateActEntity;
class StateActAction;
class StateActActionContext;
class StateActGraph;
class StateActManager;
class StateActState;

class StateActCtrl : public IStateActCtrl {
public:
    // Status word bits.
    static constexpr zk_uint32 kChanged = 1u << 0;
    static constexpr zk_uint32 kFlagShift = 1;  // bits 1-3: the state's three event flags
    static constexpr zk_uint32 kFlagBits = 7u << kFlagShift;
    static constexpr zk_uint32 kActionOver = 1u << 4;
    static constexpr zk_uint32 kAnimationStopped = 1u << 5;
    static constexpr zk_uint32 kUserFlag = 1u << 6;
    static constexpr zk_uint32 kRemoteLock = 1u << 7;
    static constexpr zk_uint32 kOperationBegun = 1u << 8;
    static constexpr zk_uint32 kOperationEnded = 1u << 9;
    static constexpr zk_uint32 kInitial = 1u << 10;
    static constexpr zk_uint32 kCounterShift = 11;
    static constexpr zk_uint32 kCounterMask = 0x7FFFu;  // 15 bits
    // Action phases.
    static constexpr zk_uint8 kPhaseIdle = 0;
    static constexpr zk_uint8 kPhaseWaitHitGroup = 1;
    static constexpr zk_uint8 kPhaseReady = 2;
    static constexpr zk_uint8 kPhaseRunning = 3;
    // Transitions one update may make.
    static constexpr zk_int32 kMaxTransitions = 5;
    // The animation handle of no animation.
    static constexpr zk_int32 kNoAnimation = 0x3FFFFFFF;

    // Takes a reference on the graph; current = requested = the entity's initial state.
    StateActCtrl(ZKKR::ZKAllocator* allocator, StateActManager* manager, IStateActEntity* entity,
                 StateActGraph* graph);
    ~StateActCtrl() override;

    // One frame: the event flags, then action and judge steps.
    void Update(zk_float32 frameTime);

    StateActGraph* GetGraph() const override { return m_graph; }
    zk_uint8 GetState() const override { return m_currentState; }
    void ChangeState(zk_uint8 state) override;
    void RequestState(zk_uint8 state) override;
    zk_uint8 GetSignal() const override { return m_signal; }
    void SetSignal(zk_uint8 value) override;
    bool IsStateMarked() const override;
    bool IsInitial() const override { return (m_status & kInitial) != 0; }
    zk_int32 GetCurrentAnimation() const override;
    void Resync() override;
    void RestartAction() override;
    bool BeginOperation(const ChrHandle& character) override;
    bool EndOperation(const ChrHandle& character) override;
    bool Operate(const ChrHandle& character) override;
    void ApplyDecidedState(const StateActDecisionRecord& record) override;
    void ApplyStateRequest(const StateActDecisionRecord& record) override;
    void ApplySharedState(const StateActSharedRecord& record) override;
    void ResumeAction() override;
    void AbortAction() override;
    bool IsRemoteLocked() const override { return (m_status & kRemoteLock) != 0; }
    void SetRemoteLocked(bool locked) override;
    bool GetUserFlag() const override { return (m_status & kUserFlag) != 0; }
    void SetUserFlag(bool on) override;

    IStateActEntity* GetEntity() const { return m_entity; }
    zk_uint8 GetRequestedState() const { return m_requestedState; }
    zk_uint8 GetActionPhase() const { return m_actionPhase; }
    zk_uint32 GetStatus() const { return m_status; }
    zk_uint32 GetCounter() const { return (m_status >> kCounterShift) & kCounterMask; }
    const ChrHandle& GetOperator() const { return m_operator; }
    const StateActAction* GetAction() const { return m_action; }
    const StateActActionContext* GetContext() const { return m_context; }

    StateActCtrl* next = nullptr;  // the controller manager's list link

private:
    // The shared change: tell (synchronise), ask (a guest leaves decided states to the host),
    // initial (the initial bit's new value).
    void ChangeStateImp(zk_uint8 state, bool tell, bool ask, bool initial);
    // One action and judge step; true when the judge requested a transition.
    bool Step(zk_float32 frameTime, bool ready);
    StateActJudgeStatus BuildJudgeStatus() const;
    bool StartAction();
    void RefreshFlags();
    void Synchronise(const StateActState& state);
    void NotifyIfWanted();
    void SetCounter(zk_uint32 counter);
    void DestroyAction();
    void DestroyContext();
    const StateActState* CurrentState() const;

    ZKKR::ZKAllocator* m_allocator;
    StateActManager* m_manager;
    IStateActEntity* m_entity;
    StateActGraph* m_graph;
    ChrHandle m_operator;
    zk_uint8 m_currentState;
    zk_uint8 m_requestedState;
    zk_uint8 m_signal = 0;
    zk_uint8 m_actionPhase = kPhaseReady;
    zk_uint32 m_status = kInitial;
    StateActAction* m_action = nullptr;
    StateActActionContext* m_context = nullptr;
    // The looping animation looped in the last context update; the last progress it reported.
    bool m_looped = false;
    zk_float32 m_progress = 0.0f;
};

// The controller of an object without a graph: state and signal 255, initial, animation 0; the
// other predicates are false and the remaining operations do nothing.
class NullStateActCtrl : public IStateActCtrl {
public:
    explicit NullStateActCtrl(ZKKR::ZKAllocator* allocator);
    ~NullStateActCtrl() override;
    // False when its empty graph could not be made.
    bool IsValid() const { return m_graph != nullptr; }

    StateActGraph* GetGraph() const override { return m_graph; }
    zk_uint8 GetState() const override { return 255; }
    void ChangeState(zk_uint8) override {}
    void RequestState(zk_uint8) override {}
    zk_uint8 GetSignal() const override { return 255; }
    void SetSignal(zk_uint8) override {}
    bool IsStateMarked() const override { return false; }
    bool IsInitial() const override { return true; }
    zk_int32 GetCurrentAnimation() const override { return 0; }
    void Resync() override {}
    void RestartAction() override {}
    bool BeginOperation(const ChrHandle&) override { return false; }
    bool EndOperation(const ChrHandle&) override { return false; }
    bool Operate(const ChrHandle&) override { return false; }
    void ApplyDecidedState(const StateActDecisionRecord&) override {}
    void ApplyStateRequest(const StateActDecisionRecord&) override {}
    void ApplySharedState(const StateActSharedRecord&) override {}
    void ResumeAction() override {}
    void AbortAction() override {}
    bool IsRemoteLocked() const override { return false; }
    void SetRemoteLocked(bool) override {}
    bool GetUserFlag() const override { return false; }
    void SetUserFlag(bool) override {}

private:
    StateActGraph* m_graph;
};

// The controllers of one map block, newest first; it owns them.
class StateActCtrlManager : public ZKUT::ZKNonCopyable {
public:
    StateActCtrlManager(ZKKR::ZKAllocator* allocator, StateActManager* manager);
    ~StateActCtrlManager() override;
    void Start() { m_started = true; }
    bool IsStarted() const { return m_started; }
    // A controller of the entity on the graph, at the head of the list; the entity receives it
    // through SetCtrl. Null when it cannot be made.
    StateActCtrl* CreateCtrl(IStateActEntity* entity, StateActGraph* graph);
    // The entity's controller; null when it has none here.
    StateActCtrl* FindCtrl(const IStateActEntity* entity) const;
    // Unlinks and destroys the entity's controller (an object that goes away before its block);
    // false when it has none here.
    bool DestroyCtrl(const IStateActEntity* entity);
    void Update(zk_float32 frameTime);
    StateActCtrl* GetHead() const { return m_head; }
    zk_uint32 GetCount() const { return m_count; }

private:
    ZKKR::ZKAllocator* m_allocator;
    StateActManager* m_manager;
    bool m_started = false;
    StateActCtrl* m_head = nullptr;
    zk_uint32 m_count = 0;
};
