#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"

NgpFileCap::~NgpFileCap() { ZKUT::DropRef(m_graphData); }

bool NgpFileCap::OnFileRead(void* data, zk_uint32 size) {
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
