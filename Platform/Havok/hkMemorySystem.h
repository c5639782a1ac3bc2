// The physics kit's memory system, as far as the game drives it: the singleton, each thread's
// memory router and garbage collection of a thread's and the shared free lists.
#pragma once

#include <cstdint>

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

private:
    friend class hkMemorySystem;
    const char* m_name = nullptr;
};

class hkMemorySystem {
public:
    static hkMemorySystem& getInstance();

    // Sets the router up for the calling thread and makes it the thread's instance.
    void threadInit(hkMemoryRouter& router, const char* name);
    // Releases the router; when it is the calling thread's instance, the thread has none after.
    void threadQuit(hkMemoryRouter& router);
    // Returns the router's thread-local free blocks to the shared pool.
    void garbageCollectThread(hkMemoryRouter& router);
    // Compacts the shared pool.
    void garbageCollectShared();

private:
    hkMemorySystem() = default;
};
