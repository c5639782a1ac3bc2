// The memory system's façade: routers are per-thread markers, and garbage collection has nothing
// to compact yet (the physics heap arrives with the world), so it is counted for the tests.
#include "Platform/Havok/hkMemorySystem.h"

#include <atomic>

#include "Platform/Havok/HavokTesting.h"

namespace hkMemorySystemDetail {

thread_local hkMemoryRouter* t_router = nullptr;

struct Counters {
    std::atomic<int32_t> threadInits{0};
    std::atomic<int32_t> threadQuits{0};
    std::atomic<int32_t> threadCollections{0};
    std::atomic<int32_t> sharedCollections{0};
};

Counters& GetCounters() {
    static Counters* counters = new Counters();
    return *counters;
}

}  // namespace hkMemorySystemDetail

hkMemoryRouter* hkMemoryRouter::getInstancePtr() { return hkMemorySystemDetail::t_router; }

void hkMemoryRouter::replaceInstance(hkMemoryRouter* router) { hkMemorySystemDetail::t_router = router; }

hkMemorySystem& hkMemorySystem::getInstance() {
    static hkMemorySystem* instance = new hkMemorySystem();
    return *instance;
}

void hkMemorySystem::threadInit(hkMemoryRouter& router, const char* name) {
    router.m_name = name;
    hkMemoryRouter::replaceInstance(&router);
    ++hkMemorySystemDetail::GetCounters().threadInits;
}

void hkMemorySystem::threadQuit(hkMemoryRouter& router) {
    if (hkMemoryRouter::getInstancePtr() == &router) hkMemoryRouter::replaceInstance(nullptr);
    router.m_name = nullptr;
    ++hkMemorySystemDetail::GetCounters().threadQuits;
}

void hkMemorySystem::garbageCollectThread(hkMemoryRouter&) { ++hkMemorySystemDetail::GetCounters().threadCollections; }

void hkMemorySystem::garbageCollectShared() { ++hkMemorySystemDetail::GetCounters().sharedCollections; }

namespace plat::havok::testing {

void Reset() {
    hkMemorySystemDetail::Counters& counters = hkMemorySystemDetail::GetCounters();
    counters.threadInits = 0;
    counters.threadQuits = 0;
    counters.threadCollections = 0;
    counters.sharedCollections = 0;
}

MemoryCounters GetMemoryCounters() {
    hkMemorySystemDetail::Counters& counters = hkMemorySystemDetail::GetCounters();
    MemoryCounters result;
    result.threadInits = counters.threadInits;
    result.threadQuits = counters.threadQuits;
    result.threadCollections = counters.threadCollections;
    result.sharedCollections = counters.sharedCollections;
    return result;
}

}  // namespace plat::havok::testing
