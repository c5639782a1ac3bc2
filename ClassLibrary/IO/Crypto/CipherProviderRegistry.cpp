/*
 * Keeps the ordered lists of cipher and key providers and turns each creation request into calls
 * on them. A request by parameter or for a key goes down the list until one provider answers with
 * an object. A request by cipher name first finds the provider that makes a parameter for that
 * name, then asks that provider alone. Wide names are narrowed and join the narrow path, and the
 * free functions at the end forward to the singleton registry. List order is registration order,
 * so it decides which provider wins.
 */
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Crypto/ZKNullCipherSPI.h"

namespace ZKCR {

namespace CipherProviderRegistryDetail {

constexpr zk_size_t kReservedProviders = 8;

ZKKR::ZKAllocator* OrSystemHeap(ZKKR::ZKAllocator* heap) {
    // A null heap means the system heap, so the providers reached through FirstAnswer and FirstKey
    // are given this choice already made.
    return heap != nullptr ? heap : GetSystemHeapAllocator();
}

template <class Provider>
bool AddOnce(ZKUT::PODVector<Provider*>& list, Provider* provider) {
    // Refusing duplicates keeps each provider in the list once, so one removal is enough to take
    // it out.
    if (provider == nullptr || std::find(list.begin(), list.end(), provider) != list.end()) return false;
    // Only the pointer is stored and the registry never deletes a provider, so it must outlive its
    // registration.
    list.push_back(provider);
    return true;
}

template <class Provider>
void RemoveFirst(ZKUT::PODVector<Provider*>& list, Provider* provider) {
    Provider** found = std::find(list.begin(), list.end(), provider);
    // An unknown provider leaves the list as it is; erasing at end() would not be valid.
    if (found != list.end()) list.erase(found);
}

// The first non-null answer of the providers, in order, to a creation through one slot.
template <class T, class Slot>
T* FirstAnswer(ZKUT::PODVector<ZKCipherSPI*>& list, const ZKCipherParameter* parameter,
               const ZKCipherKey* key, ZKKR::ZKAllocator* heap, Slot slot) {
    heap = OrSystemHeap(heap);
    for (ZKCipherSPI* provider : list) {
        // A null answer counts as a refusal and passes the request on. An earlier provider
        // therefore hides later ones that could serve the same parameter.
        if (T* made = (provider->*slot)(parameter, key, heap)) return made;
    }
    return nullptr;
}

// The first key the generators make, in order, through one slot.
template <class Slot, class Selector>
ZKCipherKey* FirstKey(ZKUT::PODVector<ZKKeyGeneratorSPI*>& list, Slot slot, Selector selector,
                      const void* data, zk_uint32 size, ZKKR::ZKAllocator* heap) {
    heap = OrSystemHeap(heap);
    for (ZKKeyGeneratorSPI* provider : list) {
        // The selector is a key parameter or a narrow name, whichever the slot takes, so both key
        // requests share this loop and its order.
        if (ZKCipherKey* key = (provider->*slot)(selector, data, size, heap)) return key;
    }
    return nullptr;
}

// The narrow name of a wide name, in the default text encoding.
ZKTX::ZKString NarrowName(const zk_wchar* name) {
    // A null name becomes an empty string; the wide overloads return before this for null, so that
    // they do not look up an empty name.
    return name != nullptr ? ZKTX::ZKString(name, -1, ZKTX::CS_SHIFT_JIS) : ZKTX::ZKString();
}

}  // namespace CipherProviderRegistryDetail

CipherProviderRegistry::CipherProviderRegistry()
    : m_keyGenerators(ZKKR::GetDefaultHeap()), m_ciphers(ZKKR::GetDefaultHeap()) {
    // The default providers live as long as the process, beyond any registry.
    static ZKSerialKeyGeneratorSPI s_serial;
    // Both are function-local statics, built once: if the registry is constructed again, it
    // registers these same two objects.
    static ZKNullCipherSPI s_null;
    m_keyGenerators.reserve(CipherProviderRegistryDetail::kReservedProviders);
    m_ciphers.reserve(CipherProviderRegistryDetail::kReservedProviders);
    // Registered first, so these two stand ahead of any provider added later and are asked before
    // it.
    AddKeyGenerator(&s_serial);
    AddCipher(&s_null);
}

CipherProviderRegistry* CipherProviderRegistry::GetInstance() {
    return ZKUT::ZKSingleton<CipherProviderRegistry, ZKUT::ZKRecreateLifetime>::GetInstance();
}

bool CipherProviderRegistry::AddKeyGenerator(ZKKeyGeneratorSPI* provider) {
    // False means that the provider was null or already listed; in both cases the list and its
    // order stay unchanged.
    return CipherProviderRegistryDetail::AddOnce(m_keyGenerators, provider);
}

void CipherProviderRegistry::RemoveKeyGenerator(ZKKeyGeneratorSPI* provider) {
    CipherProviderRegistryDetail::RemoveFirst(m_keyGenerators, provider);
}

bool CipherProviderRegistry::AddCipher(ZKCipherSPI* provider) {
    return CipherProviderRegistryDetail::AddOnce(m_ciphers, provider);
}

void CipherProviderRegistry::RemoveCipher(ZKCipherSPI* provider) {
    CipherProviderRegistryDetail::RemoveFirst(m_ciphers, provider);
}

ZKCipherKey* CipherProviderRegistry::GenerateKey(const ZKCipherKeyParameter* parameter, const void* data,
                                                 zk_uint32 size, ZKKR::ZKAllocator* heap) {
    // No generator is preferred by kind: each gets the same parameter, data and size until one
    // returns a key, and null comes back when none does.
    return CipherProviderRegistryDetail::FirstKey(m_keyGenerators, &ZKKeyGeneratorSPI::GenerateKey, parameter,
                                                  data, size, heap);
}

ZKCipherKey* CipherProviderRegistry::GenerateKeyByName(const char* name, const void* data, zk_uint32 size,
                                                       ZKKR::ZKAllocator* heap) {
    return CipherProviderRegistryDetail::FirstKey(m_keyGenerators, &ZKKeyGeneratorSPI::GenerateKeyByName,
                                                  name, data, size, heap);
}

ZKCipherKey* CipherProviderRegistry::GenerateKeyByName(const zk_wchar* name, const void* data, zk_uint32 size,
                                                       ZKKR::ZKAllocator* heap) {
    if (name == nullptr) return nullptr;
    // The temporary string lives until the end of this full expression, so the pointer from
    // c_str() stays valid throughout the nested call.
    return GenerateKeyByName(CipherProviderRegistryDetail::NarrowName(name).c_str(), data, size, heap);
}

ZKCipherSPI* CipherProviderRegistry::FindByName(const char* name, ZKKR::ZKAllocator* heap,
                                                ZKCipherParameter** parameter) {
    for (ZKCipherSPI* provider : m_ciphers) {
        // Each pass overwrites *parameter, so after a failed search over a filled list it is null.
        // On success the caller owns the parameter made here.
        if ((*parameter = provider->CreateParameter(name, heap)) != nullptr) return provider;
    }
    return nullptr;
}

template <class T, class Make>
T* CipherProviderRegistry::CreateByName(const char* name, ZKKR::ZKAllocator* heap, Make make) {
    // Starts as null because FindByName does not write to it when the list is empty.
    ZKCipherParameter* parameter = nullptr;
    ZKCipherSPI* provider = FindByName(name, heap, &parameter);
    if (provider == nullptr) return nullptr;
    // Only the provider that recognised the name is asked. If it returns null, no other is tried,
    // unlike a request by parameter.
    T* made = make(provider, parameter);
    // The parameter lives only for this call, even when nothing was made, so a created object must
    // not keep a pointer to it.
    DeleteObject(parameter);
    return made;
}

// The five kinds of object are asked for alike in each form; only the provider slot differs.
#define ZK_CIPHER_REGISTRY_CREATE(Type, Operation)                                                         \
    Type* CipherProviderRegistry::Operation(const ZKCipherParameter* parameter, const ZKCipherKey* key,    \
                                            ZKKR::ZKAllocator* heap) {                                     \
        return CipherProviderRegistryDetail::FirstAnswer<Type>(m_ciphers, parameter, key, heap,            \
                                                               &ZKCipherSPI::Operation);                   \
    }                                                                                                      \
    Type* CipherProviderRegistry::Operation(const char* name, const ZKCipherKey* key,                      \
                                            ZKKR::ZKAllocator* heap) {                                     \
        return CreateByName<Type>(name, heap,                                                              \
                                  [&](ZKCipherSPI* provider, const ZKCipherParameter* parameter) {         \
                                      return provider->Operation(parameter, key, heap);                    \
                                  });                                                                      \
    }                                                                                                      \
    Type* CipherProviderRegistry::Operation(const zk_wchar* name, const ZKCipherKey* key,                  \
                                            ZKKR::ZKAllocator* heap) {                                     \
        if (name == nullptr) return nullptr;                                                               \
        return Operation(CipherProviderRegistryDetail::NarrowName(name).c_str(), key, heap);               \
    }                                                                                                      \
    Type* Operation(const ZKCipherParameter* parameter, const ZKCipherKey* key, ZKKR::ZKAllocator* heap) { \
        return CipherProviderRegistry::GetInstance()->Operation(parameter, key, heap);                     \
    }                                                                                                      \
    Type* Operation(const char* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap) {                   \
        return CipherProviderRegistry::GetInstance()->Operation(name, key, heap);                          \
    }                                                                                                      \
    Type* Operation(const zk_wchar* name, const ZKCipherKey* key, ZKKR::ZKAllocator* heap) {               \
        return CipherProviderRegistry::GetInstance()->Operation(name, key, heap);                          \
    }

// Each use defines six functions: three registry methods (by parameter, narrow name and wide name)
// and three free functions that forward to them. Operation must also be the name of the
// ZKCipherSPI method, and that method must not be overloaded, because FirstAnswer deduces its slot
// type from the member's address. A further kind of object needs such a method and matching
// declarations besides a line here.
ZK_CIPHER_REGISTRY_CREATE(ZKEncryptionStream, CreateEncryptionStream)
ZK_CIPHER_REGISTRY_CREATE(ZKEncrypter, CreateEncrypter)
ZK_CIPHER_REGISTRY_CREATE(ZKDecryptionStream, CreateDecryptionStream)
ZK_CIPHER_REGISTRY_CREATE(ZKSeekableDecryptionStream, CreateSeekableDecryptionStream)
ZK_CIPHER_REGISTRY_CREATE(ZKDecrypter, CreateDecrypter)

#undef ZK_CIPHER_REGISTRY_CREATE

bool AddKeyGenerator(ZKKeyGeneratorSPI* provider) {
    // The instance is fetched anew in every free function rather than kept, so the call goes to
    // whichever registry the singleton holds at that moment.
    return CipherProviderRegistry::GetInstance()->AddKeyGenerator(provider);
}
void RemoveKeyGenerator(ZKKeyGeneratorSPI* provider) {
    CipherProviderRegistry::GetInstance()->RemoveKeyGenerator(provider);
}
bool AddCipher(ZKCipherSPI* provider) {
    return CipherProviderRegistry::GetInstance()->AddCipher(provider);
}
void RemoveCipher(ZKCipherSPI* provider) {
    // Stops further requests from reaching the provider; objects it has already made are not
    // touched here.
    CipherProviderRegistry::GetInstance()->RemoveCipher(provider);
}

ZKCipherKey* GenerateKey(const ZKCipherKeyParameter* parameter, const void* data, zk_uint32 size,
                         ZKKR::ZKAllocator* heap) {
    return CipherProviderRegistry::GetInstance()->GenerateKey(parameter, data, size, heap);
}

ZKCipherKey* GenerateKeyByName(const char* name, const void* data, zk_uint32 size, ZKKR::ZKAllocator* heap) {
    // A narrow name reaches the generators unchanged, null included, as no check lies between this
    // call and the providers.
    return CipherProviderRegistry::GetInstance()->GenerateKeyByName(name, data, size, heap);
}

ZKCipherKey* GenerateKeyByName(const zk_wchar* name, const void* data, zk_uint32 size,
                               ZKKR::ZKAllocator* heap) {
    // Picks the wide overload, which returns null for a null name and otherwise narrows it before
    // the generators see it.
    return CipherProviderRegistry::GetInstance()->GenerateKeyByName(name, data, size, heap);
}

}  // namespace ZKCR
