/*
 * Keeps one process-wide record of class factories, initialisations in force and the tallies tests
 * read. Layers register factories, CoInitialize or CoInitializeEx raises the count of
 * initialisations, and CoCreateInstance then finds the factory of a class and hands over to it,
 * until CoUninitialize brings the count back to zero. The count belongs to the process, not to a
 * thread. A mutex guards all of this except the live-object count, an atomic that objects can
 * change without the lock.
 */
#include "Platform/Com/Com.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/Com/ComTesting.h"

namespace ComState {

struct Registration {
    CLSID clsid;
    plat::com::ClassFactory factory;
};

struct State {
    std::mutex mutex;
    std::vector<Registration> classes;
    plat::com::testing::InitCounts counts{};
    // Initialisations not yet balanced. Kept apart from the counters, which a test may zero while
    // an initialisation made before stays in force.
    int32_t outstanding = 0;
    // Refusals CoInitialize still owes, used up one per call; CoInitializeEx does not look at it.
    int32_t changedModeAnswers = 0;
    std::atomic<int32_t> liveObjects{0};
};

// Built on first call, so a layer registering during static initialisation still finds it
// constructed.
State& Get() {
    static State state;
    return state;
}

}  // namespace ComState

HRESULT CoInitialize(void*) {
    ComState::State& state = ComState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.changedModeAnswers > 0) {
        --state.changedModeAnswers;
        ++state.counts.changedMode;
        return RPC_E_CHANGED_MODE;
    }
    ++state.counts.coInitialize;
    // The old count decides: the first call sees 0 and gives S_OK, a second sees 1 and gives
    // S_FALSE. The count is then 2, so two CoUninitialize calls are needed.
    return state.outstanding++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitializeEx(void*, DWORD mode) {
    // Exactly one of the two modes must be given; a value with further flags is refused before
    // anything is counted.
    if (mode != COINIT_MULTITHREADED && mode != COINIT_APARTMENTTHREADED) return E_INVALIDARG;
    ComState::State& state = ComState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.counts.coInitializeEx;
    state.counts.lastExMode = static_cast<int32_t>(mode);
    return state.outstanding++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    ComState::State& state = ComState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.outstanding <= 0) {
        ++state.counts.unbalanced;
        return;
    }
    --state.outstanding;
    ++state.counts.coUninitialize;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    plat::com::ClassFactory factory = nullptr;
    {
        ComState::State& state = ComState::Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.outstanding <= 0) return CO_E_NOTINITIALIZED;
        for (const ComState::Registration& entry : state.classes) {
            if (entry.clsid == clsid) factory = entry.factory;
        }
    }
    // The lock is released by now: std::mutex is not recursive, so a factory that itself called
    // CoCreateInstance would otherwise deadlock.
    if (factory == nullptr) return REGDB_E_CLASSNOTREG;
    return factory(iid, object);
}

namespace plat::com {

void RegisterClassFactory(REFCLSID clsid, ClassFactory factory) {
    ComState::State& state = ComState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (ComState::Registration& entry : state.classes) {
        if (entry.clsid == clsid) {
            entry.factory = factory;
            return;
        }
    }
    state.classes.push_back({clsid, factory});
}

void NoteObjectCreated() { ComState::Get().liveObjects.fetch_add(1); }
void NoteObjectDestroyed() { ComState::Get().liveObjects.fetch_sub(1); }

namespace testing {

void Reset() {
    ComState::State& state = ComState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.counts = InitCounts{};
    state.changedModeAnswers = 0;
}

InitCounts Counts() {
    ComState::State& state = ComState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.counts;
}

int32_t Outstanding() {
    ComState::State& state = ComState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.outstanding;
}

void AnswerChangedMode(int32_t count) {
    ComState::State& state = ComState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Replaces what was left of an earlier request instead of adding to it; a negative count means
    // none.
    state.changedModeAnswers = count < 0 ? 0 : count;
}

int32_t LiveObjectCount() { return ComState::Get().liveObjects.load(); }

}  // namespace testing
}  // namespace plat::com
