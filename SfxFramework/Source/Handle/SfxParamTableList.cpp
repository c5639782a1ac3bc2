/*
 * Copies each accepted table into its own heap block, chains the blocks in order of arrival and
 * answers look-ups with pointers into them. A pointer from Find is therefore valid only until
 * Clear or the destructor runs. AddTable checks the ranges once, so Find can read records without
 * bounds checks.
 */
#include "SfxFramework/Source/Handle/SfxParamTableList.h"

#include <cstring>
#include <new>

zk_float32 SfxParamRecord::Float(zk_uint32 offset) const {
    const zk_uint32 word = Word(offset);
    zk_float32 value;
    // Copies the bits, since casting the pointer would break the aliasing rules.
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

bool SfxParamTableList::AddTable(const void* data, zk_uint32 size) {
    if (data == nullptr || size == 0 || size < kHeaderSize) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    if (std::memcmp(bytes, "sfxp", 4) != 0) return false;
    SfxParamRecord header;
    // A record serves as a buffer so that Word can decode the header; its bytes past 17 stay unset
    // and unread.
    std::memcpy(header.bytes, bytes, kHeaderSize);
    if (static_cast<zk_int32>(header.Word(4)) != kVersion) return false;
    const zk_int32 count = static_cast<zk_int32>(header.Word(8));
    const zk_uint64 offset = header.Word(12);
    // The count and offset come from the file: every record must lie inside it.
    if (count < 0 || offset < kHeaderSize) return false;
    // 64-bit arithmetic keeps a large count from wrapping. Two records at offset 32 need a size of
    // at least 160.
    if (offset + static_cast<zk_uint64>(count) * SfxParamRecord::kSize > size) return false;
    Link* link = new (std::nothrow) Link{nullptr, nullptr, 0, nullptr};
    if (link == nullptr) return false;
    link->copy = new (std::nothrow) zk_uint8[size];
    if (link->copy == nullptr) {
        delete link;
        return false;
    }
    std::memcpy(link->copy, bytes, size);
    link->records = reinterpret_cast<const SfxParamRecord*>(link->copy + offset);
    link->count = count;
    // Records start at 17 or later, so this write cannot touch one.
    link->copy[kReadyOffset] = 1;
    Link** tail = &m_head;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = link;
    return true;
}

const SfxParamRecord* SfxParamTableList::Find(zk_int32 effectId) const {
    for (const Link* link = m_head; link != nullptr; link = link->next) {
        if (link->copy[kReadyOffset] == 0 || link->count == 0) continue;
        // Relies on ascending ids within the table; a miss moves on to the next table.
        zk_int32 low = 0;
        zk_int32 high = link->count - 1;
        while (low <= high) {
            const zk_int32 middle = low + (high - low) / 2;
            const zk_int32 id = link->records[middle].GetEffectId();
            if (id == effectId) return &link->records[middle];
            if (id < effectId)
                low = middle + 1;
            else
                high = middle - 1;
        }
    }
    return nullptr;
}

void SfxParamTableList::Clear() {
    while (m_head != nullptr) {
        Link* next = m_head->next;
        delete[] m_head->copy;
        delete m_head;
        m_head = next;
    }
}

zk_int32 SfxParamTableList::GetTableCount() const {
    zk_int32 count = 0;
    for (const Link* link = m_head; link != nullptr; link = link->next) ++count;
    return count;
}
