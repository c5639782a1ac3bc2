// The file resource of a shared parts binder ("parts:/model/parts/common.commonbnd.dcx" and its
// high-quality twin): once loaded it holds the binder's parts data, whose texture container the
// model factory searches while a world runs.
//
// The parts data itself belongs to the character appearance subsystem; until it exists the
// bytes are turned into data by a settable loader whose default opens the binder and takes its
// texture entries (".tpf", ".tpf.dcx", ".dds") into a texture container.
//
// Contract: main thread only. The data lives on the resource's allocator from a successful read
// until unload; bytes the loader refuses (the default refuses anything that is not a BND4 binder)
// fail the load and hold nothing.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class TextureContainer;

// What a loaded shared parts binder holds; the loader's own data derives from it.
struct CommonPartsData {
    virtual ~CommonPartsData() = default;
    TextureContainer* textureContainer = nullptr;  // the binder's textures, or null
};

// Builds and destroys parts data from a binder's bytes.
class CommonPartsLoader {
public:
    virtual ~CommonPartsLoader() {}
    // The data of the bytes on allocator; null refuses them.
    virtual CommonPartsData* Load(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size) = 0;
    virtual void Destroy(CommonPartsData* partsData, ZKKR::ZKAllocator* allocator) = 0;
};

class CommonbndFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(CommonbndFileCap)

    // The path is also the name; the parts data lives on allocator.
    CommonbndFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~CommonbndFileCap() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    void DoUnload() override;
    void ReleaseData() override;

    // The parts data while loaded, else null.
    CommonPartsData* GetData() const { return m_data; }
    // The texture container of the parts data, or null.
    TextureContainer* GetTextureContainer() const { return m_data != nullptr ? m_data->textureContainer : nullptr; }
    // The accessor of one kind of the binder's content: kind 2, its texture container; null for
    // any other kind.
    static constexpr zk_int32 kTextureAccessKind = 2;
    TextureContainer* GetTextureAccess(zk_int32 kind) const {
        return kind == kTextureAccessKind ? GetTextureContainer() : nullptr;
    }

    // Installs the loader every binder uses; null goes back to the default.
    static void SetLoader(CommonPartsLoader* loader);

private:
    void DropData();

    ZKKR::ZKAllocator* m_allocator;
    CommonPartsData* m_data;
};
