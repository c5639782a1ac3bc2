/*
 * Turns the bytes of a read file into textures in m_container and, when publishing is on, gives
 * each its own resource registered with the manager. OnFileRead drives this and ends in Publish;
 * unload, unregistration and destruction go through Unpublish. m_published is a block of
 * constructed holders of which the first m_publishedCount are in use, and the rest stay empty for
 * later loads.
 */
#include "Framework/Source/Resource/TextureContainerResourceObject.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/TextureResourceObject.h"

TextureContainerResourceObject::TextureContainerResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, path, nullptr),
      m_container(allocator),
      m_allocator(allocator),
      m_fileSize(0),
      m_publish(false),
      m_rawTpf(false),
      m_published(nullptr),
      m_publishedCount(0),
      m_publishedCapacity(0) {}

TextureContainerResourceObject::~TextureContainerResourceObject() {
    Unpublish();
    // Runs to the capacity, not the count, because ReservePublished constructs a holder in every
    // slot and the unused ones need destroying too.
    for (zk_uint32 i = 0; i < m_publishedCapacity; ++i) m_published[i].~ResourceObjectRef();
    if (m_published != nullptr) ZKKR::HeapDelete(m_published, GetSystemHeapAllocator());
}

void TextureContainerResourceObject::SetPublishing(bool publish, const zk_wchar* prefix) {
    m_publish = publish;
    m_prefix.Assign(prefix);
}

void TextureContainerResourceObject::ReleaseData() {
    m_container.Clear();
    m_fileSize = 0;
    ReleaseReadOperation();
}

zk_uint32 TextureContainerResourceObject::GetMemorySize(zk_int32 kind) const {
    // Published textures report their own memory, so the container reports none of it then.
    if (kind != kResourceMemoryGraphics || m_publish) return 0;
    return m_container.GetMemorySize();
}

void TextureContainerResourceObject::OnUnregistered() { Unpublish(); }

void TextureContainerResourceObject::DoUnload() {
    Unpublish();
    ReleaseData();
}

ResourceObject* TextureContainerResourceObject::GetPublished(zk_uint32 index) const {
    // Positions follow the resources that were made, not the container: if the resource for
    // texture 1 could not be allocated, texture 2 is found at index 1.
    return index < m_publishedCount ? m_published[index].Get() : nullptr;
}

bool TextureContainerResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr) return false;
    m_fileSize = size;
    if (m_rawTpf) {
        m_container.LoadFromTpf(data, size);
    } else {
        BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
        if (!reader.Open(data, size)) return false;
        m_container.LoadFromBinder(reader);
        reader.Close();
    }
    // A file without textures still counts as loaded, and without a manager the textures are
    // simply kept in the container.
    if (m_container.GetTextureCount() == 0 || !m_publish || GetManager() == nullptr) return true;
    Publish();
    return true;
}

bool TextureContainerResourceObject::ReservePublished(zk_uint32 count) {
    if (count <= m_publishedCapacity) return true;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    void* block = ZKKR::HeapNew(sizeof(ResourceObjectRef) * count, alignof(ResourceObjectRef), heap);
    // The new block is obtained before the old one is touched, so a refusal leaves the holders and
    // the capacity as they were.
    if (block == nullptr) return false;
    ResourceObjectRef* holders = static_cast<ResourceObjectRef*>(block);
    for (zk_uint32 i = 0; i < count; ++i) new (&holders[i]) ResourceObjectRef();
    // Holders cannot be copied; the old ones are empty whenever the storage grows (Unpublish ran).
    for (zk_uint32 i = 0; i < m_publishedCapacity; ++i) m_published[i].~ResourceObjectRef();
    if (m_published != nullptr) ZKKR::HeapDelete(m_published, heap);
    m_published = holders;
    m_publishedCapacity = count;
    return true;
}

void TextureContainerResourceObject::Publish() {
    // Sets the count back to 0 and empties the holders, which both the growth below and the
    // filling from index 0 rely on.
    Unpublish();
    const zk_uint32 count = m_container.GetTextureCount();
    if (!ReservePublished(count)) return;
    LiveResourceManager* manager = GetManager();
    for (zk_uint32 i = 0; i < count; ++i) {
        Texture* texture = m_container.GetTexture(i);
        if (texture == nullptr) continue;
        PublishedName name(m_prefix.c_str());
        name.Append(m_container.GetTextureName(i), Prefix::LengthOf(m_container.GetTextureName(i)));
        TextureResourceObject* published = new (m_allocator) TextureResourceObject(nullptr, m_allocator);
        if (published == nullptr) continue;
        // Texture, name and category are set before Register, so the manager receives a resource
        // that is already filled in.
        published->SetTexture(texture);
        published->SetName(name.c_str());
        published->GetUsage().SetCategory(GetUsage().category);
        manager->Register(published);
        // The holder's use and reference load it at once (it has its texture).
        m_published[m_publishedCount++].Assign(published);
    }
}

void TextureContainerResourceObject::Unpublish() {
    if (m_publishedCount == 0) return;
    LiveResourceManager* manager = GetManager();
    if (manager != nullptr) {
        for (zk_uint32 i = 0; i < m_publishedCount; ++i) manager->Unregister(m_published[i].Get());
    }
    const zk_uint32 count = m_publishedCount;
    // Unregistering came first, while the holders still kept the resources alive. With the count
    // at 0 before the releases, a nested Unpublish returns at once instead of unregistering again.
    m_publishedCount = 0;
    for (zk_uint32 i = 0; i < count; ++i) m_published[i].Assign(nullptr);
}
