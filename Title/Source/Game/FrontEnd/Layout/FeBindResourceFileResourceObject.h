// Front-end bind files: a BND4 binder of front-end layout files (".flo") and texture containers
// (".tpf"). Loading one attaches the layouts and adds the textures to the layout system's texture
// container; the
// memory variant takes the (compressed) bytes from an already loaded memory resource when it can.
//
// Contract: main thread only. A load succeeds when at least one layout was read, or, for a texture
// binder (SetTexturesOnly), when the file is a binder at all. A texture name
// the front end holds already is neither registered again nor counted. Release frees every layout
// and unregisters every texture this object registered.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class FeLayoutFile;
class MemoryResourceObject;

class FeBindResourceFileResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(FeBindResourceFileResourceObject)

    FeBindResourceFileResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* dataAllocator);
    ~FeBindResourceFileResourceObject() override;

    // A binder of texture packs only (the language textures): its read needs no layout.
    void SetTexturesOnly(bool texturesOnly) { m_texturesOnly = texturesOnly; }
    bool IsTexturesOnly() const { return m_texturesOnly; }
    zk_uint32 GetMainSize() const { return m_mainSize; }
    zk_uint32 GetGraphicsSize() const { return m_graphicsSize; }
    zk_uint32 GetLayoutCount() const { return static_cast<zk_uint32>(m_layouts.size()); }
    FeLayoutFile* GetLayout(zk_uint32 index) const;
    zk_uint32 GetTextureNameCount() const { return static_cast<zk_uint32>(m_textureNames.size()); }
    const zk_wchar* GetTextureName(zk_uint32 index) const;

    void ReleaseData() override;
    void DoUnload() override { ReleaseData(); }
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    bool OnFileRead(void* data, zk_uint32 size) override;

private:
    // Frees the layouts and their blocks and unregisters and frees the texture names.
    void FreeContents();

    zk_uint32 m_mainSize;
    zk_uint32 m_graphicsSize;
    bool m_texturesOnly = false;
    ZKUT::PODVector<void*> m_layoutBlocks;
    ZKUT::PODVector<FeLayoutFile*> m_layouts;
    ZKUT::PODVector<zk_wchar*> m_textureNames;
};

class FeBindResourceMemoryResourceObject : public FeBindResourceFileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(FeBindResourceMemoryResourceObject)

    // Bytes of the decompressed content taken from the source; a larger one reads the own file.
    static constexpr zk_uint32 kBufferSize = 0x200000;
    static constexpr zk_uint32 kBufferAlignment = 128;

    // A source gets one use and one reference, and its load is requested.
    FeBindResourceMemoryResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* dataAllocator,
                                       MemoryResourceObject* source);
    ~FeBindResourceMemoryResourceObject() override;

    MemoryResourceObject* GetSource() const;

    // From the loaded source's decompressed bytes when possible, else a read of the own file.
    void DoLoad() override;

private:
    // Decompresses the source into a temporary buffer and completes the load from it; false when
    // the source cannot serve (nothing is completed then).
    bool LoadFromSource();

    ResourceObjectRef m_source;
    zk_uint32 m_reserved;
};
