// A generated face part's own copy of its model's vertex buffers, one per mesh, into which the
// face morph is written. As the part's vertex-stream patch it binds the copy as stream 0 in
// place of the shared model's buffer.
//
// Contract: main thread only. Init copies every mesh's first vertex buffer once (O(bytes)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKVertexBuffer;
}
class AppFlverModelCtrl;

class AppFgFlverVertex : public Flver::FlverModelVertexStreamPatch {
public:
    explicit AppFgFlverVertex(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~AppFgFlverVertex() override { Release(); }
    AppFgFlverVertex(const AppFgFlverVertex&) = delete;
    AppFgFlverVertex& operator=(const AppFgFlverVertex&) = delete;

    // One copy per mesh of the control's model data. A mesh whose buffer cannot be copied keeps
    // an empty entry (it draws the shared buffer); false only when the array cannot be had.
    bool Init(AppFlverModelCtrl* control);
    void Release();

    bool Apply(FlverModelDC* parameters, zk_int32 stream, zk_uint32 byteOffset, const void* buffer, const void* mesh,
               MdlMaterial* material) override;

    zk_uint32 GetMeshCount() const { return m_meshCount; }
    // The copy of a mesh, or null (no copy, or mesh past the count).
    ZKGR::ZKVertexBuffer* GetBuffer(zk_uint32 mesh) const { return mesh < m_meshCount ? m_buffers[mesh] : nullptr; }
    AppFlverModelCtrl* GetControl() const { return m_control; }

private:
    ZKKR::ZKAllocator* m_allocator;
    AppFlverModelCtrl* m_control = nullptr;
    ZKGR::ZKVertexBuffer** m_buffers = nullptr;
    zk_uint32 m_meshCount = 0;
};
