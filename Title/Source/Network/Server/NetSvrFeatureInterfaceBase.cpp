/*
 * Manages the lifetime of the sign interfaces' push buffer, which is placed in allocator memory,
 * and passes pushes in and out of it. Until MakePushBuffer succeeds, storing and dispatching do
 * nothing.
 */
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"

NetSvrSignInterface::~NetSvrSignInterface() {
    if (m_pushes == nullptr) return;
    // Read before the destructor call, since the buffer's members are gone afterwards.
    ZKKR::ZKAllocator* allocator = m_pushes->GetAllocator();
    m_pushes->~NetSvrSummonSignPushNotifyBuffer();
    if (allocator != nullptr) allocator->Free(m_pushes);
    m_pushes = nullptr;
}

bool NetSvrSignInterface::MakePushBuffer() {
    m_pushRegistered = true;
    // A repeated call keeps the existing buffer and the pushes in it.
    if (m_pushes != nullptr) return true;
    ZKKR::ZKAllocator* allocator = GetAllocator();
    void* block = allocator != nullptr ? allocator->Allocate(sizeof(NetSvrSummonSignPushNotifyBuffer)) : nullptr;
    if (block == nullptr) return false;
    m_pushes = ::new (block) NetSvrSummonSignPushNotifyBuffer(allocator);
    return true;
}

void NetSvrSignInterface::StorePush(zk_int32 type, const void* record, zk_uint32 size) {
    if (m_pushes != nullptr) m_pushes->StorePush(type, record, size);
}

void NetSvrSignInterface::DispatchPushes(INetSvrSummonSignReceiver& receiver) {
    if (m_pushes == nullptr) return;
    m_pushes->Lock();
    m_pushes->FlushTo(receiver);
    m_pushes->Unlock();
}
