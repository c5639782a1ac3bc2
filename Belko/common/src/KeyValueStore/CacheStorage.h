// Raw storage areas for the key-value store: bytes at offsets, with no header or index of their own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"

namespace Belko {
namespace Client {

// Results of the storage operations: 0 the whole size moved, 2 and 3 a partial transfer, 4 an
// area outside the storage, a null stream or a storage error.
class ICacheStorage {
public:
    virtual ~ICacheStorage() {}
    // Copies min(size, unread bytes of source) to offset and consumes them.
    virtual zk_int32 Write(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* source) = 0;
    // Copies min(size, free space of destination) from offset.
    virtual zk_int32 Read(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* destination) = 0;
    virtual zk_int32 Clear(zk_uint32 offset, zk_uint32 size) = 0;
};

class RamCacheStorage : public ICacheStorage {
public:
    explicit RamCacheStorage(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~RamCacheStorage() override;
    RamCacheStorage(const RamCacheStorage&) = delete;
    RamCacheStorage& operator=(const RamCacheStorage&) = delete;

    // Without a buffer one of size bytes is allocated and owned.
    bool Initialize(void* buffer, zk_uint32 size);
    zk_uint8* GetBuffer() const { return m_buffer; }

    zk_int32 Write(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* source) override;
    zk_int32 Read(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* destination) override;
    zk_int32 Clear(zk_uint32 offset, zk_uint32 size) override;

private:
    bool CheckArea(zk_uint32 offset, zk_uint32 size) const;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_buffer = nullptr;
    zk_uint32 m_size = 0;
    bool m_ownsBuffer = false;
};

}  // namespace Client
}  // namespace Belko
