/*
 * Keeps counted resource holders in one allocator block that is built and torn down by hand. Reset
 * runs Clear first, so old holders let go before a new block is requested, and the members are
 * filled in only once that block exists. m_block is null exactly when m_count is 0, so the index
 * checks in Set and Get also keep them off a null block.
 */
#include "Framework/Source/Resource/ResourceRefArray.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ResourceRefArrayDetail {
// The header: the block's own address, then the count.
struct Header {
    void* self;
    zk_uint32 count;
    zk_uint32 pad;
};
static_assert(sizeof(Header) == ResourceRefArray::kHeaderSize, "holders follow a 16-byte header");
}  // namespace ResourceRefArrayDetail

ResourceObjectRef* ResourceRefArray::Holders() const {
    return m_block != nullptr
               ? reinterpret_cast<ResourceObjectRef*>(static_cast<zk_uint8*>(m_block) + kHeaderSize)
               : nullptr;
}

bool ResourceRefArray::Reset(ZKKR::ZKAllocator* allocator, zk_uint32 count) {
    Clear();
    if (count == 0) return true;
    if (allocator == nullptr) return false;
    // The count is widened before multiplying, so the product is formed in zk_size_t. With 16-byte
    // holders, a count of 3 takes 16 + 3 × 16 = 64 bytes.
    const zk_size_t bytes = kHeaderSize + static_cast<zk_size_t>(count) * sizeof(ResourceObjectRef);
    void* block = allocator->AllocateAligned(bytes, 8);
    if (block == nullptr) return false;
    ResourceRefArrayDetail::Header* header = new (block) ResourceRefArrayDetail::Header{block, count, 0};
    (void)header;
    ResourceObjectRef* holders = reinterpret_cast<ResourceObjectRef*>(static_cast<zk_uint8*>(block) + kHeaderSize);
    for (zk_uint32 i = 0; i < count; ++i) new (&holders[i]) ResourceObjectRef();
    m_block = block;
    m_allocator = allocator;
    m_count = count;
    return true;
}

void ResourceRefArray::Clear() {
    if (m_block != nullptr) {
        ResourceObjectRef* holders = Holders();
        // Placement new made these holders, so their destructors must be called by hand; freeing
        // the block alone would leave their objects' uses and references taken.
        for (zk_uint32 i = 0; i < m_count; ++i) holders[i].~ResourceObjectRef();
        m_allocator->Free(m_block);
    }
    m_block = nullptr;
    m_allocator = nullptr;
    m_count = 0;
}

void ResourceRefArray::Set(zk_uint32 index, ResourceObject* object) {
    if (index < m_count) Holders()[index].Assign(object);
}

void ResourceRefArray::ReleaseAll() {
    ResourceObjectRef* holders = Holders();
    // Without a block m_count is 0, so the null pointer is not indexed.
    for (zk_uint32 i = 0; i < m_count; ++i) holders[i].Assign(nullptr);
}

ResourceObject* ResourceRefArray::Get(zk_uint32 index) const { return index < m_count ? Holders()[index].Get() : nullptr; }

Memory* ResourceRefArray::GetMemory(zk_uint32 index) const {
    // A null from Get stays null through the cast, so a bad index, an empty holder and another
    // resource type all give null.
    ParamFileResourceObject* param = dynamic_cast<ParamFileResourceObject*>(Get(index));
    if (param == nullptr || param->GetLoadState() != kResourceLoadLoaded || param->GetMemory().GetData() == nullptr)
        return nullptr;
    return &param->GetMemory();
}
