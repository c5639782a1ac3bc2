// Breakable-object files as file resources: the file is checked ("OBJB", version 1, 0) and kept
// whole in a counted block for the code that breaks map objects apart.
//
// Contract: main thread only. A damaged file leaves an empty PXBreakobjData and reports the read
// failed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Resource/FileResourceObject.h"

// The file's bytes in a 16-byte aligned block of the allocator, or nothing.
class PXBreakobjData : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint32 kHeaderSize = 6;

    explicit PXBreakobjData(ZKKR::ZKAllocator* allocator);
    ~PXBreakobjData() override;
    void DeleteSelf() override;

    // Frees what was held; empty bytes hold nothing and answer true. False (nothing held) for a
    // file shorter than its header, a wrong magic or version, or a failed allocation.
    bool Parse(const void* data, zk_uint32 size);
    const zk_uint8* GetData() const { return m_data; }
    zk_uint32 GetSize() const { return m_size; }

private:
    void Free();

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_data;
    zk_uint32 m_size;
};

class PXBreakobjResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(PXBreakobjResourceObject)

    // The path is both the resource's name and its file path.
    PXBreakobjResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~PXBreakobjResourceObject() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    // The held file's size (0 without one).
    zk_uint32 GetMainMemorySize() const override;

    PXBreakobjData* GetBreakobjData() const { return m_data; }

private:
    ZKKR::ZKAllocator* m_allocator;
    PXBreakobjData* m_data;
};
