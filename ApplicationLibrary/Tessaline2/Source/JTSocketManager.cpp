#include "ApplicationLibrary/Tessaline2/Source/JTSocketManager.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"

namespace ZKJTD {

SocketManager* SocketManager::GetInstance() {
    static SocketManager manager;
    return &manager;
}

void SocketManager::Startup() {
    SocketManager* manager = GetInstance();
    ZKKR::ScopedLock lock(manager->m_mutex);
    ++manager->m_references;
}

void SocketManager::Shutdown() {
    SocketManager* manager = GetInstance();
    ZKKR::ScopedLock lock(manager->m_mutex);
    if (manager->m_references <= 0) return;
    if (--manager->m_references == 0)
        Log(ZKJT::LOG_LEVEL_INFO, u"参照者がなくなったのでSocketManagerをShutdownします。");
}

zk_int32 SocketManager::GetReferenceCount() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_references;
}

// No socket is ever bound, so no player holds an index and no port has a stream.
zk_int32 SocketManager::FindSocketIndex(const ZKJT::JTPlayerDataHandle&) const { return -1; }

ZKIO::ZKInputStream* SocketManager::GetInputStream(const JTDataType&, const ZKJT::JTPlayerDataHandle&, bool, bool) {
    return nullptr;
}

ZKIO::ZKOutputStream* SocketManager::GetOutputStream(const JTDataType&, const ZKJT::JTPlayerDataHandle&, bool, bool) {
    return nullptr;
}

void SocketManager::ReleaseInputStream(ZKIO::ZKInputStream*) {}
void SocketManager::ReleaseOutputStream(ZKIO::ZKOutputStream*) {}

bool SocketManager::GetQoSInfo(const JTDataType&, const ZKJT::JTPlayerDataHandle&, void*) { return false; }

bool SocketManager::GetSocketOption(const JTDataType&, zk_int32, void*, zk_uint32) { return false; }
bool SocketManager::SetSocketOption(const JTDataType&, zk_int32, const void*, zk_uint32) { return false; }

void SocketManager::RemoveListener(const JTDataType&, ManagerListener*) {}

}  // namespace ZKJTD
