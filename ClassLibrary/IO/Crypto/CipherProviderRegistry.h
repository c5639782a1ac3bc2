// The process-wide lists of cipher and key-generator providers, and the creation functions that
// ask them.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"

namespace ZKCR {

// Holds both kinds of provider in registration order, starting with the serial key generator
// ("Serial") and the null cipher ("Null", "NullCipher"); it does not own them. A request asks the
// providers in order and the first object answered wins, so a provider added later never
// overrides an earlier one. By name, the first provider that turns the name into a record is the
// only one asked for the object. In the key and record forms a null heap means the system heap;
// the by-name cipher forms pass the heap on unchanged. No lock: providers are added and removed
// while no request runs. Each request costs a walk of the list.
class CipherProviderRegistry {
public:
    // Both lists on the default heap with room for 8, holding the two default providers.
    CipherProviderRegistry();

    // The one registry, built on first use under the static-initialisation mutex; never destroyed.
    static CipherProviderRegistry* GetInstance();

    // True when appended; false when null or already listed.
    bool AddKeyGenerator(ZKKeyGeneratorSPI* provider);
    // Removes the first occurrence, if any; the others keep their order.
    void RemoveKeyGenerator(ZKKeyGeneratorSPI* provider);
    bool AddCipher(ZKCipherSPI* provider);
    void RemoveCipher(ZKCipherSPI* provider);
    zk_size_t GetKeyGeneratorCount() const { return m_keyGenerators.size(); }
    zk_size_t GetCipherCount() const { return m_ciphers.size(); }

    ZKCipherKey* GenerateKey(const ZKCipherKeyParameter* parameter, const void* data, zk_uint32 size,
                             ZKKR::ZKAllocator* heap);
    ZKCipherKey* GenerateKeyByName(const char* name, const void* data, zk_uint32 size,
                                   ZKKR::ZKAllocator* heap);
    // The wide forms convert the name into narrow text (encoding 3) first.
    ZKCipherKey* GenerateKeyByName(const zk_wchar* name, const void* data, zk_uint32 size,
                                   ZKKR::ZKAllocator* heap);

    ZKEncryptionStream* CreateEncryptionStream(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap);
    ZKEncrypter* CreateEncrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                 ZKKR::ZKAllocator* heap);
    ZKDecryptionStream* CreateDecryptionStream(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap);
    ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const ZKCipherParameter* parameter,
                                                               const ZKCipherKey* key,
                                                               ZKKR::ZKAllocator* heap);
    ZKDecrypter* CreateDecrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                 ZKKR::ZKAllocator* heap);

    ZKEncryptionStream* CreateEncryptionStream(const char* name, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap);
    ZKEncrypter* CreateEncrypter(const char* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);
    ZKDecryptionStream* CreateDecryptionStream(const char* name, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap);
    ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const char* name, const ZKCipherKey* key,
                                                               ZKKR::ZKAllocator* heap);
    ZKDecrypter* CreateDecrypter(const char* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);

    ZKEncryptionStream* CreateEncryptionStream(const zk_wchar* name, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap);
    ZKEncrypter* CreateEncrypter(const zk_wchar* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);
    ZKDecryptionStream* CreateDecryptionStream(const zk_wchar* name, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap);
    ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const zk_wchar* name, const ZKCipherKey* key,
                                                               ZKKR::ZKAllocator* heap);
    ZKDecrypter* CreateDecrypter(const zk_wchar* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);

private:
    CipherProviderRegistry(const CipherProviderRegistry&) = delete;
    CipherProviderRegistry& operator=(const CipherProviderRegistry&) = delete;

    // The first cipher provider that makes a record of the name (written to *parameter, which the
    // caller releases); null when none knows it.
    ZKCipherSPI* FindByName(const char* name, ZKKR::ZKAllocator* heap, ZKCipherParameter** parameter);
    // Asks the provider FindByName picks to make an object with Make, then releases the record.
    template <class T, class Make>
    T* CreateByName(const char* name, ZKKR::ZKAllocator* heap, Make make);

    ZKUT::PODVector<ZKKeyGeneratorSPI*> m_keyGenerators;
    ZKUT::PODVector<ZKCipherSPI*> m_ciphers;
};

// Forwarders to CipherProviderRegistry::GetInstance(); heaps as in the registry.
bool AddKeyGenerator(ZKKeyGeneratorSPI* provider);
void RemoveKeyGenerator(ZKKeyGeneratorSPI* provider);
bool AddCipher(ZKCipherSPI* provider);
void RemoveCipher(ZKCipherSPI* provider);

ZKCipherKey* GenerateKey(const ZKCipherKeyParameter* parameter, const void* data, zk_uint32 size,
                         ZKKR::ZKAllocator* heap = nullptr);
ZKCipherKey* GenerateKeyByName(const char* name, const void* data, zk_uint32 size,
                               ZKKR::ZKAllocator* heap = nullptr);
ZKCipherKey* GenerateKeyByName(const zk_wchar* name, const void* data, zk_uint32 size,
                               ZKKR::ZKAllocator* heap = nullptr);

ZKEncryptionStream* CreateEncryptionStream(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                           ZKKR::ZKAllocator* heap = nullptr);
ZKEncrypter* CreateEncrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                             ZKKR::ZKAllocator* heap = nullptr);
ZKDecryptionStream* CreateDecryptionStream(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                           ZKKR::ZKAllocator* heap = nullptr);
ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const ZKCipherParameter* parameter,
                                                           const ZKCipherKey* key,
                                                           ZKKR::ZKAllocator* heap = nullptr);
ZKDecrypter* CreateDecrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                             ZKKR::ZKAllocator* heap = nullptr);

ZKEncryptionStream* CreateEncryptionStream(const char* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);
ZKEncrypter* CreateEncrypter(const char* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);
ZKDecryptionStream* CreateDecryptionStream(const char* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);
ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const char* name, const ZKCipherKey* key,
                                                           ZKKR::ZKAllocator* heap);
ZKDecrypter* CreateDecrypter(const char* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);

ZKEncryptionStream* CreateEncryptionStream(const zk_wchar* name, const ZKCipherKey* key,
                                           ZKKR::ZKAllocator* heap);
ZKEncrypter* CreateEncrypter(const zk_wchar* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);
ZKDecryptionStream* CreateDecryptionStream(const zk_wchar* name, const ZKCipherKey* key,
                                           ZKKR::ZKAllocator* heap);
ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const zk_wchar* name, const ZKCipherKey* key,
                                                           ZKKR::ZKAllocator* heap);
ZKDecrypter* CreateDecrypter(const zk_wchar* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap);

}  // namespace ZKCR
