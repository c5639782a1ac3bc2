// The menu state flow: a two-level state machine that drives the title screen. The flow holds one
// main state (made on demand by a factory) and, below it, the main state's sub-states, one of
// which is current. Each level has a list of transitions; a transition watches one value and,
// when it equals what it expects, names the state to go to. Sub-states do the work; transitions
// only compare values the sub-states write.
//
// Contract: main thread only, no locks. Every object of the flow (its three lists, the main state,
// the sub-states and the transitions) is made on the allocator handed to the flow and given back
// to it: a refused allocation leaves the object out. The lists are fixed (88 sub-states, 42
// transitions); a full list refuses a further entry and releases it at once. One update is
// O(sub-states + transitions) plus the states' own work.
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// T made on the allocator; null when the allocator is missing or refuses.
template <class T, class... Args>
T* FeStateNew(ZKKR::ZKAllocator* allocator, Args&&... args) {
    if (allocator == nullptr) return nullptr;
    void* block = ZKKR::HeapNew(sizeof(T), alignof(T), allocator);
    if (block == nullptr) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

// Runs the destructor and hands the memory back to the allocator it was made on.
template <class T>
void FeStateDelete(T* object, ZKKR::ZKAllocator* allocator) {
    if (object != nullptr) ZKKR::DeleteObject(object, allocator);
}

// A fixed list of owned entries. Entries are appended while the count is below N and never
// removed one by one; clearing destroys and releases them all.
template <class T, zk_int32 N>
class TMenuStateBaseList {
public:
    static constexpr zk_int32 kCapacity = N;

    TMenuStateBaseList() = default;
    virtual ~TMenuStateBaseList() = default;
    TMenuStateBaseList(const TMenuStateBaseList&) = delete;
    TMenuStateBaseList& operator=(const TMenuStateBaseList&) = delete;

    // Takes the entry. A null entry (a refused allocation) is not added; a full list refuses the
    // entry silently and releases it to the allocator at once, so that nothing leaks.
    bool Add(T* entry, ZKKR::ZKAllocator* allocator) {
        if (entry == nullptr) return false;
        if (m_count >= N) {
            FeStateDelete(entry, allocator);
            return false;
        }
        m_entries[m_count++] = entry;
        return true;
    }
    // Destroys and releases every entry below the count, zeroes every slot, count 0.
    void Clear(ZKKR::ZKAllocator* allocator) {
        for (zk_int32 i = 0; i < m_count; ++i) FeStateDelete(m_entries[i], allocator);
        for (zk_int32 i = 0; i < N; ++i) m_entries[i] = nullptr;
        m_count = 0;
    }
    zk_int32 GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // Null at or past the count.
    T* Get(zk_int32 index) const { return index >= 0 && index < m_count ? m_entries[index] : nullptr; }

private:
    T* m_entries[N] = {};
    zk_int32 m_count = 0;
};

class FeTransitionBase;
class FeSubStateBase;
using FeTransitionList = TMenuStateBaseList<FeTransitionBase, 42>;
using FeSubStateList = TMenuStateBaseList<FeSubStateBase, 88>;

// A transition to a state by number. Fires never in the base.
class FeTransitionBase {
public:
    explicit FeTransitionBase(zk_int32 target, zk_int32 soundNumber = -1)
        : m_target(target), m_sound(soundNumber) {}
    virtual ~FeTransitionBase() = default;
    virtual bool IsFired() const { return false; }
    virtual void OnFired() {}
    // Plays the front-end sound "f%09d" of the sound number when it is above 0 and the sound
    // manager runs; nothing otherwise.
    void PlaySound() const;

    zk_int32 GetTarget() const { return m_target; }
    zk_int32 GetSoundNumber() const { return m_sound; }
    bool IsEnabled() const { return m_enabled != 0; }

private:
    zk_int32 m_target;
    zk_uint8 m_enabled = 1;
    zk_int32 m_sound;
};

// Fires while the watched value (normally a field of the sub-state that registers it) equals the
// expected one. Made for int, bool and signed char.
template <class T>
class FeTransitionEqualValue : public FeTransitionBase {
public:
    FeTransitionEqualValue(zk_int32 target, const T* watched, T expected, zk_int32 soundNumber = -1)
        : FeTransitionBase(target, soundNumber), m_watched(watched), m_expected(expected) {}
    bool IsFired() const override { return m_watched != nullptr && *m_watched == m_expected; }

    // Makes one on the allocator and appends it to the list; false when it was left out.
    static bool Register(FeTransitionList& list, ZKKR::ZKAllocator* allocator, zk_int32 target,
                         const T* watched, T expected) {
        return list.Add(FeStateNew<FeTransitionEqualValue<T>>(allocator, target, watched, expected),
                        allocator);
    }

private:
    const T* m_watched;
    T m_expected;
};

// A sub-state: one step of a main state, named by a number unique within it. The flow enters it
// afresh each time it becomes current, so it resets its own working fields in OnEnter or OnLeave.
class FeSubStateBase {
public:
    explicit FeSubStateBase(zk_int32 number) : m_number(number) {}
    virtual ~FeSubStateBase() = default;
    FeSubStateBase(const FeSubStateBase&) = delete;
    FeSubStateBase& operator=(const FeSubStateBase&) = delete;

    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void Update(zk_float32 elapsed) { (void)elapsed; }
    // The transitions that hold while the sub-state is current; made afresh on every entry.
    virtual void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
        (void)list;
        (void)allocator;
    }
    virtual void ClearTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
        list.Clear(allocator);
    }
    // While true, a forced change waits.
    virtual bool IsBusy() const { return false; }

    zk_int32 GetNumber() const { return m_number; }

