#pragma once
// What the heaps tell AddressSanitizer. In a sanitizer build a heap poisons the memory it manages
// (free blocks and its own headers and links), unpoisons the bytes a caller may use when it hands
// a block out, and poisons them again when the block comes back; so an overrun into a neighbour,
// a header or free room inside a heap's buffer is reported like one past a malloc block. A heap
// leaves a buffer addressable again when it lets go of it (Clear), since the owner reuses it.
//
// The heaps' own code reads and writes their bookkeeping: functions that do are marked
// ZK_HEAP_UNCHECKED, which leaves them without checks in the sanitizer build (the memory
// functions they call are still checked). Everything here is nothing outside that build.
//
// Poisoning works on 8-byte granules: a granule is addressable up to some byte, so a block's
// bytes are always made addressable in full, while a poisoned range that ends inside a granule
// whose tail is in use may stay addressable (never the other way round).
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZK_HEAP_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_HEAP_POISONING 1
#endif
#endif

#if defined(ZK_HEAP_POISONING)
#include <sanitizer/asan_interface.h>
#define ZK_HEAP_UNCHECKED __attribute__((no_sanitize_address))
#else
#define ZK_HEAP_UNCHECKED
#endif

namespace ZKKR::ZKHeapPoison {

// True in the sanitizer build, where the calls below act.
#if defined(ZK_HEAP_POISONING)
constexpr bool kActive = true;
inline void Poison(const void* address, zk_size_t size) {
    if (address != nullptr && size != 0) __asan_poison_memory_region(address, size);
}
inline void Unpoison(const void* address, zk_size_t size) {
    if (address != nullptr && size != 0) __asan_unpoison_memory_region(address, size);
}
// Whether a byte is poisoned.
inline bool IsPoisoned(const void* address) { return __asan_address_is_poisoned(address) != 0; }
#else
constexpr bool kActive = false;
inline void Poison(const void*, zk_size_t) {}
inline void Unpoison(const void*, zk_size_t) {}
inline bool IsPoisoned(const void*) { return false; }
#endif

// [begin, end) as addresses; nothing when end <= begin.
inline void PoisonRange(zk_uintptr begin, zk_uintptr end) {
    if (end > begin) Poison(reinterpret_cast<const void*>(begin), end - begin);
}

inline void UnpoisonRange(zk_uintptr begin, zk_uintptr end) {
    if (end > begin) Unpoison(reinterpret_cast<const void*>(begin), end - begin);
}

}  // namespace ZKKR::ZKHeapPoison
