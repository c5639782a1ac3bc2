/*
 * Builds a key around a private heap copy of the caller's bytes, so the caller's buffer may go
 * once Create returns.
 */
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKCR {

ZKSerialCipherKey* ZKSerialCipherKey::Create(const void* data, zk_uint32 size, ZKKR::ZKAllocator* heap) {
    if (data == nullptr || size == 0 || heap == nullptr) return nullptr;
    zk_uint8* copy = static_cast<zk_uint8*>(heap->Allocate(size));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, data, size);
    ZKSerialCipherKey* key = new (heap) ZKSerialCipherKey(copy, size);
    // No key object took ownership of the copy, so it must be released here or it would leak.
    if (key == nullptr) ZKKR::HeapDelete(copy, heap);
    return key;
}

ZKSerialCipherKey::~ZKSerialCipherKey() {
    ZKKR::HeapDelete(m_data, ZKKR::GetAllocatorOf(m_data));
}

}  // namespace ZKCR