private:
    zk_int32 m_number;
};

// A main state: builds its sub-states and its own transitions.
class FeMainStateBase {
public:
    FeMainStateBase() = default;
    virtual ~FeMainStateBase() = default;
    FeMainStateBase(const FeMainStateBase&) = delete;
    FeMainStateBase& operator=(const FeMainStateBase&) = delete;

    virtual void OnEnter(ZKKR::ZKAllocator* allocator) { (void)allocator; }
    virtual void OnLeave(ZKKR::ZKAllocator* allocator) { (void)allocator; }
    virtual void Update(zk_float32 elapsed) { (void)elapsed; }
    virtual void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
        (void)list;
        (void)allocator;
    }
    virtual void ClearTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
        list.Clear(allocator);
    }
    virtual void BuildSubStates(FeSubStateList& list, ZKKR::ZKAllocator* allocator) {
        (void)list;
        (void)allocator;
    }
    virtual void ClearSubStates(FeSubStateList& list, ZKKR::ZKAllocator* allocator) { list.Clear(allocator); }
    // A main state number the flow should change to, or null (the base never asks).
    virtual const zk_int32* GetRequestedMainState() const { return nullptr; }
    // Told after each entry of a sub-state (a re-entry too), once the sub-state is current.
    virtual void OnSubStateEntered(zk_int32 number) { (void)number; }

    // The number of the current sub-state; -1 before the first and after a change found none.
    zk_int32 GetCurrentSubStateNumber() const { return m_currentSubState; }
    // The flow rebuilds the sub-states at the start of its next update.
    void RequestRebuild() { m_rebuildRequest = 1; }
    bool IsRebuildRequested() const { return m_rebuildRequest != 0; }
    // While held, the flow does not evaluate the main transitions.
    void SetMainTransitionHold(bool hold) { m_mainTransitionHold = hold ? 1 : 0; }
    bool IsMainTransitionHeld() const { return m_mainTransitionHold != 0; }

private:
    friend class FeStateFlow;
    zk_int32 m_currentSubState = -1;
    zk_uint8 m_rebuildRequest = 0;
    zk_uint8 m_mainTransitionHold = 0;
};

// Makes a main state for a number on the allocator; null for none.
using FeMainStateFactory = FeMainStateBase* (*)(ZKKR::ZKAllocator* allocator, zk_int32 number,
                                                zk_uint32 userValue);

class FeStateFlow {
public:
    // Nothing is made until Start.
    FeStateFlow(ZKKR::ZKAllocator* allocator, zk_uint32 userValue, FeMainStateFactory factory);
    virtual ~FeStateFlow();
    FeStateFlow(const FeStateFlow&) = delete;
    FeStateFlow& operator=(const FeStateFlow&) = delete;

    // Tears everything down, asks the factory for the main state, makes the lists and, when the
    // factory gave one, enters it. May be called again at any time.
    virtual void Start(zk_int32 mainStateNumber);
    // Makes the new main state first, then leaves the old one and enters the new one (the flow
    // is idle when the factory gave none).
    virtual void ChangeMainState(zk_int32 mainStateNumber);
    // The first transition of the list, in registration order, that fires; null for none.
    virtual FeTransitionBase* FindFiredTransition(const FeTransitionList* list,
                                                  const FeSubStateBase* subState) const;

    // One step with the frame's elapsed seconds.
    void Update(zk_float32 elapsed);

    // The owner writes a sub-state number to jump to (-1 for none). It is applied in an update
    // while a sub-state is current and not busy, and then returns to -1.
    void SetForcedSubState(zk_int32 number) { m_forcedSubState = number; }
    zk_int32 GetForcedSubState() const { return m_forcedSubState; }

    FeMainStateBase* GetMainState() const { return m_mainState; }
    FeSubStateBase* GetCurrentSubState() const { return m_currentSubState; }
    const FeSubStateList* GetSubStates() const { return m_subStates; }
    const FeTransitionList* GetMainTransitions() const { return m_mainTransitions; }
    const FeTransitionList* GetSubStateTransitions() const { return m_subStateTransitions; }
    bool IsInitialised() const { return m_initialised != 0; }

private:
    // False (and no list) when the allocator refused one of them.
    bool CreateLists();
    void DestroyLists();
    void Shutdown();
    void EnterMainState();
    void LeaveMainState();
    void EnterSubState(FeSubStateBase* subState);
    void LeaveSubState();
    // The first sub-state of the list becomes current and is entered; none when it is empty.
    void EnterFirstSubState();
    void ChangeSubState(zk_int32 target);

    FeMainStateBase* m_mainState = nullptr;
    FeSubStateBase* m_currentSubState = nullptr;
    FeTransitionList* m_mainTransitions = nullptr;
    FeSubStateList* m_subStates = nullptr;
    FeTransitionList* m_subStateTransitions = nullptr;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_userValue;
    FeMainStateFactory m_factory;
    zk_int32 m_forcedSubState = -1;
    zk_uint8 m_initialised = 0;
};
