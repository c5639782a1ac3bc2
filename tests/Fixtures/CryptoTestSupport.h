#pragma once
// Tests and benchmarks that call OpenSSL directly (as an oracle) call EnsureCryptoReady() first: the
// process's first OpenSSL call must be the crypto start-up, which routes OpenSSL's memory to our
// allocator and cannot be done once OpenSSL has allocated anything.
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"

namespace ZKCryptoTestSupport {

// The crypto allocator of test programs: the run-time library's heap, which lives in static
// storage that is never torn down, so it outlives OpenSSL's own clean-up at exit.
inline ZKKR::ZKAllocator* CryptoAllocator() { return ZKKR::GetFallbackHeap(); }

// Starts crypto once per process, and again after a test finalised it.
inline void EnsureCryptoReady() {
    if (ZKEBL::GetCryptoAllocator() == nullptr) ZKEBL::InitializeCrypto(CryptoAllocator());
}

// The AES cipher provider, registered while the scope lives (after the crypto start-up).
struct AesProviderScope {
    AesProviderScope() {
        EnsureCryptoReady();
        ZKCR::AddCipher(ZKCR::GetAESCipherSPI());
    }
    ~AesProviderScope() { ZKCR::RemoveCipher(ZKCR::GetAESCipherSPI()); }
    AesProviderScope(const AesProviderScope&) = delete;
    AesProviderScope& operator=(const AesProviderScope&) = delete;
};

}  // namespace ZKCryptoTestSupport
