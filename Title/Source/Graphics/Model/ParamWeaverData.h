// Companion data blocks of a model, shared by reference count. ParamWeaverModelData keeps its own
// 16-byte aligned copy of the bytes it is given; ParamWeaverPhysicsData adopts a block made on its
// allocator and frees it when it goes. Both live on, and free to, the allocator they were made with.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}

class ParamWeaverModelData : public ZKUT::ZKReferenceCountObject {
public:
    explicit ParamWeaverModelData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~ParamWeaverModelData() override;
    void DeleteSelf() override;

    // Frees the previous block; with data and a nonzero size keeps a copy (false when it cannot be
    // allocated, leaving the holder empty); otherwise stays empty and answers true.
    bool SetData(const void* data, zk_uint32 size);
    const void* GetData() const { return m_data; }
    zk_uint32 GetSize() const { return m_size; }

private:
    ZKKR::ZKAllocator* m_allocator;
    void* m_data = nullptr;
    zk_uint32 m_size = 0;
};

class ParamWeaverPhysicsData : public ZKUT::ZKReferenceCountObject {
public:
    // data: a block from allocator (or null), freed on destruction.
    ParamWeaverPhysicsData(ZKKR::ZKAllocator* allocator, void* data, zk_uint32 size)
        : m_allocator(allocator), m_data(data), m_size(size) {}
    ~ParamWeaverPhysicsData() override;
    void DeleteSelf() override;

    const void* GetData() const { return m_data; }
    zk_uint32 GetSize() const { return m_size; }

private:
    ZKKR::ZKAllocator* m_allocator;
    void* m_data;
    zk_uint32 m_size;
};
