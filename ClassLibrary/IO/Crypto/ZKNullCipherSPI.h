// The two providers every cipher registry starts with: the null cipher and the serial key
// generator.
#pragma once

#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"

namespace ZKCR {

// The cipher that passes data through unchanged (algorithm 0; the AES codes are ignored). Every
// creation takes only a "CIP" record of algorithm 0 and a non-null key, which it does not use; a
// null heap means the system heap. Parameter texts: exactly "Null" or "NullCipher".
class ZKNullCipherSPI : public ZKCipherSPI {
public:
    ZKEncryptionStream* CreateEncryptionStream(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap) override;
    ZKEncrypter* CreateEncrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                 ZKKR::ZKAllocator* heap) override;
    ZKDecryptionStream* CreateDecryptionStream(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap) override;
    ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const ZKCipherParameter* parameter,
                                                               const ZKCipherKey* key,
                                                               ZKKR::ZKAllocator* heap) override;
    ZKDecrypter* CreateDecrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                 ZKKR::ZKAllocator* heap) override;
    // The record with all four codes 0; text and heap must be non-null.
    ZKCipherParameter* CreateParameter(const char* text, ZKKR::ZKAllocator* heap) override;

private:
    static bool Accepts(const ZKCipherParameter* parameter, const ZKCipherKey* key);
};

// Makes ZKSerialCipherKey objects: the key is a copy of the given bytes. Accepts a key record
// whose generator code is 0 (the magic is not examined) or the name "Serial" (exact), with
// non-null bytes, a non-zero size and a non-null heap.
class ZKSerialKeyGeneratorSPI : public ZKKeyGeneratorSPI {
public:
    ZKCipherKey* GenerateKey(const ZKCipherKeyParameter* parameter, const void* data, zk_uint32 size,
                             ZKKR::ZKAllocator* heap) override;
    ZKCipherKey* GenerateKeyByName(const char* name, const void* data, zk_uint32 size,
                                   ZKKR::ZKAllocator* heap) override;
};

}  // namespace ZKCR
