// The effect library's graphics-resource interface: what its appearances and renderer ask of the
// host: textures by id, the program index of a shader kind, blend codes, draw groups, a shared
// object and three shared geometry sets. The host implements it and owns the object; the library
// only calls it, on the main thread. Getters of counted objects hand the caller a reference of
// its own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

struct ManagerSetupRecord;

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKIndexBuffer;
class ZKTexture2D;
class ZKVertexBuffer;
}  // namespace ZKGR

namespace FFX {

class FXGraphicsResourceManager {
public:
    typedef ZKGR::ZKGfxRefPtr<ZKGR::ZKGfxReferenceCountObject> ObjectRef;
    typedef ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexBuffer> VertexBufferRef;
    typedef ZKGR::ZKGfxRefPtr<ZKGR::ZKIndexBuffer> IndexBufferRef;
    typedef ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> TextureRef;

    virtual ~FXGraphicsResourceManager() = default;
    // Fills the tables from the host's set-up record; the allocator is not used.
    virtual bool Initialize(const ManagerSetupRecord& record, ZKKR::ZKAllocator* allocator) = 0;
    // Drops the shared object and the geometry sets' buffers.
    virtual void ReleaseResources() = 0;
    // The 2D texture of the id, or an empty reference.
    virtual void FindTexture(TextureRef* out, zk_int32 id) = 0;
    // Shader kind 0 to 18.
    virtual zk_int32 GetProgramIndex(zk_int32 kind) = 0;
    // Index 0 to 5.
    virtual zk_int32 GetValue(zk_int32 index) = 0;
    virtual zk_int32 GetDrawGroupForBlend(zk_int32 setting, zk_int32 value) = 0;
    // Kind 0 to 3.
    virtual zk_int32 GetDrawGroup(zk_int32 kind) = 0;
    virtual zk_int32 GetBlendCode(zk_int32 setting, zk_int32 value) = 0;
    virtual ObjectRef GetSharedObject() = 0;
    virtual VertexBufferRef GetVertexBuffer0() = 0;
    virtual IndexBufferRef GetIndexBuffer0() = 0;
    virtual zk_uint32 GetVertexCount0() = 0;
    virtual zk_uint32 GetIndexCount0() = 0;
    virtual VertexBufferRef GetVertexBuffer1() = 0;
    virtual IndexBufferRef GetIndexBuffer1() = 0;
    virtual zk_uint32 GetVertexCount1() = 0;
    virtual zk_uint32 GetIndexCount1() = 0;
    virtual VertexBufferRef GetVertexBuffer2() = 0;
    virtual IndexBufferRef GetIndexBuffer2() = 0;
    virtual zk_uint32 GetVertexCount2() = 0;
    virtual zk_uint32 GetIndexCount2() = 0;
    virtual void SetSharedObject(ZKGR::ZKGfxReferenceCountObject* object) = 0;
    // Each takes a reference of both buffers (the index buffer may be none) and keeps the counts.
    virtual void SetGeometrySet0(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices, zk_uint32 vertexCount,
                                 zk_uint32 indexCount) = 0;
    virtual void SetGeometrySet1(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices, zk_uint32 vertexCount,
                                 zk_uint32 indexCount) = 0;
    virtual void SetGeometrySet2(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices, zk_uint32 vertexCount,
                                 zk_uint32 indexCount) = 0;
};

}  // namespace FFX
