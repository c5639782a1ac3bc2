#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace Flver {

FlverModelData::FlverModelData(ZKKR::ZKAllocator* allocator)
    : m_indexBuffers(allocator), m_vertexBuffers(allocator), m_declarations(allocator), m_allocator(allocator) {}
FlverModelData::~FlverModelData() {}
void FlverModelData::DeleteSelf() {}
bool FlverModelData::Load(const void*, zk_size_t, FlverResourceFactory*) { return false; }
void FlverModelData::Clear() {}
void MdlIdxBuf2::Clear() {}
void MdlVtxBuf2::Clear() {}
void MdlVtxDecl2::Clear() {}

}  // namespace Flver
