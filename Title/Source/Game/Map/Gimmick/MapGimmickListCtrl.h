// The list of one kind of gimmick component in a loaded area, linked through a link member of the
// component itself, head first, with its count. The components enter at their set-up and leave at
// their teardown; the list owns none of them. A component has ForgetList, which the list calls
// when it goes first. Main thread only; Enter, Leave and Contains are
// O(count).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

template <class Component, Component* Component::*Link>
class MapGimmickListCtrl {
public:
    MapGimmickListCtrl() = default;
    MapGimmickListCtrl(const MapGimmickListCtrl&) = delete;
    MapGimmickListCtrl& operator=(const MapGimmickListCtrl&) = delete;
    virtual ~MapGimmickListCtrl() {
        // Components that outlive the list keep no link into it and forget it.
        while (Component* component = m_head) {
            Leave(component);
            component->ForgetList();
        }
    }

    // Enters the component at the head; one already listed (or null) is left as it is.
    void Enter(Component* component) {
        if (component == nullptr || Contains(component)) return;
        component->*Link = m_head;
        m_head = component;
        ++m_count;
    }
    // Unlinks the component; one not listed is ignored.
    void Leave(Component* component) {
        for (Component** link = &m_head; *link != nullptr; link = &((*link)->*Link)) {
            if (*link != component) continue;
            *link = component->*Link;
            component->*Link = nullptr;
            --m_count;
            return;
        }
    }
    bool Contains(const Component* component) const {
        for (const Component* at = m_head; at != nullptr; at = at->*Link)
            if (at == component) return true;
        return false;
    }
    Component* GetHead() const { return m_head; }
    zk_int32 GetCount() const { return m_count; }

private:
    Component* m_head = nullptr;
    zk_int32 m_count = 0;
};
