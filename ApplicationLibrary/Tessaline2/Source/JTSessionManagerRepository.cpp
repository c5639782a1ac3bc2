#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"

namespace ZKJTD {

SessionManagerRepository* SessionManagerRepository::GetInstance() {
    // Lives for the process: ids must stay unique across every session the process ever makes.
    static SessionManagerRepository repository;
    return &repository;
}

zk_uint32 SessionManagerRepository::NextSessionId() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_nextSessionId++;
}

zk_uint32 SessionManagerRepository::NextMemberId() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_nextMemberId++;
}

}  // namespace ZKJTD
