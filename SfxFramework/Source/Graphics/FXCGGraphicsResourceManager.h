// The effect framework's general graphics-resource manager: tables filled at initialisation (the
// program index of each shader kind, six values holding the draw-group ids of the set-up record),
// blend codes by rule, and the shared object and three geometry sets the adapter hands it. It
// looks no resource up: every texture request answers none. Every operation is O(1); main thread
// only. Destruction releases the geometry sets from the last to the first, then the shared
// object.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXGraphicsResourceManager.h"

namespace FX4CG {

class FXCGGraphicsResourceManager : public FFX::FXGraphicsResourceManager {
public:
    static constexpr zk_int32 kShaderKindCount = 19;
    static constexpr zk_int32 kValueCount = 6;
    static constexpr zk_int32 kDrawGroupKindCount = 4;

    FXCGGraphicsResourceManager();
    ~FXCGGraphicsResourceManager() override;
    FXCGGraphicsResourceManager(const FXCGGraphicsResourceManager&) = delete;
    FXCGGraphicsResourceManager& operator=(const FXCGGraphicsResourceManager&) = delete;

    // The program table below; the values 0, the record's words 5, 2, 3, 4 and 1 (so 0, 0 and the
    // draw-group ids 0 to 3 as the effect manager fills the record); drops the shared object.
    bool Initialize(const ManagerSetupRecord& record, ZKKR::ZKAllocator* allocator) override;
    // Drops the shared object and every geometry buffer; the tables and the counts stay.
    void ReleaseResources() override;
    void FindTexture(TextureRef* out, zk_int32 id) override;
    // Kinds, indices and draw-group numbers outside the tables answer 0 rather than read past them.
    zk_int32 GetProgramIndex(zk_int32 kind) override;
    zk_int32 GetValue(zk_int32 index) override;
    // Draw group 1 when the blend code is not 0, else draw group 0.
    zk_int32 GetDrawGroupForBlend(zk_int32 setting, zk_int32 value) override;
    // Value kind + 2.
    zk_int32 GetDrawGroup(zk_int32 kind) override;
    // Setting 0 gives the value; 1 to 5 give 0, 1, 4, 2, 3; any other setting 0.
    zk_int32 GetBlendCode(zk_int32 setting, zk_int32 value) override;
    ObjectRef GetSharedObject() override;
    VertexBufferRef GetVertexBuffer0() override;
    IndexBufferRef GetIndexBuffer0() override;
    zk_uint32 GetVertexCount0() override { return m_sets[0].vertexCount; }
    zk_uint32 GetIndexCount0() override { return m_sets[0].indexCount; }
    VertexBufferRef GetVertexBuffer1() override;
    IndexBufferRef GetIndexBuffer1() override;
    zk_uint32 GetVertexCount1() override { return m_sets[1].vertexCount; }
    zk_uint32 GetIndexCount1() override { return m_sets[1].indexCount; }
    VertexBufferRef GetVertexBuffer2() override;
    IndexBufferRef GetIndexBuffer2() override;
    zk_uint32 GetVertexCount2() override { return m_sets[2].vertexCount; }
    zk_uint32 GetIndexCount2() override { return m_sets[2].indexCount; }
    void SetSharedObject(ZKGR::ZKGfxReferenceCountObject* object) override;
    void SetGeometrySet0(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices, zk_uint32 vertexCount,
                         zk_uint32 indexCount) override;
    void SetGeometrySet1(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices, zk_uint32 vertexCount,
                         zk_uint32 indexCount) override;
    void SetGeometrySet2(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices, zk_uint32 vertexCount,
                         zk_uint32 indexCount) override;

private:
    struct GeometrySet {
        VertexBufferRef vertices;
        IndexBufferRef indices;
        zk_uint32 vertexCount = 0;
        zk_uint32 indexCount = 0;
    };
    void SetGeometrySet(zk_int32 index, ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices,
                        zk_uint32 vertexCount, zk_uint32 indexCount);

    zk_int32 m_programIndices[kShaderKindCount] = {};
    zk_int32 m_values[kValueCount] = {};
    ObjectRef m_sharedObject;
    GeometrySet m_sets[3];
};

}  // namespace FX4CG
