/*
 * Builds two heaps under the application's network heap, one for jobs and one for the library, and
 * hands out allocators over them by index. The heap objects live in blocks from m_allocator, while
 * their memory comes from the parent heap. Initialize undoes a partial build through TearDown,
 * which the destructor also runs.
 */
#include "Title/Source/Network/Server/NetSvrMemory.h"

#include <new>

#include "Framework/Source/Memory/AppMemoryManager.h"

NetSvrMemory::~NetSvrMemory() { TearDown(); }

bool NetSvrMemory::Initialize() {
    // A second call is refused while the heaps stand; after TearDown it can build them again.
    if (m_jobHeap != nullptr || m_allocator == nullptr) return false;
    HeapMemory* parent = AppMemoryManager::GetHeap(kAppHeapNetwork);
    if (parent == nullptr) return false;
    void* jobBlock = m_allocator->Allocate(sizeof(NetSvrJobHeapMemory));
    if (jobBlock == nullptr) return false;
    m_jobHeap = new (jobBlock) NetSvrJobHeapMemory(0);
    if (!m_jobHeap->CreateFromParent(parent, kJobHeapSize, "NetworkJob")) {
        TearDown();
        return false;
    }
    // A refused registration does not fail the call; the result is kept so that TearDown
    // unregisters only what was registered.
    m_jobRegistered = AppMemoryManager::RegisterHeap(m_jobHeap);
    void* libraryBlock = m_allocator->Allocate(sizeof(NetSvrLibraryHeapMemory));
    if (libraryBlock == nullptr) {
        TearDown();
        return false;
    }
    m_libraryHeap = new (libraryBlock) NetSvrLibraryHeapMemory(0);
    if (!m_libraryHeap->CreateFromParent(parent, kLibraryHeapSize, "NetworkLib")) {
        TearDown();
        return false;
    }
    m_libraryRegistered = AppMemoryManager::RegisterHeap(m_libraryHeap);
    m_allocators[0] = m_jobHeap->GetAllocator();
    m_allocators[1] = m_libraryHeap->GetAllocator();
    // Rebuilt in place over the library heap's allocator, so slot 2 wraps the allocator that slots
    // 1 and 3 give directly.
    m_back.~ZKBackAllocator();
    ::new (static_cast<void*>(&m_back)) ZKKR::ZKBackAllocator(m_allocators[1]);
    m_allocators[2] = &m_back;
    m_allocators[3] = m_libraryHeap->GetAllocator();
    return true;
}

ZKKR::ZKAllocator* NetSvrMemory::GetAllocator(zk_int32 index) const {
    return index >= 0 && index < kAllocatorCount ? m_allocators[index] : nullptr;
}

void NetSvrMemory::TearDown() {
    // Cleared first, so GetAllocator answers null once the heaps go.
    for (ZKKR::ZKAllocator*& allocator : m_allocators) allocator = nullptr;
    if (m_libraryHeap != nullptr) {
        if (m_libraryRegistered) AppMemoryManager::UnregisterHeap(m_libraryHeap);
        m_libraryHeap->Release();
        m_libraryHeap->~NetSvrLibraryHeapMemory();
        m_allocator->Free(m_libraryHeap);
        m_libraryHeap = nullptr;
        m_libraryRegistered = false;
    }
    if (m_jobHeap != nullptr) {
        if (m_jobRegistered) AppMemoryManager::UnregisterHeap(m_jobHeap);
        m_jobHeap->Release();
        m_jobHeap->~NetSvrJobHeapMemory();
        m_allocator->Free(m_jobHeap);
        m_jobHeap = nullptr;
        m_jobRegistered = false;
    }
}
