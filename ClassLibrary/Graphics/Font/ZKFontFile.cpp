/*
 * Checks a font file's header, then holds the bytes, borrowed or copied, until Release. ReadHeader
 * has to pass first, because Take does no bounds check on the size it is given. A null byte
 * pointer means unloaded throughout.
 */
#include "ClassLibrary/Graphics/Font/ZKFontFile.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace ZKGR {

// version and fileSize may already have been written when false is returned.
bool ZKFontFile::ReadHeader(const void* data, zk_size_t size, zk_uint32& version, zk_uint32& fileSize) {
    if (data == nullptr || size < kHeaderSize) return false;
    const auto* bytes = static_cast<const zk_uint8*>(data);
    ZKUT::ZKSpanReader header(bytes, size);
    version = header.ReadU32LE();
    fileSize = header.ReadU32LE();
    if (bytes[0x1D] != 0) return false;
    // The header's size bounds every table; it must lie within the caller's buffer.
    return fileSize >= kHeaderSize && fileSize <= size;
}

bool ZKFontFile::Take(ZKKR::ZKAllocator* allocator, const zk_uint8* bytes, zk_uint32 fileSize, zk_int32 pageCount) {
    Release(allocator);
    if (m_copy) {
        void* copy = allocator->Allocate(fileSize);
        if (copy == nullptr) return false;
        std::memcpy(copy, bytes, fileSize);
        bytes = static_cast<const zk_uint8*>(copy);
    }
    // Set before the texture sets are made, so that Release can free the copy if Create fails.
    m_bytes = bytes;
    m_size = fileSize;
    if (!m_sets.Create(allocator, m_setCount, pageCount)) {
        Release(allocator);
        return false;
    }
    return true;
}

void ZKFontFile::Release(ZKKR::ZKAllocator* allocator) {
    if (m_copy && m_bytes != nullptr) allocator->Free(const_cast<zk_uint8*>(m_bytes));
    m_bytes = nullptr;
    m_size = 0;
    m_sets.Clear();
}

// Little-endian and sign-extended: bytes F0 FF make 0xFFF0, which is -16.
zk_int32 ZKFontFile::GetHeight() const {
    return m_bytes == nullptr ? 0 : static_cast<zk_int16>(m_bytes[0x08] | (m_bytes[0x09] << 8));
}

}  // namespace ZKGR
