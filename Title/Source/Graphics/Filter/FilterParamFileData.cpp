#include "Title/Source/Graphics/Filter/FilterParamFileData.h"

#include <new>

FilterParamFileData* FilterParamFileData::Init(ZKKR::ZKAllocator* allocator) {
    m_reader.Reset();
    m_bytes.Free();
    m_allocator = allocator;
    // Rebinds the holder to the allocator (it holds nothing at this point).
    m_bytes.~Memory();
    new (&m_bytes) Memory(allocator);
    m_mapId = -1;
    m_loaded = 0;
    return this;
}

bool FilterParamFileData::LoadFromBytes(const void* bytes, zk_size_t size) {
    // The reader must not outlive the copy it reads.
    m_reader.Reset();
    // One block: CopyFrom frees the earlier copy and holds nothing when it fails.
    if (!m_bytes.CopyFrom(bytes, size)) return false;
    if (!m_reader.Open(m_bytes.GetData(), m_bytes.GetSize())) {
        // A refused file is not kept, so it never looks loaded and Unload has nothing to free.
        m_reader.Reset();
        m_bytes.Free();
        return false;
    }
    m_loaded = 1;
    return true;
}

void FilterParamFileData::Unload() {
    m_reader.Reset();
    m_bytes.Free();
}

void FilterParamFileData::Destroy() { Unload(); }
