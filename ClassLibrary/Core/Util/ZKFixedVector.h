// A vector whose elements live inline, in storage for Capacity elements reserved with the object,
// and a 32-bit count. It never allocates; it stops the program instead of growing.
//
// Contract: appending or inserting into a full vector panics "out of memory."; an index at or
// beyond the count panics "access to an out of range."; an iterator outside the elements panics
// "Not a valid iterator.". Erasing shifts the elements behind down. Costs: appends O(1), inserts
// and erases O(elements behind the position). No lock.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKUT {

template <class T, zk_uint32 Capacity>
class ZKFixedVector {
    static_assert(Capacity > 0, "a fixed vector holds at least one element");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    ZKFixedVector() : m_count(0) {}
    ZKFixedVector(const ZKFixedVector& other) : m_count(0) {
        for (const T& value : other) push_back(value);
    }
    ZKFixedVector& operator=(const ZKFixedVector& other) {
        if (this == &other) return *this;
        clear();
        for (const T& value : other) push_back(value);
        return *this;
    }
    ~ZKFixedVector() { clear(); }

    static constexpr zk_uint32 capacity() { return Capacity; }
    zk_uint32 size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == Capacity; }

    T* data() { return std::launder(reinterpret_cast<T*>(m_storage)); }
    const T* data() const { return std::launder(reinterpret_cast<const T*>(m_storage)); }
    iterator begin() { return data(); }
    iterator end() { return data() + m_count; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_count; }

    T& operator[](zk_uint32 index) { return data()[CheckIndex(index)]; }
    const T& operator[](zk_uint32 index) const { return data()[CheckIndex(index)]; }
    T& at(zk_uint32 index) { return (*this)[index]; }
    const T& at(zk_uint32 index) const { return (*this)[index]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[m_count - 1]; }
    const T& back() const { return (*this)[m_count - 1]; }

    void push_back(const T& value) { emplace_back(value); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        CheckRoom();
        T* slot = ::new (static_cast<void*>(data() + m_count)) T(std::forward<Args>(args)...);
        ++m_count;
        return *slot;
    }
    void pop_back() {
        CheckIndex(m_count - 1);
        --m_count;
        data()[m_count].~T();
    }

    // Inserts before position (end() appends); answers the new element's position.
    iterator insert(const_iterator position, const T& value) {
        const zk_uint32 at = CheckPosition(position, true);
        CheckRoom();
        T copy(value);  // the value may be an element of this vector
        if (at == m_count) {
            ::new (static_cast<void*>(data() + m_count)) T(std::move(copy));
        } else {
            T* items = data();
            ::new (static_cast<void*>(items + m_count)) T(std::move(items[m_count - 1]));
            for (zk_uint32 i = m_count - 1; i > at; --i) items[i] = std::move(items[i - 1]);
            items[at] = std::move(copy);
        }
        ++m_count;
        return data() + at;
    }

    // Removes the element at position; answers the position of the one that took its place.
    iterator erase(const_iterator position) {
        const zk_uint32 at = CheckPosition(position, false);
        T* items = data();
        for (zk_uint32 i = at; i + 1 < m_count; ++i) items[i] = std::move(items[i + 1]);
        --m_count;
        items[m_count].~T();
        return data() + at;
    }

    void clear() {
        while (m_count != 0) {
            --m_count;
            data()[m_count].~T();
        }
    }

private:
    zk_uint32 CheckIndex(zk_uint32 index) const {
        if (index >= m_count) ZK_PANIC("access to an out of range.");
        return index;
    }
    void CheckRoom() const {
        if (m_count >= Capacity) ZK_PANIC("out of memory.");
    }
    // The index of an iterator into the elements; the end counts only where allowed.
    zk_uint32 CheckPosition(const_iterator position, bool endAllowed) const {
        // Compared as addresses: a foreign pointer is not ordered with our elements.
        const zk_uintptr first = reinterpret_cast<zk_uintptr>(begin());
        const zk_uintptr at = reinterpret_cast<zk_uintptr>(position);
        if (at < first || at > reinterpret_cast<zk_uintptr>(end()) || (at - first) % sizeof(T) != 0)
            ZK_PANIC("Not a valid iterator.");
        const zk_uint32 index = static_cast<zk_uint32>((at - first) / sizeof(T));
        if (!endAllowed && index == m_count) ZK_PANIC("Not a valid iterator.");
        return index;
    }

    alignas(T) unsigned char m_storage[sizeof(T) * Capacity];
    zk_uint32 m_count;
};

}  // namespace ZKUT
