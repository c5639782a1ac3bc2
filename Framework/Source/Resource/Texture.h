// The narrow view of the draw system's texture objects that the texture resources need: counted
// graphics objects, and the 2D and cube texture wrappers with their memory size and the graphics
// layer's texture behind them. The rendering subsystem replaces these with its full classes.
//
// Contract: main thread only; counts are plain integers. An object made with new (heap) on a heap
// goes back to that heap when its last reference is released.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKTextureBase;
class ZKTexture2D;
class ZKTextureCube;
class ZKSurface;
class ZKTextureBuilder_TPF;
struct ZKTextureCreateOptions;
}

// A counted object of the graphics layer (textures, buffers). Starts with one reference.
class GraphicsObject {
public:
    // heap: where the object was made with new (heap); null for an object made otherwise.
    explicit GraphicsObject(ZKKR::ZKAllocator* heap = nullptr) : m_heap(heap), m_referenceCount(1) {}
    GraphicsObject(const GraphicsObject&) = delete;
    GraphicsObject& operator=(const GraphicsObject&) = delete;
    virtual ~GraphicsObject() {}

    void AddRef() { ++m_referenceCount; }
    // One reference less; the last one destroys the object. True when this call destroyed it.
    bool Release();
    zk_uint32 GetReferenceCount() const { return m_referenceCount; }

protected:
    // Gives the object back to its heap (delete when it has none).
    virtual void Destroy();
    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }

private:
    ZKKR::ZKAllocator* m_heap;
    zk_uint32 m_referenceCount;
};

// Releases the held object, if any, and clears the pointer.
template <class T>
void ReleaseGraphicsObject(T*& object) {
    if (object != nullptr) {
        T* held = object;
        object = nullptr;
        held->Release();
    }
}

// A value a TPF entry may carry for its texture (in its last extra block of four bytes); these
// classes only store it.
struct TextureParams {
    float value = 1.0f;
    bool present = false;
    void Reset() {
        value = 1.0f;
        present = false;
    }
};

// The selected entry's parameter: its last extra block when that holds exactly four bytes. False
// (params untouched) otherwise.
bool ReadTextureParams(const ZKGR::ZKTextureBuilder_TPF& builder, TextureParams& params);

enum TextureKind : zk_int32 {
    kTextureKind2D = 0,
    kTextureKindCube = 1,
    kTextureKindVolume = 2,
    kTextureKindArray = 3,
};

// A texture of the draw system: its kind, its memory size in bytes (reported as graphics memory),
// its texture parameter and what stands behind it: the graphics layer's texture (one counted
// reference, or none), or for textures made elsewhere a counted device object.
class Texture : public GraphicsObject {
public:
    Texture(TextureKind kind, ZKKR::ZKAllocator* heap) : GraphicsObject(heap), m_kind(kind) {}
    // The held references go with the wrapper.
    ~Texture() override;

    TextureKind GetKind() const { return m_kind; }
    zk_uint32 GetMemorySize() const { return m_memorySize; }
    void SetMemorySize(zk_uint32 size) { m_memorySize = size; }
    TextureParams& GetParams() { return m_params; }
    const TextureParams& GetParams() const { return m_params; }
    // The device texture (null when none); the caller adds a reference to keep it.
    GraphicsObject* GetDeviceTexture() const { return m_deviceTexture; }
    // Takes a reference of texture (may be null) and releases the previous one.
    void SetDeviceTexture(GraphicsObject* texture);
    // The graphics layer's texture held (null when empty); the caller adds a reference to keep it.
    ZKGR::ZKTextureBase* GetGraphicsTexture() const { return m_graphicsTexture; }
    // Empties the holder: the graphics texture is released, the memory size becomes 0 and the
    // parameter is reset.
    void Empty();
    // Empties the holder, handing the graphics texture to the draw system's DeferRelease first so
    // that a frame still being drawn can finish with it.
    void ReleaseDeferred();

protected:
    // Empties, then holds texture (one more reference; null leaves the holder empty).
    void Hold(ZKGR::ZKTextureBase* texture);
    // Where new graphics textures of this holder come from: its own heap, else the graphics
    // layer's resource allocator.
    ZKKR::ZKAllocator* GraphicsAllocator() const;

private:
    TextureKind m_kind;
    zk_uint32 m_memorySize = 0;
    TextureParams m_params;
    GraphicsObject* m_deviceTexture = nullptr;
    ZKGR::ZKTextureBase* m_graphicsTexture = nullptr;
};

