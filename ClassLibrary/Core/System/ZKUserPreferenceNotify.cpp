#include "ClassLibrary/Core/System/ZKUserPreferenceNotify.h"

#include <algorithm>

namespace ZKUP {

ZKUserPreferenceNotifyService::ZKUserPreferenceNotifyService(ZKKR::ZKAllocator* heap)
    : m_listeners(ZKStdAllocator<ZKUserPreferenceNotifyListener*>(heap)), m_mode(0) {}

bool ZKUserPreferenceNotifyService::AddListener(ZKUserPreferenceNotifyListener* listener) {
    if (listener == nullptr) return false;
    ZKKR::ScopedLock lock(m_mutex);
    m_listeners.push_back(listener);
    return true;
}

bool ZKUserPreferenceNotifyService::RemoveListener(ZKUserPreferenceNotifyListener* listener) {
    ZKKR::ScopedLock lock(m_mutex);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end()) return false;
    m_listeners.erase(found);
    return true;
}

void ZKUserPreferenceNotifyService::SetMode(zk_uint32 mode) {
    ZKKR::ScopedLock lock(m_mutex);
    m_mode = mode;
}

ZKUserPreferenceNotifyService::ListenerList ZKUserPreferenceNotifyService::GetListeners() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_listeners;
}

zk_uint32 ZKUserPreferenceNotifyService::GetMode() {
    ZKKR::ScopedLock lock(m_mutex);
    return m_mode;
}

ZKUserPreferenceNotifyServiceImpl::ZKUserPreferenceNotifyServiceImpl(ZKKR::ZKAllocator* heap)
    : ZKUserPreferenceNotifyService(heap), m_heap(heap), m_user(kInvalidUserHandle), m_word1(-1), m_word2(0) {}

}  // namespace ZKUP
