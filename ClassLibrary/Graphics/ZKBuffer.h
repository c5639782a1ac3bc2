// Vertex and index buffers (managed pool, filled once) and vertex declarations described in the
// library's element format. None registers for device-lost notices.
#pragma once

#include "ClassLibrary/Graphics/ZKGPUResource.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKVertexBuffer : public ZKGPUResource {
public:
    ZKVertexBuffer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKGPUResource(device, allocator) {}
    ~ZKVertexBuffer() override;

    zk_int32 GetResourceType() const override { return kResourceVertexBuffer; }
    bool IsValid() const override { return m_buffer != nullptr; }
    bool Attach(IDirect3DVertexBuffer9* buffer);
    bool Create(zk_uint32 byteSize);
    bool CreateWithData(const void* data, zk_uint32 byteSize);
    zk_uint32 GetByteSize() const;
    IDirect3DVertexBuffer9* GetNative() const { return m_buffer; }

private:
    IDirect3DVertexBuffer9* m_buffer = nullptr;
};

class ZKIndexBuffer : public ZKGPUResource {
public:
    ZKIndexBuffer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKGPUResource(device, allocator) {}
    ~ZKIndexBuffer() override;

    zk_int32 GetResourceType() const override { return kResourceIndexBuffer; }
    bool IsValid() const override { return m_buffer != nullptr; }
    bool Attach(IDirect3DIndexBuffer9* buffer);
    // Index format 0: 16-bit indices, 1: 32-bit.
    bool Create(zk_uint32 byteSize, zk_int32 indexFormat);
    bool CreateWithData(const void* data, zk_uint32 byteSize, zk_int32 indexFormat);
    zk_uint32 GetByteSize() const;
    // 0 for 16-bit, 1 for 32-bit; the largest 32-bit value for an empty buffer or another format.
    zk_int32 GetIndexFormat() const;
    IDirect3DIndexBuffer9* GetNative() const { return m_buffer; }

private:
    IDirect3DIndexBuffer9* m_buffer = nullptr;
};

// The library's vertex element (five words; the low bits that fit the device's element are used).
struct ZKVertexElement {
    zk_uint32 stream;
    zk_uint32 offset;
    zk_uint32 type;  // element type index 0 to 47
    zk_uint32 usage;
    zk_uint32 usageIndex;
};

// The device type of an element type index; D3DDECLTYPE_UNUSED for indices without one.
D3DDECLTYPE ElementTypeToD3D(zk_uint32 type);

class ZKVertexDeclaration : public ZKGPUResource {
public:
    // No device, no allocator: SetDeviceAndCreate gives both later.
    ZKVertexDeclaration();
    ZKVertexDeclaration(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKGPUResource(device, allocator) {}
    ~ZKVertexDeclaration() override;

    zk_int32 GetResourceType() const override { return kResourceVertexDeclaration; }
    bool IsValid() const override { return m_declaration != nullptr; }
    bool Attach(IDirect3DVertexDeclaration9* declaration);
    bool Create(const ZKVertexElement* elements, zk_uint32 count);
    bool SetDeviceAndCreate(ZKDrawDevice* device, const ZKVertexElement* elements, zk_uint32 count);
    IDirect3DVertexDeclaration9* GetNative() const { return m_declaration; }

private:
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
};

// Make a managed buffer on the current draw device from the resource allocator, fill it through
// CopyGraphicsMemory and store it in holder (the holder's previous buffer is dropped first); the
// buffer is kept even when the fill fails. Index buffers take 16-bit indices. False when no
// buffer could be made.
bool CreateStaticVertexBuffer(ZKGfxRefPtr<ZKVertexBuffer>& holder, const void* data, zk_uint32 byteSize);
bool CreateStaticIndexBuffer(ZKGfxRefPtr<ZKIndexBuffer>& holder, const void* data, zk_uint32 byteSize);

}  // namespace ZKGR
