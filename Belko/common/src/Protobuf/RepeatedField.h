// The containers of repeated message fields: the element array, the element count, the capacity
// and the allocator every element and the array come from.
#pragma once

#include <cstring>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace google_custom_ns {
namespace protobuf {

namespace RepeatedFieldDetail {

// A new array of twice the capacity (at least 4) holding the count elements of old; null when
// the heap can not serve it or the capacity would pass the int range (old then stays).
template <class T>
T* Grow(T* old, int count, int* capacity, ZKKR::ZKAllocator* heap) {
    const zk_int64 wanted = *capacity < 4 ? 4 : static_cast<zk_int64>(*capacity) * 2;
    if (heap == nullptr || wanted > 0x7FFFFFFF) return nullptr;
    const int grown = static_cast<int>(wanted);
    void* block = heap->AllocateAligned(sizeof(T) * static_cast<zk_size_t>(grown), alignof(T));
    if (block == nullptr) return nullptr;
    if (count > 0) std::memcpy(block, old, sizeof(T) * static_cast<zk_size_t>(count));
    if (old != nullptr) heap->Free(old);
    *capacity = grown;
    return static_cast<T*>(block);
}

}  // namespace RepeatedFieldDetail

// Plain values (integers, floats, bools).
template <class T>
class RepeatedField {
    static_assert(std::is_trivially_copyable_v<T>, "plain values only");

public:
    explicit RepeatedField(ZKKR::ZKAllocator* heap) : m_elements(nullptr), m_count(0), m_capacity(0), m_heap(heap) {}
    ~RepeatedField() {
        if (m_elements != nullptr) m_heap->Free(m_elements);
    }
    RepeatedField(const RepeatedField&) = delete;
    RepeatedField& operator=(const RepeatedField&) = delete;

    int size() const { return m_count; }
    T Get(int index) const { return m_elements[index]; }
    void Set(int index, T value) { m_elements[index] = value; }
    // False (nothing appended) when the heap can not grow the array.
    bool Add(T value) {
        if (m_count == m_capacity) {
            T* grown = RepeatedFieldDetail::Grow(m_elements, m_count, &m_capacity, m_heap);
            if (grown == nullptr) return false;
            m_elements = grown;
        }
        m_elements[m_count++] = value;
        return true;
    }
    // Keeps the storage.
    void Clear() { m_count = 0; }

private:
    T* m_elements;
    int m_count;
    int m_capacity;
    ZKKR::ZKAllocator* m_heap;
};

// Messages, each made on the container's allocator with that allocator. Clear keeps the cleared
// elements for the next Add.
template <class T>
class RepeatedPtrField {
public:
    explicit RepeatedPtrField(ZKKR::ZKAllocator* heap)
        : m_elements(nullptr), m_count(0), m_made(0), m_capacity(0), m_heap(heap) {}
    ~RepeatedPtrField() {
        for (int i = 0; i < m_made; ++i) ZKKR::DeleteObject(m_elements[i], m_heap);
        if (m_elements != nullptr) m_heap->Free(m_elements);
    }
    RepeatedPtrField(const RepeatedPtrField&) = delete;
    RepeatedPtrField& operator=(const RepeatedPtrField&) = delete;

    int size() const { return m_count; }
    const T& Get(int index) const { return *m_elements[index]; }
    T* Mutable(int index) { return m_elements[index]; }
    // A new (or reused, cleared) element at the end; null when the heap can not serve it.
    T* Add() {
        if (m_count < m_made) return m_elements[m_count++];
        if (m_made == m_capacity) {
            T** grown = RepeatedFieldDetail::Grow(m_elements, m_made, &m_capacity, m_heap);
            if (grown == nullptr) return nullptr;
            m_elements = grown;
        }
        T* element = new (std::align_val_t(alignof(T)), m_heap) T(m_heap);
        if (element == nullptr) return nullptr;
        m_elements[m_made++] = element;
        ++m_count;
        return element;
    }
    void Clear() {
        for (int i = 0; i < m_count; ++i) m_elements[i]->Clear();
        m_count = 0;
    }

private:
    T** m_elements;
    int m_count;
    int m_made;  // elements made, the cleared ones past m_count included
    int m_capacity;
    ZKKR::ZKAllocator* m_heap;
};

}  // namespace protobuf
}  // namespace google_custom_ns
