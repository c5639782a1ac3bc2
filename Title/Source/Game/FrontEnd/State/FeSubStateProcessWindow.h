// A sub-state that runs work its derived class supplies behind a message-only common window shown
// for at least a minimum time, and exposes the work's result for its transitions. The result is
// -1 from the start of the work until the window has closed after it, so the transitions fire
// only then, or at once when the work was decided on entry (no window is shown then).
//
// Contract: main thread only; the message text is borrowed. Work that never ends keeps the
// window up (there is no time limit). O(1) per update plus the work's own test.
#pragma once

#include "Title/Source/Game/FrontEnd/State/FeFlowServices.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

class FeSubStateProcessWindowBase : public FeSubStateBase {
public:
    // Process states: idle, running with the window shown, closing the window, done.
    static constexpr zk_int32 kIdle = 0;
    static constexpr zk_int32 kRunning = 1;
    static constexpr zk_int32 kClosing = 2;
    static constexpr zk_int32 kDone = 3;

    FeSubStateProcessWindowBase(zk_int32 number, const zk_wchar* message, zk_float32 minimumSeconds,
                                FeFlowServices* services = nullptr);

    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 elapsed) override;
    // Forwards to RegisterResultTransitions with the result field.
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;

    zk_int32 GetProcessState() const { return m_processState; }
    // Keeps its last value after the sub-state is left; every entry sets it afresh.
    zk_int32 GetResult() const { return m_result; }
    zk_float32 GetElapsed() const { return m_elapsed; }

protected:
    // Starts the work: -1 to run it behind the window, or the result (0 or more) when it is
    // already decided.
    virtual zk_int32 Begin() { return -1; }
    // True while the work goes on.
    virtual bool IsRunning() { return false; }
    // The result once the window has closed.
    virtual zk_int32 Finish() { return 0; }
    virtual void RegisterResultTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator,
                                           const zk_int32* result) = 0;

    FeFlowServices& Services() const { return *m_services; }

private:
    zk_float32 m_minimumTime;
    zk_float32 m_elapsed = 0.0f;
    const zk_wchar* m_message;
    zk_int32 m_processState = kIdle;
    zk_int32 m_result = -1;
    FeFlowServices* m_services;
};

// The common ending: result 0 goes to one sub-state, result 1 to another.
class FeSubStateProcessWindowSimple : public FeSubStateProcessWindowBase {
public:
    FeSubStateProcessWindowSimple(zk_int32 number, zk_int16 targetOnZero, zk_int16 targetOnOne,
                                  const zk_wchar* message, zk_float32 minimumSeconds,
                                  FeFlowServices* services = nullptr)
        : FeSubStateProcessWindowBase(number, message, minimumSeconds, services),
          m_targetOnZero(targetOnZero),
          m_targetOnOne(targetOnOne) {}

protected:
    void RegisterResultTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator,
                                   const zk_int32* result) override;

private:
    zk_int16 m_targetOnZero;
    zk_int16 m_targetOnOne;
};
