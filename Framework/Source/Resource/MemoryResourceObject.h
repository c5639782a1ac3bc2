// A file's bytes kept in a memory block of its own: material binders, sound and message data and
// any file another object parses later.
//
// Contract: main thread only. The block (16-byte aligned) is the only storage; it is freed on
// unload. A load whose block cannot be allocated fails.
#pragma once

#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class MemoryResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MemoryResourceObject)

    // The block is bound to dataAllocator; the file part gets no data allocator.
    MemoryResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* dataAllocator);

    Memory& GetMemory() { return m_memory; }
    const Memory& GetMemory() const { return m_memory; }
    ZKKR::ZKAllocator* GetDataAllocatorOfBlock() const { return m_dataAllocator; }

    void ReleaseData() override;
    void DoUnload() override { ReleaseData(); }
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    bool OnFileRead(void* data, zk_uint32 size) override;

private:
    ZKKR::ZKAllocator* m_dataAllocator;
    Memory m_memory;
};
