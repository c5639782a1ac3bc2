/*
 * Turns a run of layout members into a shared vertex declaration. GetOrCreate hashes the members
 * and scans the entries; on a miss it copies the bytes, builds a declaration through a temporary
 * element array and appends an entry. Each entry owns its member copy and one reference, which
 * Clear gives back. Grow must run before the first copy is made, because it also picks the storage
 * allocator.
 */
#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"

#include <zlib.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"

namespace FlverVertexDeclarationCacheDetail {

// The key is the standard CRC-32 (IEEE 802.3) of the member bytes.
zk_uint32 Crc32(const void* data, zk_size_t size) {
    const uLong crc = crc32(0L, Z_NULL, 0);
    // An empty layout never reaches crc32_z, so its data may be null; its key is the start value
    // 0.
    return static_cast<zk_uint32>(size != 0 ? crc32_z(crc, static_cast<const Bytef*>(data), size) : crc);
}

}  // namespace FlverVertexDeclarationCacheDetail

FlverVertexDeclarationCache::FlverVertexDeclarationCache(ZKGR::ZKDrawDevice* owner, ZKKR::ZKAllocator* allocator)
    : m_owner(owner), m_allocator(allocator) {}

FlverVertexDeclarationCache::~FlverVertexDeclarationCache() {
    // Clear reads the entries, so the array is freed only afterwards.
    Clear();
    if (m_entries != nullptr) m_storage->Free(m_entries);
}

ZKKR::ZKAllocator* FlverVertexDeclarationCache::EntryAllocator() const {
    return m_allocator != nullptr ? m_allocator : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
}

// Capacity runs 8, 16, 32 and so on. The new array is allocated before the old one is freed, so a
// failure leaves the present entries usable.
bool FlverVertexDeclarationCache::Grow() {
    if (m_storage == nullptr) m_storage = EntryAllocator();
    if (m_storage == nullptr) return false;
    const zk_uint32 capacity = m_capacity == 0 ? 8 : m_capacity * 2;
    auto* entries = static_cast<Entry*>(m_storage->Allocate(sizeof(Entry) * capacity));
    if (entries == nullptr) return false;
    // Entries are plain pointers and numbers: a byte copy moves their ownership without changing a
    // reference count.
    if (m_count != 0) std::memcpy(entries, m_entries, sizeof(Entry) * m_count);
    if (m_entries != nullptr) m_storage->Free(m_entries);
    m_entries = entries;
    m_capacity = capacity;
    return true;
}

ZKGR::ZKVertexDeclaration* FlverVertexDeclarationCache::GetOrCreate(const FlverLayoutMember* members,
                                                                    zk_uint32 count) {
    if (members == nullptr && count != 0) return nullptr;
    const zk_size_t bytes = static_cast<zk_size_t>(count) * sizeof(FlverLayoutMember);
    const zk_uint32 crc = FlverVertexDeclarationCacheDetail::Crc32(members, bytes);
    for (zk_uint32 i = 0; i < m_count; ++i) {
        const Entry& entry = m_entries[i];
        // The count is compared before the bytes, which keeps memcmp inside the stored copy.
        if (entry.crc == crc && entry.count == count && (bytes == 0 || std::memcmp(entry.members, members, bytes) == 0)) {
            entry.declaration->AddRef();
            return entry.declaration;
        }
    }

    ZKKR::ZKAllocator* allocator = EntryAllocator();
    ZKGR::ZKDrawDevice* device = m_owner != nullptr ? m_owner : ZKGR::GetCurrentDrawDevice();
    if (allocator == nullptr || device == nullptr) return nullptr;
    // At the first miss count and capacity are both 0, so Grow runs and sets m_storage before the
    // next line uses it.
    if (m_count == m_capacity && !Grow()) return nullptr;
    // An empty layout still gets one byte, so that null can only mean a failed allocation.
    auto* copy = static_cast<FlverLayoutMember*>(m_storage->Allocate(bytes == 0 ? 1 : bytes));
    if (copy == nullptr) return nullptr;
    if (bytes != 0) std::memcpy(copy, members, bytes);

    // A member record is the device's element record field for field.
    auto* elements = static_cast<ZKGR::ZKVertexElement*>(
        allocator->Allocate(sizeof(ZKGR::ZKVertexElement) * (count == 0 ? 1 : count)));
    auto* declaration = elements != nullptr
                            ? ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator)
                            : nullptr;
    bool built = false;
    if (declaration != nullptr) {
        // Taken before Create, so the failure path has a reference to give back.
        declaration->AddRef();  // the cache's reference
        for (zk_uint32 i = 0; i < count; ++i)
            elements[i] = ZKGR::ZKVertexElement{members[i].stream, members[i].offset, members[i].type, members[i].semantic,
                                                members[i].index};
        built = declaration->Create(elements, count);
    }
    if (elements != nullptr) allocator->Free(elements);
    if (!built) {
        if (declaration != nullptr) declaration->Unref();
        m_storage->Free(copy);
        return nullptr;
    }
    // Appended only after a successful build, so a failure leaves no partial entry for the scan or
    // Clear.
    m_entries[m_count++] = Entry{crc, copy, count, declaration};
    declaration->AddRef();  // the caller's
    return declaration;
}

// Declarations that callers still hold outlive this. The array, its capacity and m_storage stay
// for the next entries.
void FlverVertexDeclarationCache::Clear() {
    for (zk_uint32 i = 0; i < m_count; ++i) {
        m_storage->Free(m_entries[i].members);
        m_entries[i].declaration->Unref();
    }
    m_count = 0;
}
