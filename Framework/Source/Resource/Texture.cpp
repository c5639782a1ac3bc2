#include "Framework/Source/Resource/Texture.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_DDS.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Framework/Source/Resource/DrawSystem.h"

bool GraphicsObject::Release() {
    if (--m_referenceCount != 0) return false;
    Destroy();
    return true;
}

void GraphicsObject::Destroy() {
    if (m_heap != nullptr) {
        ZKKR::DeleteObject(this, m_heap);
    } else {
        delete this;
    }
}

bool ReadTextureParams(const ZKGR::ZKTextureBuilder_TPF& builder, TextureParams& params) {
    const zk_uint8* data = nullptr;
    zk_uint32 size = 0;
    // The builder answers for every block index below the entry's (bounded) block count and for
    // none above, and each answer walks the blocks before it. Finding the last block by doubling
    // and then halving keeps a file of many blocks at n log n steps rather than n squared.
    if (!builder.GetExtraRecord(0, data, size)) return false;
    zk_uint64 valid = 1;   // blocks 0 .. valid-1 exist
    zk_uint64 missing = 2;  // block missing-1 may not
    while (missing <= 0xFFFFFFFFull && builder.GetExtraRecord(static_cast<zk_uint32>(missing - 1), data, size)) {
        valid = missing;
        missing *= 2;
    }
    while (missing - valid > 1) {
        const zk_uint64 middle = valid + (missing - valid) / 2;
        if (builder.GetExtraRecord(static_cast<zk_uint32>(middle - 1), data, size)) {
            valid = middle;
        } else {
            missing = middle;
        }
    }
    if (!builder.GetExtraRecord(static_cast<zk_uint32>(valid - 1), data, size) || size != 4) return false;
    const zk_uint32 bits = static_cast<zk_uint32>(data[0]) | static_cast<zk_uint32>(data[1]) << 8 |
                           static_cast<zk_uint32>(data[2]) << 16 | static_cast<zk_uint32>(data[3]) << 24;
    float value;
    static_assert(sizeof(value) == sizeof(bits));
    __builtin_memcpy(&value, &bits, sizeof(value));
    params.value = value;
    params.present = true;
    return true;
}

Texture::~Texture() {
    ReleaseGraphicsObject(m_deviceTexture);
    Empty();
}

void Texture::SetDeviceTexture(GraphicsObject* texture) {
    if (texture != nullptr) texture->AddRef();
    ReleaseGraphicsObject(m_deviceTexture);
    m_deviceTexture = texture;
}

void Texture::Empty() {
    ZKGR::ZKTextureBase* held = m_graphicsTexture;
    m_graphicsTexture = nullptr;
    if (held != nullptr) held->Unref();
    m_memorySize = 0;
    m_params.Reset();
}

void Texture::ReleaseDeferred() {
    if (m_graphicsTexture != nullptr) {
        // The draw system defers its own counted objects: a holder of the same texture goes to it
        // and lets the texture go when the draw system releases it.
        Texture* keeper = new (std::nothrow) Texture(m_kind, nullptr);
        if (keeper != nullptr) {
            keeper->Hold(m_graphicsTexture);
            GetDrawSystem()->DeferRelease(keeper);
            keeper->Release();
        }
    }
    Empty();
}

void Texture::Hold(ZKGR::ZKTextureBase* texture) {
    if (texture != nullptr) texture->AddRef();
    Empty();
    m_graphicsTexture = texture;
}

ZKKR::ZKAllocator* Texture::GraphicsAllocator() const {
    return GetHeap() != nullptr ? GetHeap() : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
}

namespace TextureHolders {

// The graphics layer's size of a 2D texture, counting a zero dimension as one.
zk_uint32 Size2D(const ZKGR::ZKTextureBase& texture) {
    const zk_uint32 width = texture.GetWidth() != 0 ? texture.GetWidth() : 1;
    const zk_uint32 height = texture.GetHeight() != 0 ? texture.GetHeight() : 1;
    return ZKGR::CalcTexture2DMemorySize(width, height, texture.GetFormat(), texture.GetLevelCount());
}

zk_uint32 SizeCube(const ZKGR::ZKTextureBase& texture) {
    const zk_uint32 edge = texture.GetWidth() != 0 ? texture.GetWidth() : 1;
    return ZKGR::CalcTextureCubeMemorySize(edge, texture.GetFormat(), texture.GetLevelCount());
}

// A new graphics object T on the current draw device, made on allocator and set up by make(T&);
// one reference for the caller, or null when there is no device or allocator or make fails.
template <class T, class Make>
T* MakeNew(ZKKR::ZKAllocator* allocator, Make make) {
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device == nullptr || allocator == nullptr) return nullptr;
    T* object = ZKGR::NewGfxObject<T>(allocator, device, allocator);
    if (object == nullptr) return nullptr;
    object->AddRef();
    if (!make(*object)) {
        object->Unref();
        return nullptr;
    }
    return object;
}

