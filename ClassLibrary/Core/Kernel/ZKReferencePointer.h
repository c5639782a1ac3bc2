// A counted reference to a ZKReferenceCountObject (or anything with its AddRef and Unref).
// Copying adds a reference, resetting or destroying drops one; assigning another object adds a
// reference to the new object before dropping the old one, so assigning what the pointer already
// holds (or an object the old one owns) is safe. The pointer may be empty.
//
// Contract: as thread-safe as the count itself (interlocked); one pointer object is not shared
// between threads without a lock. Every operation is O(1) plus the released object's destructor.
#pragma once

#include <type_traits>
#include <utility>

namespace ZKUT {

template <class T>
class ZKReferencePointer {
public:
    ZKReferencePointer() = default;
    ZKReferencePointer(decltype(nullptr)) {}
    // Takes a reference of object (none for null).
    explicit ZKReferencePointer(T* object) : m_object(object) {
        if (m_object != nullptr) m_object->AddRef();
    }
    ZKReferencePointer(const ZKReferencePointer& other) : ZKReferencePointer(other.m_object) {}
    ZKReferencePointer(ZKReferencePointer&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ZKReferencePointer(const ZKReferencePointer<U>& other) : ZKReferencePointer(static_cast<T*>(other.Get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ZKReferencePointer(ZKReferencePointer<U>&& other) noexcept : m_object(other.Detach()) {}
    ~ZKReferencePointer() { Reset(); }

    ZKReferencePointer& operator=(const ZKReferencePointer& other) {
        Assign(other.m_object);
        return *this;
    }
    ZKReferencePointer& operator=(ZKReferencePointer&& other) noexcept {
        if (this != &other) {
            T* taken = other.m_object;
            other.m_object = nullptr;
            T* previous = m_object;
            m_object = taken;
            if (previous != nullptr) previous->Unref();
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ZKReferencePointer& operator=(const ZKReferencePointer<U>& other) {
        Assign(other.Get());
        return *this;
    }
    ZKReferencePointer& operator=(decltype(nullptr)) {
        Reset();
        return *this;
    }

    // Holds object (a new reference) and drops the reference held before.
    void Assign(T* object) {
        if (object != nullptr) object->AddRef();
        T* previous = m_object;
        m_object = object;
        if (previous != nullptr) previous->Unref();
    }
    // Empties the pointer before the object it held can go.
    void Reset() {
        T* held = m_object;
        m_object = nullptr;
        if (held != nullptr) held->Unref();
    }
    // Hands the held reference to the caller and empties the pointer.
    T* Detach() {
        T* held = m_object;
        m_object = nullptr;
        return held;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool IsEmpty() const { return m_object == nullptr; }

    template <class U>
    bool operator==(const ZKReferencePointer<U>& other) const { return m_object == other.Get(); }
    bool operator==(decltype(nullptr)) const { return m_object == nullptr; }

private:
    T* m_object = nullptr;
};

}  // namespace ZKUT
