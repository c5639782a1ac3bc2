#include "Framework/Source/Resource/ZKTextureBuilder_TPF.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/Texture.h"

namespace ZKGR {

ZKTextureBuilder_TPF::ZKTextureBuilder_TPF(const void* container, zk_uint32 size)
    : m_container(nullptr), m_size(0), m_selected(0) {
    if (IsValidContainer(container, size)) {
        m_container = static_cast<const zk_uint8*>(container);
        m_size = size;
    }
}

bool ZKTextureBuilder_TPF::IsValidContainer(const void* container, zk_uint32 size) {
    if (container == nullptr || size < kHeaderSize) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(container);
    return bytes[0] == 'T' && bytes[1] == 'P' && bytes[2] == 'F' && bytes[3] == 0 && bytes[12] == 0;
}

zk_uint32 ZKTextureBuilder_TPF::ReadWord(zk_uint32 offset) const {
    return ZKUT::LoadLittleEndian32(m_container + offset);
}

zk_uint32 ZKTextureBuilder_TPF::GetTextureCount() const {
    if (!IsValid()) return 0;
    // Every entry takes at least its 20-byte record, so a count the container cannot hold is cut
    // to what it can: callers loop over the count.
    const zk_uint32 first = FirstEntryOffset();
    const zk_uint32 room = m_size > first ? (m_size - first) / kEntrySize : 0;
    const zk_uint32 count = ReadWord(8);
    return count < room ? count : room;
}

bool ZKTextureBuilder_TPF::SelectEntry(zk_uint32 index) {
    if (index >= GetTextureCount()) return false;
    m_selected = index;
    return true;
}

zk_uint32 ZKTextureBuilder_TPF::FirstEntryOffset() const {
    return (m_container[15] & 1) != 0 ? kEncodedHeaderSize : kHeaderSize;
}

bool ZKTextureBuilder_TPF::FindEntry(zk_uint32 index, zk_uint32& offset) const {
    if (!IsValid() || index >= GetTextureCount() || index >= m_missingFrom) return false;
    // Callers walk the entries in order: the walk resumes from the last entry found. Where a walk
    // ran off the end, every later entry is missing too; remembering that keeps a loop over a
    // boasting count at one pass instead of one walk per index.
    zk_uint32 i = 0;
    zk_uint64 at = FirstEntryOffset();
    if (m_walkOffset != 0 && m_walkIndex <= index) {
        i = m_walkIndex;
        at = m_walkOffset;
    }
    for (;; ++i) {
        if (at + kEntrySize > m_size) {
            m_missingFrom = i;
            return false;
        }
        if (i == index) {
            offset = static_cast<zk_uint32>(at);
            m_walkIndex = i;
            m_walkOffset = offset;
            return true;
        }
        const zk_uint32 extras = ReadWord(static_cast<zk_uint32>(at) + 16);
        at += kEntrySize;
        for (zk_uint32 e = 0; e < extras; ++e) {
            if (at + 8 > m_size) {
                m_missingFrom = i + 1;
                return false;
            }
            at += 8 + static_cast<zk_uint64>(ReadWord(static_cast<zk_uint32>(at) + 4));
        }
    }
}

zk_int32 ZKTextureBuilder_TPF::GetTextureType() const {
    zk_uint32 entry = 0;
    if (!FindEntry(m_selected, entry)) return -1;
    switch (m_container[entry + 9]) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 1;
        default: return -1;
    }
}

zk_int32 ZKTextureBuilder_TPF::GetFormatByte() const {
    zk_uint32 entry = 0;
    if (!FindEntry(m_selected, entry)) return -1;
    return static_cast<zk_int8>(m_container[entry + 8]);
}

const char* ZKTextureBuilder_TPF::GetEntryName() const {
    zk_uint32 entry = 0;
    if (!FindEntry(m_selected, entry)) return nullptr;
    // Many entries may point into one long run of bytes without a terminator: the scan stops at
    // kMaxNameBytes so a container costs work in proportion to its size, not its size squared.
    const zk_uint32 nameOffset = ReadWord(entry + 12);
    if (nameOffset >= m_size) return nullptr;
    const zk_uint32 room = m_size - nameOffset;
    const zk_uint32 limit = room < kMaxNameBytes ? room : kMaxNameBytes;
    const zk_uint8* name = m_container + nameOffset;
    for (zk_uint32 i = 0; i < limit; ++i) {
        if (name[i] == 0) return reinterpret_cast<const char*>(name);
    }
    return nullptr;
}

bool ZKTextureBuilder_TPF::GetEntryImage(const zk_uint8*& data, zk_uint32& size) const {
    zk_uint32 entry = 0;
    if (!FindEntry(m_selected, entry)) return false;
    const zk_uint32 offset = ReadWord(entry);
    const zk_uint32 length = ReadWord(entry + 4);
    if (offset > m_size || length > m_size - offset) return false;
    data = m_container + offset;
    size = length;
    return true;
}

bool ZKTextureBuilder_TPF::GetExtraRecord(zk_uint32 index, const zk_uint8*& data, zk_uint32& size) const {
    zk_uint32 entry = 0;
    if (!FindEntry(m_selected, entry)) return false;
    const zk_uint32 extras = ReadWord(entry + 16);
    if (index >= extras) return false;
    zk_uint64 at = static_cast<zk_uint64>(entry) + kEntrySize;
    for (zk_uint32 e = 0;; ++e) {
        if (at + 8 > m_size) return false;
        const zk_uint32 length = ReadWord(static_cast<zk_uint32>(at) + 4);
        if (at + 8 + length > m_size) return false;
        if (e == index) {
            data = m_container + at + 8;
            size = length;
            return true;
        }
        at += 8 + static_cast<zk_uint64>(length);
    }
}

bool ZKTextureBuilder_TPF::BuildTexture(Texture2D& texture) {
    zk_uint32 entry = 0;
    if (!FindEntry(m_selected, entry)) return false;
    return texture.Build(*this);
}

}  // namespace ZKGR
