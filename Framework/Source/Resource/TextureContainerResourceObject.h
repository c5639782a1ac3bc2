// A texture binder (a BND4 file of TPF, compressed TPF and DDS entries, such as a character's
// ".texbnd") or a bare TPF file read into a texture container. On request each texture is also
// published as a TextureResourceObject of its own under a name prefix, registered with the
// container's manager, so that other code finds single textures by name.
//
// Contract: main thread only. Published textures live while the container is loaded: an unload or
// an unregistration unregisters and lets go of them, and the next load publishes again. Loading
// costs one pass over the file's entries plus one registration per published texture.
#pragma once

#include "ClassLibrary/Core/Text/ZKFixedString.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Framework/Source/Resource/TextureContainer.h"

class TextureContainerResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(TextureContainerResourceObject)

    // Prefixes keep at most 31 characters (longer ones panic "Invalid item number.").
    typedef ZKTX::ZKFixedBasicString<zk_wchar, 32> Prefix;
    // Published names: the prefix and a texture name of at most 31 characters each.
    typedef ZKTX::ZKFixedBasicString<zk_wchar, 128> PublishedName;

    // The path is the file path and the name; the container and the published textures live on
    // allocator.
    TextureContainerResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~TextureContainerResourceObject() override;

    // Stores the flag and the prefix (empty for null). Set before the first load.
    void SetPublishing(bool publish, const zk_wchar* prefix);
    // The file is a bare TPF rather than a binder. Set before the first load.
    void SetRawTpf(bool rawTpf) { m_rawTpf = rawTpf; }

    void ReleaseData() override;
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    void OnUnregistered() override;
    void DoUnload() override;
    bool OnFileRead(void* data, zk_uint32 size) override;

    TextureContainer& GetContainer() { return m_container; }
    const TextureContainer& GetContainer() const { return m_container; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    const zk_wchar* GetPrefix() const { return m_prefix.c_str(); }
    zk_uint32 GetFileSize() const { return m_fileSize; }
    bool IsPublishing() const { return m_publish; }
    bool IsRawTpf() const { return m_rawTpf; }
    zk_uint32 GetPublishedCount() const { return m_publishedCount; }
    // The published texture resource at index, or null.
    ResourceObject* GetPublished(zk_uint32 index) const;

private:
    // Unregisters every published texture from the manager, then lets go of them all.
    void Unpublish();
    void Publish();
    // Room for count holders (the storage only grows); false when the system heap refuses it.
    bool ReservePublished(zk_uint32 count);

    TextureContainer m_container;
    ZKKR::ZKAllocator* m_allocator;
    Prefix m_prefix;
    zk_uint32 m_fileSize;
    bool m_publish;
    bool m_rawTpf;
    // Holders of the published textures, on the system heap: one use and one reference each.
    ResourceObjectRef* m_published;
    zk_uint32 m_publishedCount;
    zk_uint32 m_publishedCapacity;
};
