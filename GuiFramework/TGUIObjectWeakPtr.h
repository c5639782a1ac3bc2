// Weak pointer to a GUI object: one word. It keeps the object's memory (holder count) but not its
// life; IsValid tells whether the object is still alive and must be asked before the object is
// used. The last holder release frees the object.
#pragma once

#include <type_traits>

#include "GuiFramework/GUIObject.h"

namespace GuiFramework {

template <class T>
class TGUIObjectWeakPtr {
public:
    constexpr TGUIObjectWeakPtr() : m_object(nullptr) {}
    TGUIObjectWeakPtr(T* object) : m_object(object) { Acquire(); }
    TGUIObjectWeakPtr(const TGUIObjectWeakPtr& other) : m_object(other.m_object) { Acquire(); }
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    TGUIObjectWeakPtr(const TGUIObjectWeakPtr<U>& other) : m_object(other.Get()) {
        Acquire();
    }
    ~TGUIObjectWeakPtr() { Release(); }

    TGUIObjectWeakPtr& operator=(const TGUIObjectWeakPtr& other) { return Assign(other.m_object); }
    TGUIObjectWeakPtr& operator=(T* object) { return Assign(object); }

    void Reset() { Assign(nullptr); }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    bool IsValid() const { return m_object != nullptr && Base(m_object)->IsAlive(); }

private:
    static GUIObject* Base(T* object) { return object; }
    void Acquire() {
        if (m_object != nullptr) Base(m_object)->AcquireHolder();
    }
    void Release() {
        if (m_object == nullptr) return;
        GUIObject* object = Base(m_object);
        m_object = nullptr;
        object->ReleaseHolder();
    }
    TGUIObjectWeakPtr& Assign(T* object) {
        if (object == m_object) return *this;
        Release();
        m_object = object;
        Acquire();
        return *this;
    }

    T* m_object;
};

// Erases every entry whose object is no longer alive; the others keep their order. Works on any
// growable array of weak pointers with begin, end and erase.
template <class Vector>
void CompactWeakPtrArray(Vector& pointers) {
    auto out = pointers.begin();
    for (auto it = pointers.begin(); it != pointers.end(); ++it) {
        if (!it->IsValid()) continue;
        if (out != it) *out = *it;
        ++out;
    }
    pointers.erase(out, pointers.end());
}

}  // namespace GuiFramework
