/*
 * Gives a face part private copies of its meshes' first vertex buffers and swaps them in at draw
 * time. Init walks the meshes of the control's model data and stores one counted copy, or null, at
 * each mesh's own index; Apply turns the mesh pointer it is handed back into that index and binds
 * the copy found there. The array and its count are set up together and torn down together by
 * Release, so a mesh index below the count is enough to read the array. Apply returns false
 * without touching the context when there is no copy to bind.
 */
#include "Title/Source/Game/FaceGen/AppFgFlverVertex.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace AppFgFlverVertexDetail {
constexpr DWORD kLockReadOnly = 0x10;

// A copy of the mesh's first vertex buffer, or null. Only a mesh whose vertices start its buffer
// is copied: the copy is bound at offset 0 and the morph writes it from vertex 0.
ZKGR::ZKVertexBuffer* CopyBuffer(const Flver::FlverModelData& flver, const Flver::MdlPrim2Entry& mesh) {
    const Flver::MdlVtxBuf2& buffers = flver.GetVertexBuffers();
    if (mesh.vertexBufferCount == 0 || mesh.vertexBufferIndices == nullptr) return nullptr;
    if (mesh.vertexBufferIndices[0] >= buffers.GetCount()) return nullptr;
    const Flver::MdlVtxBufEntry& source = buffers.Get(mesh.vertexBufferIndices[0]);
    if (source.vertexBuffer == nullptr || source.vertexBuffer->GetNative() == nullptr || source.firstVertex != 0)
        return nullptr;
    // Widened before multiplying so that a huge vertex count cannot wrap 32 bits and slip past the
    // size test below: 0x10000001 vertices of 32 bytes would wrap to just 32.
    const zk_uint64 size = zk_uint64{source.vertexCount} * source.vertexSize;
    if (size == 0 || size > source.vertexBuffer->GetByteSize()) return nullptr;
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (allocator == nullptr || device == nullptr) return nullptr;
    void* bytes = nullptr;
    IDirect3DVertexBuffer9* native = source.vertexBuffer->GetNative();
    if (native->Lock(0, static_cast<UINT>(size), &bytes, kLockReadOnly) != 0 || bytes == nullptr) return nullptr;
    auto* copy = ZKGR::NewGfxObject<ZKGR::ZKVertexBuffer>(allocator, device, allocator);
    if (copy != nullptr) {
        // This reference passes to the caller and is given back in Release; the Unref below drops
        // it when the data cannot be created.
        copy->AddRef();
        if (!copy->CreateWithData(bytes, static_cast<zk_uint32>(size))) {
            copy->Unref();
            copy = nullptr;
        }
    }
    // The locked bytes are the source for CreateWithData, so the lock ends only after it, whether
    // or not a copy was made.
    native->Unlock();
    return copy;
}
}  // namespace AppFgFlverVertexDetail

bool AppFgFlverVertex::Init(AppFlverModelCtrl* control) {
    Release();
    // Set before the model data is looked at, so GetControl answers even for a control without
    // model data, which counts as success with no meshes.
    m_control = control;
    AppFlverModelData* data = control != nullptr ? control->GetModelData() : nullptr;
    const Flver::FlverModelData* flver = data != nullptr ? data->GetFlver(0) : nullptr;
    if (flver == nullptr) return true;
    const Flver::MdlPrim2& meshes = flver->GetMeshes();
    if (meshes.count == 0) return true;
    m_buffers = static_cast<ZKGR::ZKVertexBuffer**>(m_allocator->Allocate(sizeof(ZKGR::ZKVertexBuffer*) * meshes.count));
    if (m_buffers == nullptr) return false;
    // Raised only once the array exists: after a failed allocation it stays zero, and Release and
    // GetBuffer never index a null array.
    m_meshCount = meshes.count;
    for (zk_uint32 i = 0; i < m_meshCount; ++i) m_buffers[i] = AppFgFlverVertexDetail::CopyBuffer(*flver, meshes.entries[i]);
    return true;
}

void AppFgFlverVertex::Release() {
    for (zk_uint32 i = 0; i < m_meshCount; ++i) {
        if (m_buffers[i] != nullptr) m_buffers[i]->Unref();
    }
    if (m_buffers != nullptr) m_allocator->Free(m_buffers);
    m_buffers = nullptr;
    m_meshCount = 0;
    m_control = nullptr;
}

bool AppFgFlverVertex::Apply(FlverModelDC* parameters, zk_int32 stream, zk_uint32 /*byteOffset*/, const void* buffer,
                             const void* mesh, MdlMaterial* /*material*/) {
    if (stream != 0 || parameters == nullptr || parameters->context == nullptr || m_control == nullptr) return false;
    AppFlverModelData* data = m_control->GetModelData();
    const Flver::FlverModelData* flver = data != nullptr ? data->GetFlver(0) : nullptr;
    if (flver == nullptr || buffer == nullptr || mesh == nullptr) return false;
    // Only meshes of the main model are ours; another model's mesh draws its own buffer.
    const Flver::MdlPrim2& meshes = flver->GetMeshes();
    const auto* entry = static_cast<const Flver::MdlPrim2Entry*>(mesh);
    if (entry < meshes.entries || entry >= meshes.entries + meshes.count) return false;
    // The position in the mesh array is the key: a pointer equal to meshes.entries + 3 gives index
    // 3 and so m_buffers[3].
    const zk_uint32 index = static_cast<zk_uint32>(entry - meshes.entries);
    if (index >= m_meshCount || m_buffers[index] == nullptr) return false;
    const auto* source = static_cast<const Flver::MdlVtxBufEntry*>(buffer);
    return parameters->context->SetStreamSource(0, m_buffers[index], 0, source->vertexSize);
}
