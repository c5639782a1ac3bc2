// The one source of the class library that calls OpenSSL's deprecated RSA and PEM functions (the
// raw public-key operation on PKCS#1 keys, which the archive format needs); their deprecation
// warnings are silenced for this file only.
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/FileHandle.h"

namespace ZKEBL {

namespace ZKEncryptedBinderLightCryptoDetail {

// The allocator OpenSSL's memory functions use. Set once, before OpenSSL's first allocation, and
// never changed: OpenSSL cannot be routed elsewhere afterwards.
ZKKR::ZKAllocator* g_hookAllocator = nullptr;
// The allocator the deciphering routines need; null while crypto is not initialised.
ZKKR::ZKAllocator* g_cryptoAllocator = nullptr;

void* OpenSslAllocate(size_t size, const char*, int) {
    return __atomic_load_n(&g_hookAllocator, __ATOMIC_ACQUIRE)->Allocate(size);
}
void* OpenSslReallocate(void* block, size_t size, const char*, int) {
    return __atomic_load_n(&g_hookAllocator, __ATOMIC_ACQUIRE)->Reallocate(block, size);
}
void OpenSslFree(void* block, const char*, int) {
    if (block != nullptr) __atomic_load_n(&g_hookAllocator, __ATOMIC_ACQUIRE)->Free(block);
}

// The failing-thread list, shared by every loader thread. Built on first use in static storage
// and never torn down, so a failure during the process's exit still finds it.
struct FailingThreads {
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> lock;
    ZKUT::PODVector<zk_uint32> ids{GetSystemHeapAllocator()};
};

FailingThreads& GetFailingThreads() {
    alignas(FailingThreads) static unsigned char storage[sizeof(FailingThreads)];
    static FailingThreads* threads = ::new (static_cast<void*>(storage)) FailingThreads();
    return *threads;
}

ZKKR::ZKAllocator* CryptoAllocator() { return __atomic_load_n(&g_cryptoAllocator, __ATOMIC_ACQUIRE); }

// Closes what DecryptHeaderBlocks holds on every way out.
struct HeaderKey {
    RSA* key = nullptr;
    void* scratch = nullptr;
    ZKKR::ZKAllocator* heap = nullptr;
    ~HeaderKey() {
        if (scratch != nullptr) heap->Free(scratch);
        if (key != nullptr) RSA_free(key);
        // A refused key or block leaves entries in this thread's error queue; nobody reads them.
        ERR_clear_error();
    }
};

// Reads the PKCS#1 public key from the PEM file the path names; null when there is none.
RSA* ReadPublicKey(const char* keyPath) {
    FileHandle handle(keyPath, GetSystemHeapAllocator());
    const ZKTX::ZKString native(handle.GetName().c_str(), -1, ZKTX::CS_UTF8);
    RSA* key = nullptr;
    if (!native.empty()) {
        if (FILE* file = std::fopen(native.c_str(), "r")) {
            key = PEM_read_RSAPublicKey(file, nullptr, nullptr, nullptr);
            std::fclose(file);
        }
    }
    handle.Close();
    return key;
}

}  // namespace ZKEncryptedBinderLightCryptoDetail

bool InitializeCrypto(ZKKR::ZKAllocator* allocator) {
    using namespace ZKEncryptedBinderLightCryptoDetail;
    if (allocator == nullptr) return false;
    ZKKR::ZKAllocator* routed = __atomic_load_n(&g_hookAllocator, __ATOMIC_ACQUIRE);
    if (routed == nullptr) {
        __atomic_store_n(&g_hookAllocator, allocator, __ATOMIC_RELEASE);
        if (CRYPTO_set_mem_functions(OpenSslAllocate, OpenSslReallocate, OpenSslFree) == 0) {
            // OpenSSL allocated before us and stays on the C library's heap for good: the hooks are
            // not installed. The routines below take only their own scratch blocks from the
            // allocator, so they work all the same.
            __atomic_store_n(&g_hookAllocator, static_cast<ZKKR::ZKAllocator*>(nullptr), __ATOMIC_RELEASE);
        }
    } else if (routed != allocator) {
        return false;
    }
    EVP_add_cipher(EVP_aes_128_cbc());
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    FailingThreads& threads = GetFailingThreads();
    {
        ZKKR::ScopedLock lock(threads.lock);
        threads.ids.TryReserveElements(8);
    }
    __atomic_store_n(&g_cryptoAllocator, allocator, __ATOMIC_RELEASE);
    return true;
}

void FinalizeCrypto() {
    using namespace ZKEncryptedBinderLightCryptoDetail;
    // OpenSSL frees each thread's error state when the thread ends and its tables at exit; its
    // clean-up calls of old are no-ops now, and its memory functions cannot be given back.
    FailingThreads& threads = GetFailingThreads();
    {
        ZKKR::ScopedLock lock(threads.lock);
        threads.ids.clear();
    }
    __atomic_store_n(&g_cryptoAllocator, static_cast<ZKKR::ZKAllocator*>(nullptr), __ATOMIC_RELEASE);
}

ZKKR::ZKAllocator* GetCryptoAllocator() { return ZKEncryptedBinderLightCryptoDetail::CryptoAllocator(); }

void NoteFailingThread() {
    using namespace ZKEncryptedBinderLightCryptoDetail;
    const zk_uint32 id = ZKKR::GetCurrentThreadId();
    FailingThreads& threads = GetFailingThreads();
    ZKKR::ScopedLock lock(threads.lock);
    for (zk_uint32 each : threads.ids)
        if (each == id) return;
    threads.ids.TryPushBack(id);
}

zk_uint32 GetFailingThreadCount() {
    using namespace ZKEncryptedBinderLightCryptoDetail;
    FailingThreads& threads = GetFailingThreads();
    ZKKR::ScopedLock lock(threads.lock);
    return static_cast<zk_uint32>(threads.ids.size());
}

bool IsFailingThread(zk_uint32 threadId) {
    using namespace ZKEncryptedBinderLightCryptoDetail;
    FailingThreads& threads = GetFailingThreads();
    ZKKR::ScopedLock lock(threads.lock);
    for (zk_uint32 each : threads.ids)
        if (each == threadId) return true;
    return false;
}

bool DecryptHeaderBlocks(const char* keyPath, const void* input, zk_uint32 inputSize, void* output,
                         zk_uint32 outputCapacity, zk_uint32* outputSize) {
    using namespace ZKEncryptedBinderLightCryptoDetail;
    ZKKR::ZKAllocator* heap = CryptoAllocator();
    if (heap == nullptr || input == nullptr || output == nullptr || keyPath == nullptr) return false;
    if (outputCapacity < inputSize) return false;
    HeaderKey held;
    held.heap = heap;
    held.key = ReadPublicKey(keyPath);
    if (held.key == nullptr) return false;
    const int size = RSA_size(held.key);
    if (size <= 1 || inputSize % static_cast<zk_uint32>(size) != 0) return false;
    const zk_uint32 k = static_cast<zk_uint32>(size);
    held.scratch = heap->AllocateAligned(k, 1);
    if (held.scratch == nullptr) return false;
    unsigned char* scratch = static_cast<unsigned char*>(held.scratch);
    const unsigned char* in = static_cast<const unsigned char*>(input);
    unsigned char* out = static_cast<unsigned char*>(output);
    zk_uint32 written = 0;
    for (zk_uint32 offset = 0; offset < inputSize; offset += k) {
        std::memset(scratch, 0, k);
        const int r = RSA_public_decrypt(size, in + offset, scratch, held.key, RSA_NO_PADDING);
        if (r < 1 || r > size) {
            NoteFailingThread();
            return false;
        }
        // Each block's output lies at or before its input, so deciphering in place is safe.
        std::memmove(out + written, scratch + 1, static_cast<zk_size_t>(r - 1));
        written += static_cast<zk_uint32>(r - 1);
    }
    if (outputSize != nullptr) *outputSize = written;
    return true;
}

bool DecryptBlocks(void* destination, const void* source, zk_uint32 size, const zk_uint8* key) {
    using namespace ZKEncryptedBinderLightCryptoDetail;
    if (CryptoAllocator() == nullptr || destination == nullptr || source == nullptr || key == nullptr) return false;
    const EVP_CIPHER* cipher = EVP_aes_128_ecb();
    if (EVP_CIPHER_get_key_length(cipher) != 16 || size % 16 != 0) return false;
    if (size == 0) return true;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (context == nullptr) return false;
    // ECB deciphers every block on its own, so a piece goes through in a few large calls, in place.
    constexpr zk_uint32 kStep = 1u << 30;
    bool ok = EVP_DecryptInit_ex(context, cipher, nullptr, key, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(context, 0) == 1;
    for (zk_uint64 done = 0; ok && done < size; done += kStep) {
        const zk_uint32 step = static_cast<zk_uint32>(size - done < kStep ? size - done : kStep);
        int produced = 0;
        ok = EVP_DecryptUpdate(context, static_cast<unsigned char*>(destination) + done, &produced,
                               static_cast<const unsigned char*>(source) + done, static_cast<int>(step)) == 1 &&
             produced == static_cast<int>(step);
    }
    EVP_CIPHER_CTX_free(context);
    if (!ok) {
        NoteFailingThread();
        ERR_clear_error();
    }
    return ok;
}

}  // namespace ZKEBL

#pragma GCC diagnostic pop
