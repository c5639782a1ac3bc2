#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"

#include <new>

NvNaviGraphData* NvNaviGraphData::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->Allocate(sizeof(NvNaviGraphData));
    return block != nullptr ? new (block) NvNaviGraphData(allocator) : nullptr;
}

NvNaviGraphData::NvNaviGraphData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_profiles(allocator) {}

NvNaviGraphData::~NvNaviGraphData() { Release(); }

void NvNaviGraphData::DeleteSelf() {
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~NvNaviGraphData();
    allocator->Free(this);
}

bool NvNaviGraphData::Load(const void*, zk_int64) { return false; }
void NvNaviGraphData::Release() {}
zk_int32 NvNaviGraphData::GetAreaKey() const { return kNvNoId; }
NvNaviGraphParts* NvNaviGraphData::GetPart(zk_int32) { return nullptr; }
const NvNaviGraphParts* NvNaviGraphData::GetPart(zk_int32) const { return nullptr; }
NvNaviGraphGate* NvNaviGraphData::GetGate(zk_int32) { return nullptr; }
const NvNaviGraphGate* NvNaviGraphData::GetGate(zk_int32) const { return nullptr; }
NvNaviGraphGateLink NvNaviGraphData::GetGateLink(zk_int32) const { return {0, kNvNoGate, kNvImpassableCost}; }
void NvNaviGraphData::SetGateLinkCost(zk_int32, zk_float32) {}
zk_int32 NvNaviGraphData::GetGateNode(zk_int32) const { return kNvNoId; }
zk_int32 NvNaviGraphData::GetPartGate(zk_int32) const { return kNvNoId; }
void NvNaviGraphData::Translate(const Vector4&) {}
void NvNaviGraphData::AddProfile(zk_int32) {}
void NvNaviGraphData::ReleaseProfile(zk_int32) {}
NvProfileCostTable* NvNaviGraphData::FindProfile(zk_int32) { return nullptr; }
const NvProfileCostTable* NvNaviGraphData::FindProfile(zk_int32) const { return nullptr; }
zk_int32 NvNaviGraphData::FindDirtyProfile() const { return kNvNoId; }
NvLinkState* NvNaviGraphData::GetLinkState(zk_int32, zk_int32) { return nullptr; }
const NvLinkState* NvNaviGraphData::GetLinkState(zk_int32, zk_int32) const { return nullptr; }
void NvNaviGraphData::RefreshDirty() {}
void NvNaviGraphData::SetTriangleFlags(const zk_int32*, zk_int32, zk_uint32) {}
void NvNaviGraphData::ClearTriangleFlags(const zk_int32*, zk_int32, zk_uint32) {}
void NvNaviGraphData::SetTriangleKind(const zk_int32*, zk_int32, zk_uint32) {}
NgpLoadResult NvNaviGraphData::LoadImage(const void*, zk_uint32) { return NgpLoadResult::kNoData; }
void NvNaviGraphData::EditTriangleFlags(const zk_int32*, zk_int32, zk_uint32, FlagEdit) {}
void NvNaviGraphData::MarkStale(const FlagChange*, zk_int32) {}
void NvNaviGraphData::DestroyProfile(NvProfileCostTable*) {}
