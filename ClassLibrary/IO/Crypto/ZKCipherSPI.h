// The two provider interfaces of the cipher framework, and how its objects are released.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Crypto/ZKCipherParameter.h"

namespace ZKCR {

class ZKCipherKey;
class ZKEncryptionStream;
class ZKEncrypter;
class ZKDecryptionStream;
class ZKSeekableDecryptionStream;
class ZKDecrypter;

// One cipher's factory. Providers hold no state, so one instance serves every thread. Each
// creation answers a new object on the heap, or null when the provider does not take the record,
// an argument is null, or an allocation fails (a partly built object is destroyed first). The
// products keep a pointer to the key, which must outlive them.
class ZKCipherSPI {
public:
    virtual ~ZKCipherSPI() {}
    virtual ZKEncryptionStream* CreateEncryptionStream(const ZKCipherParameter* parameter,
                                                       const ZKCipherKey* key, ZKKR::ZKAllocator* heap) = 0;
    virtual ZKEncrypter* CreateEncrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                         ZKKR::ZKAllocator* heap) = 0;
    virtual ZKDecryptionStream* CreateDecryptionStream(const ZKCipherParameter* parameter,
                                                       const ZKCipherKey* key, ZKKR::ZKAllocator* heap) = 0;
    virtual ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const ZKCipherParameter* parameter,
                                                                       const ZKCipherKey* key,
                                                                       ZKKR::ZKAllocator* heap) = 0;
    virtual ZKDecrypter* CreateDecrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                         ZKKR::ZKAllocator* heap) = 0;
    // A new record on the heap when the provider knows the text, else null. The caller releases
    // it with ZKCR::DeleteObject.
    virtual ZKCipherParameter* CreateParameter(const char* text, ZKKR::ZKAllocator* heap) = 0;
};

// Makes keys from a key record or a generator name; stateless like ZKCipherSPI.
class ZKKeyGeneratorSPI {
public:
    virtual ~ZKKeyGeneratorSPI() {}
    virtual ZKCipherKey* GenerateKey(const ZKCipherKeyParameter* parameter, const void* data, zk_uint32 size,
                                     ZKKR::ZKAllocator* heap) = 0;
    virtual ZKCipherKey* GenerateKeyByName(const char* name, const void* data, zk_uint32 size,
                                           ZKKR::ZKAllocator* heap) = 0;
};

// Destroys an object of the cipher framework (key, record, stream, encrypter, decrypter) and
// gives its memory back to the heap that owns it. Null does nothing.
template <class T>
void DeleteObject(T* object) {
    if (object == nullptr) return;
    if constexpr (std::is_polymorphic_v<T>) {
        ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(dynamic_cast<void*>(object)));
    } else {
        ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(object));
    }
}

}  // namespace ZKCR
