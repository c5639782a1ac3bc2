#include "Framework/Source/Resource/SealedFileKey.h"

#include <cstring>

void SealedFileKey::Set(const zk_uint8* key) {
    if (key == nullptr) {
        // Wiped through a volatile pointer so the store is not dropped as dead.
        volatile zk_uint8* p = m_key;
        for (zk_uint32 i = 0; i < kSize; ++i) p[i] = 0;
        m_has = false;
        return;
    }
    std::memcpy(m_key, key, kSize);
    m_has = true;
}

bool SealedFileKey::Open(const void* data, zk_uint32 size, ZKUT::PODVector<zk_uint8>& plain) const {
    if (data == nullptr || !m_has || size < Cypher::AesCypher::kSealedHeaderSize) return false;
    // Checks the tag in constant time and wipes the cipher state in every case.
    return Cypher::AesCypher::OpenSealedBlock(m_key, static_cast<const zk_uint8*>(data), size, plain);
}
