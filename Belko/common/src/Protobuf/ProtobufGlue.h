// Where the protocol-message runtime takes its memory and its locks: an allocator holder (the
// system heap until one is set), the runtime's mutex on that allocator, and its list of shutdown
// functions.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
class ZKPlainLightMutex;
}  // namespace ZKKR

namespace google_custom_ns {
namespace protobuf {
namespace internal {

// A process-wide singleton made on first use and torn down at shutdown; asking for it afterwards
// panics "Dead Reference Detected." (and makes it again when the panic returns).
class AllocatorHolder {
public:
    static AllocatorHolder* GetInstance();
    // Tears the holder down now, as shutdown does.
    static void Destroy();

    void SetAllocator(ZKKR::ZKAllocator* allocator) { m_allocator = allocator; }
    // The allocator set, or the system heap's while none is.
    ZKKR::ZKAllocator* GetAllocator() const;

private:
    AllocatorHolder() : m_allocator(nullptr) {}
    friend struct AllocatorHolderAccess;

    ZKKR::ZKAllocator* m_allocator;
};

// The runtime's lock: one light mutex on the holder's allocator, made with the object.
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    bool IsCreated() const { return m_mutex != nullptr; }

private:
    ZKKR::ZKPlainLightMutex* m_mutex;
};

// The mutex the runtime's fatal checks hold while they build and release their record. A start-up
// initialiser makes it (in static storage: no heap is set up that early) and registers its
// destruction at exit; null after that.
ZKKR::ZKPlainLightMutex* GetCheckMutex();

}  // namespace internal

// Registers a function that ShutdownProtobufLibrary runs; false when the list can not grow.
bool OnShutdown(void (*function)());
// Runs the registered functions, latest first, and empties the list.
void ShutdownProtobufLibrary();

}  // namespace protobuf
}  // namespace google_custom_ns

// The heap of the protocol-message runtime and of the messages' default instances.
ZKKR::ZKAllocator* GetProtobufAllocator();
