// Raw storage areas for the key-value store: bytes at offsets, with no header or index of their own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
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

// A temporary file of the default disk device, created private (0600) because it holds server
// answers in plain text, and deleted when the storage is destroyed.
class DiskCacheStorage : public ICacheStorage {
public:
    explicit DiskCacheStorage(ZKKR::ZKAllocator* allocator);
    ~DiskCacheStorage() override;
    DiskCacheStorage(const DiskCacheStorage&) = delete;
    DiskCacheStorage& operator=(const DiskCacheStorage&) = delete;

    // Creates the file and extends it to size bytes.
    bool Initialize(zk_uint32 size);
    // The file's path; empty before Initialize.
    const ZKTX::ZKWString& GetPath() const { return m_file.GetName(); }

    zk_int32 Write(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* source) override;
    zk_int32 Read(zk_uint32 offset, zk_uint32 size, ZKIO::ZKStreamBuffer* destination) override;
    zk_int32 Clear(zk_uint32 offset, zk_uint32 size) override;

private:
    bool CheckArea(zk_uint32 offset, zk_uint32 size) const;
    void DeleteFile();

    ZKKR::ZKAllocator* m_allocator;
    FileHandle m_file;       // the output side
    FileHandle m_inputFile;  // the same path, for the input side
    ZKIO::ZKFileOutputStream m_output;
    ZKIO::ZKFileInputStream m_input;
    ZKKR::ZKPlainLightMutex m_mutex;
    zk_uint32 m_size = 0;
    bool m_initialized = false;
};

}  // namespace Client
}  // namespace Belko
