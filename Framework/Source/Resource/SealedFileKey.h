// The key of one kind of sealed file (AES-CWC with nonce block and tag in front), set from settings
// at start-up. Set(null) wipes it. The key never leaves the object except into the cipher.
//
// Contract: set before the files load, then read only; one object per kind of file.
#pragma once

#include "Belko/common/src/Security/AesCypher.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

class SealedFileKey {
public:
    static constexpr zk_uint32 kSize = Cypher::AesCypher::kKeySize;

    // Copies kSize bytes; null wipes the key and leaves none.
    void Set(const zk_uint8* key);
    bool Has() const { return m_has; }
    // The plaintext of a sealed file into plain; false without a key, for a file shorter than the
    // nonce block and tag, or when the tag (compared in constant time) does not match.
    bool Open(const void* data, zk_uint32 size, ZKUT::PODVector<zk_uint8>& plain) const;

private:
    zk_uint8 m_key[kSize] = {};
    bool m_has = false;
};