// A new T built by builder; see MakeNew.
template <class T>
T* BuildNew(ZKKR::ZKAllocator* allocator, ZKGR::ZKTextureBuilder& builder) {
    // Texture files finish loading on the main and loader threads while a frame may be drawing;
    // the device is only theirs under the draw lock.
    InstalledDrawSystemLock lock;
    return MakeNew<T>(allocator, [&builder](T& texture) { return texture.Build(&builder, false); });
}

// Hands made (one reference, or null) to holder with the memory size sizeOf gives; false for null.
template <class Holder, class T>
bool Adopt(Holder& holder, T* made, zk_uint32 (*sizeOf)(const ZKGR::ZKTextureBase&)) {
    if (made == nullptr) return false;
    holder.SetTexture(made);
    made->Unref();
    holder.SetMemorySize(sizeOf(*made));
    return true;
}

// Fills holder (emptied first) from a whole texture file: kind 0 TPF (entry `entry`, built by the
// holder's Build and finished by finish(builder)), 1 DDS (a new T on allocator), -1 detected from
// the first word. True when a texture is now held.
template <class T, class Holder, class Finish>
bool FromFileData(Holder& holder, ZKKR::ZKAllocator* allocator, zk_uint32 (*sizeOf)(const ZKGR::ZKTextureBase&),
                  const void* data, zk_uint32 size, zk_uint32 entry, zk_int32 kind, Finish finish) {
    holder.Empty();
    if (data == nullptr) return false;
    if (kind == kTextureFileDetect) kind = GetTextureFileKind(data, size);
    if (kind == kTextureFileTpf) {
        ZKGR::ZKTextureBuilder_TPF builder(data, size);
        if (!builder.SelectEntry(entry) || !holder.Build(builder)) return false;
        finish(builder);
        return true;
    }
    if (kind == kTextureFileDds) {
        ZKGR::ZKTextureBuilder_DDS builder(data, size);
        return Adopt(holder, BuildNew<T>(allocator, builder), sizeOf);
    }
    return false;
}

}  // namespace TextureHolders

bool Texture2D::Build(ZKGR::ZKTextureBuilder_TPF& builder) {
    Empty();
    if (builder.GetTextureType() != 0) return false;
    return TextureHolders::Adopt(*this, TextureHolders::BuildNew<ZKGR::ZKTexture2DEx>(GraphicsAllocator(), builder),
                                 TextureHolders::Size2D);
}

void Texture2D::CompleteFromTpf(ZKGR::ZKTextureBuilder_TPF& builder) {
    ZKGR::ZKTexture2D* texture = GetTexture2D();
    if (texture == nullptr) return;
    const bool toHolder = texture->GetFormat() == 0 || texture->GetFormat() == 8;
    const zk_int32 formatByte = builder.GetFormatByte();
    auto* extension = static_cast<ZKGR::ZKTexture2DEx::Extension*>(texture->GetExtension());
    const bool toExtension = extension != nullptr && (formatByte == 0x20 || formatByte == 0x21);
    // One search of the entry's blocks serves both places.
    TextureParams params;
    if ((!toHolder && !toExtension) || !ReadTextureParams(builder, params)) return;
    if (toHolder) GetParams() = params;
    if (toExtension) {
        extension->scale = params.value;
        extension->set = true;
    }
}

bool Texture2D::CreateFromFileData(const void* data, zk_uint32 size, zk_uint32 entry, zk_int32 kind) {
    return TextureHolders::FromFileData<ZKGR::ZKTexture2D>(
        *this, GraphicsAllocator(), TextureHolders::Size2D, data, size, entry, kind,
        [this](ZKGR::ZKTextureBuilder_TPF& builder) { CompleteFromTpf(builder); });
}

bool Texture2D::Create(zk_uint32 width, zk_uint32 height, zk_int32 format, zk_uint32 levels) {
    Empty();
    ZKGR::ZKTexture2DEx* made = TextureHolders::MakeNew<ZKGR::ZKTexture2DEx>(
        GraphicsAllocator(), [&](ZKGR::ZKTexture2DEx& texture) {
            return texture.Create(width, height, format, levels, nullptr);
        });
    if (!TextureHolders::Adopt(*this, made, TextureHolders::Size2D)) return false;
    // Sized from what was asked for, not from what the device made.
    SetMemorySize(ZKGR::CalcTexture2DMemorySize(width != 0 ? width : 1, height != 0 ? height : 1, format, levels));
    return true;
}

