// The physics kit's memory system: the singleton, each thread's memory router, garbage
// collection, and the free-list system over a large-block allocator that the game feeds from its
// physics heap. While that system runs, the rigid-body library's allocations go through it too.
#pragma once

#include <cstdint>

#include "Platform/Havok/hkBase.h"

class hkMemoryAllocator;

// A thread's allocation router. A thread has one only after the memory system's threadInit for
// it; getInstance answers null otherwise.
class hkMemoryRouter {
public:
    hkMemoryRouter() = default;
    hkMemoryRouter(const hkMemoryRouter&) = delete;
    hkMemoryRouter& operator=(const hkMemoryRouter&) = delete;

    // The calling thread's router, or null.
    static hkMemoryRouter* getInstancePtr();
    // As getInstancePtr (may be null: callers test it).
    static hkMemoryRouter* getInstance() { return getInstancePtr(); }
    // Makes the router the calling thread's (null removes it).
    static void replaceInstance(hkMemoryRouter* router);

    const char* getName() const { return m_name; }
    uint32_t getFlags() const { return m_flags; }
    // The heap the router serves from: the free-list system's allocator while it runs, else the
    // process allocator.
    hkMemoryAllocator& heap() const;

private:
    friend class hkMemorySystem;
    const char* m_name = nullptr;
    uint32_t m_flags = 0;
    hkMemoryAllocator* m_heap = nullptr;
};

class hkMemorySystem {
public:
    struct FrameInfo {
        explicit FrameInfo(int32_t solverBufferSize = 0) : m_solverBufferSize(solverBufferSize) {}
        int32_t m_solverBufferSize;
    };

    static hkMemorySystem& getInstance();

    // Sets the router up for the calling thread and makes it the thread's instance.
    void threadInit(hkMemoryRouter& router, const char* name, uint32_t flags = 0);
    // Releases the router; when it is the calling thread's instance, the thread has none after.
    void threadQuit(hkMemoryRouter& router);
    // Returns the router's thread-local free blocks to the shared pool.
    void garbageCollectThread(hkMemoryRouter& router);
    // Compacts the shared pool (the free lists give their empty memory back).
    void garbageCollectShared();

    // The free-list system over a large-block allocator over server. Null when a system already
    // runs or server is null. The main thread's router is the returned one.
    hkMemoryRouter* mainInit(hkMemoryAllocator* server, const FrameInfo& frameInfo, uint32_t flags);
    // Ends the free-list system: every block goes back to the server.
    hkResult mainQuit();
    bool isRunning() const;
    int32_t getSolverBufferSize() const;
    // The free-list system's allocator, or null when it is not running.
    hkMemoryAllocator* getHeapAllocator() const;

private:
    hkMemorySystem() = default;
};

// The kit's one-call set-up of the free-list system over a large-block allocator.
namespace hkMemoryInitUtil {
hkMemoryRouter* initFreeListLargeBlock(hkMemoryAllocator* server, const hkMemorySystem::FrameInfo& info,
                                       uint32_t flags);
hkResult quit();
}  // namespace hkMemoryInitUtil

// Routes the rigid-body library's allocations through the memory system (once per process;
// every kit object that makes library objects calls it first). The library does not check its
// allocations, so one that finds no memory stops with a panic naming the size and the heap.
void hkMemorySystemInstallLibraryHooks();
