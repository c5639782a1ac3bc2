// Vertex and pixel shaders: from compiled byte code (the game's shader files are precompiled) or
// compiled from source text at run time. Neither pool nor device loss concerns them.
#pragma once

#include "ClassLibrary/Graphics/ZKGPUResource.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKShader : public ZKGPUResource {
public:
    ZKShader(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKGPUResource(device, allocator) {}
    ~ZKShader() override;

    bool IsValid() const override { return m_shader != nullptr; }
    // Profile index 0 to 6 (a vertex shader has no profile for 1 to 3: ""); the last two
    // arguments are not read.
    virtual bool CompileFromSource(const char* text, const char* entry, zk_int32 profileIndex, const void* unused1,
                                   zk_uint32 unused2);
    // byteSize is the size of byteCode in bytes, or 0 when the caller does not know it; the second
    // argument is not read. The device reads tokens up to the end token, so with a size the code is
    // checked first and refused (false, nothing created) when the size is not a whole number of
    // 4-byte tokens, the first token is not this kind's version token (high word 0xFFFE vertex,
    // 0xFFFF pixel), or no end token 0x0000FFFF lies within the size outside comment blocks.
    // Without a size the caller vouches that the code ends.
    virtual bool CreateFromByteCode(const void* byteCode, const void* unused, zk_uint32 byteSize);

    IDirect3DVertexShader9* GetNativeVertexShader() const;
    IDirect3DPixelShader9* GetNativePixelShader() const;

protected:
    IUnknown* m_shader = nullptr;
};

class ZKVertexShader : public ZKShader {
public:
    ZKVertexShader(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKShader(device, allocator) {}
    zk_int32 GetResourceType() const override { return kResourceVertexShader; }
};

class ZKPixelShader : public ZKShader {
public:
    ZKPixelShader(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKShader(device, allocator) {}
    zk_int32 GetResourceType() const override { return kResourcePixelShader; }
};

// Whether byteSize bytes hold a whole program of the shader kind (10 vertex, 11 pixel): whole
// 4-byte tokens, the kind's version token first, and an end token within the size; comment blocks
// ((n << 16) | 0xFFFE, then n tokens) are stepped over, since their words may be anything. Reads
// nothing past byteSize.
bool IsWholeShaderByteCode(const void* byteCode, zk_uint32 byteSize, zk_int32 resourceType);

// The profile of an index for a shader kind (10 vertex, 11 pixel); null outside 0 to 6.
const char* GetShaderProfile(zk_int32 resourceType, zk_int32 profileIndex);

// A shader of kind T (ZKVertexShader or ZKPixelShader) made on the device from the byte code, on
// the allocator, holding one reference the caller owns; null when it cannot be allocated or the
// device refuses the code.
template <class T>
T* NewShaderFromByteCode(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, const void* byteCode, zk_uint32 byteSize) {
    T* shader = NewGfxObject<T>(allocator, device, allocator);
    if (shader == nullptr) return nullptr;
    shader->AddRef();
    if (shader->CreateFromByteCode(byteCode, nullptr, byteSize)) return shader;
    shader->Unref();
    return nullptr;
}

}  // namespace ZKGR
