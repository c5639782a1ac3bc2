// Thread-local variables of any size for the class library.
#pragma once

#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

// One process-wide index per variable, kept in a 32-bit static word (the slot; 0 = no index
// yet, and 0 is never used as an index). Each thread gets its own zeroed object for the variable
// on first use, allocated on the default heap and linked into the thread's chain, so that a
// finishing thread releases all of its objects at once.
//
// Cost: Get is one platform lookup once the thread's object exists; the first use of a variable
// on a thread allocates (header + payload) from the default heap. Index allocation and the chain's
// master index are serialised by the module's mutex; everything else is per thread.
//
// Threads that the class library starts release their objects in their exit path; for any other
// thread the module releases the temporary heap and every object when the thread ends.
class TLS {
public:
    // Bytes in front of each payload: the next object of the thread, the index.
    static constexpr zk_size_t kObjectHeaderSize = 16;

    // Gives the slot an index when it has none yet.
    static void AllocateIndex(volatile zk_uint32& slot);
    // The calling thread's object of the index, or null. Index 0 panics "Invalid TLS status.".
    static void* GetValue(zk_uint32 index);
    // Allocates the thread's zeroed object (objectSize includes the header), makes it the
    // thread's value of the index and links it into the thread's chain.
    static void* CreateObject(zk_uint32 index, zk_size_t objectSize);
    // The calling thread's payload of the slot, created (zeroed) on first use.
    static void* Get(volatile zk_uint32& slot, zk_size_t payloadSize);
    template <class T>
    static T& Get(volatile zk_uint32& slot) {
        static_assert(std::is_trivial_v<T>, "a thread-local payload starts zeroed");
        static_assert(alignof(T) <= kObjectHeaderSize, "payload alignment");
        return *static_cast<T*>(Get(slot, sizeof(T)));
    }
    // The calling thread's payload of the slot, or null when it has none; creates nothing.
    static void* Find(volatile zk_uint32& slot);
    // Releases every object of the calling thread and clears their values.
    static void ReleaseThreadObjects();
    static ZKPlainLightMutex* GetMutex();

private:
    static void LinkObject(void* object);
};

}  // namespace ZKKR
