// The session manager's repository, as far as sessions and members need it: the two id counters.
// Both start at 1 and only grow, so an id is never handed out twice in a process. The session
// manager that will own it and keep its session list is not built yet; until then the process
// keeps one repository.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJTD {

class SessionManagerRepository {
public:
    SessionManagerRepository() : m_nextSessionId(1), m_nextMemberId(1) {}
    virtual ~SessionManagerRepository() {}

    static SessionManagerRepository* GetInstance();

    // Each returns the counter and moves it on by one, under the repository's lock.
    zk_uint32 NextSessionId();
    zk_uint32 NextMemberId();

private:
    zk_uint32 m_nextSessionId;
    zk_uint32 m_nextMemberId;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKJTD
