// A vector of network records whose elements live inline, in storage for Capacity elements, with a
// 32-bit count. It never allocates. Appending to a full vector is a programming error: it reports
// the capacity and the count and stops; writers that can meet a full vector test Full() first and
// drop the element instead.
//
// Costs: appends O(1), Clear O(1) for trivially destructible elements. No lock.
#pragma once

#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

template <class T, zk_uint32 Capacity>
class NvdFixedVector {
    static_assert(Capacity > 0, "a fixed vector holds at least one element");
    static_assert(std::is_trivially_copyable_v<T>, "network records are plain data");

public:
    static constexpr zk_uint32 capacity() { return Capacity; }
    zk_uint32 size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    bool Full() const { return m_count >= Capacity; }

    void push_back(const T& value) {
        // The report names the container's own source, whatever file the caller is in.
        if (m_count >= Capacity)
            ::ZKKR::Panic("Network/Util/NvdFixedVector", 43,
                          "追加できる最大数を越えています(最大:%d 現在:%d)", static_cast<int>(Capacity),
                          static_cast<int>(m_count));
        m_items[m_count++] = value;
    }
    void clear() { m_count = 0; }

    // Indexes below size(); a larger index is a programming error.
    const T& operator[](zk_uint32 index) const {
        if (index >= m_count) ZK_PANIC("access to an out of range.");
        return m_items[index];
    }
    T& operator[](zk_uint32 index) {
        if (index >= m_count) ZK_PANIC("access to an out of range.");
        return m_items[index];
    }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + m_count; }

private:
    T m_items[Capacity] = {};
    zk_uint32 m_count = 0;
};
