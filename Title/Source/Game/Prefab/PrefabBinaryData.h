// One prefab file in memory: a copy of its bytes on an allocator and the project handle over it.
// Reference-counted; a counted one is created on the allocator it is given, and the last release
// frees the copy and the object to it.
// SetData costs a copy and one linear check of the file.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"

namespace ZKKR {
class ZKAllocator;
}

class PrefabBinaryData : public ZKUT::ZKReferenceCountObject {
public:
    explicit PrefabBinaryData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~PrefabBinaryData() override;
    // Destroys the object and frees it to its allocator.
    void DeleteSelf() override;

    // Copies the bytes into a new block (alignment 4) of the allocator, attaches a project to the
    // copy and checks it. On any failure (no block, a file the project refuses) the copy is freed,
    // the previous data stays and the answer is false.
    bool SetData(const void* bytes, zk_uint32 size);

    const PrefabLib::PfPrefabProject& GetProject() const { return m_project; }
    const zk_uint8* GetData() const { return m_data; }
    zk_uint32 GetSize() const { return m_project.GetFileSize(); }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    zk_uint8* m_data = nullptr;
    PrefabLib::PfPrefabProject m_project;
    ZKKR::ZKAllocator* m_allocator;
};
