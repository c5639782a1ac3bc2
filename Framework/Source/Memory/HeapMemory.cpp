/*
 * Ties one heap algorithm to one block and remembers where that block came from. Creation lays the
 * derived class's heap on the block through LayOn, and records block, parent and name only when
 * that succeeds. m_block doubles as the live flag, so Release runs Unlay, hands the block back and
 * then clears the fields for another creation.
 */
#include "Framework/Source/Memory/HeapMemory.h"

#include <cstdlib>
#include <cstring>

HeapMemory::HeapMemory(zk_int32 heapId)
    : m_parent(nullptr), m_block(nullptr), m_heapId(heapId), m_ownsBlock(false), m_releaseBlock(nullptr) {
    m_name[0] = 0;
}

// A 70-character name keeps its first 63 with the terminator in m_name[63]; a null name becomes
// empty.
void HeapMemory::SetName(const char* name) {
    const zk_size_t length = name != nullptr ? std::strlen(name) : 0;
    const zk_size_t kept = length < kNameCapacity ? length : kNameCapacity;
    if (kept != 0) std::memcpy(m_name, name, kept);
    m_name[kept] = 0;
}

bool HeapMemory::CreateFromParent(HeapMemory* parent, zk_size_t size, const char* name, zk_uint32 areaFlags) {
    if (parent == nullptr || parent == this || !parent->IsLive() || m_block != nullptr) return false;
    void* block = parent->Allocate(size);
    if (block == nullptr) return false;
    if (!LayOn(block, size, areaFlags)) {
        parent->Free(block);
        return false;
    }
    m_block = block;
    m_parent = parent;
    m_ownsBlock = false;
    SetName(name);
    return true;
}

bool HeapMemory::CreateOnBuffer(void* block, zk_size_t size, const char* name, zk_uint32 areaFlags) {
    if (block == nullptr || m_block != nullptr) return false;
    if (!LayOn(block, size, areaFlags)) return false;
    m_block = block;
    m_parent = nullptr;
    m_ownsBlock = false;
    SetName(name);
    return true;
}

void HeapMemory::Release() {
    if (m_block == nullptr) {
        m_ownsBlock = false;
        return;
    }
    Unlay();
    // A parent takes precedence over the owned mark, and it must still be live here.
    if (m_parent != nullptr) {
        m_parent->Free(m_block);
    } else if (m_ownsBlock) {
        if (m_releaseBlock != nullptr) {
            m_releaseBlock(m_block);
        } else {
            std::free(m_block);
        }
    }
    m_parent = nullptr;
    m_block = nullptr;
    m_ownsBlock = false;
    m_releaseBlock = nullptr;
    m_name[0] = 0;
}

// Call after creation, since both Create methods reset the owned flag.
void HeapMemory::MarkBlockOwned(void (*release)(void*)) {
    m_ownsBlock = true;
    m_releaseBlock = release;
}