// A 2D texture holder. Creation goes to the current draw device; every creation first empties
// the holder and leaves it empty on failure.
class Texture2D : public Texture {
public:
    explicit Texture2D(ZKKR::ZKAllocator* heap) : Texture(kTextureKind2D, heap) {}
    // Builds the graphics texture from the builder's selected 2D entry; true on success.
    virtual bool Build(ZKGR::ZKTextureBuilder_TPF& builder);
    // The set-up a texture built from a TPF entry finishes with: the entry's texture parameter,
    // into this holder for format codes 0 and 8 and into the texture's own record for format
    // bytes 0x20 and 0x21.
    virtual void CompleteFromTpf(ZKGR::ZKTextureBuilder_TPF& builder);

    // Builds from a whole texture file: kind 0 TPF (entry `entry`), 1 DDS, -1 detected from the
    // first word. True when a texture is now held.
    bool CreateFromFileData(const void* data, zk_uint32 size, zk_uint32 entry, zk_int32 kind);
    // An empty texture of the size, format code and level count; true on success.
    bool Create(zk_uint32 width, zk_uint32 height, zk_int32 format, zk_uint32 levels);
    // A render-target texture, made under the draw system's lock; true on success.
    bool CreateRenderTarget(zk_uint32 width, zk_uint32 height, zk_int32 format, zk_uint32 levels);
    // A texture of the source's size, format and levels holding a copy of every level; true on
    // success. The source may be the texture this holder holds.
    bool CreateCopy(ZKGR::ZKTexture2D* source);
    // Holds texture with one more reference (null: empty). The memory size is not computed.
    void SetTexture(ZKGR::ZKTexture2D* texture);
    // The surface of a mip level with one more reference; null when empty or when level is not
    // below the level count.
    ZKGR::ZKSurface* GetSurface(zk_uint32 level) const;
    // A render target over the memory of source. Shared render targets are not made on this
    // platform: false, the holder unchanged, no argument read.
    bool CreateSharedRenderTarget(ZKGR::ZKTexture2D* source, zk_uint32 width, zk_uint32 height, zk_int32 format,
                                  zk_uint32 levels, const ZKGR::ZKTextureCreateOptions* options);
    ZKGR::ZKTexture2D* GetTexture2D() const;
};

// A cube texture holder; the same rules as Texture2D.
class TextureCube : public Texture {
public:
    explicit TextureCube(ZKKR::ZKAllocator* heap) : Texture(kTextureKindCube, heap) {}
    // Builds from the builder's selected cube entry; true on success.
    bool Build(ZKGR::ZKTextureBuilder_TPF& builder);
    bool CreateFromFileData(const void* data, zk_uint32 size, zk_uint32 entry, zk_int32 kind);
    // A render-target cube of the edge, made under the draw system's lock; true on success.
    bool CreateRenderTarget(zk_uint32 edge, zk_int32 format, zk_uint32 levels);
    void SetTexture(ZKGR::ZKTextureCube* texture);
    // The surface of (face, level) with one more reference, or null.
    ZKGR::ZKSurface* GetSurface(zk_uint32 face, zk_uint32 level) const;
    ZKGR::ZKTextureCube* GetTextureCube() const;
};

// Releases what holder held, then makes a stand-alone surface under the draw system's lock: a
// depth-stencil surface for a format code above 16, else a render target. The holder keeps it with
// one reference; false, the holder empty, on failure.
bool CreateRenderSurface(ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface>& holder, zk_uint32 width, zk_uint32 height,
                         zk_int32 format, zk_int32 multiSample);
