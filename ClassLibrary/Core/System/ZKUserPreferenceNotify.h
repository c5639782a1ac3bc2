// Users of the preference service and the listeners that follow their sign-in state.
#pragma once

#include <list>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKUP {

// A local user. Handles come from one process-wide counter and are never handed out twice
// (the counter skips -1, the invalid handle).
typedef zk_int32 UserHandle;
constexpr UserHandle kInvalidUserHandle = -1;

// Sign-in states: 0 is signed out; the online layer treats every state but 2 as signed out.
constexpr zk_int32 kSignedOut = 0;

// What follows user state changes. Nothing in the system raises these notifications: a platform
// layer (or a test) calls them through the notify service's listener list.
class ZKUserPreferenceNotifyListener {
public:
    virtual ~ZKUserPreferenceNotifyListener() {}
    virtual void OnUserStateChanged(UserHandle user, zk_int32 state) = 0;
    // An event no listener of the system handles.
    virtual void OnUserEvent(zk_int32 argument) = 0;
    virtual void OnSignInChanged(zk_int32 previousState, zk_int32 newState) = 0;
};

// The subscribers to user state changes, in order of subscription (a listener added twice is
// listed twice). Adding and removing take the service's mutex; removal is O(n).
class ZKUserPreferenceNotifyService {
public:
    typedef std::list<ZKUserPreferenceNotifyListener*, ZKStdAllocator<ZKUserPreferenceNotifyListener*>> ListenerList;

    explicit ZKUserPreferenceNotifyService(ZKKR::ZKAllocator* heap);
    virtual ~ZKUserPreferenceNotifyService() {}

    // False for null; else appends the listener.
    bool AddListener(ZKUserPreferenceNotifyListener* listener);
    // Removes the first occurrence; true when there was one.
    bool RemoveListener(ZKUserPreferenceNotifyListener* listener);
    // Stores a word that nothing in the system reads.
    void SetMode(zk_uint32 mode);

    // A copy of the list, for whoever delivers notifications.
    ListenerList GetListeners();
    zk_uint32 GetMode();

protected:
    ListenerList m_listeners;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    zk_uint32 m_mode;
};

// The service the preference service creates; it adds words that only a platform layer would use.
class ZKUserPreferenceNotifyServiceImpl : public ZKUserPreferenceNotifyService {
public:
    explicit ZKUserPreferenceNotifyServiceImpl(ZKKR::ZKAllocator* heap);
    ~ZKUserPreferenceNotifyServiceImpl() override {}

protected:
    // Kept for a platform layer that delivers notifications; nothing here reads them.
    ZKKR::ZKAllocator* m_heap;
    UserHandle m_user;
    zk_int32 m_word1;
    zk_int32 m_word2;
};

}  // namespace ZKUP
