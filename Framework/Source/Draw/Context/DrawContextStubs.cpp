// Bodies arrive with the immediate context, the sampler table and the declaration cache.
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"

DrawContext::DrawContext(ZKGR::ZKDrawDevice* device) : m_device(device), m_saved{}, m_savedCount{} {}
DrawContext::~DrawContext() {}
// Gives the fixed answer false and leaves all six outputs unwritten, so a caller must test the
// result before reading them.
bool DrawNullContext::GetViewport(zk_int32*, zk_int32*, zk_int32*, zk_int32*, zk_float32*, zk_float32*) {
    return false;
}
SamplerStateTable::~SamplerStateTable() {}
// Answers false without touching the allocator, so no memory has to be given back in Release.
bool SamplerStateTable::Init(ZKKR::ZKAllocator*) { return false; }
// Null for every description, so no handle from here may be dereferenced.
const SamplerStateDesc* SamplerStateTable::GetHandle(const SamplerStateDesc&) { return nullptr; }
void SamplerStateTable::Release() {}
const SamplerStateDesc* SamplerStateTable::GetEntry(zk_int32) const { return nullptr; }
FlverVertexDeclarationCache::FlverVertexDeclarationCache(ZKGR::ZKDrawDevice* owner, ZKKR::ZKAllocator* allocator)
    : m_owner(owner), m_allocator(allocator) {}
FlverVertexDeclarationCache::~FlverVertexDeclarationCache() {}
// Null hands over no reference, so the caller has nothing to release.
ZKGR::ZKVertexDeclaration* FlverVertexDeclarationCache::GetOrCreate(const FlverLayoutMember*, zk_uint32) {
    return nullptr;
}
void FlverVertexDeclarationCache::Clear() {}
