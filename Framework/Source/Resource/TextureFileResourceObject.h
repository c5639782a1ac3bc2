// One texture file (TPF, DDS or ".gtf") turned into a texture of the draw system, and the deferred
// release that resource classes use when they drop graphics objects.
//
// Contract: main thread only. A file that yields no texture still counts as loaded; its users see
// no texture object.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class GraphicsObject;
class Texture;

// Hands a held graphics object to the draw system's deferred release, then releases the holder's
// reference and clears it. Null: nothing.
void ReleaseGraphicsObjectDeferred(GraphicsObject*& object);

class TextureFileResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(TextureFileResourceObject)

    TextureFileResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* dataAllocator);
    ~TextureFileResourceObject() override;

    // The texture object (owned), or null.
    Texture* GetTexture() const { return m_texture; }
    // The graphics layer's texture (one counted reference of this object's), or null.
    GraphicsObject* GetDeviceTexture() const { return m_deviceTexture; }

    void ReleaseData() override;
    void DoUnload() override { ReleaseData(); }
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    bool OnFileRead(void* data, zk_uint32 size) override;

private:
    GraphicsObject* m_deviceTexture;
    Texture* m_texture;
};
