// The local users of the program: one preference registry per user, the users made active, and
// the listeners of user state changes.
#pragma once

#include <list>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceNotify.h"
#include "ClassLibrary/Core/Util/ZKMap.h"

namespace ZKUP {

class ZKRegistry;

// The heap users and registries are created on. Set it before the service's first use; when it is
// still empty then, the system heap is taken.
void SetUserPreferenceHeap(ZKKR::ZKAllocator* heap);
ZKKR::ZKAllocator* GetUserPreferenceHeap();

// Owns every user's registry and the notify service. Used from the main thread only (the notify
// service guards its own list). Look-ups are O(log n) in the users; the active list is O(n).
class ZKUserPreferenceService {
public:
    // The process's service, built on first use; destroyed at shutdown, after which a request
    // panics "Dead Reference Detected.".
    static ZKUserPreferenceService* GetInstance();

    // On the preference heap (filled with the system heap when empty).
    ZKUserPreferenceService();
    // On the given heap. Panics "Cannot create notify service..." when the heap has no room for it.
    explicit ZKUserPreferenceService(ZKKR::ZKAllocator* heap);
    virtual ~ZKUserPreferenceService();
    ZKUserPreferenceService(const ZKUserPreferenceService&) = delete;
    ZKUserPreferenceService& operator=(const ZKUserPreferenceService&) = delete;

    // A new user with its registry, subscribed to the notify service. When the registry cannot be
    // allocated the handle is still handed out; it then has no registry and cannot be activated.
    UserHandle CreateUser();
    // True when the user exists with a registry and was not active yet.
    bool ActivateUser(UserHandle user);
    void DeactivateAll();
    // The user at that position of the activation order; the invalid handle past its end.
    UserHandle GetActiveUser(zk_uint32 index);
    bool IsActive(UserHandle user);
    // Null for a handle the service does not hold.
    ZKRegistry* GetRegistry(UserHandle user);
    // Deactivates everyone, then unsubscribes, destroys and frees every registry in handle order.
    void DestroyAllUsers();
    ZKUserPreferenceNotifyService* GetNotifyService() { return m_notifyService; }

private:
    void Construct();

    ZKKR::ZKAllocator* m_heap;
    ZKMap<UserHandle, ZKRegistry*> m_registries;
    std::list<UserHandle, ZKStdAllocator<UserHandle>> m_active;
    ZKUserPreferenceNotifyService* m_notifyService;
};

// The next handle of the process-wide counter (0, 1, ..., skipping -1).
UserHandle NextUserHandle();

}  // namespace ZKUP