bool Texture2D::CreateRenderTarget(zk_uint32 width, zk_uint32 height, zk_int32 format, zk_uint32 levels) {
    Empty();
    ZKGR::ZKTexture2DEx* made = TextureHolders::MakeNew<ZKGR::ZKTexture2DEx>(
        GraphicsAllocator(), [&](ZKGR::ZKTexture2DEx& texture) {
            InstalledDrawSystemLock lock;
            return texture.CreateRenderTarget(width, height, format, levels, nullptr, nullptr);
        });
    return TextureHolders::Adopt(*this, made, TextureHolders::Size2D);
}

bool Texture2D::CreateCopy(ZKGR::ZKTexture2D* source) {
    // Kept across Empty, which may drop the holder's own reference of it.
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> kept(source);
    Empty();
    if (source == nullptr) return false;
    ZKGR::ZKTexture2DEx* made = TextureHolders::MakeNew<ZKGR::ZKTexture2DEx>(
        GraphicsAllocator(), [source](ZKGR::ZKTexture2DEx& texture) { return texture.Clone(source); });
    return TextureHolders::Adopt(*this, made, TextureHolders::Size2D);
}

void Texture2D::SetTexture(ZKGR::ZKTexture2D* texture) { Hold(texture); }

ZKGR::ZKTexture2D* Texture2D::GetTexture2D() const { return static_cast<ZKGR::ZKTexture2D*>(GetGraphicsTexture()); }

ZKGR::ZKSurface* Texture2D::GetSurface(zk_uint32 level) const {
    ZKGR::ZKTexture2D* texture = GetTexture2D();
    if (texture == nullptr || level >= texture->GetLevelCount()) return nullptr;
    ZKGR::ZKSurface* surface = texture->GetSurface(level);
    if (surface != nullptr) surface->AddRef();
    return surface;
}

bool Texture2D::CreateSharedRenderTarget(ZKGR::ZKTexture2D* source, zk_uint32 width, zk_uint32 height,
                                         zk_int32 format, zk_uint32 levels,
                                         const ZKGR::ZKTextureCreateOptions* options) {
    (void)source;
    (void)width;
    (void)height;
    (void)format;
    (void)levels;
    (void)options;
    return false;
}

bool TextureCube::Build(ZKGR::ZKTextureBuilder_TPF& builder) {
    Empty();
    if (builder.GetTextureType() != 2) return false;
    return TextureHolders::Adopt(*this, TextureHolders::BuildNew<ZKGR::ZKTextureCube>(GraphicsAllocator(), builder),
                                 TextureHolders::SizeCube);
}

bool TextureCube::CreateFromFileData(const void* data, zk_uint32 size, zk_uint32 entry, zk_int32 kind) {
    return TextureHolders::FromFileData<ZKGR::ZKTextureCube>(
        *this, GraphicsAllocator(), TextureHolders::SizeCube, data, size, entry, kind,
        [this](ZKGR::ZKTextureBuilder_TPF& builder) {
            const zk_int32 format = GetGraphicsTexture()->GetFormat();
            if (format == 0 || format == 8) ReadTextureParams(builder, GetParams());
        });
}

bool TextureCube::CreateRenderTarget(zk_uint32 edge, zk_int32 format, zk_uint32 levels) {
    Empty();
    ZKGR::ZKTextureCube* made = TextureHolders::MakeNew<ZKGR::ZKTextureCube>(
        GraphicsAllocator(), [&](ZKGR::ZKTextureCube& texture) {
            InstalledDrawSystemLock lock;
            return texture.CreateRenderTarget(edge, format, levels, nullptr, nullptr);
        });
    return TextureHolders::Adopt(*this, made, TextureHolders::SizeCube);
}

void TextureCube::SetTexture(ZKGR::ZKTextureCube* texture) { Hold(texture); }

ZKGR::ZKTextureCube* TextureCube::GetTextureCube() const {
    return static_cast<ZKGR::ZKTextureCube*>(GetGraphicsTexture());
}

ZKGR::ZKSurface* TextureCube::GetSurface(zk_uint32 face, zk_uint32 level) const {
    ZKGR::ZKTextureCube* texture = GetTextureCube();
    if (texture == nullptr || face >= 6 || level >= texture->GetLevelCount()) return nullptr;
    ZKGR::ZKSurface* surface = texture->GetSurface(face, level);
    if (surface != nullptr) surface->AddRef();
    return surface;
}

bool CreateRenderSurface(ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface>& holder, zk_uint32 width, zk_uint32 height,
                         zk_int32 format, zk_int32 multiSample) {
    holder.Reset(nullptr);
    ZKGR::ZKSurface* made = TextureHolders::MakeNew<ZKGR::ZKSurface>(
        ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator(), [&](ZKGR::ZKSurface& surface) {
            // The surface kind follows the format code: above 16 a depth-stencil surface.
            InstalledDrawSystemLock lock;
            return surface.Create(width, height, format, multiSample, nullptr);
        });
    if (made == nullptr) return false;
    holder.Reset(made);
    made->Unref();
    return true;
}
