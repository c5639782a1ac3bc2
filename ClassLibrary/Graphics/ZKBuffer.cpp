/*
 * Wraps Direct3D 9 vertex buffers, index buffers and vertex declarations in resource objects that
 * each hold one COM reference to a native object. Creation goes through the resource's draw
 * device, and the old native object is replaced only after the device call succeeds, so a failed
 * call leaves the earlier one in place. Attach instead shares a native object made elsewhere. The
 * static buffer helpers build on this: they make a wrapper on the current draw device, create and
 * fill it, then hand it to the caller's holder.
 */
#include "ClassLibrary/Graphics/ZKBuffer.h"

#include <limits>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"

namespace ZKGR {

namespace ZKBufferImpl {

constexpr zk_uint32 kElementTypeCount = 48;

// The library's element type indices; the gaps have no device type.
constexpr D3DDECLTYPE BuildElementType(zk_uint32 type) {
    // Type 2 gives D3DDECLTYPE_FLOAT3 and type 16 gives D3DDECLTYPE_D3DCOLOR, while a gap such as
    // 18 falls through to the default.
    switch (type) {
        case 0: return D3DDECLTYPE_FLOAT1;
        case 1: return D3DDECLTYPE_FLOAT2;
        case 2: return D3DDECLTYPE_FLOAT3;
        case 3: return D3DDECLTYPE_FLOAT4;
        case 16: return D3DDECLTYPE_D3DCOLOR;
        case 17: return D3DDECLTYPE_UBYTE4;
        case 19: return D3DDECLTYPE_UBYTE4N;
        case 21: return D3DDECLTYPE_SHORT2;
        case 22: return D3DDECLTYPE_SHORT4;
        case 25: return D3DDECLTYPE_SHORT2N;
        case 26: return D3DDECLTYPE_SHORT4N;
        case 27: return D3DDECLTYPE_USHORT2N;
        case 28: return D3DDECLTYPE_USHORT4N;
        case 29: return D3DDECLTYPE_UDEC3;
        case 32: return D3DDECLTYPE_DEC3N;
        case 45: return D3DDECLTYPE_FLOAT16_2;
        case 46: return D3DDECLTYPE_FLOAT16_4;
        default: return D3DDECLTYPE_UNUSED;
    }
}

// D3DFMT_UNKNOWN marks a format number other than 0 or 1; ZKIndexBuffer::Create tests for it
// before it calls the device.
D3DFORMAT IndexFormatToD3D(zk_int32 indexFormat) {
    if (indexFormat == 0) return D3DFMT_INDEX16;
    if (indexFormat == 1) return D3DFMT_INDEX32;
    return D3DFMT_UNKNOWN;
}

// Null when the resource has no draw device or the draw device has no native one; the Create
// methods turn both cases into a false return.
IDirect3DDevice9* NativeDevice(const ZKGPUResource& resource) {
    return resource.GetDevice() != nullptr ? resource.GetDevice()->GetD3DDevice() : nullptr;
}

// Swaps in a new native object, dropping the one held before.
template <class T>
void Replace(T*& slot, T* object) {
    // No reference is added here: the slot takes over the one the caller passes in. Attach
    // therefore calls AddRef first, while Create hands over the reference it got from the device.
    if (slot != nullptr) slot->Release();
    slot = object;
}

// With null data the buffer is still locked and unlocked, but nothing is written and the result
// can be true.
template <class Buffer>
bool FillWhole(Buffer* buffer, const void* data, zk_uint32 byteSize) {
    void* bits = nullptr;
    if (FAILED(buffer->Lock(0, byteSize, &bits, 0)) || bits == nullptr) return false;
    if (data != nullptr) ZKGraphicsThreadLocalSystem::CopyGraphicsMemory(bits, data, byteSize);
    return SUCCEEDED(buffer->Unlock());
}

}  // namespace ZKBufferImpl

D3DDECLTYPE ElementTypeToD3D(zk_uint32 type) {
    return type < ZKBufferImpl::kElementTypeCount ? ZKBufferImpl::BuildElementType(type) : D3DDECLTYPE_UNUSED;
}

// ---- Vertex buffer ----------------------------------------------------------------------------

ZKVertexBuffer::~ZKVertexBuffer() { ZKBufferImpl::Replace<IDirect3DVertexBuffer9>(m_buffer, nullptr); }

bool ZKVertexBuffer::Attach(IDirect3DVertexBuffer9* buffer) {
    if (buffer == nullptr) return false;
    // Taken before Replace releases the old buffer, so attaching the buffer already held is
    // harmless: its count goes from 1 to 2 and back to 1 and never reaches 0.
    buffer->AddRef();
    ZKBufferImpl::Replace(m_buffer, buffer);
    return true;
}

bool ZKVertexBuffer::Create(zk_uint32 byteSize) {
    IDirect3DDevice9* device = ZKBufferImpl::NativeDevice(*this);
    if (device == nullptr) return false;
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Direct3D restores managed-pool buffers itself after a device reset, which is why this class
    // needs no device-lost handler.
    if (FAILED(device->CreateVertexBuffer(byteSize, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr))) return false;
    ZKBufferImpl::Replace(m_buffer, buffer);
    return buffer != nullptr;
}

bool ZKVertexBuffer::CreateWithData(const void* data, zk_uint32 byteSize) {
    // Null data is accepted only together with a size of 0.
    if (data == nullptr && byteSize != 0) return false;
    // When only the fill fails the result is false, yet m_buffer already holds the new buffer, so
    // IsValid can still return true.
    return Create(byteSize) && ZKBufferImpl::FillWhole(m_buffer, data, byteSize);
}

// The size is asked of the native buffer each time, so it is also right for a buffer that came in
// through Attach.
zk_uint32 ZKVertexBuffer::GetByteSize() const {
    if (m_buffer == nullptr) return 0;
    D3DVERTEXBUFFER_DESC desc{};
    if (FAILED(m_buffer->GetDesc(&desc))) return 0;
    return desc.Size;
}

// ---- Index buffer -----------------------------------------------------------------------------

ZKIndexBuffer::~ZKIndexBuffer() { ZKBufferImpl::Replace<IDirect3DIndexBuffer9>(m_buffer, nullptr); }

bool ZKIndexBuffer::Attach(IDirect3DIndexBuffer9* buffer) {
    if (buffer == nullptr) return false;
    // AddRef comes before Replace for the same reason as in the vertex buffer: the old and new
    // buffer may be the same object.
    buffer->AddRef();
    ZKBufferImpl::Replace(m_buffer, buffer);
    return true;
}

bool ZKIndexBuffer::Create(zk_uint32 byteSize, zk_int32 indexFormat) {
    IDirect3DDevice9* device = ZKBufferImpl::NativeDevice(*this);
    const D3DFORMAT format = ZKBufferImpl::IndexFormatToD3D(indexFormat);
    // The format is checked before the device call, so a bad format number leaves the buffer held
    // so far untouched.
    if (device == nullptr || format == D3DFMT_UNKNOWN) return false;
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (FAILED(device->CreateIndexBuffer(byteSize, 0, format, D3DPOOL_MANAGED, &buffer, nullptr))) return false;
    ZKBufferImpl::Replace(m_buffer, buffer);
    return buffer != nullptr;
}

bool ZKIndexBuffer::CreateWithData(const void* data, zk_uint32 byteSize, zk_int32 indexFormat) {
    if (data == nullptr && byteSize != 0) return false;
    return Create(byteSize, indexFormat) && ZKBufferImpl::FillWhole(m_buffer, data, byteSize);
}

zk_uint32 ZKIndexBuffer::GetByteSize() const {
    if (m_buffer == nullptr) return 0;
    D3DINDEXBUFFER_DESC desc{};
    if (FAILED(m_buffer->GetDesc(&desc))) return 0;
    return desc.Size;
}

zk_int32 ZKIndexBuffer::GetIndexFormat() const {
    // Zero already means 16-bit indices, so the answer for "no format" has to lie outside 0 and 1.
    constexpr zk_int32 kNoFormat = std::numeric_limits<zk_int32>::max();
    if (m_buffer == nullptr) return kNoFormat;
    D3DINDEXBUFFER_DESC desc{};
    if (FAILED(m_buffer->GetDesc(&desc))) return kNoFormat;
    // The reverse of IndexFormatToD3D; the two mappings must change together.
    if (desc.Format == D3DFMT_INDEX16) return 0;
    if (desc.Format == D3DFMT_INDEX32) return 1;
    return kNoFormat;
}

// ---- Vertex declaration -----------------------------------------------------------------------

ZKVertexDeclaration::ZKVertexDeclaration() : ZKGPUResource(nullptr, nullptr) {}

ZKVertexDeclaration::~ZKVertexDeclaration() {
    ZKBufferImpl::Replace<IDirect3DVertexDeclaration9>(m_declaration, nullptr);
}

bool ZKVertexDeclaration::Attach(IDirect3DVertexDeclaration9* declaration) {
    if (declaration == nullptr) return false;
    declaration->AddRef();
    ZKBufferImpl::Replace(m_declaration, declaration);
    return true;
}

bool ZKVertexDeclaration::Create(const ZKVertexElement* elements, zk_uint32 count) {
    IDirect3DDevice9* device = ZKBufferImpl::NativeDevice(*this);
    // Null elements with a count of 0 pass this test and lead to a declaration that holds just the
    // end marker.
    if (device == nullptr || (elements == nullptr && count != 0)) return false;
    // A declaration made without an allocator borrows the resource allocator for the scratch array.
    ZKKR::ZKAllocator* allocator = GetAllocator();
    if (allocator == nullptr) allocator = GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (allocator == nullptr) return false;
    // One record more than the caller's count, for the end marker: three elements fill native[0]
    // to native[2] and the marker goes into native[3].
    const zk_size_t total = static_cast<zk_size_t>(count) + 1;
    auto* native = static_cast<D3DVERTEXELEMENT9*>(allocator->Allocate(total * sizeof(D3DVERTEXELEMENT9)));
    if (native == nullptr) return false;
    for (zk_uint32 i = 0; i < count; ++i) {
        const ZKVertexElement& element = elements[i];
        // The casts keep the low bits only, so a stream of 0x10001 would reach the device as 1.
        native[i].Stream = static_cast<WORD>(element.stream);
        native[i].Offset = static_cast<WORD>(element.offset);
        // A type index without a device type becomes D3DDECLTYPE_UNUSED and is passed on; it does
        // not stop the loop.
        native[i].Type = ElementTypeToD3D(element.type);
        native[i].Method = D3DDECLMETHOD_DEFAULT;
        native[i].Usage = static_cast<BYTE>(element.usage);
        native[i].UsageIndex = static_cast<BYTE>(element.usageIndex);
    }
    // The device call takes no count and reads records until it meets this marker.
    native[count] = D3DDECL_END();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    const HRESULT result = device->CreateVertexDeclaration(native, &declaration);
    // Freed before the result is tested, so success and failure both give the scratch array back
    // to the allocator it came from.
    allocator->Free(native);
    if (FAILED(result) || declaration == nullptr) return false;
    ZKBufferImpl::Replace(m_declaration, declaration);
    return true;
}

bool ZKVertexDeclaration::SetDeviceAndCreate(ZKDrawDevice* device, const ZKVertexElement* elements,
                                             zk_uint32 count) {
    // Create finds its device through GetDevice, so the device has to be set first.
    SetDevice(device);
    return Create(elements, count);
}

// ---- Static buffers ---------------------------------------------------------------------------

bool CreateStaticVertexBuffer(ZKGfxRefPtr<ZKVertexBuffer>& holder, const void* data, zk_uint32 byteSize) {
    // Emptied before anything can fail, so a false return leaves the holder null and not with its
    // old buffer.
    holder.Reset(nullptr);
    ZKDrawDevice* device = GetCurrentDrawDevice();
    ZKKR::ZKAllocator* allocator = GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (device == nullptr) return false;
    // The local reference frees the object when creation fails.
    const ZKGfxRefPtr<ZKVertexBuffer> buffer(NewGfxObject<ZKVertexBuffer>(allocator, device, allocator));
    if (!buffer || !buffer->Create(byteSize)) return false;
    ZKBufferImpl::FillWhole(buffer->GetNative(), data, byteSize);
    // The holder gets its own reference before the local one goes out of scope, which keeps the
    // buffer alive after the return.
    holder = buffer;
    return true;
}

bool CreateStaticIndexBuffer(ZKGfxRefPtr<ZKIndexBuffer>& holder, const void* data, zk_uint32 byteSize) {
    holder.Reset(nullptr);
    ZKDrawDevice* device = GetCurrentDrawDevice();
    ZKKR::ZKAllocator* allocator = GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (device == nullptr) return false;
    const ZKGfxRefPtr<ZKIndexBuffer> buffer(NewGfxObject<ZKIndexBuffer>(allocator, device, allocator));
    // Format 0 means the data must be 16-bit indices and byteSize counts bytes: six indices need
    // 12.
    if (!buffer || !buffer->Create(byteSize, 0)) return false;
    ZKBufferImpl::FillWhole(buffer->GetNative(), data, byteSize);
    holder = buffer;
    return true;
}

}  // namespace ZKGR
