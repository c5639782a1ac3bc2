// The allocator of the class library's fixed-capacity strings and containers: storage for N
// elements held inside the allocator itself, so a fixed string lives wholly inside its owner and
// never touches a heap.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

namespace ZKFixedStdAllocatorDetail {
// "Invalid item number.": a request for more elements than the allocator holds.
[[noreturn]] void PanicInvalidItemNumber();
}  // namespace ZKFixedStdAllocatorDetail

// Hands out its one inline area of N elements of T. A request for more than N elements (or a
// release of more than N) panics "Invalid item number."; a request of at most N always answers
// the same area. Copying the allocator copies the area with it (the area belongs to the object
// that embeds it), so an object holding one stays plain data. O(1), no lock.
template <class T, zk_size_t N>
class ZKFixedStdAllocator {
public:
    typedef T value_type;
    static constexpr zk_size_t kCapacity = N;

    ZKFixedStdAllocator() = default;

    T* allocate(zk_size_t count) {
        if (count > N) ZKFixedStdAllocatorDetail::PanicInvalidItemNumber();
        return m_items;
    }
    void deallocate(T*, zk_size_t count) {
        if (count > N) ZKFixedStdAllocatorDetail::PanicInvalidItemNumber();
    }
    zk_size_t max_size() const { return N; }
    T* data() { return m_items; }
    const T* data() const { return m_items; }

private:
    T m_items[N];
};

}  // namespace ZKKR
