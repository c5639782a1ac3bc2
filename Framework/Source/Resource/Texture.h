// The narrow view of the draw system's texture objects that the texture resources need: counted
// graphics objects, and the 2D and cube texture wrappers with their memory size and the graphics
// layer's texture behind them. The rendering subsystem replaces these with its full classes.
//
// Contract: main thread only; counts are plain integers. An object made with new (heap) on a heap
// goes back to that heap when its last reference is released.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKTextureBuilder_TPF;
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

enum TextureKind : zk_int32 {
    kTextureKind2D = 0,
    kTextureKindCube = 1,
    kTextureKindVolume = 2,
    kTextureKindArray = 3,
};

// A texture of the draw system: its kind, its memory size in bytes (reported as graphics memory)
// and the graphics layer's texture it owns (one counted reference, or none).
class Texture : public GraphicsObject {
public:
    Texture(TextureKind kind, ZKKR::ZKAllocator* heap) : GraphicsObject(heap), m_kind(kind) {}
    // The device texture's reference goes with the wrapper.
    ~Texture() override;

    TextureKind GetKind() const { return m_kind; }
    zk_uint32 GetMemorySize() const { return m_memorySize; }
    void SetMemorySize(zk_uint32 size) { m_memorySize = size; }
    // The device texture (null when none); the caller adds a reference to keep it.
    GraphicsObject* GetDeviceTexture() const { return m_deviceTexture; }
    // Takes a reference of texture (may be null) and releases the previous one.
    void SetDeviceTexture(GraphicsObject* texture);

private:
    TextureKind m_kind;
    zk_uint32 m_memorySize = 0;
    GraphicsObject* m_deviceTexture = nullptr;
};

class Texture2D : public Texture {
public:
    explicit Texture2D(ZKKR::ZKAllocator* heap) : Texture(kTextureKind2D, heap) {}
    // Builds the device texture from the builder's selected entry; true on success. This narrow
    // form builds nothing: the graphics layer's textures override it.
    virtual bool Build(ZKGR::ZKTextureBuilder_TPF& builder);
    // The set-up a texture built from a TPF entry finishes with (its extra records).
    virtual void CompleteFromTpf(ZKGR::ZKTextureBuilder_TPF& builder);
};

class TextureCube : public Texture {
public:
    explicit TextureCube(ZKKR::ZKAllocator* heap) : Texture(kTextureKindCube, heap) {}
};
