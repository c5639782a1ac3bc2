// Keys, products and an OpenSSL oracle for the AES tests.
#pragma once

#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "Fixtures/CryptoTestSupport.h"

namespace AesTestSupport {

typedef std::vector<zk_uint8> Bytes;

// Pairs with the heap-placed new that makes these objects: they go back through
// ZKCR::DeleteObject, not plain delete.
struct Deleter {
    template <class T>
    void operator()(T* object) const {
        ZKCR::DeleteObject(object);
    }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

// mt19937 yields a fixed sequence for a seed, so the same n and seed give the same bytes on any
// platform and a failure can be repeated.
inline Bytes RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (zk_uint8& b : bytes) b = static_cast<zk_uint8>(random());
    return bytes;
}

// A key whose bytes a test may change after products were built on it.
class MutableKey : public ZKCR::ZKCipherKey {
public:
    explicit MutableKey(Bytes bytes) : bytes(std::move(bytes)) {}
    // Points into the vector, so resizing or replacing bytes can move it; a product that kept an
    // old pointer would read stale memory.
    const zk_uint8* GetData() const override { return bytes.data(); }
    zk_uint32 GetSize() const override { return static_cast<zk_uint32>(bytes.size()); }
    Bytes bytes;
};

inline ZKCR::ZKCipherParameter Record(zk_uint16 mode, zk_uint16 padding = 1, zk_uint16 ivGenerator = 1) {
    return ZKCR::ZKCipherParameter::Make(ZKCR::kCipherAlgorithmAES, mode, padding, ivGenerator);
}

// OpenSSL's cipher for a mode code (0, the null mode, enciphers like ECB) and a key length.
inline const EVP_CIPHER* EvpCipher(zk_uint16 mode, size_t keyBytes) {
    // Lengths other than 16 and 24 fall to the 256-bit column, and mode indexes six rows
    // unchecked, so pass modes 0 to 5 and real key lengths.
    const int k = keyBytes == 16 ? 0 : keyBytes == 24 ? 1 : 2;
    const EVP_CIPHER* const ciphers[6][3] = {
        {EVP_aes_128_ecb(), EVP_aes_192_ecb(), EVP_aes_256_ecb()},
        {EVP_aes_128_cbc(), EVP_aes_192_cbc(), EVP_aes_256_cbc()},
        {EVP_aes_128_ecb(), EVP_aes_192_ecb(), EVP_aes_256_ecb()},
        {EVP_aes_128_cfb128(), EVP_aes_192_cfb128(), EVP_aes_256_cfb128()},
        {EVP_aes_128_ofb(), EVP_aes_192_ofb(), EVP_aes_256_ofb()},
        {EVP_aes_128_ctr(), EVP_aes_192_ctr(), EVP_aes_256_ctr()},
    };
    return ciphers[mode][k];
}

// OpenSSL's answer for whole blocks, without padding.
inline Bytes EvpCrypt(zk_uint16 mode, const Bytes& key, const zk_uint8* iv, const Bytes& input,
                      bool encrypt) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(input.size() + 32);
    int n = 0, m = 0;
    EVP_CipherInit_ex(ctx, EvpCipher(mode, key.size()), nullptr, key.data(), iv, encrypt ? 1 : 0);
    // Must follow the init call. With padding left on, enciphering 16 bytes would give 32, and
    // deciphering would strip or reject the last block. Switched off, 48 bytes in give n = 48 and
    // m = 0, and a partial block would yield no output for its tail.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, out.data(), &n, input.data(), static_cast<int>(input.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + m));
    return out;
}

}  // namespace AesTestSupport
