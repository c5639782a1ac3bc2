#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/System/ZKRegistryImpl.h"

namespace ZKUserPreferenceServiceDetail {

ZKKR::ZKAllocator* g_userPreferenceHeap = nullptr;
zk_uint32 g_nextUserHandle = 0;

ZKKR::ZKAllocator* PreferenceHeapOrSystem() {
    if (g_userPreferenceHeap == nullptr) g_userPreferenceHeap = GetSystemHeapAllocator();
    return g_userPreferenceHeap;
}

}  // namespace ZKUserPreferenceServiceDetail

namespace ZKUP {

void SetUserPreferenceHeap(ZKKR::ZKAllocator* heap) { ZKUserPreferenceServiceDetail::g_userPreferenceHeap = heap; }

ZKKR::ZKAllocator* GetUserPreferenceHeap() { return ZKUserPreferenceServiceDetail::g_userPreferenceHeap; }

UserHandle NextUserHandle() {
    zk_uint32 handle = __atomic_fetch_add(&ZKUserPreferenceServiceDetail::g_nextUserHandle, 1u, __ATOMIC_RELAXED);
    if (static_cast<UserHandle>(handle) == kInvalidUserHandle)
        handle = __atomic_fetch_add(&ZKUserPreferenceServiceDetail::g_nextUserHandle, 1u, __ATOMIC_RELAXED);
    return static_cast<UserHandle>(handle);
}

ZKUserPreferenceService* ZKUserPreferenceService::GetInstance() {
    // The singleton's teardown runs with the process's other singletons in the runtime's exit
    // phase 1.
    return ZKUT::ZKSingleton<ZKUserPreferenceService>::GetInstance();
}

ZKUserPreferenceService::ZKUserPreferenceService()
    : ZKUserPreferenceService(ZKUserPreferenceServiceDetail::PreferenceHeapOrSystem()) {}

ZKUserPreferenceService::ZKUserPreferenceService(ZKKR::ZKAllocator* heap)
    : m_heap(heap), m_registries(heap), m_active(ZKStdAllocator<UserHandle>(heap)), m_notifyService(nullptr) {
    m_notifyService = new (heap) ZKUserPreferenceNotifyServiceImpl(heap);
    if (m_notifyService == nullptr) ZK_PANIC("Cannot create notify service...");
}

ZKUserPreferenceService::~ZKUserPreferenceService() {
    for (auto& entry : m_registries) ZKKR::DeleteObject(entry.second, m_heap);
    m_registries.clear();
    m_active.clear();
    ZKKR::DeleteObject(m_notifyService, m_heap);
}

UserHandle ZKUserPreferenceService::CreateUser() {
    const UserHandle handle = NextUserHandle();
    ZKRegistryImpl* registry = CreateRegistry(m_heap, handle);
    if (registry != nullptr) m_notifyService->AddListener(registry);
    m_registries.insert(handle, static_cast<ZKRegistry*>(registry));
    return handle;
}

bool ZKUserPreferenceService::ActivateUser(UserHandle user) {
    if (IsActive(user)) return false;
    const auto found = m_registries.find(user);
    if (found == m_registries.end() || found->second == nullptr) return false;
    m_active.push_back(user);
    return true;
}

void ZKUserPreferenceService::DeactivateAll() { m_active.clear(); }

UserHandle ZKUserPreferenceService::GetActiveUser(zk_uint32 index) {
    if (index >= m_active.size()) return kInvalidUserHandle;
    return *std::next(m_active.begin(), index);
}

bool ZKUserPreferenceService::IsActive(UserHandle user) {
    return std::find(m_active.begin(), m_active.end(), user) != m_active.end();
}

ZKRegistry* ZKUserPreferenceService::GetRegistry(UserHandle user) {
    const auto found = m_registries.find(user);
    return found != m_registries.end() ? found->second : nullptr;
}

void ZKUserPreferenceService::DestroyAllUsers() {
    m_active.clear();
    for (auto& entry : m_registries) {
        if (entry.second == nullptr) continue;
        m_notifyService->RemoveListener(entry.second);
        ZKKR::DeleteObject(entry.second, m_heap);
    }
    m_registries.clear();
}

}  // namespace ZKUP
