// Strong pointer to a GUI object: one word. Holding it keeps the object alive (strong count) and
// allocated (holder count); the last strong release runs OnDestroy and clears the alive bit, the
// last holder release frees the object. Assigning the pointer already held does nothing;
// otherwise the old object is released before the new one is acquired.
#pragma once

#include <type_traits>

#include "GuiFramework/GUIObject.h"

namespace GuiFramework {

template <class T>
class TGUIObjectPtr {
public:
    constexpr TGUIObjectPtr() : m_object(nullptr) {}
    TGUIObjectPtr(T* object) : m_object(object) { Acquire(); }
    TGUIObjectPtr(const TGUIObjectPtr& other) : m_object(other.m_object) { Acquire(); }
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    TGUIObjectPtr(const TGUIObjectPtr<U>& other) : m_object(other.Get()) {
        Acquire();
    }
    ~TGUIObjectPtr() { Release(); }

    TGUIObjectPtr& operator=(const TGUIObjectPtr& other) { return Assign(other.m_object); }
    TGUIObjectPtr& operator=(T* object) { return Assign(object); }

    void Reset() { Assign(nullptr); }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool IsValid() const { return m_object != nullptr && Base(m_object)->IsAlive(); }

private:
    static GUIObject* Base(T* object) { return object; }
    void Acquire() {
        if (m_object == nullptr) return;
        Base(m_object)->AcquireStrong();
        Base(m_object)->AcquireHolder();
    }
    void Release() {
        if (m_object == nullptr) return;
        GUIObject* object = Base(m_object);
        m_object = nullptr;
        object->ReleaseStrong();
        object->ReleaseHolder();
    }
    TGUIObjectPtr& Assign(T* object) {
        if (object == m_object) return *this;
        Release();
        m_object = object;
        Acquire();
        return *this;
    }

    T* m_object;
};

}  // namespace GuiFramework
