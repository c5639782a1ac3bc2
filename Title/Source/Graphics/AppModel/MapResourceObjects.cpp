/*
 * Turns the bytes of a finished file read into a parsed object, a map layout or a navigation
 * graph, and frees it on release or destruction. A failed parse leaves no object behind, and the
 * memory size is then reported as 0.
 */
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"

MsbFileCap::~MsbFileCap() { FreeLayout(); }

bool MsbFileCap::OnFileRead(void* data, zk_uint32 size) {
    FreeLayout();
    // Tested as signed, so sizes from 0x80000000 up are refused along with 0.
    if (data == nullptr || static_cast<zk_int32>(size) <= 0) {
        m_result = kMsbNoData;
        return false;
    }
    ZKKR::ZKAllocator* allocator = GetFileDataAllocator();
    void* block = allocator != nullptr ? allocator->Allocate(sizeof(MsbData)) : nullptr;
    if (block == nullptr) {
        m_result = kMsbNoMemory;
        return false;
    }
    MsbData* layout = new (block) MsbData(allocator);
    m_result = layout->Load(data, size);
    if (m_result == kMsbLoaded) {
        m_data = layout;
        return true;
    }
    // Placement new needs the destructor and the free as separate steps; m_result keeps the code
    // from Load.
    layout->~MsbData();
    allocator->Free(block);
    return false;
}

void MsbFileCap::FreeLayout() {
    if (m_data == nullptr) return;
    // Fetched first, because the layout that knows its allocator is about to be destroyed.
    ZKKR::ZKAllocator* allocator = m_data->GetAllocator();
    m_data->~MsbData();
    allocator->Free(m_data);
    m_data = nullptr;
}

void MsbFileCap::ReleaseData() {
    FreeLayout();
    FileResourceObject::ReleaseData();
}

zk_uint32 MsbFileCap::GetMainMemorySize() const { return m_data != nullptr ? m_data->GetSize() : 0; }

NgpFileCap::~NgpFileCap() { ZKUT::DropRef(m_graphData); }

bool NgpFileCap::OnFileRead(void* data, zk_uint32 size) {
    // An empty read returns before the drop, so a graph loaded earlier stays.
    if (data == nullptr || size == 0) return false;
    ZKUT::DropRef(m_graphData);
    NvNaviGraphData* graph = NvNaviGraphData::Create(GetFileDataAllocator());
    if (graph == nullptr) return false;
    ZKUT::HoldRef(m_graphData, graph);
    if (m_graphData->Load(data, size)) return true;
    ZKUT::DropRef(m_graphData);
    return false;
}

void NgpFileCap::ReleaseData() {
    ZKUT::DropRef(m_graphData);
    FileResourceObject::ReleaseData();
}

zk_uint32 NgpFileCap::GetMainMemorySize() const { return m_graphData != nullptr ? m_graphData->GetImageSize() : 0; }
