/*
 * Places a list and its entry array in two blocks from one allocator, so teardown has to return
 * both by hand: DeleteSelf runs the destructor, which frees the entries, and then frees the list
 * itself.
 */
#include "Title/Source/Network/Server/NetSvrList.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

NetSvrList* NetSvrList::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->Allocate(sizeof(NetSvrList));
    if (block == nullptr) return nullptr;
    NetSvrList* list = ::new (block) NetSvrList(allocator);
    list->m_entries = static_cast<NetSvrServerEntry*>(allocator->Allocate(sizeof(NetSvrServerEntry) * kInitialCapacity));
    if (list->m_entries == nullptr) {
        list->~NetSvrList();
        allocator->Free(block);
        return nullptr;
    }
    list->m_capacity = kInitialCapacity;
    return list;
}

void NetSvrList::DeleteSelf() {
    // Copied first, because the member is gone once the destructor has run and the list's own
    // block is still to be freed.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~NetSvrList();
    allocator->Free(this);
}

NetSvrList::~NetSvrList() {
    if (m_entries != nullptr) m_allocator->Free(m_entries);
    m_entries = nullptr;
    m_count = m_capacity = 0;
}

bool NetSvrList::Add(const NetSvrServerEntry& entry) {
    if (m_count == m_capacity) {
        // Capacity goes 5, 10, 20; the sixth Add is the first to move the entries, which
        // invalidates pointers from GetEntry.
        const zk_uint32 grown = m_capacity * 2;
        auto* bigger = static_cast<NetSvrServerEntry*>(m_allocator->Allocate(sizeof(NetSvrServerEntry) * grown));
        if (bigger == nullptr) return false;
        if (m_count != 0) std::memcpy(bigger, m_entries, sizeof(NetSvrServerEntry) * m_count);
        m_allocator->Free(m_entries);
        m_entries = bigger;
        m_capacity = grown;
    }
    std::memcpy(&m_entries[m_count++], &entry, sizeof(NetSvrServerEntry));
    return true;
}
