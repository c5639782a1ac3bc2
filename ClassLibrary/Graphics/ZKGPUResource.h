// The base of every device object (textures, surfaces, buffers, declarations, shaders): counted,
// owned by one draw device, with a type code that the binding test and the texture-memory
// accounting read.
#pragma once

#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

namespace ZKGR {

class ZKDrawDevice;

// Resource type codes (6 is produced by no class).
enum ZKResourceType : zk_int32 {
    kResourceTextureArray = 0,
    kResourceVertexBuffer = 1,
    kResourceIndexBuffer = 2,
    kResourceTexture2D = 3,
    kResourceTextureCube = 4,
    kResourceTextureLine = 5,
    kResourceTextureVolume = 7,
    kResourceSurface = 8,
    kResourceVertexDeclaration = 9,
    kResourceVertexShader = 10,
    kResourcePixelShader = 11,
};

class ZKGPUResource : public ZKGfxReferenceCountObject {
public:
    ZKGPUResource(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator)
        : ZKGfxReferenceCountObject(allocator), m_device(device) {}
    ~ZKGPUResource() override {}

    virtual zk_int32 GetResourceType() const = 0;
    // True while the resource holds its native object.
    virtual bool IsValid() const = 0;
    virtual void* GetExtension() { return nullptr; }

    ZKDrawDevice* GetDevice() const { return m_device; }
    // Whether this resource is bound to its own device now (false without a device).
    bool IsBound() const;
    // Whether this resource is bound to device now, by its type code.
    bool IsBound(ZKDrawDevice* device) const;

protected:
    void SetDevice(ZKDrawDevice* device) { m_device = device; }

private:
    ZKDrawDevice* m_device;
    zk_uint32 m_reserved = 0;
};

}  // namespace ZKGR
