/*
 * Copies a binder's control entry to the temporary heap, parses it into one heap-held record and
 * measures the heap space that record took.
 */
#include "Title/Source/Game/FaceGen/FaceGenCtl.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Game/FaceGen/FaceGenBinderEntry.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenFileReaders.h"

FaceGenCtl::~FaceGenCtl() { Release(); }

void FaceGenCtl::Release() {
    ZKKR::DeleteObject(m_data, m_allocator);
    m_data = nullptr;
    m_memoryUsed = 0;
}

bool FaceGenCtl::Load(BinderMemoryReader& reader) {
    // Dropped before any check, so a failed reload leaves no old control set behind.
    Release();
    if (m_allocator == nullptr) return false;
    if (!SeekFaceGenBinderEntry(reader, u".ctl")) return false;
    Memory bytes(kAppHeapTemp);
    const zk_uint32 read = reader.ReadEntry(bytes);
    if (read == 0) return false;
    ZKKR::ZKAllocator* faceGen = GetFaceGenAllocator();
    const zk_uint32 freeBefore = m_allocator->GetFreeSize();
    m_data = new (m_allocator) FaceGenCtlData();
    if (m_data == nullptr) return false;
    const zk_uint32 faceGenBefore = faceGen->GetFreeSize();
    // Success does not promise statistics: a damaged tail still returns true with their loaded
    // flag at 0.
    if (!ReadCtlFile(bytes.GetData(), read, *m_data)) {
        Release();
        return false;
    }
    zk_int64 used = static_cast<zk_int64>(freeBefore) - m_allocator->GetFreeSize();
    // On a shared heap the first difference already includes the lists; adding the second would
    // count them twice.
    if (faceGen->GetHeapId() != m_allocator->GetHeapId()) {
        used += static_cast<zk_int64>(faceGenBefore) - faceGen->GetFreeSize();
    }
    m_memoryUsed = static_cast<zk_int32>(used);
    return true;
}
